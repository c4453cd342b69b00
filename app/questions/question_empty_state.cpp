/*
 * Builds the placeholder's layout once, in the constructor: a large icon glyph centred over a
 * wrapped, centred text, which is also kept as m_text for text(). Both labels carry object names,
 * so they can be found by name.
 */
#include "app/questions/question_empty_state.h"

#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veltora::questions {

QuestionEmptyState::QuestionEmptyState(const QString &text, QWidget *parent, const QString &icon)
    : QWidget(parent)
    , m_text(text)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(12);
    auto glyph = new QLabel(ui::MaterialIcon::glyph(icon), this);
    glyph->setObjectName(QStringLiteral("emptyIcon"));
    glyph->setFont(ui::MaterialIcon::font(48));
    // Sets the faint colour through the palette's WindowText role, so it applies to this glyph
    // label alone.
    QPalette palette = glyph->palette();
    palette.setColor(QPalette::WindowText, ui::Theme::textFaint());
    glyph->setPalette(palette);
    glyph->setAlignment(Qt::AlignCenter);
    column->addWidget(glyph);
    auto label = ui::QuestionFormStyle::label(text, ui::Theme::textTertiary(), 14, QFont::Normal,
                                              this);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label);
}

} // namespace veltora::questions
