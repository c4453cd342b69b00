/*
 * A modal sheet listing every request about one member in a live card list. The constructor builds
 * a title row from the display name. It then creates a live model sorted by createdAt with a fixed
 * fallback time and wires HistoryRow widgets to the documents through the list's create and bind
 * callbacks. Last, it points the model at RequestStore::history, whose query has no order of its
 * own.
 */
#include "app/members/requests/user_history_dialog.h"

#include "app/members/requests/history_row.h"
#include "app/members/requests/request_store.h"
#include "app/services/error_text.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>

namespace veltora::members {

using firestore::DocumentSnapshot;
using firestore::Value;

namespace {

// Returns createdAt in milliseconds when it is a timestamp, else `now`. With now at 1'000'000, a
// request lacking the field scores 1'000'000 and sorts above every request created earlier.
qint64 sortTime(const DocumentSnapshot &doc, qint64 now)
{
    const Value created = doc.get(QStringLiteral("createdAt"));
    return created.type() == Value::Type::Timestamp
               ? created.toTimestamp().toMillisecondsSinceEpoch()
               : now;
}

} // namespace

UserHistoryDialog::UserHistoryDialog(QWidget *anchor, const QString &uid, const QString &displayName)
    : ui::ModalSheet(anchor, ui::Theme::surface())
    , m_title(displayName + QStringLiteral(" - Tüm Vukuatları"))
{
    setSurfaceWidth(548);
    body()->setContentsMargins(24, 20, 24, 20);
    body()->setSpacing(12);
    auto titleRow = new QHBoxLayout;
    auto icon = new QLabel(surface());
    icon->setPixmap(
        ui::MaterialIcon::icon(QStringLiteral("history"), ui::Theme::amber(), 24).pixmap(24, 24));
    auto title = new QLabel(m_title, surface());
    // Plain text, so a display name containing tags is shown literally.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(ui::Theme::headingFont(17, QFont::Bold));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    body()->addLayout(titleRow);

    m_model = new ui::LiveListModel(this);
    // A request without a time counts as written when the dialog opened: one moment for
    // every comparison keeps the order consistent.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_model->setSortOrder([now](const DocumentSnapshot &a, const DocumentSnapshot &b) {
        // Greater-than puts larger times first, so the newest request sits at the top.
        return sortTime(a, now) > sortTime(b, now);
    });
    m_list = new ui::CardListView(m_model,
                                  {.create = [](QWidget *parent) -> QWidget * {
                                       return new HistoryRow(parent);
                                   },
                                   .bind =
                                       [](QWidget *row, const DocumentSnapshot &doc) {
                                           // The cast holds because create makes every row a
                                           // HistoryRow.
                                           static_cast<HistoryRow *>(row)->bind(doc);
                                       }},
                                  surface());
    m_list->setSpacing(4);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEmptyText(QStringLiteral("Geçmiş temiz."));
    m_list->setFixedSize(500, 400);
    body()->addWidget(m_list, 0, Qt::AlignHCenter);
    // A query that fails to start is only logged; the sheet still opens.
    try {
        m_model->setQuery(RequestStore::history(uid));
    } catch (const std::exception &e) {
        qDebug().noquote() << "Geçmiş okunamadı: " + services::ErrorText::of(e);
    }
}

} // namespace veltora::members
