/*
 * Static helpers that build themed sign-in widgets: plain-text labels, icon labels, rounded boxes
 * and flat text buttons. Two call pairs assemble dialogs. For a QDialog, dialogColumn is followed
 * by setDialogContent, and for a ui::ModalSheet, sheetColumn is followed by setSheetContent. The
 * first call of each pair returns a layout on a new parentless widget. The caller fills that
 * layout, then passes the widget (column->parentWidget()) to the second call, which wraps it in a
 * scroll area and sizes the result. No state is kept between calls.
 */
#include "app/signin/sign_in_style.h"

#include "app/ui/fitting_scroll_area.h"
#include "app/ui/modal_sheet.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/wrapping_label.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace veltora::signin {

QLabel *SignInStyle::label(const QString &text, const QFont &font, const QColor &color,
                           QWidget *parent, bool wrap)
{
    auto *label = wrap ? new ui::WrappingLabel(text, parent) : new QLabel(text, parent);
    // Plain text means characters such as '<' in the text are shown literally, never read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    // The colour is set through the palette, so no style sheet is attached to the label.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel *SignInStyle::icon(const QString &name, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(ui::MaterialIcon::icon(name, color, size).pixmap(size, size));
    label->setFixedSize(size, size);
    label->setObjectName(QStringLiteral("icon_") + name);
    return label;
}

QFrame *SignInStyle::box(const QString &name, const QColor &fill, const QColor &border, int radius,
                         QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    // The rule is bound to the object name so QFrames nested inside the box do not pick up its
    // fill and border. The radius is filled in a second arg() call because it is an int, not a
    // string.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3;"
                                        " border-radius: %4px; }")
                             .arg(name, ui::Theme::css(fill), ui::Theme::css(border))
                             .arg(radius));
    return frame;
}

QPushButton *SignInStyle::textButton(const QString &text, const QString &icon, const QColor &color,
                                     QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ui::Theme::bodyFont(13, QFont::Bold));
    setTextButtonColor(button, icon, color);
    return button;
}

void SignInStyle::setTextButtonColor(QPushButton *button, const QString &icon, const QColor &color)
{
    // An empty icon name leaves the button's current icon as it is.
    if (!icon.isEmpty())
        button->setIcon(ui::MaterialIcon::icon(icon, color, 18));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                         " border: none; padding: 6px 8px; }"
                                         "QPushButton:hover { background: %2;"
                                         " border-radius: 8px; }")
                              .arg(ui::Theme::css(color),
                                   ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.05))));
}

QVBoxLayout *SignInStyle::dialogColumn(QDialog *dialog, int minimumWidth, int spacing)
{
    dialog->setModal(true);
    dialog->setAutoFillBackground(true);
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, ui::Theme::dialogBackground());
    dialog->setPalette(pal);
    // The content widget stays parentless until setDialogContent puts it in the scroll area.
    auto *content = new QWidget;
    content->setMinimumWidth(minimumWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(spacing);
    return column;
}

void SignInStyle::setDialogContent(QDialog *dialog, QWidget *content)
{
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("dialogScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dialog's own background shows through, whatever the application palette.
    scroll->setPalette(dialog->palette());
    scroll->viewport()->setPalette(dialog->palette());
    scroll->viewport()->setAutoFillBackground(true);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    const int scrollBar = scroll->verticalScrollBar()->sizeHint().width();
    // Height comes from heightForWidth at the chosen width when the content supports it, so
    // wrapped labels are measured at their real width.
    const int width = qMax(content->sizeHint().width(), content->minimumWidth());
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width)
                                                    : content->sizeHint().height();
    // The scroll bar's width is added so a visible bar never covers the content's minimum width.
    dialog->setMinimumWidth(content->minimumWidth() + scrollBar);
    const QScreen *screen = dialog->screen();
    // Without a screen, the size is capped as if the screen were 1280×720.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
    // On a 720 px-high screen the height is capped at 648 px, so 900 px of content scrolls instead
    // of overflowing the screen.
    dialog->resize(qMin(width + scrollBar, available.width()),
                   qMin(height, available.height() * 9 / 10));
}

QVBoxLayout *SignInStyle::sheetColumn(ui::ModalSheet *sheet, int width, int spacing)
{
    // Non-dismissible means only the sheet's own buttons can close it.
    sheet->setDismissible(false);
    sheet->setSurfaceWidth(width);
    // Body margins are zeroed because the column and the footer set their own margins: 28 px at
    // the sides, with 12 px at the bottom of the content and 12 px at the top of the footer
    // between them.
    sheet->body()->setContentsMargins(0, 0, 0, 0);
    sheet->body()->setSpacing(0);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 24, 28, 12);
    column->setSpacing(spacing);
    return column;
}

void SignInStyle::setSheetContent(ui::ModalSheet *sheet, QWidget *content, QLayout *buttons)
{
    // The scroll area is created in the sheet's surface and then added to the body with stretch 1.
    // The footer gets no stretch, so it keeps its height below it.
    auto *scroll = new ui::FittingScrollArea(sheet->surface());
    scroll->setObjectName(QStringLiteral("dialogScroll"));
    // The area and the widget inside its viewport paint no background, so the sheet's own fill
    // shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                         " { background: transparent; }"));
    scroll->setWidget(content);
    sheet->body()->addWidget(scroll, 1);
    auto *footer = new QWidget(sheet->surface());
    footer->setObjectName(QStringLiteral("dialogButtons"));
    footer->setLayout(buttons);
    buttons->setContentsMargins(28, 12, 28, 24);
    sheet->body()->addWidget(footer);
    // relayout() is called only after both the scroll area and the footer are in the body.
    sheet->relayout();
}

} // namespace veltora::signin
