/*
 * Builds a form for writing a practice test by hand: test settings, inputs for one question, the
 * list of questions added so far and a save button. addQuestionToList validates the settings and
 * the current inputs, appends a TestQuestion to m_pendingQuestions, clears the inputs and rebuilds
 * the cards; a card's remove button reaches removeQuestionFromList through a queued call.
 * saveTestToFirestore is a coroutine that checks the form, copies its data into a NewTest, stamps
 * and stores it through TestSubmission, then resets the form if the form still exists. An optional
 * shared BoolNotifier marks saving: it blocks a second save while true, and its changes drive the
 * button's loading state and label.
 */
#include "app/questions/bank/manual_test_form.h"

#include "app/questions/bank/question_card.h"
#include "app/questions/bank/question_type_box.h"
#include "app/questions/bank/test_settings_section.h"
#include "app/questions/bank/test_submission.h"
#include "app/questions/practice_test.h"
#include "app/questions/question_catalog.h"
#include "app/questions/question_empty_state.h"
#include "app/questions/question_type.h"
#include "app/services/error_text.h"
#include "app/session/bool_notifier.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/labeled_field.h"
#include "app/ui/layout_cleaner.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltora::questions {

namespace {

/// The answer radios on the dark card: a light ring, filled with the accent when chosen.
QString radioStyle()
{
    // %1 is the accent green, %2 the text colour and %3 the text colour at alpha 170. The checked
    // indicator's gradient fills the inner 55 percent with the accent, leaving a transparent band
    // inside the ring.
    return QStringLiteral(
               "QRadioButton { color: %2; font-weight: 700; spacing: 6px; }"
               "QRadioButton::indicator { width: 14px; height: 14px; border-radius: 9px;"
               " border: 2px solid %3; background: transparent; }"
               "QRadioButton::indicator:hover { border-color: %2; }"
               "QRadioButton::indicator:focus { border-color: %1; }"
               "QRadioButton::indicator:checked { border-color: %1; background:"
               " qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5,"
               " stop: 0 %1, stop: 0.55 %1, stop: 0.6 transparent, stop: 1 transparent); }")
        .arg(ui::Theme::green().name(), ui::Theme::css(ui::Theme::text()),
             ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 170)));
}

} // namespace

ManualTestForm::ManualTestForm(const QString &viewerRole, const dashboard::StaffContext &staff,
                               session::BoolNotifier *isSaving, QWidget *parent)
    : QWidget(parent)
    , m_viewerRole(viewerRole)
    , m_staff(staff)
    , m_isSaving(isSaving)
    , m_questionType(QuestionType::multipleChoice)
{
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto scroll = new QScrollArea(this);
    // A resizable scroll widget lets the content follow the viewport's width, so fields wrap
    // rather than scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    m_scroll = scroll;

    auto content = new QWidget;
    content->setObjectName(QStringLiteral("manualFormContent"));
    auto column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 12, 24);
    column->setSpacing(16);
    m_settings
        = new TestSettingsSection({.heading = QStringLiteral("TEST BİLGİLERİ"),
                                   .titleHint = QStringLiteral(
                                       "Test Başlığı (Örn: KPSS Tarih - İlk Türk Devletleri)"),
                                   .titleObjectName = QStringLiteral("titleField")},
                                  content);
    column->addWidget(m_settings);
    column->addWidget(buildQuestionInputs());

    m_listTitle = ui::QuestionFormStyle::sectionTitle(QString(), content);
    column->addWidget(m_listTitle);
    m_questionList = new QWidget(content);
    m_questionColumn = new QVBoxLayout(m_questionList);
    m_questionColumn->setContentsMargins(0, 0, 0, 0);
    m_questionColumn->setSpacing(10);
    column->addWidget(m_questionList);

    // The label depends on the viewer's role. The coroutine returned by saveTestToFirestore is
    // started by the press and its task is not awaited.
    m_saveButton = new ui::AdminPrimaryButton({.label = saveLabel(),
                                               .icon = QStringLiteral("cloud_upload"),
                                               .onPressed = [this] { saveTestToFirestore(); },
                                               .color = ui::Theme::green()},
                                              content);
    m_saveButton->setObjectName(QStringLiteral("saveTest"));
    column->addWidget(m_saveButton);
    column->addStretch(1);
    scroll->setWidget(content);

    // With no notifier the button never shows loading and saveTestToFirestore has no guard against
    // a second save.
    if (m_isSaving) {
        connect(m_isSaving, &session::BoolNotifier::changed, this, &ManualTestForm::showSaving);
        // The notifier may already be true when the form is built, so the button copies its
        // current value.
        showSaving(m_isSaving->value());
    }
    // Sets which answer section is visible and shows the empty-state card before any question
    // exists.
    showQuestionType();
    showPendingQuestions();
}

ManualTestForm::~ManualTestForm() = default;

bool ManualTestForm::headManager() const
{
    return PracticeTest::isHeadManager(m_viewerRole);
}

void ManualTestForm::setViewerRole(const QString &viewerRole)
{
    m_viewerRole = viewerRole;
    // A role change changes the save label; the loading state is passed through unchanged.
    showSaving(m_isSaving && m_isSaving->value());
}

QString ManualTestForm::saveLabel() const
{
    return headManager() ? QStringLiteral("TESTİ KAYDET VE YAYINLA")
                         : QStringLiteral("TESTİ YÖNETİCİ ONAYINA GÖNDER 🚀");
}

QWidget *ManualTestForm::buildQuestionInputs()
{
    auto section = new QWidget;
    auto column = new QVBoxLayout(section);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(14);
    column->addWidget(
        ui::QuestionFormStyle::sectionTitle(QStringLiteral("YENİ SORU EKLE"), section));
    m_question = ui::LabeledField::text(QStringLiteral("Soru Metni"), 3, section,
                                        TestQuestion::kMaxTextLength);
    column->addWidget(m_question);

    auto types = new QHBoxLayout;
    types->setSpacing(12);
    m_multipleChoiceBox = new QuestionTypeBox(QuestionType::label(QuestionType::multipleChoice),
                                              QuestionType::multipleChoice, section);
    m_numericBox = new QuestionTypeBox(QuestionType::label(QuestionType::numeric),
                                       QuestionType::numeric, section);
    for (QuestionTypeBox *box : {m_multipleChoiceBox, m_numericBox}) {
        // Both type boxes share one handler, which reads the type back from the box it captured.
        connect(box, &QuestionTypeBox::clicked, this, [this, box] { setQuestionType(box->type()); });
        types->addWidget(box);
    }
    column->addLayout(types);

    m_optionsSection = new QWidget(section);
    auto options = new QVBoxLayout(m_optionsSection);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(10);
    options->addWidget(ui::QuestionFormStyle::sectionTitle(QStringLiteral("ŞIKLAR VE DOĞRU CEVAP"),
                                                           m_optionsSection));
    auto group = new QButtonGroup(m_optionsSection);
    // The button group makes the radios exclusive, and the id i matches the option's position.
    for (int i = 0; i < TestQuestion::kManualOptionCount; ++i) {
        auto row = new QHBoxLayout;
        row->setSpacing(10);
        auto radio = new QRadioButton(TestQuestion::optionLetter(i), m_optionsSection);
        radio->setStyleSheet(radioStyle());
        group->addButton(radio, i);
        // clicked fires only on user action, so setChecked calls made elsewhere do not feed back
        // into the index.
        connect(radio, &QRadioButton::clicked, this, [this, i] { setCorrectOptionIndex(i); });
        m_correct[i] = radio;
        m_options[i] = ui::LabeledField::text(TestQuestion::optionLetter(i)
                                                  + QStringLiteral(" Şıkkı"),
                                              1, m_optionsSection);
        row->addWidget(radio, 0, Qt::AlignTop | Qt::AlignLeft);
        row->addWidget(m_options[i], 1);
        options->addLayout(row);
    }
    column->addWidget(m_optionsSection);
    // Tab goes from option to option; the radios follow the five fields.
    QWidget *previous = m_options[0]->editor();
    for (int i = 1; i < TestQuestion::kManualOptionCount; ++i) {
        QWidget::setTabOrder(previous, m_options[i]->editor());
        previous = m_options[i]->editor();
    }
    for (QRadioButton *radio : m_correct) {
        QWidget::setTabOrder(previous, radio);
        previous = radio;
    }

    m_numericSection = new QWidget(section);
    auto numeric = new QVBoxLayout(m_numericSection);
    numeric->setContentsMargins(0, 0, 0, 0);
    numeric->setSpacing(10);
    numeric->addWidget(
        ui::QuestionFormStyle::sectionTitle(QStringLiteral("SAYISAL CEVAP"), m_numericSection));
    m_numericAnswer = ui::LabeledField::text(QStringLiteral("Doğru Cevap (Örn: 57.50)"), 1,
                                             m_numericSection);
    m_numericAnswer->editor()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    numeric->addWidget(m_numericAnswer);
    column->addWidget(m_numericSection);

    m_solution = ui::LabeledField::text(QStringLiteral("Çözüm Metni (Opsiyonel)"), 5, section,
                                        TestQuestion::kMaxTextLength);
    column->addWidget(m_solution);

    m_addButton = new ui::AdminPrimaryButton({.label = QStringLiteral("SORUYU LİSTEYE EKLE"),
                                              .icon = QStringLiteral("add_circle_outline"),
                                              .onPressed =
                                                  [this] {
                                                      addQuestionToList();
                                                  }},
                                             section);
    m_addButton->setObjectName(QStringLiteral("addQuestion"));
    column->addWidget(m_addButton);
    return section;
}

QuestionTypeBox *ManualTestForm::typeBox(const QString &type) const
{
    // Any type other than numeric maps to the multiple-choice box.
    return type == QuestionType::numeric ? m_numericBox : m_multipleChoiceBox;
}

void ManualTestForm::setQuestionType(const QString &type)
{
    m_questionType = type;
    showQuestionType();
}

void ManualTestForm::setCorrectOptionIndex(int index)
{
    m_correctOptionIndex = index;
    // The index must lie within 0 to kManualOptionCount - 1; only the radios and showQuestionType
    // supply it.
    m_correct[index]->setChecked(true);
}

void ManualTestForm::showQuestionType()
{
    const bool multipleChoice = m_questionType == QuestionType::multipleChoice;
    m_multipleChoiceBox->setMarked(multipleChoice);
    m_numericBox->setMarked(!multipleChoice);
    m_optionsSection->setVisible(multipleChoice);
    m_numericSection->setVisible(!multipleChoice);
    // Checks the stored correct radio again, so a cleared form shows option A chosen.
    m_correct[m_correctOptionIndex]->setChecked(true);
}

void ManualTestForm::showPendingQuestions()
{
    m_listTitle->setText(QStringLiteral("EKLENEN SORULAR (")
                         + QString::number(m_pendingQuestions.size()) + QLatin1Char(')'));
    // Every change rebuilds all cards, so the index each card captures matches its position in
    // m_pendingQuestions.
    ui::LayoutCleaner::clear(m_questionColumn);
    if (m_pendingQuestions.isEmpty()) {
        m_questionColumn->addWidget(
            new QuestionEmptyState(QStringLiteral("Henüz hiç soru eklenmedi."), m_questionList));
        return;
    }
    for (int i = 0; i < m_pendingQuestions.size(); ++i) {
        m_questionColumn->addWidget(new QuestionCard(
            m_pendingQuestions.at(i), i,
            [this, i] {
                // The card is deleted while its button's signal is delivered: remove later.
                QMetaObject::invokeMethod(
                    this, [this, i] { removeQuestionFromList(i); }, Qt::QueuedConnection);
            },
            m_questionList));
    }
}

void ManualTestForm::showSaving(bool saving)
{
    m_saveButton->setLoading(saving);
    m_saveButton->setText(saving ? QStringLiteral("KAYDEDİLİYOR...") : saveLabel());
}

QString ManualTestForm::requiredError(const QString &text, const QString &message)
{
    // Whitespace-only text counts as empty.
    return text.trimmed().isEmpty() ? message : QString();
}

QString ManualTestForm::numericAnswerError(const QString &answer)
{
    if (answer.trimmed().isEmpty())
        return QStringLiteral("Cevap boş olamaz");
    // Accepts an optional sign, then digits with an optional point and fraction, or a point and
    // digits, then an optional exponent. A comma counts as the point, so "57,50" and "-.5e3" pass
    // while "1.2.3" and "12a" fail.
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    QString normalised = answer.trimmed();
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    return decimal.match(normalised).hasMatch() ? QString()
                                                : QStringLiteral("Geçersiz sayı formatı");
}

void ManualTestForm::addQuestionToList()
{
    bool valid = true;
    // Every field is checked and shows its own message, and an empty message clears an old one, so
    // all errors appear at once.
    auto check = [&valid](ui::LabeledField *field, const QString &message) {
        field->setError(message);
        valid = valid && message.isEmpty();
    };
    check(m_settings->titleField(),
          requiredError(m_settings->title(), QStringLiteral("Test başlığı boş olamaz")));
    check(m_settings->subjectField(),
          m_settings->subject() ? QString() : QStringLiteral("Ders seçin"));
    check(m_settings->difficultyField(),
          m_settings->difficulty() ? QString() : QStringLiteral("Zorluk seviyesi seçin"));
    check(m_question, requiredError(m_question->text(), QStringLiteral("Soru metni boş olamaz")));
    const bool multipleChoice = m_questionType == QuestionType::multipleChoice;
    for (ui::LabeledField *option : m_options) {
        // In numeric mode the option errors are cleared instead of checked; in multiple-choice
        // mode the numeric answer's error is cleared.
        check(option, multipleChoice
                          ? requiredError(option->text(), QStringLiteral("Şık boş olamaz"))
                          : QString());
    }
    check(m_numericAnswer, multipleChoice ? QString() : numericAnswerError(m_numericAnswer->text()));
    // Exam types are not checked here; saveTestToFirestore checks them.
    if (!valid) {
        scrollToFirstError();
        return;
    }

    TestQuestion question;
    question.questionText = m_question->text().trimmed();
    question.solutionText = m_solution->text().trimmed();
    question.type = m_questionType;
    if (multipleChoice) {
        // A multiple-choice question always stores kManualOptionCount options, trimmed.
        for (ui::LabeledField *option : m_options)
            question.options.append(option->text().trimmed());
        question.correctOptionIndex = m_correctOptionIndex;
    } else {
        // The answer is stored as typed and trimmed; a comma is not turned into a point.
        question.correctAnswer = m_numericAnswer->text().trimmed();
    }
    m_pendingQuestions.append(question);
    clearQuestionInputs();
    showPendingQuestions();
}

void ManualTestForm::scrollToFirstError()
{
    // The fields in the order of the form, top to bottom.
    QList<ui::LabeledField *> fields{m_settings->titleField(), m_settings->subjectField(),
                                     m_settings->difficultyField(), m_question};
    // The options come before the numeric answer, matching the form's top-to-bottom order.
    for (ui::LabeledField *option : m_options)
        fields.append(option);
    fields.append(m_numericAnswer);
    for (ui::LabeledField *field : std::as_const(fields)) {
        if (field->error().isEmpty())
            continue;
        // The messages just shown move the fields: place them first.
        m_scroll->widget()->layout()->activate();
        m_scroll->ensureWidgetVisible(field, 0, 24);
        return;
    }
}

void ManualTestForm::removeQuestionFromList(int index)
{
    // An index out of range is ignored, since a queued removal can arrive after the list has
    // changed.
    if (index < 0 || index >= m_pendingQuestions.size())
        return;
    m_pendingQuestions.removeAt(index);
    showPendingQuestions();
}

void ManualTestForm::clearQuestionInputs()
{
    m_question->setText(QString());
    m_solution->setText(QString());
    m_numericAnswer->setText(QString());
    for (ui::LabeledField *option : m_options)
        option->setText(QString());
    // Each new question starts as multiple choice with option A correct.
    m_questionType = QuestionType::multipleChoice;
    m_correctOptionIndex = 0;
    showQuestionType();
}

QCoro::Task<void> ManualTestForm::saveTestToFirestore()
{
    // A save already under way makes this call do nothing; this holds only when a notifier exists.
    if (m_isSaving && m_isSaving->value())
        co_return;
    const QString title = m_settings->title().trimmed();
    // Any missing setting or an empty question list stops the save with one message and leaves the
    // notifier untouched.
    if (title.isEmpty() || m_settings->examTypes().isEmpty() || !m_settings->subject()
        || !m_settings->difficulty() || m_pendingQuestions.isEmpty()) {
        ui::TransientMessageBar::show(this,
                                      QStringLiteral(
                                          "Lütfen tüm alanları doldurun, en az bir sınav "
                                          "türü seçin ve en az bir soru ekleyin."),
                                      ui::TransientMessageBar::Kind::Error, 4000);
        co_return;
    }

    // Everything the save needs is copied before its first wait: the form may be gone
    // by the time the database answers, and the test is still written then.
    QPointer<ManualTestForm> self(this);
    QPointer<session::BoolNotifier> isSaving = m_isSaving;
    if (isSaving)
        isSaving->setValue(true);
    const bool byHeadManager = headManager();
    PracticeTest::NewTest test;
    test.title = title;
    test.examTypes = m_settings->examTypes();
    test.subject = *m_settings->subject();
    test.difficulty = *m_settings->difficulty();
    // The pending questions are copied, so the form can change them while the store is under way
    // without affecting what is written.
    test.questions = m_pendingQuestions;
    test.byHeadManager = byHeadManager;

    try {
        // A local copy of the staff context outlives the form across the wait below.
        const dashboard::StaffContext staff = m_staff;
        TestSubmission::stamp(test, staff);
        const firestore::Map data = PracticeTest::creationData(test);
        co_await TestSubmission::store(data, test, staff);
        // After the wait the form is reached only through self, which is null if the form was
        // destroyed.
        if (self) {
            if (byHeadManager) {
                ui::TransientMessageBar::show(self,
                                              QStringLiteral(
                                                  "Test başarıyla kaydedildi ve yayına alındı! ✅"),
                                              ui::TransientMessageBar::Kind::Success);
            } else {
                ui::TransientMessageBar::show(
                    self, QStringLiteral("Test kaydedildi ve Yönetici Onayına gönderildi! 🚀"),
                    ui::TransientMessageBar::Kind::Info);
            }
            // A successful save clears settings, inputs and the pending list together, so the next
            // test starts empty.
            self->m_settings->reset();
            self->clearQuestionInputs();
            self->m_pendingQuestions.clear();
            self->showPendingQuestions();
        }
    } catch (const std::exception &e) {
        // Only std::exception is caught here; the error is logged and, if the form still exists,
        // shown to the user.
        qDebug().noquote() << "❌ Test kaydetme hatası: " + services::ErrorText::of(e);
        if (self) {
            ui::TransientMessageBar::show(self,
                                          QStringLiteral("Test kaydedilirken hata oluştu: ")
                                              + services::ErrorText::of(e),
                                          ui::TransientMessageBar::Kind::Error);
        }
    }
    // The notifier is cleared on success and failure alike, through a QPointer in case it was
    // destroyed during the wait.
    if (isSaving)
        isSaving->setValue(false);
}

} // namespace veltora::questions
