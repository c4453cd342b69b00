/*
 * Builds a full-window error screen on the theme's background and text colours. A bold title, one
 * and a half times the default font size, sits over the given message. Both are plain text and
 * centred vertically between two stretches. The message wraps and can be selected with the mouse,
 * so an operator can copy it.
 */
#include "app/startup_error_view.h"

#include "app/ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veltora::app {

StartupErrorView::StartupErrorView(const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
{
    setObjectName(QStringLiteral("StartupErrorView"));
    // Without auto-fill, the palette's Window colour would not be painted behind the labels.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::Theme::background());
    pal.setColor(QPalette::WindowText, ui::Theme::text());
    setPalette(pal);

    auto *title = new QLabel(QStringLiteral("Yönetici paneli başlatılamadı"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto *text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("message"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 48, 48, 48);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch();
}

StartupErrorView::~StartupErrorView() = default;

} // namespace veltora::app
