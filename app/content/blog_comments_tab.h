#pragma once

#include <QCoroTask>
#include <QWidget>

namespace veltora {
class CardListView;
class LiveListModel;
} // namespace veltora

namespace veltora::content {

/// The blog centre's comments tab: the 40 newest readers' comments of all articles, live,
/// each with a delete action. The list listens only while the tab is shown.
class BlogCommentsTab : public QWidget
{
    Q_OBJECT

public:
    explicit BlogCommentsTab(QWidget *parent = nullptr);

    LiveListModel *model() const { return m_model; }
    CardListView *list() const { return m_list; }

    /// Deletes the comment at once.
    QCoro::Task<void> deleteComment(QString path);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    LiveListModel *m_model = nullptr;
    CardListView *m_list = nullptr;
};

} // namespace veltora::content
