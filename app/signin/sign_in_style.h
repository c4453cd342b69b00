#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QLayout;
class QVBoxLayout;
class QWidget;

namespace veltora::ui {
class ModalSheet;
} // namespace veltora::ui

namespace veltora::signin {

/// Small pieces the sign-in screen and its dialogs are built of, in the dark theme.
class SignInStyle
{
public:
    /// A plain-text label; `wrap` breaks long lines.
    static QLabel *label(const QString &text, const QFont &font, const QColor &color,
                         QWidget *parent, bool wrap = true);
    /// A Material icon as a label.
    static QLabel *icon(const QString &name, const QColor &color, int size, QWidget *parent);
    /// A rounded box filled with `fill` and framed with `border`; `name` becomes its object
    /// name, which its style sheet is bound to.
    static QFrame *box(const QString &name, const QColor &fill, const QColor &border, int radius,
                       QWidget *parent);
    /// A flat text button with an optional leading Material icon.
    static QPushButton *textButton(const QString &text, const QString &icon, const QColor &color,
                                   QWidget *parent);
    /// Changes the colour of a text button made by textButton().
    static void setTextButtonColor(QPushButton *button, const QString &icon, const QColor &color);
    /// Makes `dialog` a modal dialog on the dark background and answers the column of its
    /// content: a widget at least `minimumWidth` wide, for setDialogContent() to put in.
    static QVBoxLayout *dialogColumn(QDialog *dialog, int minimumWidth, int spacing);
    /// Puts `content` into `dialog` inside a scroll area and sizes the dialog to the
    /// content, kept within the screen: a small screen scrolls instead of squeezing.
    static void setDialogContent(QDialog *dialog, QWidget *content);
    /// Makes `sheet` a dialog of the sign-in screen inside the window: the dark
    /// background, `width` wide, closed only through its own buttons. Answers the column
    /// of its content, for setSheetContent() to put in.
    static QVBoxLayout *sheetColumn(ui::ModalSheet *sheet, int width, int spacing);
    /// Puts `content` into the sheet inside a scroll area that takes the content's height
    /// where the window allows, and `buttons` below it, always in view.
    static void setSheetContent(ui::ModalSheet *sheet, QWidget *content, QLayout *buttons);
};

} // namespace veltora::signin
