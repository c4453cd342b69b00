/*
 * Builds and fills the card for one reader's guidance question: a status chip and delete button on
 * a header row, the wrapped question text, and a write-article button beneath. show() loads a
 * document snapshot, keeping its id for the delete signal and turning the status field into the
 * chip's text and colour. The buttons only emit signals, so deleting the request and writing the
 * article are left to whatever connects to the card.
 */
#include "app/content/blog/blog_question_card.h"

#include "app/content/blog/blog_style.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::content {

BlogQuestionCard::BlogQuestionCard(QWidget *parent)
    : ui::CardFrame(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 10, 12);
    column->setSpacing(8);
    auto head = new QHBoxLayout;
    m_status = ui::QuestionFormStyle::chip(QString(), BlogStyle::amber(), this);
    m_delete = BlogStyle::iconButton(QStringLiteral("delete"), BlogStyle::red(),
                                     QStringLiteral("Sil"), this);
    head->addWidget(m_status);
    head->addStretch(1);
    head->addWidget(m_delete);
    column->addLayout(head);
    m_question = ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 13, QFont::Normal, this);
    m_question->setWordWrap(true);
    column->addWidget(m_question);
    m_write = BlogStyle::outlinedButton(QStringLiteral("Bu Konuda Makale Yaz"),
                                        QStringLiteral("edit_note"), BlogStyle::violet(), this);
    column->addWidget(m_write, 0, Qt::AlignLeft);
    // The lambda reads m_id when clicked, not when connected, so the id sent is that of the last
    // document given to show(); before any show() it is empty.
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_id); });
    connect(m_write, &QPushButton::clicked, this, &BlogQuestionCard::writeRequested);
}

void BlogQuestionCard::show(const firestore::DocumentSnapshot &doc)
{
    m_id = doc.id();
    // Any status other than exactly "pending", including an unknown one, gets the green finished
    // chip.
    const QString status = doc.get(QStringLiteral("status")).toString(QStringLiteral("pending"));
    const bool pending = status == QLatin1String("pending");
    m_status->setText(pending ? QStringLiteral("CEVAP BEKLİYOR") : QStringLiteral("TAMAMLANDI"));
    ui::QuestionFormStyle::setChipColor(m_status, pending ? BlogStyle::amber() : BlogStyle::green());
    m_question->setText(doc.get(QStringLiteral("question")).toString());
}

} // namespace veltora::content
