/*
 * Builds a page filled with the theme background, holding one centred bold label that shows the
 * given title.
 */
#include "app/placeholder_screen.h"

#include "app/ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veltora::app {

PlaceholderScreen::PlaceholderScreen(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::Theme::background());
    pal.setColor(QPalette::WindowText, ui::Theme::text());
    setPalette(pal);

    auto *label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("title"));
    // Plain text, so any markup in the title is shown as it is.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    // Scales the default size, e.g. 9 pt becomes 14.4 pt.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    label->setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

PlaceholderScreen::~PlaceholderScreen() = default;

} // namespace veltora::app
