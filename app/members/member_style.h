#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace veltora::members {

/// The small pieces the member screens and dialogs share: plain-text labels, buttons,
/// headings and the blue hint box.
class MemberStyle
{
public:
    /// A plain-text label (stored texts are never read as markup).
    static QLabel *label(const QString &text, const QColor &colour, int pixelSize, int weight,
                         QWidget *parent);
    /// Draws a label's text in `colour`.
    static void setTextColour(QLabel *label, const QColor &colour);
    /// A small upper-case heading of a dialog section.
    static QLabel *heading(const QString &text, QWidget *parent);
    /// A rounded button filled (or outlined) in `colour`.
    static QPushButton *button(const QString &text, const QColor &colour, bool filled,
                               QWidget *parent);
    /// The blue hint box at the top of the reward dialogs.
    static QLabel *infoBox(const QString &text, QWidget *parent);
};

} // namespace veltora::members
