#pragma once

#include "app/questions/practice_exams/practice_exam.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace veltora::ui {
class LabeledField;
} // namespace veltora::ui

namespace veltora::questions {

class OptionChoiceRows;

/// The practice exam editor, a page over the whole window: the exam's title,
/// description, target exam, duration and release time, and its questions with five
/// options each. Without an id it makes a new exam. An exam that cannot be loaded, or
/// whose questions cannot be read, is shown with the error and cannot be saved, so an
/// empty form never replaces stored questions. The back arrow leaves without saving, but
/// not while a save runs: the page waits for its outcome; a successful save closes it, a
/// failed one keeps everything typed.
class PracticeExamEditor : public QWidget
{
    Q_OBJECT

public:
    /// One question's card.
    struct QuestionCard
    {
        QWidget *card = nullptr;
        ui::LabeledField *question = nullptr;
        OptionChoiceRows *options = nullptr;
        ui::LabeledField *solution = nullptr;
        QToolButton *remove = nullptr;
    };

    PracticeExamEditor(QWidget *anchor, const std::optional<QString> &examId);
    ~PracticeExamEditor() override;

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool canSave() const;
    /// The load's error shown above the form, or an empty text.
    QString loadError() const;

    void addQuestion();
    void removeQuestion(int index);
    void setExamType(const QString &key);
    void setReleaseTime(const QDateTime &time);
    std::optional<QDateTime> releaseTime() const { return m_release; }
    /// Starts the choice of a release day and then its time.
    void chooseReleaseTime();
    /// Validates and stores the exam.
    QCoro::Task<void> saveExam();
    /// The fields a save writes, from the form as it stands.
    firestore::Map examData() const;
    /// Leaves the editor without saving; does nothing while a save runs.
    void leave();

    QString pageTitle() const;
    ui::LabeledField *titleField() const { return m_title; }
    ui::LabeledField *descriptionField() const { return m_description; }
    ui::LabeledField *durationField() const { return m_duration; }
    QPushButton *releaseButton() const { return m_releaseButton; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *backButton() const { return m_back; }
    QList<QPushButton *> examTypeChips() const { return m_examChips; }
    QList<QuestionCard> questionCards() const { return m_cards; }

signals:
    /// The editor closed, saved or not.
    void finished(bool saved);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> loadExamData(QString id);
    void fill(const firestore::Map &data);
    void showLoadError(const QString &error);
    void showForm();
    void showExamType();
    void showRelease();
    void showQuestions();
    void collectQuestions();
    void setSaving(bool saving);

    QPointer<QWidget> m_window;
    std::optional<QString> m_examId;
    bool m_loading = true;
    bool m_saving = false;
    bool m_loadFailed = false;
    /// The stored target, kept as it is until another is chosen; null when none.
    firestore::Value m_examType;
    std::optional<QDateTime> m_release;
    /// A stored release value that is no time, kept unless a time is chosen.
    firestore::Value m_unreadRelease;
    QList<PracticeExam::Question> m_questions;

    QLabel *m_heading = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_save = nullptr;
    QProgressBar *m_progress = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_error = nullptr;
    ui::LabeledField *m_title = nullptr;
    ui::LabeledField *m_description = nullptr;
    ui::LabeledField *m_duration = nullptr;
    QList<QPushButton *> m_examChips;
    QLabel *m_examNote = nullptr;
    QPushButton *m_releaseButton = nullptr;
    QLabel *m_releaseNote = nullptr;
    QVBoxLayout *m_questionColumn = nullptr;
    QList<QuestionCard> m_cards;
};

} // namespace veltora::questions
