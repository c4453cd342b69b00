/*
 * Tests TransientMessageBar on the shown WidgetFixture page. Each kind must paint its own colour,
 * text must be shown literally near the window's bottom and follow resizes, and a window keeps one
 * bar at a time that removes itself. A null widget must give no bar, and a failed write must show
 * "Hata: " plus the error on red. Colours are checked both as stored and as actually painted in a
 * grab of the page.
 */
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "tests/ui/widget_fixture.h"

#include <QLabel>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace veltora;
using veltora::test::colorNear;
using Kind = veltora::ui::TransientMessageBar::Kind;

namespace {

// Adds nothing of its own: every test uses the fixture's shown 640x480 page and its column.
class MessageBar : public veltora::test::WidgetFixture
{};

} // namespace

TEST_F(MessageBar, KindsHaveTheirColours)
{
    struct Row
    {
        Kind kind;
        QColor color;
    };
    const Row rows[] = {{Kind::Error, ui::Theme::red()},
                        {Kind::Warning, ui::Theme::orange()},
                        {Kind::Success, ui::Theme::green()},
                        {Kind::Info, ui::Theme::blue()},
                        {Kind::Neutral, ui::Theme::surface()}};
    for (const Row &row : rows) {
        ui::TransientMessageBar *bar = ui::TransientMessageBar::show(page.get(), "Mesaj", row.kind);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->background(), row.color);
        // The point at x=4, half the bar's height, is read from a grab of the whole page, so this
        // checks what was painted and not only the stored colour; colorNear allows 3 per channel.
        EXPECT_TRUE(colorNear(pixel(bar, {4, bar->height() / 2}), row.color));
    }
}

TEST_F(MessageBar, ShowsTheTextAsPlainTextAtTheBottomOfTheWindow)
{
    auto inner = new QWidget;
    addToPage(inner);
    // Markup and an ampersand in the text: with a plain text label they must appear as typed, not
    // as bold or a link.
    const QString text = QStringLiteral("Hata: <b>kalın</b> & <a href='x'>bağlantı</a>");
    ui::TransientMessageBar *bar = ui::TransientMessageBar::show(inner, text, Kind::Error);

    // The bar is asked for on an inner widget but is placed on that widget's window.
    EXPECT_EQ(bar->parentWidget(), page.get()); // the window, not the inner widget
    auto label = bar->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar->text(), text);
    // bottom() is y + height - 1, so the bar's lower edge sits 10 pixels above the window's: on
    // the 480-high page, bottom is 469.
    EXPECT_EQ(bar->geometry().bottom(), page->height() - 10 - 1);
    // Centred means the left gap (x) equals the right gap (width - right - 1).
    EXPECT_EQ(bar->x(), page->width() - bar->geometry().right() - 1); // centred

    page->resize(900, 700);
    QApplication::processEvents();
    // After resizing to 700 high and handling the events, the bar moves with the window: its
    // bottom becomes 689.
    EXPECT_EQ(bar->geometry().bottom(), 700 - 10 - 1);
}

TEST_F(MessageBar, OneBarAtATimeAndItHidesItself)
{
    ui::TransientMessageBar::show(page.get(), "birinci", Kind::Info);
    // The second bar, shown for 150 ms, takes the place of the first, so only its text is current.
    ui::TransientMessageBar::show(page.get(), "ikinci", Kind::Success, 150);
    QApplication::processEvents();
    const auto bars = page->findChildren<ui::TransientMessageBar *>();
    int visible = 0;
    for (ui::TransientMessageBar *bar : bars)
        visible += bar->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1);
    ASSERT_NE(ui::TransientMessageBar::current(page.get()), nullptr);
    EXPECT_EQ(ui::TransientMessageBar::current(page.get())->text(), QStringLiteral("ikinci"));

    // The bar first stops being current, then is deleted later; each wait allows up to 2 seconds.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return ui::TransientMessageBar::current(page.get()) == nullptr; },
                        2000));
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return page->findChildren<ui::TransientMessageBar *>().isEmpty(); },
                        2000));
}

TEST_F(MessageBar, WithoutAWidgetNothingIsShown)
{
    // Without a widget there is no window to place a bar on.
    EXPECT_EQ(ui::TransientMessageBar::show(nullptr, "x", Kind::Error), nullptr);
}

TEST_F(MessageBar, AFailedWriteShowsTheErrorTextOnRed)
{
    struct Row
    {
        std::function<ui::TransientMessageBar *()> show;
        QString expected;
    };
    // One row for each form of showWriteFailed, a message string and a std::exception; both get
    // the "Hata: " prefix.
    const Row rows[] = {
        {[this] {
             return ui::TransientMessageBar::showWriteFailed(page.get(),
                                                             "[unavailable] bağlantı yok");
         },
         "Hata: [unavailable] bağlantı yok"},
        {[this] {
             return ui::TransientMessageBar::showWriteFailed(page.get(),
                                                             std::runtime_error("disk dolu"));
         },
         "Hata: disk dolu"},
    };
    for (const Row &row : rows) {
        ui::TransientMessageBar *bar = row.show();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->text(), row.expected);
        EXPECT_TRUE(colorNear(pixel(bar, {4, bar->height() / 2}), ui::Theme::red()));
    }
}
