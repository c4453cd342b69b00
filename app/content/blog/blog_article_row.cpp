/*
 * Builds one article card and fills it from a stored article snapshot. The card's widgets are made
 * once in the constructor, and show() can be called again to bind the same card to another
 * article. The Edit and Delete buttons do not act themselves: they emit signals carrying the id
 * and title from the last show().
 */
#include "app/content/blog/blog_article_row.h"

#include "app/content/blog/blog_article.h"
#include "app/content/blog/blog_style.h"
#include "app/ui/elided_label.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "platform/firestore/projection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::content {

BlogArticleRow::BlogArticleRow(QWidget *parent)
    : ui::CardFrame(parent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    auto column = new QVBoxLayout;
    column->setSpacing(8);
    m_title = ui::QuestionFormStyle::outsideLabel(ui::Theme::text(), 15, QFont::Bold, this);
    // The ignored horizontal policy lets the eliding title shrink to the row's width instead of
    // widening the card to fit the full text.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_title);
    auto badges = new QHBoxLayout;
    badges->setSpacing(8);
    m_category = ui::QuestionFormStyle::chip(QString(), BlogStyle::cyan(), this);
    m_author = ui::QuestionFormStyle::outsideChip(BlogStyle::amber(), this);
    m_views = ui::QuestionFormStyle::chip(QString(), BlogStyle::blue(), this);
    m_reactions = ui::QuestionFormStyle::chip(QString(), BlogStyle::pink(), this);
    for (QLabel *badge : std::initializer_list<QLabel *>{m_category, m_author, m_views, m_reactions})
        badges->addWidget(badge);
    badges->addStretch(1);
    column->addLayout(badges);
    row->addLayout(column, 1);

    m_edit = BlogStyle::outlinedButton(QStringLiteral("Düzenle"), QStringLiteral("edit"),
                                       BlogStyle::blue(), this);
    m_delete = BlogStyle::outlinedButton(QStringLiteral("Sil"), QStringLiteral("delete"),
                                         BlogStyle::red(), this);
    row->addWidget(m_edit, 0, Qt::AlignVCenter);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    // The lambdas read m_id and m_titleText at click time, so they report whichever article the
    // card shows at that moment.
    connect(m_edit, &QPushButton::clicked, this, [this] { emit editRequested(m_id); });
    connect(m_delete, &QPushButton::clicked, this,
            [this] { emit deleteRequested(m_id, m_titleText); });
}

void BlogArticleRow::show(const firestore::DocumentSnapshot &doc)
{
    m_id = doc.id();
    // The fields the row shows, decoded for it alone: no article's text is read.
    const firestore::Map data = firestore::projected(
        doc, {QStringLiteral("title"), QStringLiteral("category"), QStringLiteral("authorName"),
              QStringLiteral("views"), QStringLiteral("reactions")});
    // Each shown field has its own fallback text. An untitled article shows "Başlıksız Makale",
    // and that same text is the title sent with deleteRequested.
    m_titleText = data.value(QStringLiteral("title")).toString(QStringLiteral("Başlıksız Makale"));
    m_title->setFullText(m_titleText);
    m_category->setText(BlogArticle::categoryLabel(
        data.value(QStringLiteral("category")).toString(QStringLiteral("Genel"))));
    m_author->setFullText(data.value(QStringLiteral("authorName")).toString(QStringLiteral("Veltora")));
    m_views->setText(QString::number(BlogArticle::views(data)) + QStringLiteral(" Okunma"));
    // The count here includes bulb, unlike the blog centre's totals.
    m_reactions->setText(QString::number(BlogArticle::reactions(data, true))
                         + QStringLiteral(" Reaksiyon"));
}

} // namespace veltora::content
