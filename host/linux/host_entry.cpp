#include "host/linux/host_entry.h"

#include "host/linux/engine_window.h"
#include "platform/settings/app_identity.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QScreen>
#include <QStringDecoder>
#include <QThread>
#include <QThreadPool>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <memory>
#include <thread>

namespace veltora::host {

namespace {

/// Opens the application library and the libraries it needs on a worker, while the
/// toolkit connects to the display: mapping and relocating them is a good part of the
/// start. The engine's own load then finds the library open; a failure is left to it.
std::thread preloadApplication(const QString &library)
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (program.isEmpty() || QDir::isAbsolutePath(library))
        return {};
    const QByteArray path = QFile::encodeName(
        QDir::cleanPath(QFileInfo(program).absolutePath() + QLatin1Char('/') + library));
    // The handle stays open for the rest of the process, as the engine's does.
    return std::thread([path] { dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL); });
}

} // namespace

int HostEntry::run(int argc, char **argv)
{
    if (!hasDisplay()) {
        std::fputs("veltora_admin: no graphical display found ($DISPLAY and $WAYLAND_DISPLAY "
                   "are not set).\nStart it inside a desktop session, or with a virtual "
                   "display: xvfb-run -a veltora_admin\n",
                   stderr);
        return 2;
    }

    engine::EngineProject project = engine::EngineProject::fromDataFolder(QStringLiteral("data"));
    project.entryArguments = collectArguments(argc, argv);
    std::thread preload = preloadApplication(project.appLibrary);
    // The font database's first use reads the font configuration, which takes a few
    // milliseconds: read it while the toolkit connects to the display.
    std::thread fontConfiguration([] { FcInit(); });

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLatin1(settings::kCompanyName));
    QCoreApplication::setApplicationName(QString::fromLatin1(settings::kProductName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(settings::kPanelFullVersion));
    // The window decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    // The first frame needs the font database, whose first use reads the description of
    // every installed font: build it on a worker (once the configuration is read) while the
    // engine loads the application.
    std::unique_ptr<QThread> fonts(QThread::create([&fontConfiguration] {
        fontConfiguration.join();
        QFontDatabase::families();
    }));
    fonts->start();
    // The first text a screen shows starts the accessibility bridge, which connects to the
    // session bus and waits for it (where there is none, for a failed attempt to start one).
    // The connection is shared by every thread: made on a worker, it is ready by then.
    std::unique_ptr<QThread> bus(QThread::create([] { QDBusConnection::sessionBus(); }));
    bus->start();

    if (preload.joinable())
        preload.join();
    auto window = std::make_unique<EngineWindow>(project);
    const bool opened = openMainWindow(*window);
    if (opened) {
        window->setQuitWhenClosed(true);
        QApplication::exec();
    }
    window.reset();
    fonts->wait();
    bus->wait();
    // The fonts and icons warmed on the pool use the toolkit: they end before it goes.
    QThreadPool::globalInstance()->waitForDone();
    return opened ? 0 : 1;
}

bool HostEntry::openMainWindow(EngineWindow &window)
{
    window.setMinimumSize(kMinimumWindowSize);
    const QScreen *screen = window.screen();
    const QRect geometry = screen ? startGeometry(screen->availableGeometry())
                                  : QRect(kStartWindowOrigin, kStartWindowSize);
    return window.openTopLevel(QStringLiteral("Veltora - Yönetici Paneli"), geometry.topLeft(),
                               geometry.size());
}

QRect HostEntry::startGeometry(const QRect &available)
{
    const QSize size = kStartWindowSize.boundedTo(available.size()).expandedTo(kMinimumWindowSize);
    // A window larger than the screen starts at its top left corner.
    const auto origin = [](int start, int room) {
        return qBound(0, start, qMax(0, room));
    };
    const QPoint topLeft(available.left()
                             + origin(kStartWindowOrigin.x(), available.width() - size.width()),
                         available.top()
                             + origin(kStartWindowOrigin.y(), available.height() - size.height()));
    return QRect(topLeft, size);
}

QByteArrayList HostEntry::collectArguments(int argc, const char *const *argv)
{
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i] ? argv[i] : "");
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(raw);
        arguments.append(decoder.hasError() ? QByteArray() : text.toUtf8());
    }
    return arguments;
}

bool HostEntry::hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace veltora::host
