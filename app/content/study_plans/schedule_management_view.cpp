/*
 * Lets staff edit the study plan of one exam programme at a time and write it back through
 * ScheduleStore. The plan lives in m_days, and the screen shows it in one of three pages of a
 * stacked body: a progress ring while it loads, a column of ScheduleDayCard widgets, or a
 * plain-text area with one day per line. Card signals change m_days and then rebuild only the
 * affected card. The mode button parses the text back into m_days. updateState must run after
 * every change to m_loading, m_saving or m_textMode, because it alone picks the page and enables
 * the buttons. A load counter makes sure a slow read for a programme that is no longer chosen
 * cannot overwrite the screen.
 */
#include "app/content/study_plans/schedule_management_view.h"

#include "app/content/study_plans/schedule_day_card.h"
#include "app/content/study_plans/schedule_store.h"
#include "app/services/error_text.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_header.h"
#include "app/ui/capped_text_edit.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/progress_ring.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace veltora::content {

namespace {

/// A plan of a day a line: a year of days with their topics.
constexpr int kMaxPlanLength = 40000;

// Kept as a file constant so that updateState can switch the mode button between this colour and
// blue.
const QColor kScheduleAmber = ui::Theme::amber();

// Rebuilds the whole style sheet each time, so one button can be recoloured repeatedly: %1 is the
// background, %2 the same colour at 40% opacity for the disabled state, and %3 the theme's text
// colour.
void paintButton(QPushButton *button, const QColor &color)
{
    button->setStyleSheet(QStringLiteral("QPushButton { color: %3; background: %1;"
                                         " border: none; border-radius: 12px;"
                                         " padding: 0 18px; font-weight: 800; }"
                                         " QPushButton:disabled { background: %2; }")
                              .arg(ui::Theme::css(color),
                                   ui::Theme::css(ui::Theme::withOpacity(color, 0.4)),
                                   ui::Theme::css(ui::Theme::text())));
}

// Produces the uniform 44-pixel-high, hand-cursor action buttons of the toolbar and footer; the
// caller owns placement and connections.
QPushButton *scheduleActionButton(const QString &text, const QColor &color, QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    paintButton(button, color);
    return button;
}

} // namespace

// The initial key comes from the first entry of StudySchedule::programmes(), so the chooser and
// the first load agree without any user action.
ScheduleManagementView::ScheduleManagementView(QWidget *parent)
    : QWidget(parent)
    , m_programKey(StudySchedule::programmes().constFirst().key)
{
    setObjectName(QStringLiteral("ScheduleManagementView"));
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    ui::AdminHeader::Params header;
    header.title = QStringLiteral("Ders Programı Yönetimi");
    header.subtitle = QStringLiteral("Sınav türlerine göre haftalık/günlük planları düzenleyin.");
    header.icon = QStringLiteral("calendar_month");
    header.accentColor = ui::Theme::blue();
    column->addWidget(new ui::AdminHeader(header, this));

    auto toolbar = new QHBoxLayout;
    toolbar->setSpacing(12);
    ui::AdminDropdown::Params chooser;
    chooser.label = QStringLiteral("Program");
    // The dropdown is seeded with the same key as m_programKey; later changes go through
    // chooseProgramme, which also calls setValue so both stay in step.
    chooser.value = m_programKey;
    for (const StudySchedule::Programme &programme : StudySchedule::programmes())
        chooser.items.append({programme.key, programme.label});
    chooser.onChanged = [this](const QString &key) {
        chooseProgramme(key);
    };
    m_chooser = new ui::AdminDropdown(chooser, this);
    m_chooser->setObjectName(QStringLiteral("programmeChooser"));
    m_chooser->setMinimumWidth(240);
    toolbar->addWidget(m_chooser, 0, Qt::AlignBottom);
    m_modeButton = scheduleActionButton(QStringLiteral("EXCEL / METİN MODU"), ui::Theme::blue(), this);
    m_modeButton->setObjectName(QStringLiteral("modeButton"));
    // One button does both directions: in text mode a click parses the text into m_days and
    // returns to the card list without writing to the store; otherwise it fills the text area from
    // m_days.
    connect(m_modeButton, &QPushButton::clicked, this, [this] {
        if (m_textMode)
            saveBulkData();
        else
            switchToBulkMode();
    });
    toolbar->addWidget(m_modeButton, 0, Qt::AlignBottom);
    toolbar->addStretch(1);
    m_saveButton = scheduleActionButton(QStringLiteral("TÜMÜNÜ KAYDET"), ui::Theme::green(), this);
    m_saveButton->setObjectName(QStringLiteral("saveAllButton"));
    // Saving goes through saveSchedule rather than runSave directly, so clicks during a load or a
    // running save are ignored.
    connect(m_saveButton, &QPushButton::clicked, this, &ScheduleManagementView::saveSchedule);
    toolbar->addWidget(m_saveButton, 0, Qt::AlignBottom);
    column->addLayout(toolbar);

    m_body = new QStackedWidget(this);
    m_progress = new ui::ProgressRing(Qt::transparent, ui::Theme::blue(), m_body);
    // kMaxPlanLength is the character cap handed to CappedTextEdit for the text area.
    m_textArea = new ui::CappedTextEdit(kMaxPlanLength, m_body);
    m_textArea->setObjectName(QStringLiteral("scheduleText"));
    m_textArea->setFont(ui::Theme::monoFont(13));
    m_textArea->setPlaceholderText(QStringLiteral("Her satıra bir gün yazın. Konuları virgül "
                                                  "(,) ile ayırın.\nÖrn:\nTemel Kavramlar, "
                                                  "Tarih, Coğrafya\nRasyonel Sayılar, "
                                                  "Vatandaşlık"));
    ui::QuestionFormStyle::decorateInput(m_textArea);
    m_listArea = new QScrollArea(m_body);
    m_listArea->setObjectName(QStringLiteral("scheduleDays"));
    m_listArea->setWidgetResizable(true);
    m_listArea->setFrameShape(QFrame::NoFrame);
    m_listArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listArea->viewport()->setAutoFillBackground(false);
    m_list = new QWidget(m_listArea);
    m_list->setAutoFillBackground(false);
    m_list->setStyleSheet(ScheduleDayCard::styleSheet());
    // Cards are inserted before the trailing stretch added just below, so a card's layout index
    // equals its day index and they stay packed at the top.
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 8, 0);
    m_listColumn->setSpacing(12);
    m_listColumn->addStretch(1);
    m_listArea->setWidget(m_list);
    // The insertion order of the three pages does not matter, because updateState selects a page
    // by widget, not by index.
    m_body->addWidget(m_progress);
    m_body->addWidget(m_textArea);
    m_body->addWidget(m_listArea);
    column->addWidget(m_body, 1);

    m_addDayButton = scheduleActionButton(QStringLiteral("YENİ GÜN EKLE"), ui::Theme::blue(), this);
    m_addDayButton->setObjectName(QStringLiteral("addDayButton"));
    connect(m_addDayButton, &QPushButton::clicked, this, &ScheduleManagementView::addDay);
    column->addWidget(m_addDayButton);

    // m_loading starts true, so this first call already shows the progress ring and disables
    // saving before the first read is started.
    updateState();
    loadSchedule();
}

ScheduleManagementView::~ScheduleManagementView() = default;

void ScheduleManagementView::chooseProgramme(const QString &key)
{
    // Any edits to the previous programme's m_days are discarded when loadSchedule replaces them.
    m_programKey = key;
    m_chooser->setValue(key);
    // The text typed for one programme never becomes another programme's plan.
    m_textMode = false;
    m_textArea->clear();
    loadSchedule();
}

// Bumps m_loadGeneration and records its own number. Only when that number is still current after
// the read does it take over m_days. For example, choosing A and then B quickly gives A generation
// 1 and B generation 2. If A's read finishes last, it sees 1 != 2 and leaves the screen to B.
QCoro::Task<void> ScheduleManagementView::loadSchedule()
{
    // The coroutine may resume after the widget is gone, so the guard is checked before any member
    // is touched after the await.
    QPointer<ScheduleManagementView> self(this);
    const int generation = ++m_loadGeneration;
    // Copied before the await so that the key read and reported is the one requested, even if
    // m_programKey changes meanwhile.
    const QString programKey = m_programKey;
    m_loading = true;
    updateState();
    try {
        QCoro::Task<StudySchedule::Days> read = ScheduleStore::load(programKey);
        StudySchedule::Days days = co_await read;
        if (!self)
            co_return;
        // A later choice of programme owns the screen now.
        if (generation == m_loadGeneration) {
            m_days = days;
            m_loading = false;
            rebuildDays();
            updateState();
        }
        // Emitted after every successful read whose view still exists, including stale ones whose
        // days were discarded above.
        emit planRead(programKey);
    } catch (const std::exception &e) {
        // The progress indicator stays until a programme is chosen again.
        qDebug().noquote() << "Ders programı okunamadı: " + services::ErrorText::of(e);
    }
}

void ScheduleManagementView::switchToBulkMode()
{
    // toText joins each day's subjects with ", " and the days with newlines, so the text shows
    // exactly the current m_days.
    m_textArea->setPlainText(StudySchedule::toText(m_days));
    m_textMode = true;
    updateState();
}

void ScheduleManagementView::saveBulkData()
{
    // Replaces m_days outright: blank lines and empty comma parts are dropped, so a day with no
    // subjects disappears here.
    m_days = StudySchedule::fromText(m_textArea->toPlainText());
    m_textMode = false;
    rebuildDays();
    updateState();
}

void ScheduleManagementView::saveSchedule()
{
    // m_loading also covers a failed load, which leaves it true; saving then stays blocked until
    // another programme choice reloads.
    if (m_saving || m_loading)
        return;
    runSave();
}

// m_saving is set before any await, so a second click during the confirmation sheet or the write
// is ignored by saveSchedule. Every path that returns while the view still exists clears it and
// emits saveFinished.
QCoro::Task<void> ScheduleManagementView::runSave()
{
    QPointer<ScheduleManagementView> self(this);
    m_saving = true;
    updateState();
    if (m_textMode) {
        // What the text area shows is what gets saved.
        const StudySchedule::Days fromText = StudySchedule::fromText(m_textArea->toPlainText());
        // An empty parse would erase every stored day for the programme, so the user must confirm
        // it explicitly.
        if (fromText.isEmpty()) {
            QCoro::Task<bool> question = ui::ConfirmSheet::ask(
                this, QStringLiteral("Boş program kaydedilsin mi?"),
                QStringLiteral("Metinden hiç gün çıkmadı. Kaydederseniz bu programın tüm günleri "
                               "silinir."),
                QStringLiteral("İPTAL"), QStringLiteral("BOŞ KAYDET"), ui::Theme::red());
            const bool yes = co_await question;
            if (!self)
                co_return;
            // The text may have been left while the sheet was open (for example by choosing
            // another programme); in that case nothing is saved.
            if (!yes || !m_textMode) {
                m_saving = false;
                updateState();
                emit saveFinished(false);
                co_return;
            }
        }
        saveBulkData();
    }
    // The key and days are copied before the write, so later edits or a programme change do not
    // alter what this save writes or where it goes.
    const QString key = m_programKey;
    const StudySchedule::Days days = m_days;
    bool written = false;
    try {
        QCoro::Task<void> write = ScheduleStore::save(key, days);
        co_await write;
        // Set right after the await, so `written` is true only when the store finished the write
        // without throwing.
        written = true;
        if (!self)
            co_return;
        ui::TransientMessageBar::show(this, QStringLiteral("Program başarıyla güncellendi! ✅"),
                                      ui::TransientMessageBar::Kind::Success, 4000);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Failures include ScheduleStore::TooLarge, whose text ErrorText turns into the message
        // shown here.
        ui::TransientMessageBar::showWriteFailed(this, services::ErrorText::of(e));
    }
    m_saving = false;
    updateState();
    emit saveFinished(written);
}

void ScheduleManagementView::addDay()
{
    // A new day starts with a single placeholder subject, and its card is appended at the end
    // without rebuilding the others.
    m_days.append(QStringList{StudySchedule::kNewSubject});
    insertCard(int(m_days.size()) - 1);
}

void ScheduleManagementView::removeDay(int day)
{
    // The bounds check matters because the request arrives through a queued connection, and the
    // index may be stale by then.
    if (day < 0 || day >= m_days.size())
        return;
    m_days.removeAt(day);
    // Only the removed card is rebuilt; the following cards keep their widgets but must learn
    // their new index so that their later signals address the right day.
    dropCard(day);
    // The days after it move up one place.
    for (int i = day; i < m_cards.size(); ++i)
        m_cards[i]->setIndex(i);
}

void ScheduleManagementView::addSubject(int day)
{
    if (day < 0 || day >= m_days.size())
        return;
    m_days[day].append(StudySchedule::kNewSubject);
    // The card shows a snapshot of its day's subjects, so after a change it is dropped and rebuilt
    // at the same index.
    dropCard(day);
    insertCard(day);
}

void ScheduleManagementView::removeSubject(int day, int subject)
{
    if (day < 0 || day >= m_days.size() || subject < 0 || subject >= m_days[day].size())
        return;
    m_days[day].removeAt(subject);
    dropCard(day);
    insertCard(day);
}

void ScheduleManagementView::rebuildDays()
{
    // Dropping from the end keeps every remaining index valid for takeAt.
    while (!m_cards.isEmpty())
        dropCard(int(m_cards.size()) - 1);
    // Repaints are suspended while all cards are inserted, then resumed once at the end.
    m_list->setUpdatesEnabled(false);
    for (int i = 0; i < m_days.size(); ++i)
        insertCard(i);
    m_list->setUpdatesEnabled(true);
}

void ScheduleManagementView::insertCard(int day)
{
    // The card receives its index and a copy of the day's subjects; m_days stays the only source
    // the view saves from.
    auto card = new ScheduleDayCard(day, m_days[day], m_list);
    connect(card, &ScheduleDayCard::subjectEdited, this,
            [this](int day, int subject, const QString &text) {
                // Text edits update m_days in place without rebuilding the card, so the field
                // being typed in keeps its focus; the indices are checked against the current
                // list.
                if (day < m_days.size() && subject < m_days[day].size())
                    m_days[day][subject] = text;
            });
    // Cards are replaced after the click that asked for it has been handled.
    connect(card, &ScheduleDayCard::subjectRemoved, this, &ScheduleManagementView::removeSubject,
            Qt::QueuedConnection);
    connect(card, &ScheduleDayCard::subjectAdded, this, &ScheduleManagementView::addSubject,
            Qt::QueuedConnection);
    connect(card, &ScheduleDayCard::dayRemoved, this, &ScheduleManagementView::removeDay,
            Qt::QueuedConnection);
    // Layout index and m_cards index are kept equal; the stretch stays after the last card.
    m_listColumn->insertWidget(day, card);
    m_cards.insert(day, card);
}

void ScheduleManagementView::dropCard(int day)
{
    // The card is removed from the list and layout at once, but deleteLater defers destruction,
    // because this may run while the card's own signal is being handled.
    ScheduleDayCard *card = m_cards.takeAt(day);
    m_listColumn->removeWidget(card);
    // Hiding it removes it from view immediately, before the deferred delete.
    card->hide();
    card->deleteLater();
}

void ScheduleManagementView::updateState()
{
    // Loading takes precedence over text mode when the page is chosen.
    if (m_loading)
        m_body->setCurrentWidget(m_progress);
    else
        m_body->setCurrentWidget(m_textMode ? static_cast<QWidget *>(m_textArea) : m_listArea);
    m_modeButton->setText(m_textMode ? QStringLiteral("LİSTEYE AKTAR")
                                     : QStringLiteral("EXCEL / METİN MODU"));
    paintButton(m_modeButton, m_textMode ? kScheduleAmber : ui::Theme::blue());
    m_addDayButton->setVisible(!m_textMode);
    // A plan is saved only under the programme it was loaded for.
    m_saveButton->setEnabled(!m_loading && !m_saving);
    // The mode button stays usable while saving; a switch during the confirmation sheet is what
    // runSave checks m_textMode for.
    m_modeButton->setEnabled(!m_loading);
}

} // namespace veltora::content
