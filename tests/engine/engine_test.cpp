/*
 * Tests the Engine, which loads an application library through an EngineProject, and the
 * ViewController, which hosts that library's view. The library used is the one named by
 * STANDIN_APP. Engine::create yields nullptr on failure and can fill an error text, and
 * ViewController::create yields nullptr for a null engine or a refused entry. Tests cover painting
 * and next-frame callbacks for hidden and shown views, path resolution, argument passing, plug-in
 * services and their lifetime, top-level event delegates, font reloads and teardown.
 */
#include "platform/engine/engine.h"
#include "platform/engine/view_controller.h"
#include "tests/stubs/wait_for.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace veltora::engine;

namespace {

// The project names only the library and the entry arguments; entryName keeps its default.
EngineProject standInProject(const QByteArrayList &arguments = {})
{
    EngineProject project;
    project.appLibrary = QStringLiteral(STANDIN_APP);
    project.entryArguments = arguments;
    return project;
}

// "<no label>" tells a missing label apart from a label with empty text.
QString labelText(const ViewController &controller, const char *name)
{
    auto *label = controller.view()->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label>");
}

/// Counts the paint events of a view and of the widgets inside it.
class PaintCounter : public QObject
{
public:
    // An application-wide filter sees the paint events of every widget. The destructor removes it,
    // so it must not outlive the view it watches.
    explicit PaintCounter(QWidget *view)
        : m_view(view)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    int viewPaints = 0;
    int applicationPaints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The view's own paints are counted apart from those of its descendants. isWidgetType is
        // checked before the static_cast to QWidget.
        if (event->type() == QEvent::Paint && watched == m_view)
            ++viewPaints;
        else if (event->type() == QEvent::Paint && watched->isWidgetType()
                 && m_view->isAncestorOf(static_cast<QWidget *>(watched)))
            ++applicationPaints;
        // Events are never consumed; the filter only counts.
        return false;
    }

private:
    QWidget *m_view;
};

} // namespace

TEST(EngineTest, HiddenViewsFrameDrawsNoneOfTheApplicationsWidgets)
{
    // The test runs once with a bare view and once with an opaque page covering it.
    for (const QByteArrayList &arguments : {QByteArrayList{}, QByteArrayList{"--opaque"}}) {
        SCOPED_TRACE(arguments.join(' ').constData());
        auto controller = ViewController::create(320, 200,
                                                 Engine::create(standInProject(arguments)));
        ASSERT_NE(controller, nullptr);
        PaintCounter paints(controller->view());
        int calls = 0;
        // While the view is hidden, the first frame paints the view once and none of the
        // application's widgets.
        controller->engine()->setNextFrameCallback([&calls] { ++calls; });
        ASSERT_TRUE(QTest::qWaitFor([&calls] { return calls == 1; }, veltora::test::kWaitMs));
        EXPECT_EQ(paints.viewPaints, 1);
        EXPECT_EQ(paints.applicationPaints, 0) << "drawn before the window is shown";

        // On screen the application's widgets are drawn.
        controller->view()->show();
        EXPECT_TRUE(QTest::qWaitFor([&paints] { return paints.applicationPaints > 0; },
                                    veltora::test::kWaitMs));
    }
}

TEST(EngineTest, ProjectOfDataFolderNamesItsFiles)
{
    const EngineProject project = EngineProject::fromDataFolder(QStringLiteral("data"));
    // fromDataFolder puts the library and the ICU data file under the given folder and leaves the
    // entry name and arguments empty.
    EXPECT_EQ(project.appLibrary, QStringLiteral("data/app.so"));
    EXPECT_EQ(project.icuDataFile, QStringLiteral("data/icudtl.dat"));
    EXPECT_TRUE(project.entryName.isEmpty());
    EXPECT_TRUE(project.entryArguments.isEmpty());
}

TEST(EngineTest, CreationFailsWithAReadableReason)
{
    struct Case
    {
        const char *name;
        EngineProject project;
        QString expectedInError;
    };
    // One project points at a library that does not exist, and the other asks for an entry the
    // library does not export. Each error text must name the path or the entry.
    EngineProject missing;
    missing.appLibrary = QStringLiteral("/nonexistent/data/app.so");
    EngineProject noEntry = standInProject();
    noEntry.entryName = "no_such_entry";
    const Case cases[] = {
        {"missing library", missing, QStringLiteral("/nonexistent/data/app.so")},
        {"entry not exported", noEntry, QStringLiteral("no_such_entry")},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_EQ(Engine::create(c.project, &error), nullptr) << c.name;
        EXPECT_TRUE(error.contains(c.expectedInError)) << c.name << ": " << error.toStdString();
    }
}

TEST(EngineTest, RelativePathsResolveAgainstTheProgramFolder)
{
    // A relative path is joined to the program folder, and an absolute path is normalised, so
    // "/opt/x/.." becomes "/opt".
    EXPECT_EQ(Engine::resolvePath(QStringLiteral("data/app.so")),
              QCoreApplication::applicationDirPath() + QStringLiteral("/data/app.so"));
    EXPECT_EQ(Engine::resolvePath(QStringLiteral("/opt/x/../data/app.so")),
              QStringLiteral("/opt/data/app.so"));
}

TEST(EngineTest, EntryReceivesArgumentsInOrderAsUtf8)
{
    struct Case
    {
        const char *name;
        QByteArrayList arguments;
        QString shown;
    };
    // The application's label joins the arguments with newlines, in order, so non-ASCII text
    // survives as UTF-8.
    const Case cases[] = {
        {"none", {}, QString()},
        {"two, non-ASCII",
         {QStringLiteral("--şehir=İzmir").toUtf8(), "ikinci"},
         QStringLiteral("--şehir=İzmir\nikinci")},
    };
    for (const Case &c : cases) {
        auto controller = ViewController::create(640, 480,
                                                 Engine::create(standInProject(c.arguments)));
        ASSERT_NE(controller, nullptr) << c.name;
        EXPECT_EQ(labelText(*controller, "arguments"), c.shown) << c.name;
    }
}

TEST(EngineTest, RefusedEntryGivesNoViewController)
{
    // An entry that refuses its arguments gives no controller, and neither does a null engine.
    EXPECT_EQ(ViewController::create(640, 480, Engine::create(standInProject({"--refuse"}))),
              nullptr);
    EXPECT_EQ(ViewController::create(640, 480, nullptr), nullptr);
}

TEST(EngineTest, ViewHasTheRequestedSize)
{
    auto controller = ViewController::create(1280, 720, Engine::create(standInProject()));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->view()->size(), QSize(1280, 720));
}

TEST(EngineTest, NextFrameCallbackRunsOnceAfterTheNextFrame)
{
    struct Case
    {
        const char *name;
        QByteArrayList arguments;
        bool shown;
    };
    const Case cases[] = {
        {"hidden view", {}, false},
        {"hidden view under an opaque page", {"--opaque"}, false},
        {"shown view", {}, true},
        {"shown view under an opaque page", {"--opaque"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = ViewController::create(320, 200,
                                                 Engine::create(standInProject(c.arguments)));
        ASSERT_NE(controller, nullptr);
        if (c.shown)
            controller->view()->show();
        // Let the first frame be drawn before anybody waits for it.
        QTest::qWait(50);

        int calls = 0;
        controller->engine()->setNextFrameCallback([&calls] { ++calls; });
        // With no frame pending, the callback stays uncalled.
        QTest::qWait(50);
        EXPECT_EQ(calls, 0) << "no frame was pending";

        // A forced redraw runs the callback once. The second redraw does not run it again, because
        // it is dropped after one call.
        controller->forceRedraw();
        EXPECT_TRUE(QTest::qWaitFor([&calls] { return calls == 1; }, veltora::test::kWaitMs));
        controller->forceRedraw();
        QTest::qWait(50);
        EXPECT_EQ(calls, 1) << "the callback is not kept for later frames";
    }
}

TEST(EngineTest, ServicesAreBoundUnderPluginNames)
{
    auto engine = Engine::create(standInProject());
    ASSERT_NE(engine, nullptr);
    // Asking again with the same plug-in name returns the same registrar.
    PluginRegistrar *registrar = engine->registrarForPlugin(QStringLiteral("Probe"));
    EXPECT_EQ(engine->registrarForPlugin(QStringLiteral("Probe")), registrar);

    // The QPointer shows whether the engine deletes the service: after controller.reset() it must
    // be null.
    QPointer<QObject> service = new QObject;
    service->setObjectName(QStringLiteral("probe service"));
    registrar->bindService(service);
    EXPECT_EQ(engine->service(QStringLiteral("Probe")), service.data());
    EXPECT_EQ(engine->service(QStringLiteral("Other")), nullptr);

    // The application reaches the service through the engine's entry.
    auto controller = ViewController::create(320, 200, std::move(engine));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(labelText(*controller, "service"), QStringLiteral("probe service"));

    controller.reset();
    EXPECT_TRUE(service.isNull()) << "plug-in services live as long as the engine";
}

TEST(EngineTest, TopLevelEventsAreOfferedToPluginsFirst)
{
    auto controller = ViewController::create(320, 200, Engine::create(standInProject()));
    ASSERT_NE(controller, nullptr);
    QWidget window;
    QList<QEvent::Type> seen;
    controller->engine()
        ->registrarForPlugin(QStringLiteral("Watcher"))
        ->addTopLevelEventDelegate([&seen](QWidget *, QEvent *event) {
            seen.append(event->type());
            return event->type() == QEvent::WindowActivate;
        });

    QEvent activate(QEvent::WindowActivate);
    QEvent resize(QEvent::Resize);
    EXPECT_TRUE(controller->handleTopLevelEvent(&window, &activate));
    EXPECT_FALSE(controller->handleTopLevelEvent(&window, &resize));
    EXPECT_EQ(seen, (QList<QEvent::Type>{QEvent::WindowActivate, QEvent::Resize}));
}

TEST(EngineTest, FontReloadReachesEveryWidgetOfTheView)
{
    auto controller = ViewController::create(320, 200, Engine::create(standInProject()));
    ASSERT_NE(controller, nullptr);
    auto *label = controller->view()->findChild<QLabel *>(QStringLiteral("arguments"));
    ASSERT_NE(label, nullptr);

    // A filter on one label counts its FontChange events; one reload must deliver exactly one and
    // emit systemFontsReloaded once.
    struct FontChangeCounter : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::FontChange)
                ++count;
            return false;
        }
    } counter;
    label->installEventFilter(&counter);
    int reloaded = 0;
    QObject::connect(controller->engine(), &Engine::systemFontsReloaded, controller->engine(),
                     [&reloaded] { ++reloaded; });

    controller->engine()->reloadSystemFonts();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(reloaded, 1);
}

TEST(EngineTest, DestroyingTheControllerRemovesTheApplicationsWidgets)
{
    auto controller = ViewController::create(320, 200, Engine::create(standInProject()));
    ASSERT_NE(controller, nullptr);
    // QPointers track the view and one of the application's labels; both must be null once the
    // controller is destroyed.
    QPointer<QWidget> view = controller->view();
    QPointer<QLabel> label = view->findChild<QLabel *>(QStringLiteral("arguments"));
    ASSERT_FALSE(label.isNull());
    controller.reset();
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(label.isNull());
}
