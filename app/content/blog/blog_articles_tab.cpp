/*
 * Lays out the articles tab and ties its list to the store. While the tab is shown, the live model
 * runs the newest-articles query page by page, and the search box installs a filter over those
 * results. Each card's signals lead either to an editor request or to a coroutine that asks for
 * confirmation and then deletes. Hiding the tab stops the model, and showing it sets the query
 * again.
 */
#include "app/content/blog/blog_articles_tab.h"

#include "app/content/blog/blog_article.h"
#include "app/content/blog/blog_article_row.h"
#include "app/content/blog/blog_article_store.h"
#include "app/content/blog/blog_style.h"
#include "app/services/error_text.h"
#include "app/ui/admin_empty_state.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"
#include "app/ui/search_field.h"
#include "app/ui/transient_message_bar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace veltora::content {

namespace {

// The number of rows per page the model reads; scrolling fetches the next page.
constexpr int kPage = 30;

} // namespace

BlogArticlesTab::BlogArticlesTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BlogArticlesTab"));
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto tools = new QHBoxLayout;
    tools->setSpacing(12);
    m_search = new ui::SearchField({.hint = QStringLiteral(
                                        "Makale başlığında veya içeriğinde ara...")},
                                   this);
    // An empty id tells the editor to start a new article.
    m_new = new ui::AdminPrimaryButton({.label = QStringLiteral("YENİ MAKALE YAZ"),
                                        .icon = QStringLiteral("post_add"),
                                        .onPressed = [this] { emit editorRequested(QString()); },
                                        .color = BlogStyle::violet()},
                                       this);
    m_new->setFixedWidth(240);
    tools->addWidget(m_search, 1);
    tools->addWidget(m_new, 0, Qt::AlignBottom);
    column->addLayout(tools);

    m_model = new ui::LiveListModel(this);
    m_list = new ui::CardListView(m_model,
                                  {.create = [this](QWidget *parent) -> QWidget * {
                                       // The list creates the cards and binds them again as
                                       // needed. The edit signal is forwarded unchanged, while
                                       // delete goes through the confirmation in deleteArticle().
                                       auto row = new BlogArticleRow(parent);
                                       connect(row, &BlogArticleRow::editRequested, this,
                                               &BlogArticlesTab::editorRequested);
                                       connect(row, &BlogArticleRow::deleteRequested, this,
                                               [this](const QString &id, const QString &title) {
                                                   deleteArticle(id, title);
                                               });
                                       return row;
                                   },
                                   .bind =
                                       [](QWidget *card, const firestore::DocumentSnapshot &doc) {
                                           // The cast holds because every card comes from the
                                           // create callback above.
                                           static_cast<BlogArticleRow *>(card)->show(doc);
                                       }},
                                  this);
    // Every article, newest first, read a page ahead of the scrolling: the first rows are
    // drawn from the first page, not after the whole collection (a search reads on).
    m_model->setPageSize(kPage);
    m_list->setLoadsOnScroll(true);
    m_list->setSpacing(10);
    m_list->setFrameShape(QFrame::NoFrame);
    // A failing query shows the list as empty.
    m_list->setEmptyOnError(true);
    m_list->setEmptyWidget(new ui::AdminEmptyState(
        {.icon = QStringLiteral("article"),
         .title = QStringLiteral("Makale Bulunamadı"),
         .subtitle = QStringLiteral("Arama kriterlerinize uygun makale yok veya henüz hiç makale "
                                    "yazılmamış.")}));
    column->addWidget(m_list, 1);

    connect(m_search, &ui::SearchField::searchChanged, this, &BlogArticlesTab::setSearchText);
}

void BlogArticlesTab::setSearchText(const QString &text)
{
    // The needle is kept folded so that storedMatches() can compare it with the lower-cased stored
    // text. Whitespace alone counts as an empty search.
    m_needle = ui::SearchField::fold(text.trimmed());
    // An empty search filters nothing, so no article is read for it.
    if (m_needle.isEmpty())
        m_model->setFilter({});
    else
        m_model->setFilter([this](const firestore::DocumentSnapshot &doc) {
            return BlogArticle::storedMatches(doc, m_needle);
        });
}

void BlogArticlesTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The query is set on every show, so reopening the tab restarts the live list.
    m_model->setQuery(BlogArticleStore::newestArticles());
}

void BlogArticlesTab::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->stop();
}

QCoro::Task<void> BlogArticlesTab::deleteArticle(QString id, QString title)
{
    // The tab may be destroyed while the dialog or the removal is awaited, so the guarded pointer
    // is checked after each await before the tab is touched.
    QPointer<BlogArticlesTab> self(this);
    auto question = ui::ConfirmSheet::ask(this, QStringLiteral("Makaleyi Sil"),
                                          QStringLiteral("'") + title
                                              + QStringLiteral(
                                                  "' başlıklı makaleyi kalıcı olarak "
                                                  "silmek istediğinizden emin misiniz?"),
                                          QStringLiteral("İPTAL"), QStringLiteral("SİL"),
                                          BlogStyle::red());
    const bool confirmed = co_await question;
    // Cancelling, or a tab destroyed in the meantime, ends here without deleting.
    if (!confirmed || !self)
        co_return;
    try {
        auto removal = BlogArticleStore::removeArticle(id);
        co_await removal;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Makale silinemedi: " + services::ErrorText::of(error);
        co_return;
    }
    // The success message is shown only if the tab still exists after the removal.
    if (self) {
        ui::TransientMessageBar::show(self, QStringLiteral("Makale silindi."),
                                      ui::TransientMessageBar::Kind::Success);
    }
}

} // namespace veltora::content
