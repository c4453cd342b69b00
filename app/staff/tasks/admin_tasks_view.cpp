/*
 * Shows the staff task screen: a header above either a signed-out notice or a stack that switches
 * between a live card list and an error view. The viewer's role picks the header texts and the
 * query fed to the paged live model, and both the constructor and viewerChanged go through
 * showRole. The list's factory builds each card and wires it to completeTask and deleteTask, which
 * call StaffTaskStore and end by emitting taskActionFinished. While nobody is signed in, the
 * model, list and stack are never made, so code that reaches them checks for null first.
 */
#include "app/staff/tasks/admin_tasks_view.h"

#include "app/services/admin_notification_service.h"
#include "app/services/error_text.h"
#include "app/staff/tasks/staff_task_card.h"
#include "app/staff/tasks/staff_task_store.h"
#include "app/ui/admin_header.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/missing_index_view.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

/// Tasks read at a time, as the list scrolls.
constexpr int kTasksPage = 30;

// An exact, case-sensitive match: every other role, the empty one included, sees only its own
// tasks.
bool holdsHeadManagerRole(const QString &role)
{
    return role == QLatin1String("yonetici");
}

} // namespace

AdminTasksView::AdminTasksView(const QString &viewerRole, const dashboard::StaffContext &viewer,
                               QWidget *parent)
    : QWidget(parent)
    , m_role(viewerRole)
    , m_viewer(viewer)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    m_header = new ui::AdminHeader({.icon = QStringLiteral("assignment"),
                                    .accentColor = ui::Theme::blue()},
                                   this);
    column->addWidget(m_header);

    // Without a uid only the header and the notice are built. m_model, m_list and m_stack stay
    // null, and showRole fills the header and returns before any query.
    if (viewer.uid.isEmpty()) {
        showRole();
        m_signedOut = new QLabel(kSignedOut, this);
        m_signedOut->setTextFormat(Qt::PlainText);
        m_signedOut->setAlignment(Qt::AlignCenter);
        column->addWidget(m_signedOut, 1);
        return;
    }

    m_model = new ui::LiveListModel(this);
    m_model->setPageSize(kTasksPage);
    // The factory wires each new card's requests to this view. The tasks those slots start are not
    // awaited; their end is reported through taskActionFinished.
    m_list = new ui::CardListView(m_model,
                                  {.create = [this](QWidget *parent) -> QWidget * {
                                       auto card = new StaffTaskCard(parent);
                                       connect(card, &StaffTaskCard::completeRequested, this,
                                               [this](const QString &id) { completeTask(id); });
                                       connect(card, &StaffTaskCard::deleteRequested, this,
                                               [this](const QString &id) { deleteTask(id); });
                                       return card;
                                   },
                                   .bind =
                                       [](QWidget *card, const firestore::DocumentSnapshot &doc) {
                                           // The unchecked cast holds because the factory above
                                           // makes only StaffTaskCard widgets.
                                           static_cast<StaffTaskCard *>(card)->show(doc);
                                       }},
                                  this);
    m_list->setSpacing(10);
    m_list->setEmptyText(kEmpty);
    m_list->setLoadsOnScroll(true);
    m_missingIndex = new ui::MissingIndexView(this);
    auto body = new QWidget(this);
    m_stack = new QStackedLayout(body);
    // The list is added first, so it is the page shown until an error arrives.
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_missingIndex);
    column->addWidget(body, 1);

    // Connected before showRole sets the first query, so a state change caused by that query
    // already reaches showState.
    connect(m_model, &ui::LiveListModel::stateChanged, this, &AdminTasksView::showState);
    showRole();
}

AdminTasksView::~AdminTasksView() = default;

// Permissions are not used. An unchanged role returns at once, so no query is replaced and the
// list does not reload.
void AdminTasksView::viewerChanged(const QString &role, const QMap<QString, bool> &)
{
    if (role == m_role)
        return;
    m_role = role;
    m_viewer.role = role;
    showRole();
}

void AdminTasksView::showRole()
{
    const bool manager = holdsHeadManagerRole(m_role);
    m_header->setTitle(manager ? QStringLiteral("Görev Takibi") : QStringLiteral("Görevlerim"));
    m_header->setSubtitle(manager ? QStringLiteral("Tüm adminlere atanan görevlerin durumunu "
                                                   "buradan izleyebilirsiniz.")
                                  : QStringLiteral("Yönetici tarafından size atanan güncel "
                                                   "görevleri buradan takip edebilirsiniz."));
    if (!m_model)
        return;
    // A query that cannot be set is only logged, and the model keeps what it held before.
    try {
        m_model->setQuery(manager ? StaffTaskStore::pendingNewestFirst()
                                  : StaffTaskStore::assignedTo(m_viewer.uid));
    } catch (const std::exception &e) {
        qDebug().noquote() << "Görevler dinlenemedi: " + services::ErrorText::of(e);
    }
}

// False while signed out, since no stack exists then.
bool AdminTasksView::showsMissingIndex() const
{
    return m_stack && m_stack->currentWidget() == m_missingIndex;
}

void AdminTasksView::showState()
{
    // Any failure of the query, whatever its cause, shows the index view; the next good
    // delivery brings the list back.
    if (m_model->state() == ui::LiveListModel::State::Error) {
        m_missingIndex->setError(m_model->errorText());
        m_stack->setCurrentWidget(m_missingIndex);
    } else {
        m_stack->setCurrentWidget(m_list);
    }
}

QCoro::Task<void> AdminTasksView::completeTask(QString taskId)
{
    QPointer<AdminTasksView> self(this);
    // Copied before the first co_await, because the view may be destroyed while waiting; after
    // that only this copy and the guarded pointer are used.
    const dashboard::StaffContext viewer = m_viewer;
    try {
        QCoro::Task<std::optional<firestore::Map>> completing = StaffTaskStore::complete(taskId);
        const std::optional<firestore::Map> task = co_await completing;
        const firestore::Value sender = task ? task->value(QStringLiteral("senderUid"))
                                             : firestore::Value();
        // Only a task that still existed and names a sender is reported, so a deleted task or one
        // without senderUid completes silently. A missing title is sent as "Görev".
        if (task && !sender.isNull()) {
            const QString name = viewer.displayName.isEmpty() ? QStringLiteral("Admin")
                                                              : viewer.displayName;
            const firestore::Value title = task->value(QStringLiteral("title"),
                                                       QStringLiteral("Görev"));
            QCoro::Task<void> telling
                = services::AdminNotificationService::notifyTaskCompleted(name, viewer.uid,
                                                                          sender.toString(),
                                                                          title.toString());
            // A failing notification lands in the same catch as a failing write, so the
            // write-failed message shows even though the status was already changed.
            co_await telling;
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "Görev tamamlanamadı: " + services::ErrorText::of(e);
        if (self)
            ui::TransientMessageBar::showWriteFailed(self, e);
    }
    // Emitted on success and failure alike, but only while the view still exists.
    if (self)
        emit self->taskActionFinished();
}

QCoro::Task<void> AdminTasksView::deleteTask(QString taskId)
{
    QPointer<AdminTasksView> self(this);
    try {
        QCoro::Task<void> removing = StaffTaskStore::remove(taskId);
        co_await removing;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Görev silinemedi: " + services::ErrorText::of(e);
        if (self)
            ui::TransientMessageBar::showWriteFailed(self, e);
    }
    if (self)
        emit self->taskActionFinished();
}

} // namespace veltora::staff
