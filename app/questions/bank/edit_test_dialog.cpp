/*
 * A dialog that edits a practice test's title, exam types, subject, difficulty and question texts.
 * The constructor builds the form, then load copies the stored map into working state and redraws
 * it. Each setter changes that state and redraws the parts that depend on it. save checks the
 * input, builds the new fields and hands PracticeTestStore::edit a builder that writes only if the
 * replaced fields still match what load saw. On a conflict it reloads the newer data and reports
 * it. m_readable blocks saving while the stored questions value is neither null nor an array.
 */
#include "app/questions/bank/edit_test_dialog.h"

#include "app/questions/bank/multi_exam_selector.h"
#include "app/questions/practice_test_store.h"
#include "app/questions/question_catalog.h"
#include "app/questions/question_type.h"
#include "app/ui/card_frame.h"
#include "app/ui/labeled_field.h"
#include "app/ui/layout_cleaner.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::questions {

using firestore::Array;
using firestore::FieldValue;
using firestore::Map;
using firestore::Value;

namespace {

// The fields save writes and also compares for conflicts. lastEditedAt and lastEditedBy are
// written but not compared, so a change to them alone does not count as a conflict.
const QStringList kReplacedKeys{QStringLiteral("title"),        QStringLiteral("examTypes"),
                                QStringLiteral("examType"),     QStringLiteral("subject"),
                                QStringLiteral("difficulty"),   QStringLiteral("questions"),
                                QStringLiteral("questionCount")};

// A new multiple-choice question with kManualOptionCount empty options and the first option marked
// correct.
Map emptyQuestion()
{
    Array options;
    for (int i = 0; i < TestQuestion::kManualOptionCount; ++i)
        options.append(QString());
    return Map{{QStringLiteral("questionText"), QString()},
               {QStringLiteral("type"), QuestionType::multipleChoice},
               {QStringLiteral("options"), options},
               {QStringLiteral("correctOptionIndex"), 0},
               {QStringLiteral("solutionText"), QString()}};
}

// Multiple-choice questions show the option letter; every other type shows correctAnswer as
// numeric text.
QString answerLine(const Value &entry)
{
    const TestQuestion question = TestQuestion::fromValue(entry);
    if (question.isMultipleChoice()) {
        return QStringLiteral("Doğru Şık: ")
               + TestQuestion::optionLetter(question.correctOptionIndex);
    }
    return QStringLiteral("Doğru Sayısal Cevap: ") + question.correctAnswer;
}

} // namespace

EditTestDialog::EditTestDialog(QWidget *anchor, const PracticeTest &test, const QString &editorEmail)
    : ui::EditDialog(anchor,
                     {.title = QStringLiteral("TESTİ VE SORULARI DÜZENLE"),
                      .submitLabel = QStringLiteral("TÜM DEĞİŞİKLİKLERİ KAYDET"),
                      .cancelLabel = QStringLiteral("Vazgeç"),
                      .submitColor = ui::Theme::green(),
                      .width = 820},
                     [this] { return save(); })
    , m_testId(test.id)
    , m_editorEmail(editorEmail)
{
    setObjectName(QStringLiteral("EditTestDialog"));
    // Edits are only left through the buttons, never by a click beside the dialog.
    setDismissible(false);
    // Whenever the dialog stops being busy, the submit button goes back to following m_readable.
    connect(this, &ui::EditDialog::busyChanged, this, [this](bool busy) {
        if (!busy)
            submitButton()->setEnabled(m_readable);
    });
    setFillsHeight(true);
    addCloseIcon();

    auto scroll = new QScrollArea(surface());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto inner = new QWidget;
    auto column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 10, 0);
    column->setSpacing(14);

    m_title = ui::LabeledField::text(QStringLiteral("Test Başlığı"), 1, inner);
    m_title->setObjectName(QStringLiteral("editTitle"));
    column->addWidget(m_title);
    // The selector starts with no keys; load fills them in, and user changes come back through
    // setExamKeys.
    m_examSelector = new MultiExamSelector({.examKeys = {},
                                            .onChanged =
                                                [this](const QStringList &keys) {
                                                    setExamKeys(keys);
                                                }},
                                           inner);
    column->addWidget(m_examSelector);

    auto row = new QHBoxLayout;
    row->setSpacing(16);
    m_subjects = new QComboBox;
    m_subjects->setPlaceholderText(QStringLiteral("Ders"));
    // activated fires only on a user choice, so the clear and refill in showSubjects never call
    // setSubject.
    connect(m_subjects, &QComboBox::activated, this,
            [this](int index) { setSubject(m_subjects->itemData(index).toString()); });
    m_difficulties = new QComboBox;
    connect(m_difficulties, &QComboBox::activated, this,
            [this](int index) { setDifficulty(m_difficulties->itemData(index).toString()); });
    row->addWidget(new ui::LabeledField(QStringLiteral("Ders"), m_subjects, inner), 1);
    row->addWidget(new ui::LabeledField(QStringLiteral("Zorluk"), m_difficulties, inner), 1);
    column->addLayout(row);

    auto heading = new QHBoxLayout;
    m_questionsTitle = ui::QuestionFormStyle::sectionTitle(QString(), inner);
    heading->addWidget(m_questionsTitle, 1);
    auto add = new QPushButton(QStringLiteral("Yeni Soru Ekle"), inner);
    add->setObjectName(QStringLiteral("addQuestion"));
    add->setCursor(Qt::PointingHandCursor);
    add->setIcon(ui::MaterialIcon::icon(QStringLiteral("add"), ui::Theme::cyan(), 18));
    add->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                      " border: 1px solid %2; border-radius: 10px;"
                                      " padding: 6px 12px; font-weight: 700; }")
                           .arg(ui::Theme::css(ui::Theme::cyan()),
                                ui::Theme::css(ui::Theme::withOpacity(ui::Theme::cyan(), 0.4))));
    connect(add, &QPushButton::clicked, this, &EditTestDialog::addEmptyQuestion);
    heading->addWidget(add);
    column->addLayout(heading);
    m_questionColumn = new QVBoxLayout;
    m_questionColumn->setSpacing(10);
    column->addLayout(m_questionColumn);
    column->addStretch(1);
    scroll->setWidget(inner);
    content()->addWidget(scroll, 1);

    // load runs before open, so the dialog first appears with the stored values.
    load(test.data);
    open();
}

// Only keys present in data are copied, e.g. a test with no questionCount gives a map without that
// key, and the comparison sees the key as absent.
Map EditTestDialog::replacedFields(const Map &data)
{
    Map fields;
    for (const QString &key : kReplacedKeys) {
        const auto it = data.constFind(key);
        if (it != data.cend())
            fields.insert(key, it.value());
    }
    return fields;
}

void EditTestDialog::load(const Map &data)
{
    m_loaded = data;
    const PracticeTest test = PracticeTest::fromData(m_testId, data);
    m_title->setText(test.title.value_or(QString()));
    QStringList keys = test.examTypes;
    // A test with no exam types starts with kpss_lisans selected.
    if (!test.hasExamTypes)
        keys = {QStringLiteral("kpss_lisans")};
    m_examKeys = keys;
    m_examSelector->setExamKeys(keys);
    m_subject = test.subject;
    m_difficulty = test.difficulty;
    const Value questions = data.value(QStringLiteral("questions"));
    // Any other type, such as a string, marks the test unreadable: an error is shown and the
    // submit button is disabled.
    m_readable = questions.isNull() || questions.type() == Value::Type::Array;
    m_questions = questions.toArray();

    m_difficulties->clear();
    for (const QuestionCatalog::Entry &entry : QuestionCatalog::difficulties())
        m_difficulties->addItem(entry.label, entry.key);
    // An unknown stored difficulty is added with its key as its label, so findData below finds it
    // and save writes it back unchanged.
    if (m_difficulties->findData(m_difficulty) < 0)
        m_difficulties->addItem(m_difficulty, m_difficulty);
    m_difficulties->setCurrentIndex(m_difficulties->findData(m_difficulty));

    submitButton()->setEnabled(m_readable);
    showError(m_readable ? QString() : unreadableText);
    showSubjects();
    showQuestions();
}

void EditTestDialog::setExamKeys(const QStringList &keys)
{
    m_examKeys = keys;
    m_examSelector->setExamKeys(keys);
    showSubjects();
}

void EditTestDialog::setSubject(const std::optional<QString> &subject)
{
    m_subject = subject;
    showSubjects();
}

void EditTestDialog::setDifficulty(const QString &difficulty)
{
    m_difficulty = difficulty;
    m_difficulties->setCurrentIndex(m_difficulties->findData(difficulty));
}

void EditTestDialog::showSubjects()
{
    // A subject the chosen exams no longer offer is dropped, e.g. when the only exam offering it
    // is removed; save then asks for the missing field.
    const QStringList offered = QuestionCatalog::getAvailableSubjects(m_examKeys);
    if (m_subject && !offered.contains(*m_subject))
        m_subject.reset();
    m_subjects->clear();
    for (const QString &key : offered)
        m_subjects->addItem(QuestionCatalog::subjectLabel(key), key);
    // An index of -1 leaves the "Ders" placeholder showing.
    m_subjects->setCurrentIndex(m_subject ? m_subjects->findData(*m_subject) : -1);
}

void EditTestDialog::addEmptyQuestion()
{
    m_questions.append(emptyQuestion());
    showQuestions();
}

void EditTestDialog::removeQuestion(int index)
{
    // Out-of-range indices are ignored.
    if (index < 0 || index >= m_questions.size())
        return;
    m_questions.removeAt(index);
    showQuestions();
}

void EditTestDialog::setQuestionText(int index, const QString &text)
{
    if (index < 0 || index >= m_questions.size())
        return;
    // Only questionText is replaced and other keys stay as they are. There is no redraw here, so
    // the editor being typed in is not rebuilt.
    Map entry = m_questions.at(index).toMap();
    entry.insert(QStringLiteral("questionText"), text);
    m_questions[index] = entry;
}

void EditTestDialog::showQuestions()
{
    m_questionsTitle->setText(QStringLiteral("TEST SORULARI (")
                              + QString::number(m_questions.size()) + QStringLiteral(" Adet)"));
    // Later: a removal runs inside the click of a button on one of these cards.
    ui::LayoutCleaner::clearLater(m_questionColumn);
    m_questionFields.clear();
    for (int i = 0; i < m_questions.size(); ++i) {
        const Value &entry = m_questions.at(i);
        auto card = new ui::CardFrame;
        auto column = new QVBoxLayout(card);
        column->setContentsMargins(14, 10, 14, 12);
        column->setSpacing(8);
        auto head = new QHBoxLayout;
        head->addWidget(ui::QuestionFormStyle::label(QStringLiteral("Soru #")
                                                         + QString::number(i + 1),
                                                     ui::Theme::cyan(), 13, QFont::Bold, card),
                        1);
        auto remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("removeQuestion"));
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setIcon(ui::MaterialIcon::icon(QStringLiteral("delete"), ui::Theme::red(), 20));
        // The index is captured by value; every change to the list redraws all cards, so indices
        // stay in step, e.g. after removing #2 of 3 the cards are renumbered 0 and 1.
        connect(remove, &QToolButton::clicked, this, [this, i] { removeQuestion(i); });
        head->addWidget(remove);
        column->addLayout(head);
        auto field = ui::LabeledField::text(QStringLiteral("Soru Metni"), 2, card,
                                            TestQuestion::kMaxTextLength);
        field->setText(TestQuestion::textForm(entry.toMap().value(QStringLiteral("questionText"))));
        auto editor = static_cast<QPlainTextEdit *>(field->editor());
        connect(editor, &QPlainTextEdit::textChanged, this,
                [this, i, editor] { setQuestionText(i, editor->toPlainText()); });
        column->addWidget(field);
        m_questionFields.append(field);
        column->addWidget(ui::QuestionFormStyle::label(answerLine(entry), ui::Theme::green(), 13,
                                                       QFont::DemiBold, card));
        // Each problem TestQuestion reports for the entry is shown in orange under the answer
        // line.
        for (const QString &note : TestQuestion::problems(entry))
            column->addWidget(
                ui::QuestionFormStyle::label(note, ui::Theme::orange(), 12, QFont::DemiBold, card));
        m_questionColumn->addWidget(card);
    }
}

QCoro::Task<void> EditTestDialog::save()
{
    // An unreadable test fails here, before anything is written.
    if (!m_readable)
        throw InputError(unreadableText);
    const QString title = m_title->text().trimmed();
    if (title.isEmpty() || m_examKeys.isEmpty() || !m_subject) {
        ui::TransientMessageBar::show(this, incompleteText, ui::TransientMessageBar::Kind::Neutral);
        // Empty message: the message bar has already told the user what is missing.
        throw InputError(QString());
    }
    // Tells whether the dialog still exists after the await.
    QPointer<EditTestDialog> self(this);
    Array examTypes;
    for (const QString &key : m_examKeys)
        examTypes.append(key);
    // examType holds the first selected key alongside the full examTypes list.
    const Map fields{
        {QStringLiteral("title"), title},
        {QStringLiteral("examTypes"), examTypes},
        {QStringLiteral("examType"), m_examKeys.first()},
        {QStringLiteral("subject"), *m_subject},
        {QStringLiteral("difficulty"), m_difficulty},
        {QStringLiteral("questions"), m_questions},
        {QStringLiteral("questionCount"), int(m_questions.size())},
        {QStringLiteral("lastEditedAt"), FieldValue::serverTimestamp()},
        {QStringLiteral("lastEditedBy"),
         m_editorEmail.isEmpty() ? Value(nullptr) : Value(m_editorEmail)},
    };
    // The builder receives the stored map as it is at save time. Example: if someone else renamed
    // the test after load, the titles differ, the builder returns nullopt, nothing is written, and
    // result.written is false.
    const Map expected = replacedFields(m_loaded);
    // Named arguments only: GCC 12 destroys temporaries of a co_await twice.
    const QString id = m_testId;
    const PracticeTestStore::EditBuilder build =
        [expected, fields](const Map &current) -> std::optional<Map> {
        if (replacedFields(current) != expected)
            return std::nullopt;
        return fields;
    };
    const PracticeTestStore::Edit result = co_await PracticeTestStore::edit(id, build);
    if (!self)
        co_return;
    // No current map means the document no longer exists.
    if (!result.current)
        throw InputError(QStringLiteral("Bu test artık bulunmuyor; değişiklik kaydedilmedi."));
    // On a conflict the form is reloaded with the newer data before the error is shown, so the
    // user sees what changed.
    if (!result.written) {
        load(*result.current);
        throw InputError(conflictText);
    }
    ui::TransientMessageBar::show(parentWidget(), QStringLiteral("Test başarıyla güncellendi! ✅"),
                                  ui::TransientMessageBar::Kind::Success);
}

} // namespace veltora::questions
