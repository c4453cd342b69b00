/*
 * Opens a modal sheet with a month calendar on the left and the selected day's task list and input
 * on the right, backed by one WorkCalendarStore for the signed-in uid. One live listener over all
 * day documents feeds the calendar's markers, and a second one follows the selected day and fills
 * m_tasks and m_state, which showTasks turns into widgets. Choosing a day goes through selectDay
 * and followDay, which subscribes to the new day. addTask and removeTask only write through the
 * store; the list on screen changes when the day listener delivers the resulting snapshot.
 */
#include "app/dashboard/work_calendar_dialog.h"

#include "app/services/backends.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/work_calendar.h"
#include "app/ui/layout_cleaner.h"
#include "app/ui/material_icon.h"
#include "app/ui/progress_ring.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include "platform/firestore/firestore.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>

namespace veltora::dashboard {

using firestore::DocumentSnapshot;
using firestore::FirestoreException;
using firestore::QuerySnapshot;

WorkCalendarDialog *WorkCalendarDialog::open(AdminDashboard *dashboard)
{
    const StaffContext staff = dashboard->staffContext();
    // Without a signed-in uid or a database there is nothing to read or write: a warning shows for
    // 4000 ms and no dialog is made, so callers must handle nullptr.
    if (staff.uid.isEmpty() || !services::Backends::hasDatabase()) {
        ui::TransientMessageBar::show(dashboard,
                                      QStringLiteral("Bu özelliği kullanmak için oturum açmış "
                                                     "olmalısınız."),
                                      ui::TransientMessageBar::Kind::Warning, 4000);
        return nullptr;
    }
    auto *dialog = new WorkCalendarDialog(dashboard, staff.uid);
    // Calls the base class's open explicitly, because the static open declared here hides that
    // name.
    dialog->ModalSheet::open();
    return dialog;
}

WorkCalendarDialog::WorkCalendarDialog(AdminDashboard *dashboard, const QString &uid)
    : ui::ModalSheet(dashboard, dashboard->adminPalette().surface)
    , m_store(uid)
    , m_day(QDate::currentDate())
    , m_palette(dashboard->adminPalette())
{
    setObjectName(QStringLiteral("WorkCalendarDialog"));
    setSurfaceWidth(760);
    auto *title = new QLabel(QStringLiteral("ÇALIŞMA TAKVİMİ"));
    title->setFont(ui::Theme::headingFont(18, QFont::Black, 1.2));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(m_palette.textPrimary)));
    body()->addWidget(title);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(24);
    m_calendar = new WorkCalendar(m_palette);
    // Set before the connect below, so this first selection does not run selectDay.
    m_calendar->setSelectedDate(m_day);
    // A click or the keyboard's arrows choose a day; the right column follows either.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this,
            [this] { selectDay(m_calendar->selectedDate()); });
    columns->addWidget(m_calendar, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(10);
    m_dayLabel = new QLabel;
    m_dayLabel->setObjectName(QStringLiteral("workCalendarDay"));
    m_dayLabel->setFont(ui::Theme::headingFont(16, QFont::ExtraBold));
    m_dayLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(ui::Theme::css(m_palette.textPrimary)));
    right->addWidget(m_dayLabel);
    m_listHolder = new QWidget;
    m_listLayout = new QVBoxLayout(m_listHolder);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(6);
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_listHolder);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(220);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                         " { background: transparent; }"));
    right->addWidget(scroll, 1);
    m_input = new QLineEdit;
    m_input->setObjectName(QStringLiteral("workCalendarInput"));
    m_input->setPlaceholderText(QStringLiteral("Görev ekle ve Enter'a bas..."));
    m_input->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 10px; padding: 8px; }")
            .arg(ui::Theme::css(m_palette.textPrimary), ui::Theme::css(m_palette.inputFill),
                 ui::Theme::css(m_palette.border)));
    connect(m_input, &QLineEdit::returnPressed, this, &WorkCalendarDialog::addTask);
    right->addWidget(m_input);
    columns->addLayout(right, 1);
    body()->addLayout(columns);

    // Every day that has a document carries a marker; none while there is no data.
    m_daysListener = m_store.watchDays(
        this,
        [this](const QuerySnapshot &snapshot) {
            QSet<QString> keys;
            for (const DocumentSnapshot &doc : snapshot.docs())
                keys.insert(doc.id());
            m_calendar->setMarkedDays(keys);
        },
        [this](const FirestoreException &e) {
            qWarning().noquote() << "⚠️ Takvim okunamadı:" << e.text();
            m_calendar->setMarkedDays({});
        });
    // followDay fills the right column for today before the first layout pass.
    followDay();
    relayout();
}

void WorkCalendarDialog::selectDay(const QDate &day)
{
    // Days outside the calendar's range or invalid dates are ignored. The equality check also
    // stops the loop back from setSelectedDate, which can emit selectionChanged again.
    if (!day.isValid() || day < WorkCalendar::firstDay() || day > WorkCalendar::lastDay()
        || day == m_day)
        return;
    m_day = day;
    m_calendar->setSelectedDate(day);
    followDay();
}

void WorkCalendarDialog::followDay()
{
    m_dayLabel->setText(WorkCalendar::dayLabel(m_day));
    // Until the first snapshot of the new day arrives, the old day's tasks are dropped and a
    // progress ring shows instead.
    m_state = DayState::Loading;
    m_tasks.clear();
    showTasks();
    // Assigning the new registration to m_dayListener swaps in the subscription for m_day, which
    // the snapshot handler below then fills.
    m_dayListener = m_store.watchDay(
        this, m_day,
        [this](const DocumentSnapshot &snapshot) {
            m_tasks.clear();
            const firestore::Value tasks = snapshot.get(QStringLiteral("tasks"));
            // Only string entries are kept. Example: a tasks array of "a", 3, "b" shows the two
            // rows "a" and "b", in the Tasks state.
            for (const firestore::Value &v : tasks.toArray()) {
                if (v.type() == firestore::Value::Type::String)
                    m_tasks << v.toString();
            }
            m_state = m_tasks.isEmpty() ? DayState::Empty : DayState::Tasks;
            showTasks();
        },
        [](const FirestoreException &e) {
            // The progress indicator stays.
            qWarning().noquote() << "⚠️ Gün planı okunamadı:" << e.text();
        });
}

void WorkCalendarDialog::showTasks()
{
    // The list is rebuilt from scratch on each state change, so it always mirrors m_state and
    // m_tasks.
    ui::LayoutCleaner::clearLater(m_listLayout);
    if (m_state == DayState::Loading) {
        auto *ring = new ui::ProgressRing(m_palette.surface, ui::Theme::indigo());
        ring->setMinimumHeight(80);
        m_listLayout->addWidget(ring);
    } else if (m_state == DayState::Empty) {
        auto *empty = new QLabel(QStringLiteral("Bu gün için bir görev yok. ☕"));
        empty->setObjectName(QStringLiteral("workCalendarEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(
            QStringLiteral("color: %1; padding: 24px;").arg(ui::Theme::css(m_palette.textTertiary)));
        m_listLayout->addWidget(empty);
    } else {
        for (const QString &task : std::as_const(m_tasks)) {
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("workCalendarTask"));
            row->setAttribute(Qt::WA_StyledBackground);
            row->setStyleSheet(
                QStringLiteral("#workCalendarTask { background: %1;"
                               " border-radius: 10px; }")
                    .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::indigo(), 0.10))));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(12, 6, 6, 6);
            auto *text = new QLabel(task);
            // Plain text makes a task that looks like markup show literally rather than be
            // rendered.
            text->setTextFormat(Qt::PlainText);
            text->setWordWrap(true);
            text->setStyleSheet(
                QStringLiteral("color: %1;").arg(ui::Theme::css(m_palette.textPrimary)));
            line->addWidget(text, 1);
            auto *remove = new QToolButton;
            remove->setObjectName(QStringLiteral("workCalendarRemove"));
            remove->setIcon(
                ui::MaterialIcon::icon(QStringLiteral("delete_outline"), ui::Theme::red(), 18));
            remove->setAutoRaise(true);
            // The task text is copied into the slot, so the button removes that text even after
            // m_tasks has been replaced.
            connect(remove, &QToolButton::clicked, this, [this, task] { removeTask(task); });
            line->addWidget(remove);
            m_listLayout->addWidget(row);
        }
    }
    // The trailing stretch keeps the rows packed at the top of the scroll area.
    m_listLayout->addStretch(1);
}

void WorkCalendarDialog::addTask()
{
    const QString text = m_input->text().trimmed();
    if (text.isEmpty())
        return;
    if (!services::Backends::hasDatabase())
        return;
    // The coroutine lambda has no captures and takes everything by value, because its parameters
    // live in the coroutine frame while a capture would vanish with the closure when addTask
    // returns. QPointer turns null if the dialog is destroyed before the write finishes.
    auto task = [](QPointer<WorkCalendarDialog> self, WorkCalendarStore store, QDate day,
                   QString text) -> QCoro::Task<void> {
        try {
            auto write = store.addTask(day, text);
            co_await write;
        } catch (const FirestoreException &e) {
            // The input keeps its text.
            qWarning().noquote() << "⚠️ Görev eklenemedi:" << e.text();
            co_return;
        }
        // Only a write that succeeded to a dialog that still exists clears the input; the new row
        // comes from the day listener, not from here.
        if (self)
            self->m_input->clear();
    };
    task(QPointer<WorkCalendarDialog>(this), m_store, m_day, text);
}

void WorkCalendarDialog::removeTask(const QString &text)
{
    if (!services::Backends::hasDatabase())
        return;
    // Also captureless with by-value parameters; a failed removal, for example on a day without a
    // document, is only logged.
    auto task = [](WorkCalendarStore store, QDate day, QString text) -> QCoro::Task<void> {
        try {
            auto write = store.removeTask(day, text);
            co_await write;
        } catch (const FirestoreException &e) {
            qWarning().noquote() << "⚠️ Görev silinemedi:" << e.text();
        }
    };
    task(m_store, m_day, text);
}

} // namespace veltora::dashboard
