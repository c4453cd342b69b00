#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QSet>

class QFont;
class QLabel;

namespace veltora::ui {

/// Keeps the marks of Turkish capitals (the dot of İ, the breve of Ğ, the cedilla of Ş
/// and Ç) inside every label: in many fonts at small sizes they stand out of the font's
/// line box, which is all the height a label has, and are cut off. Installed on the
/// application, it gives each text label as much room above and below its text as its
/// font's marks need, measured from the drawn letters. A label with a maximum height (a
/// few lines of text) keeps that height for its text: the room comes on top of it. A label
/// of fixed height is left alone.
class CapitalMarkRoom : public QObject
{
    Q_OBJECT

public:
    explicit CapitalMarkRoom(QObject *parent = nullptr);

    /// Rows of the marks drawn above the line box (x) and below it (y) in `font`.
    static QPoint overshoot(const QFont &font);
    /// Gives `label` the room its font needs (again, after a change of font).
    static void fit(QLabel *label);
    /// Limits the text of `label` to `height` with the room for the marks on top of it. A
    /// maximum height set before the label is first shown is given the room then; one
    /// changed later is set with this instead of QLabel::setMaximumHeight.
    static void setMaximumHeight(QLabel *label, int height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Lets `label` handle a change of style and keeps its margins through it.
    void restyleKeepingMargins(QLabel *label, QEvent *event);

    QSet<QLabel *> m_restyling;
};

} // namespace veltora::ui
