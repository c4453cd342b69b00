#pragma once

#include "app/content/blog/blog_article.h"
#include "platform/firestore/listener_registration.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace veltora::ui {
class AdminStatCard;
} // namespace veltora::ui

namespace veltora::content {

/// The blog centre's figures: reads, articles and reactions over every article, and the
/// five most read articles. The store works them out from its index while the tab is
/// shown, reading only the five articles it ranks.
class BlogAnalyticsTab : public QWidget
{
    Q_OBJECT

public:
    explicit BlogAnalyticsTab(QWidget *parent = nullptr);

    /// Why the figures could not be read; empty while they are.
    QString errorText() const { return m_errorText; }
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
    void showFigures(const BlogArticle::Figures &figures);

    firestore::ListenerRegistration m_listener;
    QString m_errorText;
    QStackedWidget *m_stack = nullptr;
    ui::AdminStatCard *m_views = nullptr;
    ui::AdminStatCard *m_articles = nullptr;
    ui::AdminStatCard *m_reactions = nullptr;
    QWidget *m_ranking = nullptr;
    QVBoxLayout *m_rankingRows = nullptr;
    QStringList m_rowTexts;
};

} // namespace veltora::content
