/*
 * A full-window page for creating or editing one practice exam. The constructor builds a top bar,
 * a busy bar and a hidden scrolling form, then either starts loadExamData for an existing id or
 * begins with one blank question; showForm reveals the form once the data is in. Question cards
 * are rebuilt from m_questions on every add or remove, and collectQuestions copies the cards'
 * typed values back into m_questions before any rebuild or save. Stored fields the form cannot
 * show, such as an unknown exam type or an unreadable release date, are kept as raw values and
 * written back unchanged unless the user replaces them. A failed load turns saving off for the
 * page's life.
 */
#include "app/questions/practice_exams/practice_exam_editor.h"

#include "app/questions/option_choice_rows.h"
#include "app/questions/practice_exams/practice_exam_store.h"
#include "app/questions/question_catalog.h"
#include "app/services/error_text.h"
#include "app/ui/labeled_field.h"
#include "app/ui/layout_cleaner.h"
#include "app/ui/material_icon.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/window_cover.h"

#include <QCalendarWidget>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::questions {

using firestore::Array;
using firestore::FieldValue;
using firestore::Map;
using firestore::Value;

namespace {

// The same minute-precision format the exam card uses for the release time.
const QString kDateTimePattern = QStringLiteral("dd.MM.yyyy HH:mm");

QString requiredError(ui::LabeledField *field)
{
    // Example: an empty field labelled "Sınav Başlığı" yields that label followed by " boş
    // olamaz"; any text at all yields an empty error.
    return field->text().isEmpty() ? field->labelText() + QStringLiteral(" boş olamaz") : QString();
}

QString chipStyle()
{
    // arg fills the placeholders in number order: %1 is the input fill, %2 the hairline, %3 cyan
    // for the checked text and border, %4 cyan at 15% for the checked fill, and %5 the text colour
    // at alpha 170 for unchecked text.
    return QStringLiteral("QPushButton { color: %5; background: %1;"
                          " border: 1px solid %2; border-radius: 12px; padding: 7px 12px;"
                          " font-weight: 700; }"
                          " QPushButton:checked { color: %3; background: %4;"
                          " border: 1px solid %3; }")
        .arg(ui::Theme::css(ui::Theme::inputFill()), ui::Theme::css(ui::Theme::hairline()),
             ui::Theme::css(ui::Theme::cyan()),
             ui::Theme::css(ui::Theme::withOpacity(ui::Theme::cyan(), 0.15)),
             ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 170)));
}

} // namespace

// The editor is parented to the anchor's top-level window so it can cover all of it; a null anchor
// leaves it without a parent.
PracticeExamEditor::PracticeExamEditor(QWidget *anchor, const std::optional<QString> &examId)
    : QWidget(anchor ? anchor->window() : nullptr)
    , m_window(anchor ? anchor->window() : nullptr)
    , m_examId(examId)
{
    setObjectName(QStringLiteral("PracticeExamEditor"));
    // Closing the page deletes it. The explicit exit paths below use deleteLater instead.
    setAttribute(Qt::WA_DeleteOnClose);
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("editorBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("#editorBar { background: %1; border-bottom: 1px solid %2; }")
            .arg(ui::Theme::css(ui::Theme::surface()), ui::Theme::css(ui::Theme::hairline())));
    auto barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 16, 8);
    m_back = new QToolButton(bar);
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setToolTip(QStringLiteral("Geri"));
    m_back->setIcon(ui::MaterialIcon::icon(QStringLiteral("arrow_back"), ui::Theme::text(), 24));
    m_back->setIconSize(QSize(24, 24));
    connect(m_back, &QToolButton::clicked, this, &PracticeExamEditor::leave);
    barRow->addWidget(m_back);
    m_heading = ui::QuestionFormStyle::label(pageTitle(), ui::Theme::text(), 18, QFont::ExtraBold,
                                             bar);
    barRow->addWidget(m_heading, 1);
    m_save = new QToolButton(bar);
    m_save->setObjectName(QStringLiteral("saveExam"));
    m_save->setAutoRaise(true);
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setToolTip(QStringLiteral("Kaydet"));
    m_save->setIconSize(QSize(26, 26));
    connect(m_save, &QToolButton::clicked, this, [this] { saveExam(); });
    barRow->addWidget(m_save);
    outer->addWidget(bar);

    m_progress = new QProgressBar(this);
    // A range of 0 to 0 makes the bar an indeterminate busy indicator, shown until showForm hides
    // it.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    outer->addWidget(m_progress);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // form has no parent until setWidget hands it to the scroll area, which then owns it.
    auto form = new QWidget;
    form->setObjectName(QStringLiteral("examForm"));
    auto column = new QVBoxLayout(form);
    column->setContentsMargins(32, 20, 32, 32);
    column->setSpacing(16);
    m_error = ui::QuestionFormStyle::label(QString(), ui::Theme::red(), 14, QFont::Bold, form);
    m_error->setObjectName(QStringLiteral("loadError"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
    m_title = ui::LabeledField::text(QStringLiteral("Sınav Başlığı"), 1, form);
    column->addWidget(m_title);
    m_description = ui::LabeledField::text(QStringLiteral("Açıklama"), 3, form);
    column->addWidget(m_description);

    column->addWidget(ui::QuestionFormStyle::label(QStringLiteral("Hedef Sınav Türü"),
                                                   ui::Theme::textSecondary(), 12, QFont::DemiBold,
                                                   form));
    auto chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const QuestionCatalog::Entry &entry : QuestionCatalog::examTypes()) {
        auto chip = new QPushButton(entry.label, form);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(chipStyle());
        // The key is stored on the chip so showExamType can match chips against the stored exam
        // type without a separate lookup.
        chip->setProperty("examKey", entry.key);
        const QString key = entry.key;
        // The key is copied into the lambda because entry is only valid for this loop iteration.
        connect(chip, &QPushButton::clicked, this, [this, key] { setExamType(key); });
        chips->addWidget(chip);
        m_examChips.append(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    m_examNote = ui::QuestionFormStyle::label(QString(), ui::Theme::orange(), 12, QFont::DemiBold,
                                              form);
    m_examNote->hide();
    column->addWidget(m_examNote);

    m_duration = ui::LabeledField::text(QStringLiteral("Süre (Dakika)"), 1, form);
    // The hint only steers on-screen input methods. durationOf still parses whatever text is
    // typed.
    static_cast<QLineEdit *>(m_duration->editor())->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(m_duration);

    column->addWidget(ui::QuestionFormStyle::label(QStringLiteral("Yayın Tarihi ve Saati"),
                                                   ui::Theme::textSecondary(), 12, QFont::DemiBold,
                                                   form));
    m_releaseButton = new QPushButton(form);
    m_releaseButton->setObjectName(QStringLiteral("releaseTime"));
    m_releaseButton->setCursor(Qt::PointingHandCursor);
    m_releaseButton->setIcon(ui::MaterialIcon::icon(QStringLiteral("event"), ui::Theme::cyan(), 20));
    m_releaseButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %3; background: %1; border: 1px solid %2;"
                       " border-radius: 12px; padding: 10px 14px; text-align: left;"
                       " font-size: 14px; }")
            .arg(ui::Theme::css(ui::Theme::inputFill()), ui::Theme::css(ui::Theme::hairline()),
                 ui::Theme::css(ui::Theme::text())));
    connect(m_releaseButton, &QPushButton::clicked, this, &PracticeExamEditor::chooseReleaseTime);
    column->addWidget(m_releaseButton);
    m_releaseNote = ui::QuestionFormStyle::label(QString(), ui::Theme::orange(), 12,
                                                 QFont::DemiBold, form);
    m_releaseNote->hide();
    column->addWidget(m_releaseNote);

    auto heading = ui::QuestionFormStyle::label(QStringLiteral("Sorular"), ui::Theme::text(), 17,
                                                QFont::ExtraBold, form);
    column->addWidget(heading);
    auto divider = new QFrame(form);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::hairline())));
    column->addWidget(divider);
    // The question cards go into this nested layout so showQuestions can clear and refill it
    // without touching the fields around it.
    m_questionColumn = new QVBoxLayout;
    m_questionColumn->setSpacing(14);
    column->addLayout(m_questionColumn);
    auto add = new QPushButton(QStringLiteral("Yeni Soru Ekle"), form);
    add->setObjectName(QStringLiteral("addExamQuestion"));
    add->setCursor(Qt::PointingHandCursor);
    add->setIcon(ui::MaterialIcon::icon(QStringLiteral("add"), ui::Theme::cyan(), 20));
    add->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                      " border: 1px dashed %1; border-radius: 12px;"
                                      " padding: 12px; font-weight: 800; }")
                           .arg(ui::Theme::css(ui::Theme::cyan())));
    connect(add, &QPushButton::clicked, this, &PracticeExamEditor::addQuestion);
    column->addWidget(add);
    column->addStretch(1);
    m_scroll->setWidget(form);
    outer->addWidget(m_scroll, 1);
    // The form stays hidden until showForm, so a loading exam never shows empty fields that look
    // editable.
    m_scroll->hide();

    // Sets the save and back buttons' state before any load. showForm calls it again once loading
    // has ended.
    setSaving(false);
    showExamType();
    showRelease();
    // Over the whole window of the anchor; without one, a page its owner lays out.
    ui::WindowCover::cover(this, m_window);

    // loadExamData is started without waiting. It runs until its first co_await and finishes
    // later, so the constructor returns with the busy bar showing.
    if (m_examId) {
        loadExamData(*m_examId);
    } else {
        // A new exam starts with one blank question, whose correct option is the default 0.
        m_questions.append(PracticeExam::Question());
        showForm();
    }
}

PracticeExamEditor::~PracticeExamEditor() = default;

QString PracticeExamEditor::pageTitle() const
{
    return m_examId ? QStringLiteral("Sınavı Düzenle") : QStringLiteral("Yeni Deneme Sınavı");
}

bool PracticeExamEditor::canSave() const
{
    // Saving stays off while loading and for good after a failed load, so a partly read exam
    // cannot overwrite the stored one.
    return !m_loading && !m_loadFailed;
}

QString PracticeExamEditor::loadError() const
{
    // The text is returned only while the error label is visible, so an empty result means no load
    // error was reported.
    return m_error->isHidden() ? QString() : m_error->text();
}

void PracticeExamEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The page paints its own opaque background so the window beneath does not show through gaps
    // in the layout.
    painter.fillRect(rect(), ui::Theme::background());
}

// The id is taken by value so the coroutine frame holds its own copy across the await.
QCoro::Task<void> PracticeExamEditor::loadExamData(QString id)
{
    // The guard detects an editor that was destroyed while the fetch was pending.
    QPointer<PracticeExamEditor> self(this);
    std::optional<Map> data;
    QString error;
    try {
        data = co_await PracticeExamStore::fetch(id);
        // A fetch that succeeds with no document is treated as a load error, not as a new exam.
        if (!data)
            error = QStringLiteral("Sınav bulunamadı; silinmiş olabilir.");
    } catch (const std::exception &e) {
        error = QStringLiteral("Sınav yüklenemedi: ") + services::ErrorText::of(e);
        qDebug().noquote() << "❌ " + error;
    }
    // Once the editor is gone, nothing on this object may be touched.
    if (!self)
        co_return;
    if (data) {
        // The fields are filled first so the user still sees what could be read, even when the
        // questions list then makes the load fail.
        fill(*data);
        const QString problem = PracticeExam::questionsProblem(*data);
        if (!problem.isEmpty())
            error = problem;
    }
    if (!error.isEmpty())
        showLoadError(error);
    // The form is shown in every case. An error only adds the warning and keeps saving off.
    showForm();
}

void PracticeExamEditor::fill(const Map &data)
{
    m_title->setText(TestQuestion::textForm(data.value(QStringLiteral("title"))));
    m_description->setText(TestQuestion::textForm(data.value(QStringLiteral("description"))));
    const Value duration = data.value(QStringLiteral("durationMinutes"));
    // A missing duration shows as "0", which durationOf later writes back as 0.
    m_duration->setText(duration.isNull() ? QStringLiteral("0") : TestQuestion::textForm(duration));
    // The raw value is kept, whether it is a string or not, so showExamType can flag one that no
    // chip matches and examData can write it back unchanged.
    m_examType = data.value(QStringLiteral("examType"));
    const Value release = data.value(QStringLiteral("releaseDate"));
    if (release.type() == Value::Type::Timestamp)
        m_release = release.toTimestamp().toDateTime();
    else if (!release.isNull())
        m_unreadRelease = release;
    const Value questions = data.value(QStringLiteral("questions"));
    // Questions are read only when every entry is a map. Otherwise m_questions stays empty and no
    // cards are built.
    if (PracticeExam::questionsProblem(data).isEmpty()) {
        for (const Value &entry : questions.toArray())
            m_questions.append(PracticeExam::Question::fromMap(entry));
        // An empty stored list still gives the user one blank question to fill.
        if (m_questions.isEmpty())
            m_questions.append(PracticeExam::Question());
    }
    showExamType();
    showRelease();
}

void PracticeExamEditor::showLoadError(const QString &error)
{
    m_loadFailed = true;
    // The reason is a sentence of its own, whatever the error's text ends with.
    QString reason = error.trimmed();
    // Example: "Sınav yüklenemedi: timeout" gains a full stop, while a reason that already ends in
    // ".", "!" or "?" is left as it is.
    if (!reason.endsWith(QLatin1Char('.')) && !reason.endsWith(QLatin1Char('!'))
        && !reason.endsWith(QLatin1Char('?')))
        reason += QLatin1Char('.');
    m_error->setText(QStringLiteral("⚠ ") + reason
                     + QStringLiteral(" Kayıtlı sınavın üzerine yazılmaması için kaydetme "
                                      "kapalı."));
    m_error->show();
}

void PracticeExamEditor::showForm()
{
    // m_loading is cleared before setSaving runs so that canSave reflects the finished load.
    m_loading = false;
    m_progress->hide();
    m_scroll->show();
    showQuestions();
    setSaving(false);
}

void PracticeExamEditor::setExamType(const QString &key)
{
    m_examType = key;
    showExamType();
}

void PracticeExamEditor::showExamType()
{
    // Only a string exam type can match a chip; any other type is compared as an empty key.
    const QString key = m_examType.type() == Value::Type::String ? m_examType.toString()
                                                                 : QString();
    bool known = false;
    for (QPushButton *chip : std::as_const(m_examChips)) {
        const bool chosen = chip->property("examKey").toString() == key;
        chip->setChecked(chosen);
        known = known || chosen;
    }
    // Example: a stored type of "ales" that no chip carries, or the integer 3, leaves every chip
    // unchecked and shows the note. A null type shows nothing.
    const bool unknown = !m_examType.isNull() && !known;
    m_examNote->setVisible(unknown);
    // The text is set even while the note is hidden, so it is ready whenever the type becomes
    // unknown.
    m_examNote->setText(QStringLiteral("⚠ Kayıtlı sınav türü listede yok: ")
                        + TestQuestion::textForm(m_examType)
                        + QStringLiteral(" (başka bir tür seçilmedikçe olduğu gibi kalır)"));
}

void PracticeExamEditor::setReleaseTime(const QDateTime &time)
{
    QDateTime chosen = time;
    // Seconds and milliseconds are dropped: 14:30:45.123 becomes 14:30:00.000, matching the minute
    // precision the button shows.
    chosen.setTime(QTime(time.time().hour(), time.time().minute()));
    m_release = chosen;
    // Choosing a date replaces any unreadable stored value, so the warning disappears and the new
    // timestamp is saved.
    m_unreadRelease = Value();
    showRelease();
}

void PracticeExamEditor::showRelease()
{
    m_releaseButton->setText(m_release ? m_release->toString(kDateTimePattern)
                                       : QStringLiteral("Tarih ve Saat Seç"));
    m_releaseNote->setVisible(!m_unreadRelease.isNull());
    m_releaseNote->setText(QStringLiteral("⚠ Kayıtlı yayın tarihi okunamadı: ")
                           + TestQuestion::textForm(m_unreadRelease)
                           + QStringLiteral(" (yeni bir tarih seçilmedikçe olduğu gibi kalır)"));
}

void PracticeExamEditor::chooseReleaseTime()
{
    // With no release set, the pickers start at the current date and time.
    const QDateTime start = m_release.value_or(QDateTime::currentDateTime());
    auto dayDialog = new ui::ModalDialog(this, {.title = QStringLiteral("Yayın Günü"),
                                                .icon = QStringLiteral("event"),
                                                .iconColor = ui::Theme::cyan(),
                                                .width = 420});
    dayDialog->setObjectName(QStringLiteral("releaseDayDialog"));
    auto calendar = new QCalendarWidget(dayDialog->surface());
    calendar->setMinimumDate(QDate(2020, 1, 1));
    calendar->setMaximumDate(QDate(2030, 1, 1));
    calendar->setSelectedDate(start.date());
    calendar->setGridVisible(false);
    dayDialog->content()->addWidget(calendar);
    dayDialog->addButton(QStringLiteral("İptal"), false);
    dayDialog->addButton(QStringLiteral("Tamam"), true);
    QPointer<PracticeExamEditor> self(this);
    // The time dialog opens only after the day is accepted, so cancelling the day dialog leaves
    // the release unchanged. The connection's context is the editor, so the handler is dropped if
    // the editor is deleted first.
    connect(dayDialog, &ui::ModalDialog::accepted, this, [this, calendar, start] {
        const QDate day = calendar->selectedDate();
        auto timeDialog = new ui::ModalDialog(this, {.title = QStringLiteral("Yayın Saati"),
                                                     .icon = QStringLiteral("schedule"),
                                                     .iconColor = ui::Theme::cyan(),
                                                     .width = 320});
        timeDialog->setObjectName(QStringLiteral("releaseTimeDialog"));
        // The time picker is seeded with the start's hour and minute only, matching
        // setReleaseTime's precision.
        auto time = new QTimeEdit(QTime(start.time().hour(), start.time().minute()),
                                  timeDialog->surface());
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        ui::QuestionFormStyle::decorateInput(time);
        timeDialog->content()->addWidget(time);
        timeDialog->addButton(QStringLiteral("İptal"), false);
        timeDialog->addButton(QStringLiteral("Tamam"), true);
        connect(timeDialog, &ui::ModalDialog::accepted, this,
                [this, day, time] { setReleaseTime(QDateTime(day, time->time())); });
    });
}

void PracticeExamEditor::addQuestion()
{
    // The cards are read back before the rebuild; otherwise text typed into them would be lost
    // when showQuestions recreates them.
    collectQuestions();
    m_questions.append(PracticeExam::Question());
    showQuestions();
}

void PracticeExamEditor::removeQuestion(int index)
{
    collectQuestions();
    // The last remaining question cannot be removed, and an invalid index is ignored. The edits
    // are collected in either case.
    if (m_questions.size() <= 1 || index < 0 || index >= m_questions.size())
        return;
    m_questions.removeAt(index);
    showQuestions();
}

void PracticeExamEditor::collectQuestions()
{
    // Cards and questions are paired by index, and the loop stops at the shorter of the two lists.
    for (int i = 0; i < m_cards.size() && i < m_questions.size(); ++i) {
        const QuestionCard &card = m_cards.at(i);
        PracticeExam::Question &question = m_questions[i];
        question.question = card.question->text();
        question.solution = card.solution->text();
        question.options = card.options->options();
        // A stored correct option stays as it is until the user picks one.
        if (card.options->property("chosen").toBool())
            question.correctOption = qint64(card.options->correctIndex());
    }
}

void PracticeExamEditor::showQuestions()
{
    // Later: a removal runs inside the click of a button on one of these cards.
    ui::LayoutCleaner::clearLater(m_questionColumn);
    // m_cards is rebuilt to match m_questions one to one and in the same order, which
    // collectQuestions relies on.
    m_cards.clear();
    for (int i = 0; i < m_questions.size(); ++i) {
        const PracticeExam::Question &question = m_questions.at(i);
        QuestionCard card;
        card.card = new QWidget;
        card.card->setObjectName(QStringLiteral("examQuestionCard"));
        card.card->setAttribute(Qt::WA_StyledBackground);
        card.card->setStyleSheet(
            QStringLiteral("#examQuestionCard { background: %1;"
                           " border: 1px solid %2; border-radius: 16px; }")
                .arg(ui::Theme::css(ui::Theme::surface()), ui::Theme::css(ui::Theme::hairline())));
        auto column = new QVBoxLayout(card.card);
        column->setContentsMargins(18, 14, 18, 16);
        column->setSpacing(10);
        auto head = new QHBoxLayout;
        head->addWidget(ui::QuestionFormStyle::label(QStringLiteral("Soru ")
                                                         + QString::number(i + 1),
                                                     ui::Theme::cyan(), 15, QFont::ExtraBold,
                                                     card.card),
                        1);
        // The delete button exists only when there is more than one question, matching the guard
        // in removeQuestion.
        if (m_questions.size() > 1) {
            card.remove = new QToolButton(card.card);
            card.remove->setAutoRaise(true);
            card.remove->setCursor(Qt::PointingHandCursor);
            card.remove->setToolTip(QStringLiteral("Soruyu Sil"));
            card.remove->setIcon(
                ui::MaterialIcon::icon(QStringLiteral("delete"), ui::Theme::red(), 22));
            // The index is captured when the card is built. It stays valid because every removal
            // rebuilds all cards with fresh indices.
            connect(card.remove, &QToolButton::clicked, this, [this, i] { removeQuestion(i); });
            head->addWidget(card.remove);
        }
        column->addLayout(head);
        card.question = ui::LabeledField::text(QStringLiteral("Soru Metni"), 4, card.card,
                                               TestQuestion::kMaxTextLength);
        card.question->setText(question.question);
        column->addWidget(card.question);
        column->addWidget(ui::QuestionFormStyle::label(QStringLiteral("Seçenekler ve Doğru Cevap"),
                                                       ui::Theme::textSecondary(), 12,
                                                       QFont::DemiBold, card.card));
        card.options = new OptionChoiceRows({.markerTip = QStringLiteral("Doğru cevap"),
                                             .label = QStringLiteral("%1 Seçeneği")},
                                            card.card);
        for (int o = 0; o < PracticeExam::kOptionCount; ++o)
            card.options->setOptionText(o, question.options.at(o));
        // A stored correct option that is outside the rows or not an integer marks no row (-1),
        // instead of falling back to the first row.
        card.options->setCorrectIndex(question.shownCorrect().value_or(-1));
        OptionChoiceRows *options = card.options;
        // The chosen flag is set only by a marker click, because setCorrectIndex above emits
        // nothing. collectQuestions uses the flag to keep a stored value the user never touched.
        // The lambda's context is the rows widget, so the connection goes away with the card.
        connect(options, &OptionChoiceRows::correctChanged, options,
                [options] { options->setProperty("chosen", true); });
        column->addWidget(card.options);
        card.solution = ui::LabeledField::text(QStringLiteral("Çözüm Açıklaması (İsteğe Bağlı)"), 3,
                                               card.card, TestQuestion::kMaxTextLength);
        card.solution->setText(question.solution);
        column->addWidget(card.solution);
        m_questionColumn->addWidget(card.card);
        m_cards.append(card);
    }
}

void PracticeExamEditor::setSaving(bool saving)
{
    m_saving = saving;
    // The button is enabled only when a save is allowed and none is running.
    m_save->setEnabled(canSave() && !saving);
    // Leaving while the write runs would drop what was typed should it fail.
    m_back->setEnabled(!saving);
    // The icon is tinted faint whenever the button is disabled, and it becomes an hourglass while
    // a save runs.
    const QColor color = canSave() && !saving ? ui::Theme::cyan() : ui::Theme::textFaint();
    m_save->setIcon(
        ui::MaterialIcon::icon(saving ? QStringLiteral("hourglass_top") : QStringLiteral("save"),
                               color, 26));
}

Map PracticeExamEditor::examData() const
{
    // examData is const but must first pull the cards' current text into m_questions, hence the
    // cast.
    const_cast<PracticeExamEditor *>(this)->collectQuestions();
    Array questions;
    for (const PracticeExam::Question &question : m_questions)
        questions.append(question.toMap());
    // The release written is the picked time as a timestamp, else the unreadable stored value,
    // else null when neither exists.
    Value release = m_unreadRelease;
    if (m_release)
        release = firestore::Timestamp::fromDateTime(*m_release);
    // lastUpdated is the server-timestamp sentinel, so the database fills it in when the write
    // lands. The duration goes through durationOf, so non-numeric text is saved as 60.
    return Map{{QStringLiteral("title"), m_title->text()},
               {QStringLiteral("description"), m_description->text()},
               {QStringLiteral("examType"), m_examType},
               {QStringLiteral("releaseDate"), release},
               {QStringLiteral("durationMinutes"), PracticeExam::durationOf(m_duration->text())},
               {QStringLiteral("questions"), questions},
               {QStringLiteral("lastUpdated"), FieldValue::serverTimestamp()}};
}

QCoro::Task<void> PracticeExamEditor::saveExam()
{
    // This guard covers direct calls as well as the button, which setSaving already disables in
    // these states.
    if (m_loading || !canSave())
        co_return;
    bool valid = true;
    QList<ui::LabeledField *> required{m_title, m_description, m_duration};
    for (const QuestionCard &card : std::as_const(m_cards))
        required.append(card.question);
    // Every required field gets its error set or cleared, and the loop does not stop at the first
    // failure, so all problems show at once.
    for (ui::LabeledField *field : required) {
        const QString error = requiredError(field);
        field->setError(error);
        valid = valid && error.isEmpty();
    }
    // The saving check comes after validation, so a repeated click during a write still refreshes
    // the field errors but starts no second write.
    if (!valid || m_saving)
        co_return;
    QPointer<PracticeExamEditor> self(this);
    setSaving(true);
    // The data and id are taken before the await, so edits made while the write runs are not part
    // of this save.
    const Map data = examData();
    const std::optional<QString> id = m_examId;
    try {
        if (id)
            co_await PracticeExamStore::update(*id, data);
        else
            co_await PracticeExamStore::add(data);
        // After the await the editor may be gone. Only the message, the signal and the cleanup
        // depend on it; the write itself has already finished.
        if (self) {
            ui::TransientMessageBar::show(self->m_window,
                                          QStringLiteral("Sınav başarıyla kaydedildi!"),
                                          ui::TransientMessageBar::Kind::Success);
            self->setSaving(false);
            // finished(true) is emitted before the page is hidden and scheduled for deletion, so
            // listeners can still reach it.
            emit self->finished(true);
            self->deleteLater();
            self->hide();
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "❌ Sınav kaydedilemedi: " + services::ErrorText::of(e);
        if (self) {
            // On failure the page stays open with its text intact and its buttons enabled again,
            // so the user can retry.
            ui::TransientMessageBar::showWriteFailed(self, e);
            self->setSaving(false);
        }
    }
}

void PracticeExamEditor::leave()
{
    // The call is ignored during a save, matching the disabled back button, so the page cannot
    // close while the write is pending.
    if (m_saving)
        return;
    // finished(false) tells the owner that nothing was saved on this path.
    emit finished(false);
    hide();
    deleteLater();
}

} // namespace veltora::questions
