/*
 * Loads a project's application library, resolves its C entry and runs it on a view through a
 * small C API whose service hook reaches back into the engine's plug-in registry. Plug-in
 * registrars are created on demand and kept both by name and in creation order; they are deleted
 * in reverse order with the engine. After each drawn frame the view calls frameDrawn(), which
 * hands the callbacks armed so far to a queued call. create() must succeed before run(), and run()
 * sets the view that reloadSystemFonts() works on.
 */
#include "platform/engine/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <iostream>

// Info and above are enabled by default, so the first-frame message, logged at debug level, needs
// the category turned on.
Q_LOGGING_CATEGORY(lcEngine, "veltora.engine", QtInfoMsg)

namespace veltora::engine {

std::unique_ptr<Engine> Engine::create(const EngineProject &project, QString *error)
{
    // Each failure fills the caller's error string when one is given, goes to the warning log, and
    // answers null.
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        qCWarning(lcEngine).noquote() << text;
        return std::unique_ptr<Engine>();
    };
    // Checked first, because resolvePath() uses the application's folder.
    if (!QCoreApplication::instance())
        return fail(QStringLiteral("The engine needs a running application object."));

    // Relative paths count from the program's folder, not the current directory.
    const QString path = resolvePath(project.appLibrary);
    // The library stays loaded for the rest of the process: objects that it made may
    // outlive the engine until the application object goes away.
    QLibrary library(path);
    if (!library.load()) {
        return fail(QStringLiteral("Cannot load the application library %1: %2")
                        .arg(QDir::toNativeSeparators(path), library.errorString()));
    }
    const QByteArray entryName = project.entryName.isEmpty() ? QByteArray(VELTORA_APP_DEFAULT_ENTRY)
                                                             : project.entryName;
    // resolve() only finds the address; the symbol must have the VeltoraAppEntry signature.
    auto entry = reinterpret_cast<VeltoraAppEntry>(library.resolve(entryName.constData()));
    if (!entry) {
        return fail(QStringLiteral("The application library %1 has no entry %2.")
                        .arg(QDir::toNativeSeparators(path), QString::fromLatin1(entryName)));
    }
    return std::unique_ptr<Engine>(new Engine(project, entry));
}

Engine::Engine(const EngineProject &project, VeltoraAppEntry entry)
    : m_project(project)
    , m_entry(entry)
{
    // m_argv points into m_project's byte arrays, which live as long as the engine; the trailing
    // nullptr gives the entry its argv[argc] == NULL.
    for (const QByteArray &argument : m_project.entryArguments)
        m_argv.push_back(argument.constData());
    m_argv.push_back(nullptr);
}

Engine::~Engine()
{
    // Plug-ins and their services go with the engine, last registered first.
    for (auto it = m_registrationOrder.rbegin(); it != m_registrationOrder.rend(); ++it)
        delete *it;
}

QString Engine::resolvePath(const QString &path)
{
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + path);
}

PluginRegistrar *Engine::registrarForPlugin(const QString &pluginName)
{
    // A repeated name answers the existing registrar, so each plug-in name has one registrar and
    // one place in the order.
    auto it = m_registrars.find(pluginName);
    if (it != m_registrars.end())
        return it->second;
    auto *registrar = new PluginRegistrar(pluginName);
    m_registrars.emplace(pluginName, registrar);
    m_registrationOrder.push_back(registrar);
    return registrar;
}

QObject *Engine::service(const QString &pluginName) const
{
    auto it = m_registrars.find(pluginName);
    // Null both for an unknown name and for a registrar with no service bound.
    return it == m_registrars.end() ? nullptr : it->second->service();
}

bool Engine::offerTopLevelEvent(QWidget *window, QEvent *event) const
{
    // The first plug-in, by registration, that handles the event ends the search; later ones never
    // see it.
    for (PluginRegistrar *registrar : m_registrationOrder) {
        if (registrar->offerTopLevelEvent(window, event))
            return true;
    }
    return false;
}

void Engine::reloadSystemFonts()
{
    if (m_view) {
        // The view receives the event first, then every descendant, each of which is laid out
        // again. The signal is emitted even before a view exists.
        const QList<QWidget *> children = m_view->findChildren<QWidget *>();
        QEvent viewEvent(QEvent::FontChange);
        QCoreApplication::sendEvent(m_view, &viewEvent);
        for (QWidget *widget : children) {
            QEvent event(QEvent::FontChange);
            QCoreApplication::sendEvent(widget, &event);
            widget->updateGeometry();
        }
        m_view->update();
    }
    emit systemFontsReloaded();
}

void Engine::setNextFrameCallback(std::function<void()> callback)
{
    // Empty callbacks are ignored.
    if (callback)
        m_nextFrameCallbacks.push_back(std::move(callback));
}

int Engine::monitorDpi(const QScreen *screen)
{
    // Example: a screen of 96 logical DPI at device pixel ratio 1.5 gives 144.
    if (!screen)
        return 96;
    // Qt works in logical pixels; the monitor's scale is in the device pixel ratio.
    return qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio());
}

void Engine::resyncOutputStreams()
{
    // Buffered C output is flushed first. sync_with_stdio(true) makes the C++ streams write
    // through stdio, and clear() drops error states left by earlier failed writes.
    std::fflush(stdout);
    std::fflush(stderr);
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
}

int Engine::run(QWidget *view)
{
    m_view = view;
    m_api.structSize = sizeof(VeltoraEngineApi);
    m_api.engine = this;
    m_api.view = view;
    m_api.service = &Engine::serviceThunk;
    // argc excludes the trailing null: two arguments make m_argv size 3 and argc 2.
    return m_entry(&m_api, int(m_argv.size()) - 1, m_argv.data());
}

void Engine::frameDrawn(bool onScreen)
{
    // Logged once, for the first frame that reached the screen; off-screen frames don't count.
    if (onScreen && !m_firstFrameOnScreenLogged) {
        m_firstFrameOnScreenLogged = true;
        qCDebug(lcEngine) << "first frame on screen";
    }
    if (m_nextFrameCallbacks.empty())
        return;
    // Only callbacks armed before this frame; they run after the paint has finished.
    auto callbacks = std::make_shared<std::vector<std::function<void()>>>();
    callbacks->swap(m_nextFrameCallbacks);
    // Queued with this engine as context: if the engine is deleted before the event loop gets
    // there, the callbacks never run.
    QMetaObject::invokeMethod(
        this,
        [callbacks] {
            for (const auto &callback : *callbacks)
                callback();
        },
        Qt::QueuedConnection);
}

void *Engine::serviceThunk(void *engine, const char *pluginName)
{
    // A null engine or name answers null, just like an unknown plug-in.
    if (!engine || !pluginName)
        return nullptr;
    // The C name is read as UTF-8 to match the QString keys of the registry.
    return static_cast<Engine *>(engine)->service(QString::fromUtf8(pluginName));
}

} // namespace veltora::engine
