#pragma once

#include "app/dashboard/staff_context.h"
#include "app/questions/test_question.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;

namespace veltora::ui {
class AdminPrimaryButton;
class LabeledField;
} // namespace veltora::ui

namespace veltora::session {
class BoolNotifier;
} // namespace veltora::session

namespace veltora::questions {

class QuestionTypeBox;
class TestSettingsSection;

/// The manual tab of the question bank: the test's settings, one question at a time
/// with its checks, the list of questions added so far and the save that stores the
/// test (published at once for a head manager, else waiting for approval with a note
/// to the head managers).
class ManualTestForm : public QWidget
{
    Q_OBJECT

public:
    /// `isSaving` is shared with the delete-all of the test list: the save button stays
    /// disabled while either runs.
    ManualTestForm(const QString &viewerRole, const dashboard::StaffContext &staff,
                   session::BoolNotifier *isSaving, QWidget *parent = nullptr);
    ~ManualTestForm() override;

    /// Checks every field at once and, when all pass, adds the question to the list.
    void addQuestionToList();
    void removeQuestionFromList(int index);
    /// Empties the question's fields and returns to a multiple-choice question with A.
    void clearQuestionInputs();
    /// Stores the test; a started save runs to its end even when the form is closed.
    QCoro::Task<void> saveTestToFirestore();

    /// The message of the numeric answer's check, or an empty text when it passes.
    static QString numericAnswerError(const QString &answer);
    /// The message of an empty-text check, or an empty text.
    static QString requiredError(const QString &text, const QString &message);

    // Views and state, for the screen's tests.
    TestSettingsSection *settings() const { return m_settings; }
    ui::LabeledField *questionField() const { return m_question; }
    QuestionTypeBox *typeBox(const QString &type) const;
    ui::LabeledField *optionField(int index) const { return m_options.at(index); }
    QRadioButton *correctOptionButton(int index) const { return m_correct.at(index); }
    ui::LabeledField *numericAnswerField() const { return m_numericAnswer; }
    ui::LabeledField *solutionField() const { return m_solution; }
    ui::AdminPrimaryButton *addButton() const { return m_addButton; }
    ui::AdminPrimaryButton *saveButton() const { return m_saveButton; }
    QWidget *questionList() const { return m_questionList; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QLabel *questionListTitle() const { return m_listTitle; }

    QList<TestQuestion> pendingQuestions() const { return m_pendingQuestions; }
    QString questionType() const { return m_questionType; }
    int correctOptionIndex() const { return m_correctOptionIndex; }

    /// The viewer's role changed while the form stays open: what is typed stays, the next
    /// save follows the new role.
    void setViewerRole(const QString &viewerRole);

    void setQuestionType(const QString &type);
    void setCorrectOptionIndex(int index);

private:
    bool headManager() const;
    QWidget *buildQuestionInputs();
    void showQuestionType();
    void showPendingQuestions();
    void showSaving(bool saving);
    /// Scrolls the form to the topmost field whose check failed.
    void scrollToFirstError();
    QString saveLabel() const;

    QString m_viewerRole;
    dashboard::StaffContext m_staff;
    QPointer<session::BoolNotifier> m_isSaving;

    QList<TestQuestion> m_pendingQuestions;
    QString m_questionType;
    int m_correctOptionIndex = 0;

    TestSettingsSection *m_settings = nullptr;
    QScrollArea *m_scroll = nullptr;
    ui::LabeledField *m_question = nullptr;
    QuestionTypeBox *m_multipleChoiceBox = nullptr;
    QuestionTypeBox *m_numericBox = nullptr;
    QWidget *m_optionsSection = nullptr;
    QWidget *m_numericSection = nullptr;
    std::array<ui::LabeledField *, TestQuestion::kManualOptionCount> m_options{};
    std::array<QRadioButton *, TestQuestion::kManualOptionCount> m_correct{};
    ui::LabeledField *m_numericAnswer = nullptr;
    ui::LabeledField *m_solution = nullptr;
    ui::AdminPrimaryButton *m_addButton = nullptr;
    QLabel *m_listTitle = nullptr;
    QWidget *m_questionList = nullptr;
    QVBoxLayout *m_questionColumn = nullptr;
    ui::AdminPrimaryButton *m_saveButton = nullptr;
};

} // namespace veltora::questions
