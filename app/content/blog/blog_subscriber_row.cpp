/*
 * Builds one bulletin subscriber row, with a cyan mail icon, the address in an eliding label and a
 * copy button, and fills it from a snapshot's email field. The copy button only emits
 * copyRequested with the stored address; putting it on the clipboard is left to the receiver.
 */
#include "app/content/blog/blog_subscriber_row.h"

#include "app/content/blog/blog_style.h"
#include "app/ui/elided_label.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace veltora::content {

BlogSubscriberRow::BlogSubscriberRow(QWidget *parent)
    : QWidget(parent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 4, 4);
    row->setSpacing(10);
    auto icon = new QLabel(this);
    icon->setPixmap(
        ui::MaterialIcon::icon(QStringLiteral("mail"), BlogStyle::cyan(), 16).pixmap(16, 16));
    m_label = ui::QuestionFormStyle::outsideLabel(ui::Theme::text(), 13, QFont::Normal, this);
    // The Ignored horizontal policy lets the layout shrink the label below its text width, so a
    // long address is elided rather than widening the row.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_copy = BlogStyle::iconButton(QStringLiteral("content_copy"), ui::Theme::textSecondary(),
                                   QStringLiteral("E-postayı Kopyala"), this);
    row->addWidget(icon);
    row->addWidget(m_label, 1);
    row->addWidget(m_copy);
    connect(m_copy, &QToolButton::clicked, this, [this] { emit copyRequested(m_email); });
}

void BlogSubscriberRow::show(const firestore::DocumentSnapshot &doc)
{
    m_email = doc.get(QStringLiteral("email")).toString();
    m_label->setFullText(m_email);
}

} // namespace veltora::content
