#pragma once

#include <QCoroTask>
#include <QWidget>

namespace veltora::ui {
class CardListView;
class LiveListModel;
} // namespace veltora::ui

namespace veltora::content {

/// The blog centre's comments tab: the 40 newest readers' comments of all articles, live,
/// each with a delete action. The list listens only while the tab is shown.
class BlogCommentsTab : public QWidget
{
    Q_OBJECT

public:
    explicit BlogCommentsTab(QWidget *parent = nullptr);

    ui::LiveListModel *model() const { return m_model; }
    ui::CardListView *list() const { return m_list; }

    /// Deletes the comment at once.
    QCoro::Task<void> deleteComment(QString path);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_list = nullptr;
};

} // namespace veltora::content
