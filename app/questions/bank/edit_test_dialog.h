#pragma once

#include "app/questions/practice_test.h"
#include "app/ui/edit_dialog.h"

#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace veltora::ui {
class LabeledField;
} // namespace veltora::ui

namespace veltora::questions {

class MultiExamSelector;

/// Changes a stored test's settings (title, exam types, subject, difficulty) and its
/// list of questions (texts, removal, new empty questions) on a private copy, and saves
/// them together. The save goes through only while the test's fields it replaces are
/// still as the dialog loaded them; otherwise it loads the stored test and asks for the
/// changes again. A test whose questions cannot be read is shown with the error and
/// cannot be saved, so its questions are never replaced by an empty list.
class EditTestDialog : public ui::EditDialog
{
    Q_OBJECT

public:
    static inline const QString conflictText = QStringLiteral(
        "Bu test siz düzenlerken değiştirildi; güncel hali yüklendi. Lütfen değişikliklerinizi "
        "yeniden yapın.");
    static inline const QString unreadableText = QStringLiteral(
        "Bu testin soru listesi okunamadı (beklenmeyen biçim); kaydetme kapalı.");
    static inline const QString incompleteText = QStringLiteral(
        "Lütfen başlık, sınav türü ve ders alanlarını doldurun.");

    /// `editorEmail`: the signed-in staff member's address; empty stores null.
    EditTestDialog(QWidget *anchor, const PracticeTest &test, const QString &editorEmail);

    void setExamKeys(const QStringList &keys);
    void setSubject(const std::optional<QString> &subject);
    void setDifficulty(const QString &difficulty);
    void addEmptyQuestion();
    void removeQuestion(int index);
    void setQuestionText(int index, const QString &text);

    ui::LabeledField *titleField() const { return m_title; }
    MultiExamSelector *examSelector() const { return m_examSelector; }
    QComboBox *subjectBox() const { return m_subjects; }
    QComboBox *difficultyBox() const { return m_difficulties; }
    QStringList examKeys() const { return m_examKeys; }
    std::optional<QString> subject() const { return m_subject; }
    QString difficulty() const { return m_difficulty; }
    const firestore::Array &questions() const { return m_questions; }
    QLabel *questionsTitle() const { return m_questionsTitle; }
    /// The text fields of the question cards, in order.
    QList<ui::LabeledField *> questionFields() const { return m_questionFields; }

    /// The fields the save replaces, as they stand in `data`.
    static firestore::Map replacedFields(const firestore::Map &data);

private:
    void load(const firestore::Map &data);
    void showSubjects();
    void showQuestions();
    QCoro::Task<void> save();

    QString m_testId;
    QString m_editorEmail;
    firestore::Map m_loaded;
    bool m_readable = true;
    QStringList m_examKeys;
    std::optional<QString> m_subject;
    QString m_difficulty;
    firestore::Array m_questions;

    ui::LabeledField *m_title = nullptr;
    MultiExamSelector *m_examSelector = nullptr;
    QComboBox *m_subjects = nullptr;
    QComboBox *m_difficulties = nullptr;
    QLabel *m_questionsTitle = nullptr;
    QVBoxLayout *m_questionColumn = nullptr;
    QList<ui::LabeledField *> m_questionFields;
};

} // namespace veltora::questions
