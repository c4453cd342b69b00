/*
 * Builds a two-panel tab with the newsletter subscribers on the left and the readers' guidance
 * questions on the right. The subscriber side is a paged list that loads more as it scrolls, with
 * a chip showing a live count. The question side lists question cards. Three live sources feed it:
 * one LiveCount and two LiveListModels. Each takes its query from BlogArticleStore when the tab is
 * shown and is stopped when the tab is hidden. Subscriber rows route copy requests to copyEmail,
 * and question cards route delete requests to deleteQuestion. A question card's write request goes
 * out as editorRequested with an empty article id.
 */
#include "app/content/blog/blog_bulletin_tab.h"

#include "app/content/blog/blog_article_store.h"
#include "app/content/blog/blog_question_card.h"
#include "app/content/blog/blog_style.h"
#include "app/content/blog/blog_subscriber_row.h"
#include "app/services/error_text.h"
#include "app/ui/admin_panel.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_count.h"
#include "app/ui/live_list_model.h"
#include "app/ui/question_form_style.h"
#include "app/ui/transient_message_bar.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace veltora::content {

BlogBulletinTab::BlogBulletinTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BlogBulletinTab"));
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    m_subscriberCount = new ui::LiveCount(this);
    m_subscribers = new ui::LiveListModel(this);
    // The create callback builds and wires one row widget, and bind fills it from a document
    // snapshot. The static_cast in bind depends on create having built a BlogSubscriberRow for
    // this same list.
    m_subscriberList = new ui::CardListView(m_subscribers,
                                            {.create = [this](QWidget *parent) -> QWidget * {
                                                 auto line = new BlogSubscriberRow(parent);
                                                 // The connection context is the tab, so the slot
                                                 // goes away with the tab rather than outliving it.
                                                 connect(line, &BlogSubscriberRow::copyRequested,
                                                         this, &BlogBulletinTab::copyEmail);
                                                 return line;
                                             },
                                             .bind =
                                                 [](QWidget *card,
                                                    const firestore::DocumentSnapshot &doc) {
                                                     static_cast<BlogSubscriberRow *>(card)->show(
                                                         doc);
                                                 }});
    // Every subscriber, newest first, read a page ahead of the scrolling.
    m_subscribers->setPageSize(60);
    // With loading on scroll, the 60-row pages are fetched one after another as the reader nears
    // the end, instead of all at once.
    m_subscriberList->setLoadsOnScroll(true);
    m_subscriberList->setSpacing(2);
    m_subscriberList->setFrameShape(QFrame::NoFrame);
    m_subscriberList->setEmptyText(QStringLiteral("Henüz bülten abonesi yok."));
    // Until the first delivery, and on a failing query, the list reads as empty.
    m_subscriberList->setEmptyWhileLoading(true);
    m_subscriberList->setEmptyOnError(true);
    // The chip reads "0 Abone" until the live count delivers its first value, and again after any
    // failure.
    m_count = ui::QuestionFormStyle::chip(QStringLiteral("0 Abone"), BlogStyle::cyan());
    auto subscribers = new ui::AdminPanel({.title = QStringLiteral("Haftalık Bülten Aboneleri"),
                                           .action = m_count,
                                           .child = m_subscriberList,
                                           .insets = QMargins(16, 16, 16, 16)},
                                          this);

    m_questions = new ui::LiveListModel(this);
    m_questionList
        = new ui::CardListView(m_questions,
                               {.create = [this](QWidget *parent) -> QWidget * {
                                    auto card = new BlogQuestionCard(parent);
                                    connect(card, &BlogQuestionCard::deleteRequested, this,
                                            [this](const QString &id) { deleteQuestion(id); });
                                    // writeRequested carries no argument, so the question's id is
                                    // not passed on. The empty string asks for a fresh, empty
                                    // editor.
                                    connect(card, &BlogQuestionCard::writeRequested, this,
                                            [this] { emit editorRequested(QString()); });
                                    return card;
                                },
                                .bind =
                                    [](QWidget *card, const firestore::DocumentSnapshot &doc) {
                                        static_cast<BlogQuestionCard *>(card)->show(doc);
                                    }});
    m_questionList->setSpacing(8);
    m_questionList->setFrameShape(QFrame::NoFrame);
    m_questionList->setEmptyText(QStringLiteral("Henüz iletilen rehberlik sorusu yok."));
    m_questionList->setEmptyWhileLoading(true);
    m_questionList->setEmptyOnError(true);
    auto questions = new ui::AdminPanel({.title = QStringLiteral("Okur Rehberlik Soruları"),
                                         .child = m_questionList,
                                         .insets = QMargins(16, 16, 16, 16)},
                                        this);
    // The stretch factors split the space left after the 16-pixel spacing 5 to 6: subscribers get
    // 5/11 of it and questions 6/11.
    row->addWidget(subscribers, 5);
    row->addWidget(questions, 6);

    // The count is printed as is, so a count of 42 shows "42 Abone".
    connect(m_subscriberCount, &ui::LiveCount::changed, this, [this](qint64 count) {
        m_count->setText(QString::number(count) + QStringLiteral(" Abone"));
    });
    // A failing count reads as no subscribers.
    connect(m_subscriberCount, &ui::LiveCount::failed, this,
            [this] { m_count->setText(QStringLiteral("0 Abone")); });
}

void BlogBulletinTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The queries are set on every show because hideEvent stops all three sources. A hidden tab
    // therefore keeps no listener open.
    m_subscriberCount->setQuery(BlogArticleStore::allSubscribers());
    m_subscribers->setQuery(BlogArticleStore::newestSubscribers());
    m_questions->setQuery(BlogArticleStore::guidanceQuestions());
}

void BlogBulletinTab::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_subscriberCount->stop();
    // Both list models are stopped the same way, so the loop covers them together.
    for (ui::LiveListModel *model : {m_subscribers, m_questions})
        model->stop();
}

void BlogBulletinTab::copyEmail(const QString &email)
{
    // The address goes to the system clipboard, and a neutral transient message over this tab
    // confirms the copy.
    QGuiApplication::clipboard()->setText(email);
    ui::TransientMessageBar::show(this, QStringLiteral("E-posta kopyalandı!"),
                                  ui::TransientMessageBar::Kind::Neutral);
}

// The id is taken by value, so the coroutine frame keeps its own copy while it is suspended. The
// caller at the card's signal neither awaits the task nor sees its result. A failure is only
// written to the debug log, and a success shows no message.
QCoro::Task<void> BlogBulletinTab::deleteQuestion(QString id)
{
    try {
        // The store task is created inside the try, so an exception thrown while creating it or
        // while awaiting it reaches the same catch.
        auto removal = BlogArticleStore::removeQuestion(id);
        co_await removal;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Rehberlik sorusu silinemedi: " + services::ErrorText::of(error);
    }
}

} // namespace veltora::content
