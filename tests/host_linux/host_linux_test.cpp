#include "host/linux/engine_window.h"
#include "host/linux/host_entry.h"
#include "tests/stubs/wait_for.h"

#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace veltora;
using namespace veltora::host;

namespace {

engine::EngineProject standInProject(const QByteArrayList &arguments = {})
{
    engine::EngineProject project;
    project.appLibrary = QStringLiteral(STANDIN_APP);
    project.entryArguments = arguments;
    return project;
}

// The title carries non-ASCII letters, so comparing windowTitle also checks the text survives the
// round trip.
const QString kTitle = QStringLiteral("Veltora - Yönetici Paneli");

} // namespace

TEST(HostEntryTest, ArgumentsAfterTheProgramNameBecomeUtf8Texts)
{
    struct Case
    {
        const char *name;
        std::vector<const char *> argv;
        QByteArrayList expected;
    };
    // The non-ASCII argument is passed as its UTF-8 bytes, as argv would carry it.
    const QByteArray turkish = QStringLiteral("Çalışma").toUtf8();
    // argv[0] is dropped in every case. Invalid UTF-8 is kept as empty text rather than removed,
    // so y stays third.
    const Case cases[] = {
        {"none", {"veltora_admin"}, {}},
        {"two in order", {"veltora_admin", "--a", turkish.constData()}, {"--a", turkish}},
        {"invalid UTF-8 keeps its place as empty text",
         {"veltora_admin", "x", "\xff\xfe", "y"},
         {"x", "", "y"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HostEntry::collectArguments(int(c.argv.size()), c.argv.data()), c.expected)
            << c.name;
    }
}

TEST(EngineWindowTest, OpensHiddenAndShowsAfterTheFirstFrame)
{
    EngineWindow window(standInProject({"eins"}));
    ASSERT_TRUE(window.openTopLevel(kTitle, QPoint(10, 10), QSize(1280, 720)));
    EXPECT_FALSE(window.isVisible()) << "the window waits for the engine's first frame";
    EXPECT_EQ(window.windowTitle(), kTitle);
    EXPECT_EQ(window.size(), QSize(1280, 720));
    EXPECT_EQ(window.pos(), QPoint(10, 10));
    ASSERT_NE(window.viewController(), nullptr);

    // The window becomes visible only after the engine's first frame, so the test polls for up to
    // 3000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isVisible(); }, 3000));
    QWidget *view = window.viewController()->view();
    EXPECT_EQ(view->parentWidget(), &window);
    // The engine view is a direct child that covers the window's whole rect.
    EXPECT_EQ(view->geometry(), window.rect());
    auto *arguments = view->findChild<QLabel *>(QStringLiteral("arguments"));
    ASSERT_NE(arguments, nullptr);
    EXPECT_EQ(arguments->text(), QStringLiteral("eins"));

    // The content keeps filling the window.
    window.resize(900, 600);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 900, 600));
}

// The window's first place and size fit the free part of the screen it opens on, down to
// the 1024x640 the screens are laid out for.
TEST(HostEntryTest, StartGeometryFitsTheScreen)
{
    struct Case
    {
        const char *name;
        QRect available;
        QRect expected;
    };
    // Each axis is fitted on its own. It takes the start length (1280 or 720) if the area is that
    // large, else the whole area, but never less than 1024 or 640. The 10-pixel gap shrinks to
    // whatever room is left. For example, 1284 wide leaves 4 pixels, so x is 4 while y keeps 10.
    // On the second screen, the width uses all 1024 with no gap, while the height gets 720 plus
    // the full gap.
    const Case cases[] = {
        {"a large screen: the start size at the start origin", QRect(0, 0, 1920, 1080),
         QRect(10, 10, 1280, 720)},
        {"a panel at the top and left moves the origin", QRect(48, 32, 1872, 1048),
         QRect(58, 42, 1280, 720)},
        {"just the start size: no room for the origin's gap", QRect(0, 0, 1280, 720),
         QRect(0, 0, 1280, 720)},
        {"a little room: as much of the gap as fits", QRect(0, 0, 1284, 800),
         QRect(4, 10, 1280, 720)},
        {"a smaller screen: its whole free part", QRect(0, 27, 1100, 673), QRect(0, 27, 1100, 673)},
        {"the minimum screen", QRect(0, 0, 1024, 640), QRect(0, 0, 1024, 640)},
        {"under the minimum: the minimum at the corner", QRect(0, 24, 800, 576),
         QRect(0, 24, 1024, 640)},
        {"a second screen to the right", QRect(1920, 0, 1024, 768), QRect(1920, 10, 1024, 720)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HostEntry::startGeometry(c.available), c.expected) << c.name;
}

// The panel's window opens at the start geometry of its screen and is never made smaller
// than the 1024x640 its screens are laid out for; its content keeps filling it.
TEST(HostEntryTest, MainWindowKeepsTheMinimumSizeOfTheScreens)
{
    EngineWindow window(standInProject());
    // openMainWindow picks its geometry from the screen the window lands on, so the expectation is
    // recomputed from that screen, not hard-coded.
    ASSERT_TRUE(HostEntry::openMainWindow(window));
    EXPECT_EQ(window.windowTitle(), kTitle);
    ASSERT_NE(window.screen(), nullptr);
    const QRect start = HostEntry::startGeometry(window.screen()->availableGeometry());
    EXPECT_EQ(window.size(), start.size());
    EXPECT_EQ(window.pos(), start.topLeft());
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isVisible(); }, 3000));
    // Each size is below the minimum on one or both axes. The window must stay at least 1024x640
    // and the view must still fill it.
    const QSize tried[] = {QSize(900, 600), QSize(640, 480), QSize(1100, 600)};
    for (const QSize &size : tried) {
        window.resize(size);
        EXPECT_GE(window.width(), 1024) << size.width() << "x" << size.height();
        EXPECT_GE(window.height(), 640) << size.width() << "x" << size.height();
        EXPECT_EQ(window.viewController()->view()->geometry(), window.rect());
    }
}

TEST(EngineWindowTest, RefusedEngineFailsTheWindow)
{
    EngineWindow window(standInProject({"--refuse"}));
    EXPECT_FALSE(window.openTopLevel(kTitle, QPoint(10, 10), QSize(1280, 720)));
    EXPECT_EQ(window.viewController(), nullptr);
    QTest::qWait(50);
    EXPECT_FALSE(window.isVisible());
}

TEST(EngineWindowTest, OpeningAgainReplacesTheEngine)
{
    EngineWindow window(standInProject());
    ASSERT_TRUE(window.openTopLevel(kTitle, QPoint(10, 10), QSize(640, 480)));
    QPointer<QWidget> firstView = window.viewController()->view();
    // A second open deletes the first view, which the QPointer shows by turning null.
    ASSERT_TRUE(window.openTopLevel(kTitle, QPoint(10, 10), QSize(640, 480)));
    EXPECT_TRUE(firstView.isNull());
    ASSERT_NE(window.viewController(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isVisible(); }, 3000));
}

TEST(EngineWindowTest, ClosingShutsTheEngineDownAndEndsTheLoop)
{
    EngineWindow window(standInProject());
    ASSERT_TRUE(window.openTopLevel(kTitle, QPoint(10, 10), QSize(640, 480)));
    window.setQuitWhenClosed(true);
    QPointer<QWidget> view = window.viewController()->view();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isVisible(); }, 3000));

    // The close is queued so exec has started its loop first. With quit-when-closed set, the loop
    // returns 0, and both the controller and its view are gone afterwards.
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(window.viewController(), nullptr);
    EXPECT_TRUE(view.isNull());
}

TEST(HostProgramTest, WithoutADisplayItSaysSoPlainly)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With all three variables removed no platform can be found. The program must exit normally
    // with code 2 and its own message, and must not print Qt's qt.qpa platform errors.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(HOST_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(veltora::test::kWaitMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 2);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("no graphical display"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("qt.qpa"))) << err.toStdString();
}
