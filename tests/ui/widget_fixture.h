#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class QVBoxLayout;

namespace veltora::test {

/// A shown page in the theme's background colour with a column layout, for building
/// blocks under test. Pixels are read from a grab of the page.
class WidgetFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Adds a block to the page's column and lays the page out again.
    void addToPage(QWidget *block);
    /// Lays out and paints the page, then returns its picture.
    QImage grabPage();
    /// The colour of one point of `widget` as drawn on the page.
    QColor pixel(QWidget *widget, QPoint point);

    std::unique_ptr<QWidget> page;
    QVBoxLayout *column = nullptr;
};

/// `over` with its alpha painted on the opaque `under`.
QColor blend(const QColor &under, const QColor &over);
/// Whether two colours differ by at most `tolerance` in each channel.
::testing::AssertionResult colorNear(const QColor &actual, const QColor &expected,
                                     int tolerance = 3);

} // namespace veltora::test
