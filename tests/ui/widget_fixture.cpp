/*
 * Implements WidgetFixture and its colour helpers. SetUp applies the theme once per process, then
 * builds a shown 640x480 page painted in the theme's background, with a column of 20 px margins
 * and 16 px spacing. Tests add blocks with addToPage and read painted colours with pixel, which
 * grabs the whole page. blend and colorNear let tests predict and compare colours.
 */
#include "tests/ui/widget_fixture.h"

#include "app/ui/theme.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

namespace veltora::test {

void WidgetFixture::SetUp()
{
    // Static, so the theme is applied only the first time in the process, however many tests run.
    static bool themed = false;
    if (!themed) {
        ui::Theme::apply(*qApp);
        themed = true;
    }
    page = std::make_unique<QWidget>();
    // Auto-fill with the theme's window colour makes grabs show the real background behind
    // translucent blocks.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, ui::Theme::background());
    page->setPalette(palette);
    column = new QVBoxLayout(page.get());
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    page->resize(640, 480);
    page->show();
    // Grabs need a window that has been exposed at least once.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
}

void WidgetFixture::TearDown()
{
    // Deletes the page and, with it, every block the test added.
    page.reset();
}

void WidgetFixture::addToPage(QWidget *block)
{
    column->addWidget(block);
    // Activating the layout and handling events settles geometries before a test reads sizes.
    column->activate();
    QApplication::processEvents();
}

QImage WidgetFixture::grabPage()
{
    column->activate();
    QApplication::processEvents();
    return page->grab().toImage();
}

QColor WidgetFixture::pixel(QWidget *widget, QPoint point)
{
    const QImage image = grabPage();
    const QPoint onPage = widget->mapTo(page.get(), point);
    // The grab has the screen's device pixel ratio: at 2.0, logical point (10, 5) is read at (20,
    // 10).
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int(onPage.x() * ratio), int(onPage.y() * ratio));
}

// Each channel is under × (1 − a) + over × a, and the result is opaque: red 1.0 at alpha 0.5 over
// black gives red 0.5.
QColor blend(const QColor &under, const QColor &over)
{
    const qreal a = over.alphaF();
    return QColor::fromRgbF(under.redF() * (1 - a) + over.redF() * a,
                            under.greenF() * (1 - a) + over.greenF() * a,
                            under.blueF() * (1 - a) + over.blueF() * a);
}

::testing::AssertionResult colorNear(const QColor &actual, const QColor &expected, int tolerance)
{
    // Only red, green and blue are compared; alpha is ignored.
    if (qAbs(actual.red() - expected.red()) <= tolerance
        && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "colour " << actual.name().toStdString()
                                         << " is not near " << expected.name().toStdString();
}

} // namespace veltora::test
