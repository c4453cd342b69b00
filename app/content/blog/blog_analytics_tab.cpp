/*
 * The blog statistics tab, a two-page stack: a progress ring first, then a scroll page with three
 * figure cards and a top-five ranking panel. A live totals listener on all articles is added when
 * the tab is shown and removed when it is hidden, so the figures update only while the tab is
 * visible. Each result goes to showFigures, and so does an error, as empty figures. showFigures
 * writes the cards, rebuilds the ranking rows, keeps their texts in m_rowTexts and switches to the
 * figures page. isLoading and rankingRows read that state back.
 */
#include "app/content/blog/blog_analytics_tab.h"

#include "app/content/blog/blog_article.h"
#include "app/content/blog/blog_article_store.h"
#include "app/content/blog/blog_style.h"
#include "app/ui/admin_panel.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/layout_cleaner.h"
#include "app/ui/progress_ring.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "platform/firestore/live_count.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace veltora::content {

BlogAnalyticsTab::BlogAnalyticsTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BlogAnalyticsTab"));
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);
    m_stack->addWidget(new ui::ProgressRing(Qt::transparent, BlogStyle::amber(), m_stack));

    auto scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto page = new QWidget(scroll);
    page->setAutoFillBackground(false);
    auto column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto figures = new QHBoxLayout;
    figures->setSpacing(16);
    m_views = new ui::AdminStatCard({.label = QStringLiteral("TOPLAM OKUNMA"),
                                     .value = QStringLiteral("0"),
                                     .icon = QStringLiteral("visibility"),
                                     .color = BlogStyle::cyan()},
                                    page);
    m_articles = new ui::AdminStatCard({.label = QStringLiteral("TOPLAM YAZI"),
                                        .value = QStringLiteral("0"),
                                        .icon = QStringLiteral("article"),
                                        .color = BlogStyle::violet()},
                                       page);
    m_reactions = new ui::AdminStatCard({.label = QStringLiteral("TOPLAM REAKSİYON"),
                                         .value = QStringLiteral("0"),
                                         .icon = QStringLiteral("favorite"),
                                         .color = BlogStyle::amber()},
                                        page);
    for (ui::AdminStatCard *card : {m_views, m_articles, m_reactions})
        figures->addWidget(card, 1);
    column->addLayout(figures);

    m_ranking = new QWidget;
    m_rankingRows = new QVBoxLayout(m_ranking);
    m_rankingRows->setContentsMargins(0, 0, 0, 0);
    m_rankingRows->setSpacing(10);
    column->addWidget(new ui::AdminPanel({.title = QStringLiteral("En Çok Okunan İlk 5 Makale"),
                                          .child = m_ranking},
                                         page));
    column->addStretch(1);
    scroll->setWidget(page);
    m_stack->addWidget(scroll);
}

// True only until the first showFigures. Nothing switches the stack back to page 0, so a later
// show keeps the old figures until new ones arrive.
bool BlogAnalyticsTab::isLoading() const
{
    return m_stack->currentIndex() == 0;
}

// The texts of the ranking shown last, one per row, in the form "number|title|category|views".
QStringList BlogAnalyticsTab::rankingRows() const
{
    return m_rowTexts;
}

// An active listener means this tab is already subscribed, so a repeated show event does not add a
// second one. A show after hideEvent finds the listener removed and subscribes again.
void BlogAnalyticsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_listener.isActive())
        return;
    // Cleared on each new subscription, so an error from an earlier one does not outlive it.
    m_errorText.clear();
    // The sums and the ranking are worked out by the store from its index: only the five
    // ranked articles are read.
    m_listener = firestore::addTotalsListener(
        BlogArticleStore::allArticles(), BlogArticle::figuresRequest(), this,
        [this](const firestore::Totals &totals) { showFigures(BlogArticle::fromTotals(totals)); },
        [this](const firestore::FirestoreException &e) {
            // Removing the listener on error lets the next show event subscribe afresh instead of
            // returning early.
            m_listener.remove();
            m_errorText = e.text();
            // A failing query shows the figures of no article.
            showFigures(BlogArticle::Figures());
        });
}

void BlogAnalyticsTab::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_listener.remove();
}

// Called for every live update, and for an error with default figures. The cards take the three
// sums as plain numbers.
void BlogAnalyticsTab::showFigures(const BlogArticle::Figures &figures)
{
    m_views->setValue(QString::number(figures.views));
    m_articles->setValue(QString::number(figures.articles));
    m_reactions->setValue(QString::number(figures.reactions));

    // The previous rows and their texts are dropped first, so each update replaces the ranking
    // rather than adding to it.
    ui::LayoutCleaner::clear(m_rankingRows);
    m_rowTexts.clear();
    int place = 0;
    for (const firestore::DocumentSnapshot &article : figures.mostRead) {
        ++place;
        const firestore::Map &data = article.data();
        // The place is prefixed with "0", so place 1 shows as "01" and place 5 as "05".
        const QString number = QStringLiteral("0") + QString::number(place);
        const QString title = data.value(QStringLiteral("title")).toString();
        // A missing category is read as "Genel" before it is turned into its label.
        const QString category = BlogArticle::categoryLabel(
            data.value(QStringLiteral("category")).toString(QStringLiteral("Genel")));
        const QString views = QString::number(BlogArticle::views(data)) + QStringLiteral(" Okunma");
        // For example, place 2 with 1520 views gives "02|<title>|<category label>|1520 Okunma".
        m_rowTexts.append(QStringList{number, title, category, views}.join(QLatin1Char('|')));

        auto row = new QWidget(m_ranking);
        auto line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(14);
        line->addWidget(
            ui::QuestionFormStyle::label(number, BlogStyle::amber(), 20, QFont::Black, row));
        auto texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto titleLabel = ui::QuestionFormStyle::label(title, ui::Theme::text(), 14, QFont::Bold,
                                                       row);
        // An Ignored horizontal policy drops the title's own width hint. A long title therefore
        // takes only the width the row leaves beside the number and the views, instead of widening
        // the panel.
        titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(titleLabel);
        texts->addWidget(
            ui::QuestionFormStyle::label(category, BlogStyle::cyan(), 11, QFont::Bold, row));
        line->addLayout(texts, 1);
        line->addWidget(
            ui::QuestionFormStyle::label(views, BlogStyle::blue(), 13, QFont::Bold, row));
        m_rankingRows->addWidget(row);
    }
    // The figures page is shown even after an error, with zeros and an empty ranking.
    m_stack->setCurrentIndex(1);
}

} // namespace veltora::content
