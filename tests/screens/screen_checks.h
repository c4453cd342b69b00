#pragma once

#include <QRect>
#include <QStringList>

class QWidget;

namespace veltora::test {

/// Checks a screen as drawn. `window` is the shown top-level window; `area` the part
/// that must hold every text and button: the window for a page, the surface of the
/// sheet for a dialog. Each check answers one line per problem, naming the widgets.
class ScreenChecks
{
public:
    ScreenChecks(QWidget *window, QWidget *area);

    /// Visible labels, buttons and widgets that paint their texts (outside scroll areas)
    /// lie wholly inside the area and the window, and no parent cuts them off.
    QStringList outsideOrCut() const;
    /// No two visible labels overlap.
    QStringList overlappingLabels() const;
    /// Every visible label is large enough for its text (no text cut at the end or the
    /// bottom) and every button for its caption; every text a widget paints itself
    /// (ui::PaintedTexts) fits the rectangle it is painted in, and that the widget.
    QStringList cutTexts() const;
    /// The marks of Turkish capitals (the dot of İ; Ğ, Ü, Ö, Ş, Ç) are drawn: a label
    /// or button draws differently with the mark than with the bare letter in the same
    /// font, and a label draws the whole mark, as many rows of it as with room around
    /// its text.
    QStringList missingCapitalMarks() const;
    /// No label or button with a text is shown but cut off wholly by its parents (outside
    /// scroll areas), as the title and buttons of a sheet sized before they were shown.
    QStringList hiddenByParents() const;
    /// Every editable text input of several lines, shown or not, takes at most a set
    /// number of characters (CappedTextEdit): a long paste into any other holds the
    /// window up.
    QStringList uncappedTextInputs() const;
    /// No push button, check box or scroll bar is drawn in the plain system look: each
    /// draws differently from the bare Fusion style, or a style sheet names its kind.
    QStringList defaultLooks() const;
    /// No column that scrolls only up and down (a form, a list) holds content wider than
    /// itself, which it would cut at the right.
    QStringList widerThanColumns() const;

    QStringList all() const;

    /// "QLabel 'text' (objectName)" for messages.
    static QString describe(const QWidget *widget);

private:
    QList<QWidget *> shownWidgets() const;
    QRect rectIn(const QWidget *widget) const;
    /// The part of the widget its parents leave visible, in window coordinates.
    QRect visibleRect(const QWidget *widget) const;
    bool insideScrollArea(const QWidget *widget) const;

    QWidget *m_window;
    QWidget *m_area;
};

} // namespace veltora::test
