#pragma once

#include <QWidget>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace veltora::ui {
class AdminStatCard;
class LiveListModel;
} // namespace veltora::ui

namespace veltora::content {

/// The blog centre's figures: reads, articles and reactions over every article, and the
/// five most read articles. The query runs only while the tab is shown.
class BlogAnalyticsTab : public QWidget
{
    Q_OBJECT

public:
    explicit BlogAnalyticsTab(QWidget *parent = nullptr);

    ui::LiveListModel *model() const { return m_model; }
    ui::AdminStatCard *viewsCard() const { return m_views; }
    ui::AdminStatCard *articlesCard() const { return m_articles; }
    ui::AdminStatCard *reactionsCard() const { return m_reactions; }
    /// The ranking's rows as shown: "01", title, category and reads, one text per row.
    QStringList rankingRows() const;
    bool isLoading() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void update();

    ui::LiveListModel *m_model = nullptr;
    QStackedWidget *m_stack = nullptr;
    ui::AdminStatCard *m_views = nullptr;
    ui::AdminStatCard *m_articles = nullptr;
    ui::AdminStatCard *m_reactions = nullptr;
    QWidget *m_ranking = nullptr;
    QVBoxLayout *m_rankingRows = nullptr;
    QStringList m_rowTexts;
};

} // namespace veltora::content
