// Menus, drop-down lists and dialogs are windows of their own. Where nothing composites
// (X without a compositing manager), a window that asks for a see-through background is
// shown as a black box; these tests read what the screen shows where each one opens.

#include "app/ui/admin_dropdown.h"
#include "app/ui/theme.h"
#include "app/ui/tinted_menu.h"
#include "tests/stubs/wait_for.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veltora::ui {
namespace {

using test::waitFor;

/// The share of the screen's pixels inside `window` (without its outer two pixels, where a
/// rounded corner may leave what is beneath) that are black.
double blackShare(QWidget *window)
{
    // The window is on the screen once the display has drawn it: two grabs alike.
    QImage shown;
    waitFor([&] {
        QCoreApplication::processEvents();
        const QRect area = window->frameGeometry().adjusted(2, 2, -2, -2);
        QImage now = window->screen()
                         ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                         .toImage();
        const bool settled = !shown.isNull() && now == shown;
        shown = now;
        return settled;
    });
    qsizetype black = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            black += (shown.pixel(x, y) & 0xFFFFFF) == 0;
    }
    return shown.isNull() ? 1.0 : double(black) / double(shown.width() * shown.height());
}

class PopupPixelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        Theme::apply(*qApp);
        // A window smaller than the screen, as a panel often is.
        window = std::make_unique<QWidget>();
        window->setGeometry(120, 100, 720, 480);
        column = new QVBoxLayout(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<QWidget> window;
    QVBoxLayout *column = nullptr;
};

TEST_F(PopupPixelsTest, MenusListsAndDialogsAreDrawnWhereNothingComposites)
{
    auto dropdown = new AdminDropdown({.label = QStringLiteral("Ders"),
                                       .value = QStringLiteral("a"),
                                       .items = {{QStringLiteral("a"), QStringLiteral("Tarih")},
                                                 {QStringLiteral("b"), QStringLiteral("Coğrafya")},
                                                 {QStringLiteral("c"), QStringLiteral("Matematik")}}},
                                      window.get());
    column->addWidget(dropdown);
    column->addStretch(1);
    ASSERT_TRUE(waitFor([&] { return dropdown->isVisible(); }));

    // A drop-down's list.
    QComboBox *combo = dropdown->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    QWidget *list = combo->view()->window();
    ASSERT_TRUE(waitFor([&] { return list->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    EXPECT_LT(blackShare(list), 0.05);
    combo->hidePopup();

    // A menu in the account menu's rounded look.
    TintedMenu menu;
    menu.setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2;"
                                      " border-radius: 12px; padding: 6px; }")
                           .arg(Theme::css(Theme::surface()), Theme::css(Theme::hairline())));
    menu.addAction(QStringLiteral("Profil Ayarları"));
    menu.addTintedAction(QStringLiteral("Güvenli Çıkış"), Theme::red());
    menu.popup(window->mapToGlobal(QPoint(500, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_LT(blackShare(&menu), 0.05);
    menu.hide();

    // A file dialog, as the question template is saved with.
    QFileDialog dialog(window.get(), QStringLiteral("Veltora Soru Şablonunu Kaydedin"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(560, 380);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_LT(blackShare(&dialog), 0.05);
}

} // namespace
} // namespace veltora::ui

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
