/*
 * Builds a modal sheet that lists three kinds of Firestore documents, new tasks, staff
 * notifications and manager reports, as tappable cards grouped under coloured section headers, and
 * turns taps into dashboard navigation. open creates the sheet and shows it; the constructor
 * builds the title, a scrollable column of cards and a close button. A tap on a staff notification
 * marks that document read first and only then dismisses the sheet and selects the module chosen
 * by moduleForType, while markAllRead marks every manager and staff document in turn and reports
 * the outcome through markAllEnded. Both asynchronous paths hold the sheet through a QPointer, so
 * writes that finish after the sheet is gone never touch it.
 */
#include "app/dashboard/notification_centre.h"

#include "app/services/backends.h"

#include "app/dashboard/staff_notification_store.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_date.h"
#include "app/ui/wrapping_label.h"

#include "platform/firestore/firestore.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

namespace veltora::dashboard {

using firestore::DocumentSnapshot;
using firestore::FirestoreException;
using firestore::Value;

namespace {

/// A text field of a row, or `fallback` when it is absent or empty.
QString textOr(const DocumentSnapshot &doc, const QString &field, const QString &fallback)
{
    // An absent or null field gives the fallback, a non-string value is shown through its debug
    // string, and text that is only whitespace also gives the fallback, e.g. "  " becomes
    // "Bildirim" for a title.
    const Value v = doc.data().value(field);
    if (v.isNull())
        return fallback;
    const QString text = v.type() == Value::Type::String ? v.toString() : v.debugString();
    return text.trimmed().isEmpty() ? fallback : text;
}

QColor colorForType(const QString &type)
{
    // Only these three exact types have their own colour; any other or missing type is drawn in
    // periwinkle.
    if (type == QLatin1String("task_assigned"))
        return ui::Theme::blue();
    if (type == QLatin1String("test_rejected"))
        return ui::Theme::red();
    if (type == QLatin1String("test_approved"))
        return ui::Theme::green();
    return ui::Theme::periwinkle();
}

/// A card that reacts to a tap anywhere on it.
class TapCard : public QWidget
{
public:
    explicit TapCard(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap counts only when the button is released inside the card, so a press dragged off
        // the card does nothing.
        if (rect().contains(event->position().toPoint()) && m_onTap) {
            // Calling a local copy keeps the callable alive for the whole call, even if the tap
            // leads to this card, and with it m_onTap, being destroyed.
            const std::function<void()> tap = m_onTap;
            tap();
        }
    }

private:
    std::function<void()> m_onTap;
};

// The path is taken by value so it stays valid across the suspension. Returns true once the write
// completes, false after logging a FirestoreException; other exceptions are not caught here.
QCoro::Task<bool> markRead(QString path)
{
    try {
        auto update = StaffNotificationStore::markRead(path);
        co_await update;
        co_return true;
    } catch (const FirestoreException &e) {
        qWarning().noquote() << "⚠️ Bildirim okundu işaretlenemedi:" << e.text();
        co_return false;
    }
}

} // namespace

QColor NotificationCentre::bodyColor(const ui::AdminPalette &palette)
{
    // Dark palettes use the theme text colour at 55% opacity for bodies and 39% for times; light
    // palettes use the palette's own secondary and tertiary colours.
    return palette.isDark ? ui::Theme::withOpacity(ui::Theme::text(), 0.55) : palette.textSecondary;
}

QColor NotificationCentre::timeColor(const ui::AdminPalette &palette)
{
    return palette.isDark ? ui::Theme::withOpacity(ui::Theme::text(), 0.39) : palette.textTertiary;
}

NotificationCentre *NotificationCentre::open(AdminDashboard *dashboard,
                                             const QList<DocumentSnapshot> &tasks,
                                             const QList<DocumentSnapshot> &managerNotifications,
                                             const QList<DocumentSnapshot> &staffNotifications)
{
    auto *centre = new NotificationCentre(dashboard, tasks, managerNotifications,
                                          staffNotifications);
    // The static open with its own parameters hides the base class's open, so the base call must
    // be qualified. The sheet is returned at once, while it is still showing.
    centre->ModalSheet::open();
    return centre;
}

QString NotificationCentre::moduleForType(const QString &type)
{
    // The checks run in order, so "test" wins over "task" when a type holds both; e.g.
    // "chat_message" gives the staff chat module, and a type matching none gives an empty string,
    // which later means nothing is selected.
    if (type.contains(QLatin1String("test")))
        return PanelModule::kQuestions;
    if (type.contains(QLatin1String("task")))
        return PanelModule::kTasks;
    if (type.contains(QLatin1String("chat")))
        return PanelModule::kStaffChat;
    return {};
}

QString NotificationCentre::timeLabel(const Value &time, const QDateTime &now)
{
    // A missing or non-timestamp value gives an empty label, and buildItem then leaves out the
    // time text.
    if (time.type() != Value::Type::Timestamp)
        return {};
    return ui::TurkishDate::relative(time.toTimestamp().toDateTime(), now, QString());
}

// Manager and staff notes are kept for markAllRead; tasks are only displayed, so they are not
// stored.
NotificationCentre::NotificationCentre(AdminDashboard *dashboard,
                                       const QList<DocumentSnapshot> &tasks,
                                       const QList<DocumentSnapshot> &managerNotifications,
                                       const QList<DocumentSnapshot> &staffNotifications)
    : ui::ModalSheet(dashboard, dashboard->adminPalette().surface)
    , m_dashboard(dashboard)
    , m_managerNotes(managerNotifications)
    , m_staffNotes(staffNotifications)
{
    setObjectName(QStringLiteral("NotificationCentre"));
    const ui::AdminPalette palette = dashboard->adminPalette();
    auto *title = new QLabel(QStringLiteral("BİLDİRİM MERKEZİ"));
    title->setFont(ui::Theme::headingFont(18, QFont::Black, 1.2));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(palette.textPrimary)));
    body()->addWidget(title);

    auto *content = new QWidget;
    content->setFixedWidth(kContentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Sections always appear in the order tasks, staff notifications, manager reports; an empty
    // list produces neither a header nor spacing.
    if (!tasks.isEmpty()) {
        column->addWidget(buildSectionHeader(QStringLiteral("YENİ GÖREVLERİNİZ"),
                                             QStringLiteral("assignment"), ui::Theme::blue()));
        for (const DocumentSnapshot &task : tasks) {
            column->addWidget(
                buildItem(textOr(task, QStringLiteral("title"), QStringLiteral("Başlıksız Görev")),
                          QStringLiteral("Atayan: ")
                              + textOr(task, QStringLiteral("senderName"),
                                       QStringLiteral("Bilinmiyor")),
                          task, QStringLiteral("createdAt"), ui::Theme::blue(),
                          [this] { closeAndSelect(PanelModule::kTasks); }));
        }
        column->addSpacing(12);
    }
    if (!staffNotifications.isEmpty()) {
        column->addWidget(buildSectionHeader(QStringLiteral("GELEN BİLDİRİMLER & DURUMLAR"),
                                             QStringLiteral("notifications_active"),
                                             ui::Theme::periwinkle()));
        for (const DocumentSnapshot &note : staffNotifications) {
            // A missing type reads as an empty string, which colours the card periwinkle.
            const QString type = note.data().value(QStringLiteral("type")).toString();
            column->addWidget(
                buildItem(textOr(note, QStringLiteral("title"), QStringLiteral("Bildirim")),
                          textOr(note, QStringLiteral("body"), QString()), note,
                          QStringLiteral("createdAt"), colorForType(type),
                          [this, note] { tapStaffNotification(note); }));
        }
        column->addSpacing(12);
    }
    if (!managerNotifications.isEmpty()) {
        column->addWidget(buildSectionHeader(QStringLiteral("YÖNETİCİ RAPORLARI"),
                                             QStringLiteral("verified_user"), ui::Theme::orange()));
        for (const DocumentSnapshot &note : managerNotifications) {
            const QString type = note.data().value(QStringLiteral("type")).toString();
            // Approval requests get a composed sentence: with no author name it reads "Bir admin
            // '…' testini onaya sundu.", otherwise the name replaces "Bir". Every other manager
            // document is shown as a task-completion report.
            if (type == QLatin1String("test_approval_request")) {
                const QString who = textOr(note, QStringLiteral("authorName"), QString());
                column->addWidget(buildItem(QStringLiteral("📝 Test Onay İsteği!"),
                                            (who.isEmpty() ? QStringLiteral("Bir admin '")
                                                           : who + QStringLiteral(" adlı admin '"))
                                                + textOr(note, QStringLiteral("testTitle"),
                                                         QStringLiteral("Başlıksız Test"))
                                                + QStringLiteral("' testini onaya sundu."),
                                            note, QStringLiteral("timestamp"), ui::Theme::orange(),
                                            [this] { closeAndSelect(PanelModule::kQuestions); }));
            } else {
                // These cards get an empty callable: they still show a pointing cursor, but a tap
                // does nothing.
                column->addWidget(
                    buildItem(textOr(note, QStringLiteral("adminName"), QStringLiteral("Bir admin"))
                                  + QStringLiteral(" görevini tamamladı!"),
                              QStringLiteral("Görev: ")
                                  + textOr(note, QStringLiteral("taskTitle"),
                                           QStringLiteral("Başlıksız Görev")),
                              note, QStringLiteral("timestamp"), ui::Theme::orange(), [] {}));
            }
        }
        column->addSpacing(12);
    }
    // The mark-all button appears only when there are notifications to mark; tasks alone never
    // show it, because they are not written by markAllRead.
    if (!managerNotifications.isEmpty() || !staffNotifications.isEmpty()) {
        auto *markAll = new QPushButton(ui::MaterialIcon::icon(QStringLiteral("done_all"),
                                                               ui::Theme::indigo(), 18),
                                        QStringLiteral("TÜMÜNÜ OKUNDU İŞARETLE"));
        markAll->setObjectName(QStringLiteral("markAllRead"));
        markAll->setCursor(Qt::PointingHandCursor);
        markAll->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                              " border: none; font-weight: bold;"
                                              " padding: 8px; }")
                                   .arg(ui::Theme::indigo().name()));
        connect(markAll, &QPushButton::clicked, this, &NotificationCentre::markAllRead);
        column->addWidget(markAll, 0, Qt::AlignHCenter);
    }
    // The stretch keeps the cards at the top when the list is shorter than the scroll area.
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    // Laid out at its width: the wrapped texts get the height they need there.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The extra 14 px leaves room for the vertical scroll bar beside the fixed-width content.
    scroll->setFixedWidth(kContentWidth + 14);
    // Short lists get their full height; a list taller than 420 px starts at 420 and scrolls.
    scroll->setMinimumHeight(qMin(content->sizeHint().height(), 420));
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                         " { background: transparent; }"));
    body()->addWidget(scroll, 1);

    auto *close = new QPushButton(QStringLiteral("KAPAT"));
    close->setObjectName(QStringLiteral("notificationClose"));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                        " border: none; font-weight: bold; padding: 8px 16px; }")
                             .arg(ui::Theme::css(palette.textSecondary)));
    connect(close, &QPushButton::clicked, this, &ui::ModalSheet::dismiss);
    body()->addWidget(close, 0, Qt::AlignRight);
    setMaximumSurfaceHeight(640);
}

QWidget *NotificationCentre::buildSectionHeader(const QString &label, const QString &icon,
                                                const QColor &color)
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("notificationSection"));
    header->setAccessibleName(label);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 4, 0, 2);
    row->setSpacing(6);
    auto *glyph = new QLabel(ui::MaterialIcon::glyph(icon));
    glyph->setFont(ui::MaterialIcon::font(16));
    glyph->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    auto *text = new QLabel(label);
    text->setFont(ui::Theme::bodyFont(11, QFont::Black, 1));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    row->addWidget(glyph);
    row->addWidget(text);
    row->addStretch(1);
    return header;
}

QWidget *NotificationCentre::buildItem(const QString &title, const QString &body,
                                       const DocumentSnapshot &doc, const QString &timeField,
                                       const QColor &color, std::function<void()> onTap)
{
    auto *card = new TapCard(std::move(onTap));
    card->setObjectName(QStringLiteral("notificationItem"));
    card->setAccessibleName(title);
    card->setStyleSheet(QStringLiteral("#notificationItem { background: %1; border: 1px solid %2;"
                                       " border-radius: 14px; }")
                            .arg(ui::Theme::css(ui::Theme::withOpacity(color, 0.10)),
                                 ui::Theme::css(ui::Theme::withOpacity(color, 0.30))));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);
    // Titles and bodies come from the documents: broken anywhere inside a long run.
    auto *titleLabel = new ui::WrappingLabel(QString());
    titleLabel->setOutsideText(title);
    titleLabel->setObjectName(QStringLiteral("notificationTitle"));
    titleLabel->setFont(ui::Theme::bodyFont(13, QFont::Bold));
    // When the dashboard is gone, the colours come from AdminPalette::of(true) instead.
    const ui::AdminPalette palette = m_dashboard ? m_dashboard->adminPalette()
                                                 : ui::AdminPalette::of(true);
    titleLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                  .arg(ui::Theme::css(palette.textPrimary)));
    auto *bodyRow = new QHBoxLayout;
    auto *bodyLabel = new ui::WrappingLabel(QString());
    bodyLabel->setOutsideText(body);
    bodyLabel->setObjectName(QStringLiteral("notificationBody"));
    bodyLabel->setFont(ui::Theme::bodyFont(11));
    bodyLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                 .arg(ui::Theme::css(bodyColor(palette))));
    bodyRow->addWidget(bodyLabel, 1);
    // The relative time is computed once when the card is built and does not change while the
    // sheet stays open.
    const QString time = timeLabel(doc.data().value(timeField), QDateTime::currentDateTime());
    if (!time.isEmpty()) {
        auto *timeText = new QLabel(time);
        timeText->setObjectName(QStringLiteral("notificationTime"));
        timeText->setFont(ui::Theme::bodyFont(10, QFont::DemiBold));
        timeText->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                    .arg(ui::Theme::css(timeColor(palette))));
        bodyRow->addWidget(timeText, 0, Qt::AlignBottom);
    }
    column->addWidget(titleLabel);
    column->addLayout(bodyRow);
    return card;
}

void NotificationCentre::closeAndSelect(const QString &title)
{
    // The dashboard pointer is copied before dismiss, so selection no longer reads a member of
    // this sheet after it is dismissed; the QPointer also turns null if the dashboard itself has
    // been destroyed.
    const QPointer<AdminDashboard> dashboard = m_dashboard;
    dismiss();
    if (dashboard)
        dashboard->selectModule(title);
}

void NotificationCentre::tapStaffNotification(const DocumentSnapshot &doc)
{
    // Without a database a staff notification tap does nothing at all, not even navigation.
    if (!services::Backends::hasDatabase())
        return;
    // The lambda captures nothing and takes its state as parameters, because a coroutine copies
    // its parameters into its frame, while captures would live in the temporary lambda object that
    // is destroyed once the call returns.
    auto task = [](QPointer<NotificationCentre> self, DocumentSnapshot doc) -> QCoro::Task<void> {
        auto write = markRead(doc.path());
        const bool ok = co_await write;
        // A failed write ends the tap: the dialog stays, nothing is selected.
        if (!ok || !self || !self->isOpen())
            co_return;
        // A type with no module match still closes the sheet, but nothing is selected.
        const QString type = doc.data().value(QString::fromLatin1("type")).toString();
        const QString module = moduleForType(type);
        const QPointer<AdminDashboard> dashboard = self->m_dashboard;
        self->dismiss();
        if (dashboard && !module.isEmpty())
            dashboard->selectModule(module);
    };
    // The returned task is not kept; its work goes on through the awaited write.
    task(QPointer<NotificationCentre>(this), doc);
}

void NotificationCentre::markAllRead()
{
    if (!services::Backends::hasDatabase())
        return;
    // Paths are gathered now, manager notes first and then staff notes, from the lists the sheet
    // was built with.
    QStringList paths;
    for (const DocumentSnapshot &doc : std::as_const(m_managerNotes))
        paths << doc.path();
    for (const DocumentSnapshot &doc : std::as_const(m_staffNotes))
        paths << doc.path();
    auto task = [](QPointer<NotificationCentre> self, QStringList paths) -> QCoro::Task<void> {
        // Writes run one at a time, each awaited before the next; e.g. with three paths and a
        // failure on the second, the first stays read, the last two stay unread and
        // markAllEnded(false) is emitted.
        for (const QString &path : paths) {
            auto write = markRead(path);
            // A failed write ends the sequence; the rest stay unread.
            if (!co_await write) {
                if (self)
                    emit self->markAllEnded(false);
                co_return;
            }
        }
        // If the sheet was destroyed during the writes, no signal is emitted.
        if (!self)
            co_return;
        emit self->markAllEnded(true);
        // self is checked again after the emit, because a slot connected to markAllEnded may have
        // destroyed or closed the sheet.
        if (self && self->isOpen())
            self->dismiss();
    };
    task(QPointer<NotificationCentre>(this), paths);
}

} // namespace veltora::dashboard
