#include "app/questions/question_empty_state.h"

#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veltora::questions {

QuestionEmptyState::QuestionEmptyState(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(12);
    auto icon = new QLabel(ui::MaterialIcon::glyph(QStringLiteral("inbox")), this);
    icon->setFont(ui::MaterialIcon::font(48));
    QPalette palette = icon->palette();
    palette.setColor(QPalette::WindowText, ui::Theme::textFaint());
    icon->setPalette(palette);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto label = ui::QuestionFormStyle::label(text, ui::Theme::textTertiary(), 14, QFont::Normal,
                                              this);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label);
}

} // namespace veltora::questions
