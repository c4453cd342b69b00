/*
 * Exercises the panel's reusable widgets and its icon-font helper. Each fixture test builds
 * widgets, adds them to the fixture's page, drives them with simulated clicks and keys, then
 * checks callbacks, geometry and sampled pixels. Expected pixel colours are built by blending
 * theme colours, often translucent ones, over the surface or background the widget is drawn on.
 * Several tests delete a widget from inside its own callback to show that the widget touches
 * nothing of itself afterwards. The MaterialIcon tests need no page and check name lookup, the
 * bounded icon cache and icons drawn ahead on worker threads.
 */
#include "app/ui/admin_color_picker.h"
#include "app/ui/admin_copy_button.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_empty_state.h"
#include "app/ui/admin_header.h"
#include "app/ui/admin_panel.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/admin_tab_bar.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "tests/stubs/wait_for.h"
#include "tests/ui/widget_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <vector>

using namespace veltora;
using veltora::test::blend;
using veltora::test::colorNear;

namespace {

// Adds nothing to WidgetFixture; it only gives these tests a suite name of their own.
class BuildingBlocks : public veltora::test::WidgetFixture
{};

// The colour expected where a translucent fill is painted on a surface-coloured block, such as the
// selected tab's blue at 15 %.
QColor surfaceWith(const QColor &over)
{
    return blend(ui::Theme::surface(), over);
}

/// Whether any pixel of `image` inside `area` is near `color`.
bool anyPixelNear(const QImage &image, const QRect &area, const QColor &color)
{
    // Scans every row and column of the area inclusively, since QRect::bottom() and right() name
    // the last pixel inside. It stops at the first match, and an empty area gives false.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // One close pixel is enough, so a glyph's solid core counts even where its edges are
            // blended into the background.
            if (colorNear(image.pixelColor(x, y), color, 12))
                return true;
        }
    }
    return false;
}

} // namespace

// --- AdminTabBar -------------------------------------------------------------------

TEST_F(BuildingBlocks, TabBarReportsTapsWithoutChangingItsSelection)
{
    std::vector<int> taps;
    auto bar = new ui::AdminTabBar(
        {.tabs = {"Testler", "Onay", "Raporlar"}, .selectedIndex = 1, .onChanged = [&](int index) {
             taps.push_back(index);
         }});
    addToPage(bar);

    // Tabs are clicked in the order 0, 2, then 1, and index 1 is already selected.
    for (int index : {0, 2, 1})
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->cellRect(index).center());

    EXPECT_EQ(taps, (std::vector<int>{0, 2, 1})); // the selected tab reports too
    // A tap does not move the selection by itself; the caller must call setSelectedIndex(), so
    // index 1 stays selected after all three clicks.
    EXPECT_EQ(bar->selectedIndex(), 1);
    // The height is exactly one cell plus kPadding above and below.
    EXPECT_EQ(bar->height(), ui::AdminTabBar::kCellHeight + 2 * ui::AdminTabBar::kPadding);
}

TEST_F(BuildingBlocks, TabBarCellsShareTheWidthAndOnlyTheSelectedOneIsBlue)
{
    auto bar = new ui::AdminTabBar({.tabs = {"A", "B", "C", "D"}, .selectedIndex = 2});
    addToPage(bar);

    const QRect first = bar->cellRect(0);
    // Widths may differ by a pixel, since the inner width need not divide evenly by four.
    for (int i = 1; i < 4; ++i)
        EXPECT_LE(qAbs(bar->cellRect(i).width() - first.width()), 1);
    // The last cell ends kPadding short of the right edge. The -1 is there because right() is the
    // last pixel inside the cell.
    EXPECT_EQ(bar->cellRect(3).right(), bar->width() - ui::AdminTabBar::kPadding - 1);

    // Only cell 2 should show blue at 15 % over the surface; the other cells show plain surface.
    const QColor selected = surfaceWith(ui::Theme::withOpacity(ui::Theme::blue(), 0.15));
    for (int i = 0; i < 4; ++i) {
        // The sample point is 4 px in from the cell's left edge, at mid height.
        const QPoint inside(bar->cellRect(i).left() + 4, bar->cellRect(i).center().y());
        SCOPED_TRACE(i);
        EXPECT_TRUE(colorNear(pixel(bar, inside), i == 2 ? selected : ui::Theme::surface()));
    }
}

TEST_F(BuildingBlocks, TabBarSelectionOutsideTheListOrEmptyTabsShowsNoSelection)
{
    struct Row
    {
        QStringList tabs;
        int selected;
    };
    // The rows cover an index past the end, a negative index and no tabs at all. Each row must
    // make selectedIndex() report -1 and draw no cell as selected.
    const Row rows[] = {{{"A", "B"}, 2}, {{"A", "B"}, -1}, {{}, 0}};
    for (const Row &row : rows) {
        int taps = 0;
        auto bar = new ui::AdminTabBar(
            {.tabs = row.tabs, .selectedIndex = row.selected, .onChanged = [&](int) {
                 ++taps;
             }});
        addToPage(bar);
        EXPECT_EQ(bar->selectedIndex(), -1);
        for (int i = 0; i < row.tabs.size(); ++i) {
            const QPoint inside(bar->cellRect(i).left() + 4, bar->cellRect(i).center().y());
            EXPECT_TRUE(colorNear(pixel(bar, inside), ui::Theme::surface()));
        }
        // A click at the centre lands on a cell when there are tabs, so it reports once. With no
        // tabs there is nothing to tap, and the count stays 0.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
        EXPECT_EQ(taps, row.tabs.isEmpty() ? 0 : 1);
        // Each row's bar is deleted before the next row adds its own.
        delete bar;
    }
}

TEST_F(BuildingBlocks, TabBarMovesItsSelectionWhenTheCallerSetsIt)
{
    auto bar = new ui::AdminTabBar({.tabs = {"A", "B"}, .selectedIndex = 0});
    // The selection is changed before the bar is first shown. The wait of kAnimationMs plus 100 ms
    // lets any selection movement finish before pixels are read.
    bar->setSelectedIndex(1);
    addToPage(bar);
    QTest::qWait(ui::AdminTabBar::kAnimationMs + 100);

    const QColor selected = surfaceWith(ui::Theme::withOpacity(ui::Theme::blue(), 0.15));
    EXPECT_TRUE(colorNear(pixel(bar, {bar->cellRect(0).left() + 4, bar->height() / 2}),
                          ui::Theme::surface()));
    EXPECT_TRUE(colorNear(pixel(bar, {bar->cellRect(1).left() + 4, bar->height() / 2}), selected));
}

TEST_F(BuildingBlocks, TabBarCallbackMayReplaceTheBar)
{
    ui::AdminTabBar *bar = nullptr;
    // The callback deletes the bar during its own click handling. The lambda captures bar by
    // reference, so the test sees the null once the click returns.
    bar = new ui::AdminTabBar({.tabs = {"A", "B"}, .selectedIndex = 0, .onChanged = [&](int) {
                                   delete bar; // a caller that rebuilds its page
                                   bar = nullptr;
                               }});
    addToPage(bar);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->cellRect(1).center());
    EXPECT_EQ(bar, nullptr);
}

// --- AdminTextField ----------------------------------------------------------------

TEST_F(BuildingBlocks, TextFieldLinesFollowMaxLines)
{
    auto single = new ui::AdminTextField({.label = "Başlık", .hint = "Test adı", .maxLines = 1});
    auto multi = new ui::AdminTextField({.label = "Açıklama", .maxLines = 3});
    addToPage(single);
    addToPage(multi);

    // maxLines 1 builds a QLineEdit and no QPlainTextEdit, so the other accessor returns null.
    ASSERT_NE(single->lineEdit(), nullptr);
    EXPECT_EQ(single->plainTextEdit(), nullptr);
    EXPECT_EQ(single->lineEdit()->placeholderText(), QStringLiteral("Test adı"));
    single->lineEdit()->setFocus();
    QTest::keyClicks(single->lineEdit(), "ab");
    // Return in a single-line field inserts nothing: the keys "ab", Return, "c" give "abc". The
    // same keys in the multi-line editor below give "ab\nc".
    QTest::keyClick(single->lineEdit(), Qt::Key_Return);
    QTest::keyClicks(single->lineEdit(), "c");
    EXPECT_EQ(single->text(), QStringLiteral("abc"));

    ASSERT_NE(multi->plainTextEdit(), nullptr);
    EXPECT_EQ(multi->lineEdit(), nullptr);
    multi->plainTextEdit()->setFocus();
    QTest::keyClicks(multi->plainTextEdit(), "ab");
    QTest::keyClick(multi->plainTextEdit(), Qt::Key_Return);
    QTest::keyClicks(multi->plainTextEdit(), "c");
    EXPECT_EQ(multi->text(), QStringLiteral("ab\nc"));
    // Three lines are visible at once.
    const int lineHeight = QFontMetrics(multi->plainTextEdit()->font()).lineSpacing();
    // The visible height must be at least three line spacings but less than four, so exactly three
    // lines of text show.
    EXPECT_GE(multi->plainTextEdit()->height(), 3 * lineHeight);
    EXPECT_LT(multi->plainTextEdit()->height(), 4 * lineHeight);
}

TEST_F(BuildingBlocks, TextFieldReportsEveryEditAndProgrammaticText)
{
    // The loop runs once per editor kind: maxLines 1 uses the line edit, 4 the plain text edit.
    for (int maxLines : {1, 4}) {
        auto field = new ui::AdminTextField({.label = "Ad", .maxLines = maxLines});
        addToPage(field);
        QSignalSpy changes(field, &ui::AdminTextField::textChanged);
        // Uses whichever editor the field built; the cast gives both branches of the conditional
        // the type QWidget *.
        QWidget *editor = field->lineEdit() ? static_cast<QWidget *>(field->lineEdit())
                                            : field->plainTextEdit();
        editor->setFocus();
        QTest::keyClicks(editor, "su");
        field->setText(QStringLiteral("yeni"));
        // Two typed characters and one setText() give at least three signals. Entry 0 carries "s"
        // and entry 1 "su", and the last one carries the programmatic "yeni".
        ASSERT_GE(changes.size(), 3);
        EXPECT_EQ(changes.at(1).at(0).toString(), QStringLiteral("su"));
        EXPECT_EQ(changes.last().at(0).toString(), QStringLiteral("yeni"));
        EXPECT_EQ(field->text(), QStringLiteral("yeni"));
    }
}

TEST_F(BuildingBlocks, TextFieldLabelIsUpperCasedWithoutTurkishRules)
{
    struct Row
    {
        const char *label;
        bool upperCase;
        const char *shown;
    };
    const Row rows[] = {{"Kart başlığı", true, "KART BAŞLIĞI"},
                        {"İçerik metni", true, "İÇERIK METNI"},
                        {"e-posta", true, "E-POSTA"},
                        // Forms that show their labels as written.
                        {"Başlık (Opsiyonel)", false, "Başlık (Opsiyonel)"},
                        {"Hedef Kitle", false, "Hedef Kitle"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        // The text field and the drop-down are checked against the same row, so both follow one
        // label rule.
        ui::AdminTextField field(
            {.label = QString::fromUtf8(row.label), .upperCaseLabel = row.upperCase});
        ui::AdminDropdown dropdown(
            {.label = QString::fromUtf8(row.label), .upperCaseLabel = row.upperCase});
        EXPECT_EQ(field.labelText(), QString::fromUtf8(row.shown));
        EXPECT_EQ(dropdown.labelText(), QString::fromUtf8(row.shown));
    }
    // A drop-down without a label shows none (its hint says what to choose).
    QWidget page;
    // Default params give no label. The child named fieldLabel still exists but is not visible
    // once the page is shown.
    auto unlabelled = new ui::AdminDropdown({}, &page);
    page.show();
    EXPECT_FALSE(unlabelled->findChild<QLabel *>(QStringLiteral("fieldLabel"))->isVisible());
}

TEST_F(BuildingBlocks, TextFieldInnerSpacingDependsOnIconAndLines)
{
    struct Row
    {
        int maxLines;
        bool icon;
        QMargins padding;
        bool multiLine;
    };
    const Row rows[] = {
        {1, false, {16, 14, 16, 14}, false}, {1, true, {12, 14, 12, 14}, false},
        {3, false, {16, 16, 16, 16}, true},  {3, true, {12, 16, 12, 16}, true},
        {0, false, {16, 14, 16, 14}, true},
    };
    for (const Row &row : rows) {
        ui::AdminTextField field({.label = "x",
                                  .maxLines = row.maxLines,
                                  .icon = row.icon ? QStringLiteral("search") : QString()});
        SCOPED_TRACE(row.maxLines);
        EXPECT_EQ(field.fieldPadding(), row.padding);
        EXPECT_EQ(field.isMultiLine(), row.multiLine);
    }
}

TEST_F(BuildingBlocks, TextFieldBorderTurnsCyanWhileFocused)
{
    auto field = new ui::AdminTextField({.label = "Ara", .icon = "search"});
    auto other = new ui::AdminTextField({.label = "Diğer"});
    addToPage(field);
    addToPage(other);
    // The page window is activated so that setFocus() gives real keyboard focus and the field
    // draws its focused border.
    page->activateWindow();
    QApplication::setActiveWindow(page.get());

    auto box = field->findChild<QWidget *>(QStringLiteral("fieldBox"));
    ASSERT_NE(box, nullptr);
    // The sample point is on the top edge of fieldBox at mid width, where the border line lies.
    const QPoint border(box->width() / 2, 0);
    EXPECT_TRUE(
        colorNear(pixel(box, border), blend(ui::Theme::background(), ui::Theme::hairline()), 6));
    field->lineEdit()->setFocus();
    QApplication::processEvents();
    // While focused, the border shows cyan at 50 % over the background. The tolerance is 12 here,
    // against 6 for the plain hairline.
    EXPECT_TRUE(
        colorNear(pixel(box, border),
                  blend(ui::Theme::background(), ui::Theme::withOpacity(ui::Theme::cyan(), 0.5)),
                  12));
    // Moving focus to the other field must bring the hairline border back.
    other->lineEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(
        colorNear(pixel(box, border), blend(ui::Theme::background(), ui::Theme::hairline()), 6));
}

// --- AdminDropdown -----------------------------------------------------------------

TEST_F(BuildingBlocks, DropdownReportsTheChosenValueAndShowsOnlyWhatTheCallerSets)
{
    std::vector<QString> chosen;
    ui::AdminDropdown *dropdown = nullptr;
    dropdown = new ui::AdminDropdown({.label = "Sınav",
                                      .value = QStringLiteral("yks"),
                                      .items = {{"kpss", "KPSS"}, {"yks", "YKS"}, {"ales", "ALES"}},
                                      .onChanged = [&](const QString &value) {
                                          chosen.push_back(value);
                                      }});
    addToPage(dropdown);
    QComboBox *combo = dropdown->comboBox();
    // The combo shows the items' labels while the callback reports their values: value "yks" is
    // shown as "YKS".
    EXPECT_EQ(combo->currentText(), QStringLiteral("YKS"));

    combo->setFocus();
    // The Down key moves the combo from YKS to the next item, so the callback receives that item's
    // value, "ales".
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(chosen, (std::vector<QString>{QStringLiteral("ales")}));
    EXPECT_EQ(combo->currentText(), QStringLiteral("YKS")); // the caller did not rebuild

    // Only setValue() changes what the combo shows; the key press above only reported.
    dropdown->setValue(QStringLiteral("ales"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("ALES"));
}

TEST_F(BuildingBlocks, DropdownWithoutAMatchingValueShowsNothing)
{
    // Neither an absent value nor one that matches no item selects anything: the index stays -1
    // and the text empty.
    const std::optional<QString> values[] = {std::nullopt, QStringLiteral("lgs")};
    for (const auto &value : values) {
        ui::AdminDropdown dropdown(
            {.label = "Sınav", .value = value, .items = {{"kpss", "KPSS"}, {"yks", "YKS"}}});
        EXPECT_EQ(dropdown.comboBox()->currentIndex(), -1);
        EXPECT_TRUE(dropdown.comboBox()->currentText().isEmpty());
    }
}

TEST_F(BuildingBlocks, DropdownCallbackMayReplaceTheDropdown)
{
    ui::AdminDropdown *dropdown = nullptr;
    dropdown = new ui::AdminDropdown({.label = "x",
                                      .value = QStringLiteral("a"),
                                      .items = {{"a", "A"}, {"b", "B"}},
                                      .onChanged = [&](const QString &) {
                                          // The drop-down is deleted inside its own change
                                          // callback. The key press must return without touching
                                          // the deleted widget, and the reference capture lets the
                                          // test see the null.
                                          delete dropdown;
                                          dropdown = nullptr;
                                      }});
    addToPage(dropdown);
    QComboBox *combo = dropdown->comboBox();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(dropdown, nullptr);
}

// --- AdminColorPicker --------------------------------------------------------------

TEST_F(BuildingBlocks, ColorPickerReportsTheTappedKeyAndWrapsSwatches)
{
    const QList<ui::AdminColorPicker::Entry> colors = {{"blue", QColor("#3B82F6")},
                                                       {"green", QColor("#10B981")},
                                                       {"amber", QColor("#F59E0B")},
                                                       {"pink", QColor("#EC4899")},
                                                       {"violet", QColor("#8B5CF6")}};
    std::vector<QString> taps;
    auto picker = new ui::AdminColorPicker(
        {.selectedKey = "green", .colors = colors, .onChanged = [&](const QString &key) {
             taps.push_back(key);
         }});
    addToPage(picker);

    // Pink (index 3) is clicked, then green (index 1), which is already selected. Both clicks
    // report, and the picker keeps green until the caller changes it.
    for (int index : {3, 1})
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->swatchRect(index).center());
    EXPECT_EQ(taps, (std::vector<QString>{"pink", "green"}));
    EXPECT_EQ(picker->selectedKey(), QStringLiteral("green"));

    // Lines of swatches 42 high, 10 apart; room for the glow at the sides and below.
    const QRect first = picker->swatchRect(0);
    // swatchRect(0).left() is the glow margin left at each side.
    const int glow = first.left();
    // 2*glow + 3*42 + 2*10 fits exactly three swatches on a line. Five swatches then take two
    // lines: first.top() + 2*42 + one 10 gap + glow below.
    const int wide = 2 * glow + 3 * 42 + 2 * 10; // three swatches a line
    EXPECT_EQ(picker->heightForWidth(wide), first.top() + 42 * 2 + 10 + glow);
    // One pixel narrower fits only two swatches a line. Five then take three lines: 3*42 plus two
    // gaps of 10.
    EXPECT_EQ(picker->heightForWidth(wide - 1), first.top() + 42 * 3 + 20 + glow);
    // Next left minus this right minus one, since right() is the last pixel inside the swatch.
    EXPECT_EQ(picker->swatchRect(1).left() - first.right() - 1, 10);
    EXPECT_EQ(picker->swatchRect(0).size(), QSize(42, 42));
    EXPECT_EQ(ui::AdminColorPicker::labelText(), QString::fromUtf8("KART RENGİ"));
}

TEST_F(BuildingBlocks, ColorPickerMarksOnlyTheSelectedSwatch)
{
    const QColor red("#EF4444");
    const QColor blue("#3B82F6");
    // Runs once with a key that matches a swatch and once with a key that matches none. An
    // unmatched key marks no swatch.
    for (const QString &selected : {QStringLiteral("red"), QStringLiteral("missing")}) {
        auto picker = new ui::AdminColorPicker(
            {.selectedKey = selected, .colors = {{"red", red}, {"blue", blue}}});
        addToPage(picker);
        const bool redSelected = selected == QLatin1String("red");
        EXPECT_EQ(picker->isSelected("red"), redSelected);
        EXPECT_FALSE(picker->isSelected("blue"));

        // The ring: full colour, 3 wide, on the selected swatch; the colour at 30 % else.
        const QRect redBox = picker->swatchRect(0);
        // The sample point is one pixel below the swatch's top edge, inside the 3-wide ring.
        const QColor ring = pixel(picker, {redBox.center().x(), redBox.top() + 1});
        if (redSelected)
            EXPECT_TRUE(colorNear(ring, red, 40));
        else
            EXPECT_FALSE(colorNear(ring, red, 40));
        // The check mark is drawn in the swatch's colour at its centre region.
        const QImage image = grabPage();
        // A 16x16 square centred on the swatch's centre, mapped from picker coordinates to page
        // coordinates.
        const QRect centre(picker->mapTo(page.get(), redBox.center() - QPoint(8, 8)), QSize(16, 16));
        EXPECT_EQ(anyPixelNear(image, centre, red), redSelected);
        delete picker;
    }
}

// --- AdminPrimaryButton ------------------------------------------------------------

TEST_F(BuildingBlocks, PrimaryButtonPressesOnlyWhenNotLoadingAndGivenAnAction)
{
    struct Row
    {
        bool loading;
        bool withAction;
        int expectedPresses;
    };
    // Rows are: enabled with an action, loading with an action, and no action at all. Only the
    // first should respond.
    const Row rows[] = {{false, true, 1}, {true, true, 0}, {false, false, 0}};
    for (const Row &row : rows) {
        int presses = 0;
        std::function<void()> action;
        if (row.withAction)
            action = [&] {
                ++presses;
            };
        auto button = new ui::AdminPrimaryButton(
            {.label = "KAYDET", .icon = "save", .onPressed = action, .isLoading = row.loading});
        addToPage(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // A click and a Space press are both tried, so a working button counts 2 presses.
        QTest::keyClick(button, Qt::Key_Space);
        SCOPED_TRACE(row.loading);
        EXPECT_EQ(presses, row.expectedPresses * 2);
        // The button is disabled in exactly the rows where it ignores presses.
        EXPECT_EQ(button->isEnabled(), row.expectedPresses > 0);
        delete button;
    }
}

TEST_F(BuildingBlocks, PrimaryButtonFillsTheWidthAndHalvesItsColourWhenDisabled)
{
    const QColor green("#10B981");
    auto enabled = new ui::AdminPrimaryButton({.label = "GÖNDER", .icon = "send", .onPressed = [] {
                                               }});
    auto coloured = new ui::AdminPrimaryButton(
        {.label = "GÖNDER", .icon = "send", .onPressed = [] {}, .color = green});
    // Without onPressed the button is disabled and drawn as blue at 50 % over the background.
    auto disabled = new ui::AdminPrimaryButton({.label = "GÖNDER", .icon = "send"});
    for (QWidget *button : {static_cast<QWidget *>(enabled), static_cast<QWidget *>(coloured),
                            static_cast<QWidget *>(disabled)})
        addToPage(button);

    EXPECT_EQ(enabled->height(), 52);
    // The button fills the page width less 40 and has a fixed height of 52.
    EXPECT_EQ(enabled->width(), page->width() - 40);
    // The sample point is 6 px in from the left at mid height of the 52-high button.
    const QPoint edge(6, 26);
    EXPECT_TRUE(colorNear(pixel(enabled, edge), ui::Theme::blue()));
    EXPECT_TRUE(colorNear(pixel(coloured, edge), green));
    EXPECT_TRUE(
        colorNear(pixel(disabled, edge),
                  blend(ui::Theme::background(), ui::Theme::withOpacity(ui::Theme::blue(), 0.5))));
    // Rounded corners: the very corner shows the page.
    EXPECT_TRUE(colorNear(pixel(enabled, {0, 0}), ui::Theme::background(), 8));

    // setLoading() must toggle the enabled state both ways.
    enabled->setLoading(true);
    EXPECT_FALSE(enabled->isEnabled());
    enabled->setLoading(false);
    EXPECT_TRUE(enabled->isEnabled());
}

// --- AdminCopyButton ---------------------------------------------------------------

TEST_F(BuildingBlocks, CopyButtonPutsTheTextOnTheClipboardAndShowsTheMessage)
{
    // The clipboard is cleared first, so the text checked afterwards can only come from this
    // click.
    QGuiApplication::clipboard()->clear();
    // The copied text holds a newline and markup. Both must reach the clipboard unchanged.
    auto button = new ui::AdminCopyButton(
        {.copyText = "Kod: AB12-CD34\n<b>", .message = "Kod panoya kopyalandı!"});
    addToPage(button);
    EXPECT_EQ(button->text(), QStringLiteral("Kopyala"));

    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Kod: AB12-CD34\n<b>"));
    // The message bar is looked up as the page's current one.
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(page.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QString::fromUtf8("Kod panoya kopyalandı!"));
    // The bar is sampled 4 px from its left edge, at mid height, and must show the theme surface.
    EXPECT_TRUE(test::colorNear(pixel(bar, {4, bar->height() / 2}), ui::Theme::surface()));
}

// --- AdminHeader, AdminPanel, AdminStatCard, AdminEmptyState ----------------------

TEST_F(BuildingBlocks, HeaderDefaultsToTheCustomizeIconInCyan)
{
    auto plain = new ui::AdminHeader({.title = "Soru Bankası", .subtitle = "Testleri yönetin."});
    auto red = new ui::AdminHeader({.title = "Uyarılar",
                                    .subtitle = "x",
                                    .icon = "campaign",
                                    .accentColor = QColor("#EF4444")});
    addToPage(plain);
    addToPage(red);

    // A header given neither icon nor accent falls back to "dashboard_customize" and the theme's
    // cyan.
    EXPECT_EQ(plain->iconName(), QStringLiteral("dashboard_customize"));
    EXPECT_EQ(plain->accentColor(), ui::Theme::cyan());
    EXPECT_EQ(red->accentColor(), QColor("#EF4444"));

    // The glyph is drawn in the accent colour inside the tile.
    for (ui::AdminHeader *header : {plain, red}) {
        auto tile = header->findChild<QWidget *>(QStringLiteral("headerIconTile"));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->size(), QSize(54, 54));
        // The page is grabbed once per header, inside the loop, because the area to search differs
        // for each tile.
        const QImage image = grabPage();
        // A 26x26 area starting 14 px into the 54x54 tile, where the glyph should be drawn.
        const QRect area(tile->mapTo(page.get(), QPoint(14, 14)), QSize(26, 26));
        EXPECT_TRUE(anyPixelNear(image, area, header->accentColor()));
    }
}

TEST_F(BuildingBlocks, HeaderPutsTheTrailingViewAtTheRightAndShowsPlainText)
{
    auto trailing = new QLabel(QStringLiteral("sağ"));
    // Title and subtitle carry HTML tags. The labels are plain text, so the tags show as written
    // and title() returns them unchanged.
    auto header = new ui::AdminHeader(
        {.title = "<b>Başlık</b>", .subtitle = "<i>alt</i>", .trailing = trailing});
    addToPage(header);

    EXPECT_EQ(trailing->parentWidget(), header);
    // The trailing view is reparented to the header, and its right edge is the header's last
    // pixel.
    EXPECT_EQ(trailing->geometry().right(), header->width() - 1);
    for (const char *name : {"headerTitle", "headerSubtitle"}) {
        auto label = header->findChild<QLabel *>(QLatin1String(name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(header->title(), QStringLiteral("<b>Başlık</b>"));
}

TEST_F(BuildingBlocks, HeaderPutsToolButtonsUnderTheTextsWhereTheColumnIsNarrow)
{
    // Tool buttons as wide as a screen's two actions.
    auto trailing = new QWidget;
    // A 440 px wide trailing view: on a 1280 page it sits beside the texts, on a 700 page it moves
    // beneath them.
    trailing->setFixedSize(440, 52);
    auto header = new ui::AdminHeader(
        {.title = "Blog & Yazar Yönetim Merkezi",
         .subtitle = "Blog yazarlarını tanımlayın, içerikleri ve okur etkileşimlerini yönetin.",
         .trailing = trailing});
    addToPage(header);
    auto title = header->findChild<QLabel *>(QStringLiteral("headerTitle"));
    ASSERT_NE(title, nullptr);

    const struct
    {
        int pageWidth;
        bool beside;
    } cases[] = {{1280, true}, {700, false}, {1280, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pageWidth);
        page->resize(c.pageWidth, 480);
        // Runs the event loop until the header's own placement flag matches the case, or fails
        // after kWaitMs.
        ASSERT_TRUE(test::waitFor([&] { return header->trailingBeside() == c.beside; }));
        grabPage();
        const QRect titleRect(title->mapTo(header, QPoint(0, 0)), title->size());
        // The title keeps its room and shows whole, never a column of broken words.
        EXPECT_GE(title->width(), ui::AdminHeader::kMinimumTextWidth);
        EXPECT_GE(title->height(), title->heightForWidth(title->width()));
        EXPECT_LE(header->width(), c.pageWidth);
        // Beside: flush right and starting above the title's bottom. Below: under the title and
        // aligned with its left edge.
        if (c.beside) {
            EXPECT_EQ(trailing->geometry().right(), header->width() - 1);
            EXPECT_LT(trailing->geometry().top(), titleRect.bottom());
        } else {
            EXPECT_GT(trailing->geometry().top(), titleRect.bottom());
            EXPECT_EQ(trailing->geometry().left(), titleRect.left());
        }
        // Either way, the trailing view stays within the header's height.
        EXPECT_LE(trailing->geometry().bottom(), header->height() - 1);
    }
}

TEST_F(BuildingBlocks, PanelShowsTheActionOnlyWithATitle)
{
    const QMargins insets(20, 16, 20, 16);
    auto lonelyAction = new QLabel(QStringLiteral("eylem"));
    auto lonelyChild = new QLabel(QStringLiteral("içerik"));
    auto untitled = new ui::AdminPanel(
        {.action = lonelyAction, .child = lonelyChild, .insets = insets});
    auto action = new QLabel(QStringLiteral("eylem"));
    auto child = new QLabel(QStringLiteral("içerik"));
    auto titled = new ui::AdminPanel(
        {.title = "Son Testler", .action = action, .child = child, .insets = insets});
    addToPage(untitled);
    addToPage(titled);

    // Without a title, the action is hidden and no title label is created. The child sits right at
    // the top-left inset, (20, 16).
    EXPECT_FALSE(lonelyAction->isVisible());
    EXPECT_EQ(untitled->findChild<QLabel *>(QStringLiteral("panelTitle")), nullptr);
    EXPECT_EQ(lonelyChild->geometry().topLeft(), QPoint(insets.left(), insets.top()));

    auto title = titled->findChild<QLabel *>(QStringLiteral("panelTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(action->isVisible());
    EXPECT_EQ(action->geometry().right(), titled->width() - insets.right() - 1);
    // The child starts below the taller of the title and the action, plus kTitleGap: 16 +
    // max(title height, action height) + kTitleGap.
    EXPECT_EQ(child->geometry().top(),
              insets.top() + qMax(title->height(), action->height()) + ui::AdminPanel::kTitleGap);
    // 4 px above the bottom, at mid width, the panel shows the theme surface.
    EXPECT_TRUE(colorNear(pixel(titled, {titled->width() / 2, titled->height() - 4}),
                          ui::Theme::surface()));
}

// Content made inside a panel and placed later stands where content given at construction
// stands, keeps its parent and takes the panel's free height; a panel takes its content once.
TEST_F(BuildingBlocks, PanelPlacesContentMadeInsideItLikeContentGivenAtConstruction)
{
    auto given = new QLabel(QStringLiteral("içerik"));
    auto byParams = new ui::AdminPanel({.title = "Son Testler", .child = given});
    auto later = new ui::AdminPanel({.title = "Son Testler"});
    auto inside = new QLabel(QStringLiteral("içerik"), later);
    later->setChild(inside);
    // The second setChild() is ignored, because a panel takes its content only once; child() stays
    // the first label.
    later->setChild(new QLabel(QStringLiteral("ikinci"), later));
    for (ui::AdminPanel *panel : {byParams, later})
        panel->setFixedHeight(220);
    addToPage(byParams);
    addToPage(later);

    EXPECT_EQ(later->child(), inside);
    EXPECT_EQ(inside->parentWidget(), later);
    EXPECT_TRUE(inside->isVisible());
    EXPECT_EQ(inside->geometry(), given->geometry());
    // The content is stretched to the panel's free height, taller than its own size hint asks for.
    EXPECT_GT(inside->height(), inside->sizeHint().height());
}

TEST_F(BuildingBlocks, TextStylesFollowTheTheme)
{
    auto header = new ui::AdminHeader({.title = "Başlık", .subtitle = "Alt"});
    auto card = new ui::AdminStatCard(
        {.label = "BEKLEYEN", .value = "12", .icon = "pending", .color = QColor("#F59E0B")});
    auto panel = new ui::AdminPanel({.title = "Panel", .child = new QWidget});
    auto empty = new ui::AdminEmptyState(
        {.icon = "inbox", .title = "Henüz Yorum Yok", .subtitle = "Yorumlar burada listelenir."});
    for (QWidget *block : {static_cast<QWidget *>(header), static_cast<QWidget *>(card),
                           static_cast<QWidget *>(panel), static_cast<QWidget *>(empty)})
        addToPage(block);

    struct Row
    {
        QWidget *block;
        const char *name;
        int pixelSize;
        int weight;
        QColor color;
    };
    // Sizes are in pixels and weights are QFont values. The secondary texts are white at 38 %, the
    // empty-state title white at 70 %.
    const Row rows[] = {
        {header, "headerTitle", 26, QFont::Black, Qt::white},
        {header, "headerSubtitle", 13, QFont::Normal, ui::Theme::withOpacity(Qt::white, 0.38)},
        {card, "statValue", 22, QFont::Black, Qt::white},
        {card, "statLabel", 11, QFont::Bold, ui::Theme::withOpacity(Qt::white, 0.38)},
        {panel, "panelTitle", 15, QFont::ExtraBold, Qt::white},
        {empty, "emptyTitle", 15, QFont::ExtraBold, ui::Theme::withOpacity(Qt::white, 0.70)},
        {empty, "emptySubtitle", 12, QFont::Normal, ui::Theme::withOpacity(Qt::white, 0.38)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto label = row.block->findChild<QLabel *>(QLatin1String(row.name));
        ASSERT_NE(label, nullptr);
        // Every label must be plain text and match its row in pixel size, weight and WindowText
        // colour.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->font().pixelSize(), row.pixelSize);
        EXPECT_EQ(label->font().weight(), row.weight);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), row.color);
    }
    // Letter spacing and font family are checked only on the header title.
    EXPECT_EQ(header->findChild<QLabel *>("headerTitle")->font().letterSpacing(), -0.5);
    EXPECT_EQ(header->findChild<QLabel *>("headerTitle")->font().families().value(0),
              QStringLiteral("Plus Jakarta Sans"));
}

TEST_F(BuildingBlocks, StatCardAndEmptyStateDrawTheirTiles)
{
    const QColor amber("#F59E0B");
    auto card = new ui::AdminStatCard(
        {.label = "BEKLEYEN", .value = "12", .icon = "pending", .color = amber});
    auto empty = new ui::AdminEmptyState({.icon = "inbox", .title = "Boş", .subtitle = "Yok"});
    addToPage(card);
    addToPage(empty);

    // Card: surface fill; tile: the colour at 12 % with the glyph in the colour.
    EXPECT_TRUE(
        colorNear(pixel(card, {card->width() - 10, card->height() / 2}), ui::Theme::surface()));
    auto tile = card->findChild<QWidget *>(QStringLiteral("statIconTile"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->size(), QSize(44, 44));
    // The sample point is 3 px in from the left, at mid height of the 44-high tile.
    EXPECT_TRUE(colorNear(pixel(tile, {3, 22}), surfaceWith(ui::Theme::withOpacity(amber, 0.12))));
    const QImage image = grabPage();
    // The glyph is looked for in a 20x20 square starting 12 px into the tile, in page coordinates.
    EXPECT_TRUE(
        anyPixelNear(image, QRect(tile->mapTo(page.get(), QPoint(12, 12)), QSize(20, 20)), amber));

    auto circle = empty->findChild<QWidget *>(QStringLiteral("emptyIconCircle"));
    ASSERT_NE(circle, nullptr);
    // The circle is centred horizontally: its middle equals half the empty state's width, using
    // integer halves.
    EXPECT_EQ(circle->x() + circle->width() / 2, empty->width() / 2);
    EXPECT_GE(circle->y(), ui::AdminEmptyState::kMargin);
    // The circle shows white at 4 % over the background, sampled 6 px below its top at mid width.
    const QColor faint = blend(ui::Theme::background(), ui::Theme::withOpacity(Qt::white, 0.04));
    EXPECT_TRUE(colorNear(pixel(circle, {circle->width() / 2, 6}), faint));
}

// --- MaterialIcon ------------------------------------------------------------------

TEST(MaterialIconTest, NamesMapToGlyphsOfTheBuiltInFont)
{
    EXPECT_EQ(ui::MaterialIcon::codepoint(QStringLiteral("content_copy")), 0xe14dU);
    EXPECT_EQ(ui::MaterialIcon::codepoint(QStringLiteral("dashboard_customize")), 0xe99bU);
    // An unknown name gives code point 0.
    EXPECT_EQ(ui::MaterialIcon::codepoint(QStringLiteral("no_such_icon")), 0U);
    // The ends of the table, a name's prefix and names past either end.
    EXPECT_EQ(ui::MaterialIcon::codepoint(QStringLiteral("10k")), 0xe951U);
    EXPECT_EQ(ui::MaterialIcon::codepoint(QStringLiteral("zoom_out_map")), 0xe56bU);
    for (const char *missing : {"content_cop", "content_copyy", "", "000", "zzz"})
        EXPECT_EQ(ui::MaterialIcon::codepoint(QString::fromLatin1(missing)), 0U) << missing;
    // For a name with no code point, glyph() returns an empty string.
    EXPECT_TRUE(ui::MaterialIcon::glyph(QStringLiteral("no_such_icon")).isEmpty());

    const QFontMetrics metrics(ui::MaterialIcon::font(24));
    // The helper's 24 px font contains the glyph that "check" maps to.
    EXPECT_TRUE(metrics.inFontUcs4(ui::MaterialIcon::codepoint(QStringLiteral("check"))));
    EXPECT_FALSE(ui::MaterialIcon::icon(QStringLiteral("check"), Qt::white, 20).isNull());
}

// Icons in the colours of data (a card's own colour) are not all kept: the oldest go.
TEST(MaterialIconTest, IconsInManyColoursAreNotAllKept)
{
    const auto colour = [](int i) {
        // An opaque colour derived from i. The product wraps in 32 bits, and the top byte is
        // forced to 0xff so alpha is full.
        return QColor::fromRgb(QRgb(0xff000000u | (i * 2654435761u)));
    };
    // 2000 icons are drawn in turn. The last must still be kept and the first dropped.
    constexpr int kColours = 2000;
    for (int i = 0; i < kColours; ++i)
        ui::MaterialIcon::icon(QStringLiteral("palette"), colour(i), 19);
    EXPECT_TRUE(ui::MaterialIcon::isDrawn(QStringLiteral("palette"), colour(kColours - 1), 19));
    EXPECT_FALSE(ui::MaterialIcon::isDrawn(QStringLiteral("palette"), colour(0), 19));
}

// Icons drawn ahead on a worker are kept for their first use, and are the pixels the
// screen's own thread draws: the glyph in its colour on a clear square, at its size and at
// twice its pixels.
TEST(MaterialIconTest, IconsDrawnOnAWorkerAreThoseOfTheScreensThread)
{
    struct Case
    {
        const char *name;
        QColor color;
        int size;
    };
    // Sizes and colours no other test asks for: these icons are not drawn yet.
    const Case cases[] = {{"mail_outline", QColor(0x9a, 0xa4, 0xb1), 17},
                          {"shield", QColor(40, 200, 120, 128), 13},
                          {"refresh", QColor(250, 80, 30), 23}};
    QList<ui::MaterialIcon::Request> requests;
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // Asserting first that nothing is drawn yet proves the later isDrawn() comes from
        // prepare(), not from an earlier call.
        ASSERT_FALSE(ui::MaterialIcon::isDrawn(name, c.color, c.size)) << c.name;
        requests.append({name, c.color, c.size});
    }
    ui::MaterialIcon::prepare(requests);
    // Blocks until the global thread pool's tasks end, before anything is checked.
    QThreadPool::globalInstance()->waitForDone();

    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_TRUE(ui::MaterialIcon::isDrawn(name, c.color, c.size)) << c.name;
        const QIcon icon = ui::MaterialIcon::icon(name, c.color, c.size);
        for (const qreal ratio : {1.0, 2.0}) {
            // The expected pixmap is painted on this thread at device ratio 1 and then 2. A 17 px
            // icon at ratio 2 is 34x34 device pixels.
            QPixmap expected(QSize(c.size, c.size) * ratio);
            expected.setDevicePixelRatio(ratio);
            expected.fill(Qt::transparent);
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::TextAntialiasing);
            ui::MaterialIcon::paint(&painter, QRectF(0, 0, c.size, c.size), name, c.color, c.size);
            painter.end();
            // Both images are converted to ARGB32, so equality compares pixels rather than storage
            // formats.
            const QImage want = expected.toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage got = icon.pixmap(QSize(c.size, c.size), ratio)
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(got.size(), want.size()) << c.name << " x" << ratio;
            // Exact equality: the worker's pixels must match the ones drawn on this thread bit for
            // bit.
            EXPECT_TRUE(got == want) << c.name << " x" << ratio;
            int inked = 0;
            for (int y = 0; y < want.height(); ++y) {
                for (int x = 0; x < want.width(); ++x)
                    inked += qAlpha(want.pixel(x, y)) > 0 ? 1 : 0;
            }
            // More inked pixels than one row's width rules out two blank images comparing equal.
            EXPECT_GT(inked, want.width()) << c.name << " x" << ratio << ": the glyph is drawn";
        }
    }
}
