#pragma once

#include <QProxyStyle>

namespace veltora::ui {

/// The panel's look of the plain widgets that screens use as they are: push buttons,
/// check boxes and scroll bars, drawn in the theme's colours over the Fusion style
/// (rounded buttons with a hairline, a filled box with a tick for a ticked check box and
/// an empty one for an unticked one, thin scroll bars without arrows). Widgets styled by
/// a style sheet of their own keep it; what their sheet leaves out comes from here.
class KitStyle : public QProxyStyle
{
    Q_OBJECT

public:
    KitStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};

} // namespace veltora::ui
