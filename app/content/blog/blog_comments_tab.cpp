/*
 * Shows all readers' comments in a single live list of comment cards, fed by
 * BlogArticleStore::newestComments. The query is set each time the tab is shown and stopped when
 * it is hidden. An empty-state panel stands in for the list when there are no rows and also when
 * the query fails. Each card's delete request runs deleteComment with that card's document path.
 */
#include "app/content/blog/blog_comments_tab.h"

#include "app/content/blog/blog_article_store.h"
#include "app/content/blog/blog_comment_card.h"
#include "app/services/error_text.h"
#include "app/ui/admin_empty_state.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/transient_message_bar.h"

#include <QDebug>
#include <QPointer>
#include <QVBoxLayout>

namespace veltora::content {

BlogCommentsTab::BlogCommentsTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BlogCommentsTab"));
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_model = new ui::LiveListModel(this);
    // Cards are created once per row and rebound through show(). The cast in bind holds because
    // create only ever builds BlogCommentCard widgets.
    m_list = new ui::CardListView(m_model,
                                  {.create = [this](QWidget *parent) -> QWidget * {
                                       auto card = new BlogCommentCard(parent);
                                       connect(card, &BlogCommentCard::deleteRequested, this,
                                               [this](const QString &path) { deleteComment(path); });
                                       return card;
                                   },
                                   .bind =
                                       [](QWidget *card, const firestore::DocumentSnapshot &doc) {
                                           static_cast<BlogCommentCard *>(card)->show(doc);
                                       }},
                                  this);
    m_list->setSpacing(10);
    m_list->setFrameShape(QFrame::NoFrame);
    // A failing query shows the list as empty.
    m_list->setEmptyOnError(true);
    // The empty-state widget is shown both for a list with no comments and, through
    // setEmptyOnError, for a failing query. The reader sees the same panel in both cases.
    m_list->setEmptyWidget(new ui::AdminEmptyState(
        {.icon = QStringLiteral("forum"),
         .title = QStringLiteral("Henüz Yorum Yok"),
         .subtitle = QStringLiteral("Okurların makalelere yazdığı yorumlar burada canlı olarak "
                                    "listelenir.")}));
    column->addWidget(m_list, 1);
}

// The query is set anew on each show because hideEvent stops the model, so no listener stays open
// while the tab is hidden.
void BlogCommentsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setQuery(BlogArticleStore::newestComments());
}

void BlogCommentsTab::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->stop();
}

// The path is copied into the coroutine frame, so it stays valid while the removal is pending. The
// call from the card's signal does not await this task.
QCoro::Task<void> BlogCommentsTab::deleteComment(QString path)
{
    // The tab can be destroyed while the removal is awaited. After resuming, only the guarded
    // pointer is used, and the message is skipped if the tab is gone.
    QPointer<BlogCommentsTab> self(this);
    try {
        auto removal = BlogArticleStore::removeComment(path);
        co_await removal;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Yorum silinemedi: " + services::ErrorText::of(error);
        // On failure the error is only logged and the coroutine ends early, so the success message
        // is never shown for a comment that was not removed.
        co_return;
    }
    if (self) {
        ui::TransientMessageBar::show(self, QStringLiteral("Yorum silindi."),
                                      ui::TransientMessageBar::Kind::Success);
    }
}

} // namespace veltora::content
