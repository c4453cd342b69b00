#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;
class QStackedWidget;

namespace veltora::ui {
class AdminPrimaryButton;
class PageScaffold;
} // namespace veltora::ui

namespace veltora::content {

class AdminEditArticleScreen;
class BlogAnalyticsTab;
class BlogArticlesTab;
class BlogAuthorsTab;
class BlogBulletinTab;
class BlogCommentsTab;

/// The blog centre (module "Makale ve Blog"): the header with the blog site and a new
/// author, and five tabs: authors, articles, readers' comments, bulletin subscribers with
/// guidance questions, and figures. It opens the article editor as a full page in its
/// place; closing the editor shows the centre again.
class BlogManagementView : public QWidget
{
    Q_OBJECT

public:
    enum Tab { Authors, Articles, Comments, Bulletin, Analytics };

    /// `staffName`: the signed-in staff member's name, written as an article's author.
    explicit BlogManagementView(const QString &staffName = QString(), QWidget *parent = nullptr);
    ~BlogManagementView() override;

    ui::PageScaffold *scaffold() const { return m_scaffold; }
    int selectedTab() const;
    void selectTab(int index);

    BlogAuthorsTab *authorsTab() const { return m_authors; }
    BlogArticlesTab *articlesTab() const { return m_articles; }
    BlogCommentsTab *commentsTab() const { return m_comments; }
    BlogBulletinTab *bulletinTab() const { return m_bulletin; }
    BlogAnalyticsTab *analyticsTab() const { return m_analytics; }
    QPushButton *blogSiteButton() const { return m_siteButton; }
    ui::AdminPrimaryButton *newAuthorButton() const { return m_newAuthor; }

    /// The article editor while it is shown, else null.
    AdminEditArticleScreen *editor() const;
    /// Shows the editor on the article `articleId` (empty: a new article).
    AdminEditArticleScreen *openArticleEditor(const QString &articleId);
    /// Opens the blog site's address in the system's browser.
    void openBlogSite();

private:
    void closeEditor();

    QString m_staffName;
    QStackedWidget *m_stack = nullptr;
    ui::PageScaffold *m_scaffold = nullptr;
    BlogAuthorsTab *m_authors = nullptr;
    BlogArticlesTab *m_articles = nullptr;
    BlogCommentsTab *m_comments = nullptr;
    BlogBulletinTab *m_bulletin = nullptr;
    BlogAnalyticsTab *m_analytics = nullptr;
    QPushButton *m_siteButton = nullptr;
    ui::AdminPrimaryButton *m_newAuthor = nullptr;
    QPointer<AdminEditArticleScreen> m_editor;
};

} // namespace veltora::content
