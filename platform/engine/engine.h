#pragma once

#include "platform/engine/engine_api.h"
#include "platform/engine/engine_project.h"
#include "platform/engine/plugin_registrar.h"

#include <QLibrary>
#include <QLoggingCategory>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QScreen;
class QWidget;

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

namespace veltora::engine {

/// The UI engine: loads the application library of a project, runs its entry on a
/// view, keeps the plug-in registry and tells about drawn frames. Lives on the UI
/// thread; needs a QApplication.
class Engine : public QObject
{
    Q_OBJECT
public:
    /// Loads the project's application library and finds its entry. Answers null and
    /// fills `error` (when given) if the library or the entry cannot be found.
    static std::unique_ptr<Engine> create(const EngineProject &project, QString *error = nullptr);
    ~Engine() override;

    const EngineProject &project() const { return m_project; }
    /// `path` made absolute against the program's folder.
    static QString resolvePath(const QString &path);

    /// The registrar of a plug-in, created on first request.
    PluginRegistrar *registrarForPlugin(const QString &pluginName);
    /// The service bound under a plug-in name, or null.
    QObject *service(const QString &pluginName) const;
    /// Offers an event of the top-level window to the plug-ins, in registration order.
    bool offerTopLevelEvent(QWidget *window, QEvent *event) const;

    /// Lets the view re-read the system's fonts: every widget of the view is told of
    /// a font change and laid out again.
    void reloadSystemFonts();
    /// `callback` runs once, on the UI thread, after the next frame has been drawn.
    void setNextFrameCallback(std::function<void()> callback);

    /// Dots per inch of a screen, 96 meaning 100 %; 96 without a screen.
    static int monitorDpi(const QScreen *screen);
    /// Makes the C++ streams follow re-opened standard streams.
    static void resyncOutputStreams();

    /// Runs the application's entry on `view` (called once by the view controller).
    /// Answers the entry's result.
    int run(QWidget *view);
    QWidget *view() const { return m_view; }
    /// Called by the view after each painted frame.
    void frameDrawn(bool onScreen);

signals:
    void systemFontsReloaded();

private:
    Engine(const EngineProject &project, VeltoraAppEntry entry);
    static void *serviceThunk(void *engine, const char *pluginName);

    EngineProject m_project;
    VeltoraAppEntry m_entry = nullptr;
    VeltoraEngineApi m_api{};
    std::vector<const char *> m_argv;
    QWidget *m_view = nullptr;
    std::map<QString, PluginRegistrar *> m_registrars;
    std::vector<PluginRegistrar *> m_registrationOrder;
    std::vector<std::function<void()>> m_nextFrameCallbacks;
    bool m_firstFrameOnScreenLogged = false;
};

} // namespace veltora::engine
