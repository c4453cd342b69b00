/*
 * Builds the audit-log dialog as a stack of three pages whose order matches the Page enum: a
 * progress ring, the live log list, and a fallback with a notice above a live list of staff
 * accounts. The log model gets its query once, in the constructor. Each delivery or state change
 * of that model runs updatePage, which picks the page from the model's state and row count. The
 * staff model is started only when the fallback page becomes current and stopped when it is left,
 * so it runs only while its list can be seen.
 */
#include "app/staff/accounts/audit_log_dialog.h"

#include "app/staff/accounts/audit_log_row.h"
#include "app/staff/accounts/staff_login_row.h"
#include "app/staff/accounts/staff_member.h"
#include "app/staff/accounts/staff_store.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/progress_ring.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

/// The content area: 700 by 480 where the window allows, smaller where it does not.
class ContentArea : public QStackedWidget
{
public:
    using QStackedWidget::QStackedWidget;
    // The preferred size of the stacked pages; when the window is smaller, the layout may shrink
    // the area down to the minimum on the next line.
    QSize sizeHint() const override { return {700, 480}; }
    QSize minimumSizeHint() const override { return {320, 220}; }
};

} // namespace

AuditLogDialog::AuditLogDialog(QWidget *anchor)
    : StaffDialog(anchor, {QStringLiteral("Güvenlik & Giriş Günlüğü"),
                           QStringLiteral("Yöneticilerin oturum hareketleri, 2FA doğrulamaları "
                                          "ve sistem aktiflik kayıtları."),
                           QStringLiteral("security"), ui::Theme::cyan(), 748, true})
{
    setObjectName(QStringLiteral("AuditLogDialog"));
    m_pages = new ContentArea(surface());
    // Index 0 is Page::Loading. The first widget added to an empty QStackedWidget becomes the
    // current one, so the dialog starts on the progress ring.
    m_pages->addWidget(new ui::ProgressRing(ui::Theme::surface(), ui::Theme::cyan(), m_pages));

    m_logModel = new ui::LiveListModel(this);
    ui::CardListView::CardBinder rows;
    rows.create = [](QWidget *parent) -> QWidget * {
        return new AuditLogRow(parent);
    };
    // The cast is sound because create above makes every row this list binds.
    rows.bind = [](QWidget *row, const firestore::DocumentSnapshot &doc) {
        static_cast<AuditLogRow *>(row)->bind(doc);
    };
    m_logList = new ui::CardListView(m_logModel, rows, m_pages);
    m_logList->setObjectName(QStringLiteral("auditLogList"));
    m_logList->setSpacing(2);
    // Index 1 is Page::Log; page() and updatePage rely on this order.
    m_pages->addWidget(m_logList);
    // Index 2 is Page::Fallback.
    m_pages->addWidget(buildFallback());
    content()->addWidget(m_pages, 1);

    m_close = addButton(QStringLiteral("KAPAT"), ui::Theme::blue());
    m_close->setObjectName(QStringLiteral("auditLogClose"));
    connect(m_close, &QPushButton::clicked, this, &ui::ModalSheet::dismiss);

    // Both signals lead to updatePage, so the page follows new results as well as state changes
    // such as an error.
    connect(m_logModel, &ui::LiveListModel::delivered, this, &AuditLogDialog::updatePage);
    connect(m_logModel, &ui::LiveListModel::stateChanged, this, &AuditLogDialog::updatePage);
    m_logModel->setQuery(StaffStore::auditLogQuery());
    // Called once directly so that the page matches the model's state at construction, before any
    // signal arrives.
    updatePage();
    open();
}

// Builds the fallback page: the notice, and under it the staff list, which takes the rest of the
// column's height. m_pages must already exist here, because it parents the page.
QWidget *AuditLogDialog::buildFallback()
{
    m_fallback = new QWidget(m_pages);
    auto column = new QVBoxLayout(m_fallback);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto notice = ui::QuestionFormStyle::label(kNotice, ui::Theme::blue(), 13, QFont::Bold,
                                               m_fallback);
    notice->setObjectName(QStringLiteral("auditLogNotice"));
    notice->setWordWrap(true);
    notice->setMargin(14);
    notice->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2;"
                                         " border-radius: 12px; }")
                              .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::blue(), 0.1)),
                                   ui::Theme::css(ui::Theme::withOpacity(ui::Theme::blue(), 0.3))));
    column->addWidget(notice);

    m_staffModel = new ui::LiveListModel(this);
    ui::CardListView::CardBinder rows;
    rows.create = [](QWidget *parent) -> QWidget * {
        return new StaffLoginRow(parent);
    };
    // The email is read from the snapshot itself; a missing or non-string field passes an empty
    // string.
    rows.bind = [](QWidget *row, const firestore::DocumentSnapshot &doc) {
        const firestore::Value email = doc.get(QStringLiteral("email"));
        static_cast<StaffLoginRow *>(row)->bind(StaffMember::fromSnapshot(doc),
                                                email.type() == firestore::Value::Type::String
                                                    ? email.toString()
                                                    : QString());
    };
    // Every staff row gets the same fixed height, whatever the document holds.
    rows.heightFor = [](const firestore::DocumentSnapshot &, int) {
        return StaffLoginRow::kHeight;
    };
    m_staffList = new ui::CardListView(m_staffModel, rows, m_fallback);
    m_staffList->setObjectName(QStringLiteral("auditStaffList"));
    m_staffList->setSpacing(2);
    column->addWidget(m_staffList, 1);
    return m_fallback;
}

AuditLogDialog::Page AuditLogDialog::page() const
{
    // A direct conversion of the stack index, valid only because the pages were added in enum
    // order.
    return Page(m_pages->currentIndex());
}

void AuditLogDialog::updatePage()
{
    // The rules are: Error gives Fallback, Ready with rows gives Log, Ready with zero rows gives
    // Fallback, and any other state keeps the progress ring. For example, Ready with 0 records
    // shows the fallback and starts the staff query.
    Page next = Page::Loading;
    if (m_logModel->state() == ui::LiveListModel::State::Error)
        next = Page::Fallback;
    else if (m_logModel->state() == ui::LiveListModel::State::Ready)
        next = m_logModel->rowCount() > 0 ? Page::Log : Page::Fallback;
    // The staff accounts are listened to only while they are shown.
    if (next == Page::Fallback && page() != Page::Fallback)
        m_staffModel->setQuery(StaffStore::staffQuery());
    else if (next != Page::Fallback && page() == Page::Fallback)
        m_staffModel->stop();
    // The index is set only after the start/stop check, because that check compares the new page
    // against the one still showing.
    m_pages->setCurrentIndex(int(next));
}

} // namespace veltora::staff
