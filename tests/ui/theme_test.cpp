#include "app/ui/theme.h"

#include "app/ui/material_icon.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

using namespace veltora;

namespace {

struct CssCase
{
    const char *name;
    QColor color;
    const char *expected;
};

// An opaque colour is written "#rrggbb", any other "rgba(r, g, b, a)" with the alpha as a
// whole number from 0 to 255, the form style sheets read it in.
const CssCase kCssCases[] = {
    {"opaque", ui::Theme::blue(), "#3b82f6"},
    {"opaque white", ui::Theme::text(), "#ffffff"},
    {"translucent", ui::Theme::withAlpha(ui::Theme::blue(), 38), "rgba(59, 130, 246, 38)"},
    {"hairline", ui::Theme::hairline(), "rgba(255, 255, 255, 20)"},
    {"input fill", ui::Theme::inputFill(), "rgba(0, 0, 0, 64)"},
    {"fully transparent", QColor(Qt::transparent), "rgba(0, 0, 0, 0)"},
    {"opacity rounded up", ui::Theme::withOpacity(ui::Theme::text(), 0.45),
     "rgba(255, 255, 255, 115)"},
    {"opacity rounded down", ui::Theme::withOpacity(ui::Theme::red(), 0.28),
     "rgba(239, 68, 68, 71)"},
    {"half opacity", ui::Theme::withOpacity(ui::Theme::cyan(), 0.5), "rgba(34, 211, 238, 128)"},
    {"opacity above one", ui::Theme::withOpacity(ui::Theme::amber(), 1.5), "#f59e0b"},
    {"opacity below zero", ui::Theme::withOpacity(ui::Theme::amber(), -0.5),
     "rgba(245, 158, 11, 0)"},
    {"alpha above range", ui::Theme::withAlpha(ui::Theme::green(), 300), "#10b981"},
};

TEST(ThemeCss, WritesEachColourInTheFormStyleSheetsRead)
{
    for (const CssCase &c : kCssCases)
        EXPECT_EQ(ui::Theme::css(c.color).toStdString(), c.expected) << c.name;
}

// What a style sheet draws from the written value: the colour itself, alpha included.
TEST(ThemeCss, StyleSheetDrawsTheWrittenColour)
{
    for (const CssCase &c : kCssCases) {
        QWidget widget;
        widget.setAttribute(Qt::WA_StyledBackground);
        widget.resize(8, 8);
        widget.setStyleSheet(
            QStringLiteral("QWidget { background: %1; }").arg(ui::Theme::css(c.color)));
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRgb pixel = image.pixel(4, 4);
        EXPECT_EQ(qAlpha(pixel), c.color.alpha()) << c.name;
        if (c.color.alpha() == 255)
            EXPECT_EQ(QColor(pixel), c.color) << c.name;
    }
}

} // namespace

// A font added to the database makes the toolkit drop every font it has loaded and load
// them again, so the icon font is added with the theme, before any screen measures text.
// (Each test runs in a process of its own under ctest: here the theme is applied first.)
TEST(ThemeIconFont, IsInTheDatabaseBeforeTheFirstIconIsDrawn)
{
    ui::Theme::apply(*qApp);
    int changes = 0;
    // The connection ends with the test: later tests add fonts of their own.
    QObject connection;
    QObject::connect(qApp, &QGuiApplication::fontDatabaseChanged, &connection,
                     [&changes] { ++changes; });
    QLabel label(QStringLiteral("Yönetici Şifresi"));
    label.setFont(ui::Theme::bodyFont(12, QFont::Bold));
    label.setPixmap(ui::MaterialIcon::icon(QStringLiteral("lock_outline"), ui::Theme::text(), 18)
                        .pixmap(18, 18));
    label.adjustSize();
    EXPECT_EQ(changes, 0) << "the first icon added its font to the database";
}
