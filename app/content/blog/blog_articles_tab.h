#pragma once

#include <QCoroTask>
#include <QWidget>

namespace veltora::ui {
class AdminPrimaryButton;
class CardListView;
class LiveListModel;
class SearchField;
} // namespace veltora::ui

namespace veltora::content {

/// The blog centre's articles tab: a search over titles and contents, "YENİ MAKALE YAZ"
/// and the live list of articles, newest first, with editing and deletion. The list
/// listens only while the tab is shown.
class BlogArticlesTab : public QWidget
{
    Q_OBJECT

public:
    explicit BlogArticlesTab(QWidget *parent = nullptr);

    ui::LiveListModel *model() const { return m_model; }
    ui::CardListView *list() const { return m_list; }
    ui::SearchField *searchField() const { return m_search; }
    ui::AdminPrimaryButton *newButton() const { return m_new; }
    QString searchText() const { return m_needle; }
    /// Sets the search text (lower-cased and trimmed) and filters the list by it.
    void setSearchText(const QString &text);

    /// Asks, then deletes the article.
    QCoro::Task<void> deleteArticle(QString id, QString title);

signals:
    /// Open the editor: without an id for a new article.
    void editorRequested(const QString &articleId);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_list = nullptr;
    ui::SearchField *m_search = nullptr;
    ui::AdminPrimaryButton *m_new = nullptr;
    QString m_needle;
};

} // namespace veltora::content
