#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace veltora::ui {

class ElidedLabel;
class WrappingLabel;

/// The question bank's common looks: section headings, the filled dark input fields
/// and small texts.
class QuestionFormStyle
{
public:
    /// An upper-case section heading.
    static QLabel *sectionTitle(const QString &text, QWidget *parent = nullptr);
    /// A plain-text label in `color` at a pixel size and weight.
    static QLabel *label(const QString &text, const QColor &color, int pixelSize, int weight = 400,
                         QWidget *parent = nullptr);
    /// A label as label() that wraps its text at word ends, keeping its measured heights.
    static WrappingLabel *wrappingLabel(const QString &text, const QColor &color, int pixelSize,
                                        int weight = 400, QWidget *parent = nullptr);
    /// Gives a line edit, text edit or combo box the filled dark field look.
    static void decorateInput(QWidget *editor);
    /// A small rounded chip: text in `color` on `color` at 15 %.
    static QLabel *chip(const QString &text, const QColor &color, QWidget *parent = nullptr);
    /// A label of one line for stored or fetched text (a name, a title, an address): it
    /// ends in "…" where its room is short and shows the whole text as its tooltip. Its
    /// text is set with ElidedLabel::setFullText.
    static ElidedLabel *outsideLabel(const QColor &color, int pixelSize, int weight = 400,
                                     QWidget *parent = nullptr);
    /// A chip as chip() for stored or fetched text, eliding as outsideLabel().
    static ElidedLabel *outsideChip(const QColor &color, QWidget *parent = nullptr);
    /// Colours a chip made by chip() (again, on a reused card).
    static void setChipColor(QLabel *chip, const QColor &color);
};

} // namespace veltora::ui
