#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

namespace veltora::ui {

/// What a widget that paints its texts itself (not through labels or a button's caption)
/// tells of them: each text as it draws it, in its font, and the rectangle it draws it in,
/// in the widget's coordinates. The rendered-screens check measures these as it measures
/// labels, so a painted text that its rectangle cuts, or a rectangle the widget cuts, is
/// seen.
class PaintedTexts
{
public:
    struct Text
    {
        QString text; ///< lines apart by "\n"
        QFont font;
        QRectF rect;
    };

    virtual ~PaintedTexts() = default;
    virtual QList<Text> paintedTexts() const = 0;
};

} // namespace veltora::ui

#define VeltoraPaintedTexts_iid "veltora.ui.PaintedTexts"
Q_DECLARE_INTERFACE(veltora::ui::PaintedTexts, VeltoraPaintedTexts_iid)
