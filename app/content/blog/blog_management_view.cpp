/*
 * Builds the blog management screen. A stacked widget holds a page scaffold with five tabs, plus
 * header actions to open the blog site and to define a new author. The articles tab and the
 * bulletin tab both request the article editor through the same slot. That editor is laid over the
 * whole window while the stack is hidden, and closing the editor reverses both steps. The staff
 * name given at construction is passed to every editor that is opened.
 */
#include "app/content/blog/blog_management_view.h"

#include "app/content/blog/admin_edit_article_screen.h"
#include "app/content/blog/blog_analytics_tab.h"
#include "app/content/blog/blog_articles_tab.h"
#include "app/content/blog/blog_authors_tab.h"
#include "app/content/blog/blog_bulletin_tab.h"
#include "app/content/blog/blog_comments_tab.h"
#include "app/content/blog/blog_invitation.h"
#include "app/content/blog/blog_style.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/window_cover.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace veltora::content {

BlogManagementView::BlogManagementView(const QString &staffName, QWidget *parent)
    : QWidget(parent)
    , m_staffName(staffName)
{
    setObjectName(QStringLiteral("BlogManagementView"));
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // The actions row starts without a parent and is handed to the scaffold as its trailing
    // widget.
    auto actions = new QWidget;
    auto row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_siteButton = BlogStyle::outlinedButton(QStringLiteral("BLOG SİTESİNİ AÇ"),
                                             QStringLiteral("open_in_new"), BlogStyle::amber(),
                                             actions);
    // The button first switches to the authors tab and then opens the add-author dialog, so the
    // dialog belongs to the tab now in view.
    m_newAuthor = new ui::AdminPrimaryButton({.label = QStringLiteral("YENİ YAZAR TANIMLA"),
                                              .icon = QStringLiteral("person_add"),
                                              .onPressed =
                                                  [this] {
                                                      selectTab(Authors);
                                                      m_authors->showAddAuthorDialog();
                                                  },
                                              .color = BlogStyle::amber()},
                                             actions);
    m_newAuthor->setFixedWidth(270);
    row->addWidget(m_siteButton);
    row->addWidget(m_newAuthor);
    connect(m_siteButton, &QPushButton::clicked, this, &BlogManagementView::openBlogSite);

    m_scaffold = new ui::PageScaffold(
        {.title = QStringLiteral("Blog & Yazar Yönetim Merkezi"),
         .subtitle = QStringLiteral("Blog yazarlarını tanımlayın, otomatik geçici şifre atayın, "
                                    "içerikleri ve okur etkileşimlerini yönetin."),
         .icon = QStringLiteral("rss_feed"),
         .accentColor = BlogStyle::amber(),
         .trailing = actions,
         .tabs = {QStringLiteral("✍️ Blog Yazarları"), QStringLiteral("📰 Makaleler"),
                  QStringLiteral("💬 Okur Yorumları"), QStringLiteral("📬 Bülten & Sorular"),
                  QStringLiteral("📊 Analitik")}},
        m_stack);
    // The loop's order sets each page's index and matches the order of the tab titles above.
    // selectTab(Authors) and setCurrentPage(Authors) rely on Authors matching the authors tab's
    // position here.
    m_authors = new BlogAuthorsTab;
    m_articles = new BlogArticlesTab;
    m_comments = new BlogCommentsTab;
    m_bulletin = new BlogBulletinTab;
    m_analytics = new BlogAnalyticsTab;
    for (QWidget *tab : std::initializer_list<QWidget *>{m_authors, m_articles, m_comments,
                                                         m_bulletin, m_analytics})
        m_scaffold->addPage(tab);
    m_scaffold->setCurrentPage(Authors);
    m_stack->addWidget(m_scaffold);

    // Both tabs send their editor requests to one slot. The bulletin tab always sends an empty id,
    // which means a new article.
    connect(m_articles, &BlogArticlesTab::editorRequested, this,
            &BlogManagementView::openArticleEditor);
    connect(m_bulletin, &BlogBulletinTab::editorRequested, this,
            &BlogManagementView::openArticleEditor);
}

// When no editor is open, m_editor is null and the delete does nothing.
BlogManagementView::~BlogManagementView()
{
    // The editor lies over the window, not in this screen: it goes with the screen.
    delete m_editor;
}

AdminEditArticleScreen *BlogManagementView::editor() const
{
    return m_editor;
}

int BlogManagementView::selectedTab() const
{
    return m_scaffold->currentPage();
}

void BlogManagementView::selectTab(int index)
{
    m_scaffold->setCurrentPage(index);
}

// Calling closeEditor first means at most one editor exists at a time. A second request hides the
// first editor and schedules it for deletion before the new one is built.
AdminEditArticleScreen *BlogManagementView::openArticleEditor(const QString &articleId)
{
    closeEditor();
    // A full page over the whole window, the dashboard's sidebar and header included.
    m_editor = new AdminEditArticleScreen(articleId, m_staffName, this);
    connect(m_editor, &AdminEditArticleScreen::closeRequested, this,
            &BlogManagementView::closeEditor);
    ui::WindowCover::cover(m_editor, this);
    // The blog screen under it is neither seen nor drawn meanwhile.
    m_stack->hide();
    return m_editor;
}

// The guard makes repeated closes harmless, for example a closeRequested signal arriving after a
// new editor has already replaced the old one.
void BlogManagementView::closeEditor()
{
    if (!m_editor)
        return;
    m_stack->show();
    m_editor->hide();
    // deleteLater is used instead of delete because this slot runs from the editor's own
    // closeRequested signal. Clearing the pointer also keeps the destructor from deleting the same
    // editor a second time.
    m_editor->deleteLater();
    m_editor = nullptr;
}

void BlogManagementView::openBlogSite()
{
    // The URL is opened only if the address parses in strict mode, has a host and uses http or
    // https. A bare host name with no scheme parses with an empty host and is rejected, and so is
    // an empty setting. A false result from openUrl shows the same error message.
    const QUrl url(BlogInvitation::blogUrl(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool openable = url.isValid() && !url.host().isEmpty()
                          && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    if (!openable || !QDesktopServices::openUrl(url)) {
        ui::TransientMessageBar::show(this, QStringLiteral("Blog web sitesi açılamadı."),
                                      ui::TransientMessageBar::Kind::Error);
    }
}

} // namespace veltora::content
