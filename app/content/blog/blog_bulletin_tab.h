#pragma once

#include <QCoroTask>
#include <QWidget>

class QLabel;

namespace veltora::ui {
class CardListView;
class LiveCount;
class LiveListModel;
} // namespace veltora::ui

namespace veltora::content {

/// The blog centre's bulletin and questions tab: the weekly bulletin's subscribers beside
/// the readers' guidance questions. Both lists listen only while the tab is shown.
class BlogBulletinTab : public QWidget
{
    Q_OBJECT

public:
    explicit BlogBulletinTab(QWidget *parent = nullptr);

    ui::LiveListModel *subscriberModel() const { return m_subscribers; }
    ui::LiveCount *subscriberCounter() const { return m_subscriberCount; }
    ui::LiveListModel *questionModel() const { return m_questions; }
    ui::CardListView *subscriberList() const { return m_subscriberList; }
    ui::CardListView *questionList() const { return m_questionList; }
    QLabel *subscriberCount() const { return m_count; }

    /// Deletes a guidance question at once.
    QCoro::Task<void> deleteQuestion(QString id);

signals:
    /// "Bu Konuda Makale Yaz": an empty editor.
    void editorRequested(const QString &articleId);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void copyEmail(const QString &email);

    ui::LiveCount *m_subscriberCount = nullptr;
    ui::LiveListModel *m_subscribers = nullptr;
    ui::LiveListModel *m_questions = nullptr;
    ui::CardListView *m_subscriberList = nullptr;
    ui::CardListView *m_questionList = nullptr;
    QLabel *m_count = nullptr;
};

} // namespace veltora::content
