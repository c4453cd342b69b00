#pragma once

#include "app/questions/practice_exams/practice_exam_editor.h"
#include "app/ui/page_scaffold.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

class QToolButton;

namespace veltora::ui {
class CardListView;
class LiveListModel;
} // namespace veltora::ui

namespace veltora::questions {

class PracticeExamCard;

/// The practice exams screen ("Deneme Sınavı Yönetimi"): every exam, latest release
/// first, with an add button; an exam opens in the editor over the whole window, or is
/// deleted after a question.
class PracticeExamListView : public ui::PageScaffold
{
    Q_OBJECT

public:
    explicit PracticeExamListView(QWidget *parent = nullptr);
    ~PracticeExamListView() override;

    /// Opens the editor for a new exam (no id) or a stored one.
    PracticeExamEditor *openEditor(const std::optional<QString> &examId);
    /// Asks, then deletes the exam.
    void deleteExam(const QString &id, const std::optional<QString> &title);
    /// The question the delete asks about an exam's title.
    static QString deleteQuestion(const std::optional<QString> &title);

    QToolButton *addButton() const { return m_add; }
    ui::LiveListModel *model() const { return m_model; }
    ui::CardListView *cardList() const { return m_cardList; }
    QList<PracticeExamCard *> cards() const;
    bool isLoading() const;
    PracticeExamEditor *editor() const { return m_editor; }

private:
    QCoro::Task<void> removeExam(QString id);

    QToolButton *m_add = nullptr;
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_cardList = nullptr;
    QPointer<PracticeExamEditor> m_editor;
};

} // namespace veltora::questions
