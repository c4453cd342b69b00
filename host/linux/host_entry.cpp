#include "host_entry.h"

#include "app_identity.h"
#include "engine_window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringDecoder>
#include <QThread>

#include <cstdio>
#include <memory>

namespace veltora::host {

int HostEntry::run(int argc, char **argv)
{
    if (!hasDisplay()) {
        std::fputs("veltora_admin: no graphical display found ($DISPLAY and $WAYLAND_DISPLAY "
                   "are not set).\nStart it inside a desktop session, or with a virtual "
                   "display: xvfb-run -a veltora_admin\n",
                   stderr);
        return 2;
    }

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLatin1(kCompanyName));
    QCoreApplication::setApplicationName(QString::fromLatin1(kProductName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kPanelFullVersion));
    // The window decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    // The first frame needs the font database, whose first use reads the description of
    // every installed font: build it on a worker while the engine loads the application.
    std::unique_ptr<QThread> fonts(QThread::create([] { QFontDatabase::families(); }));
    fonts->start();

    engine::EngineProject project = engine::EngineProject::fromDataFolder(QStringLiteral("data"));
    project.entryArguments = collectArguments(argc, argv);

    auto window = std::make_unique<EngineWindow>(project);
    const bool opened = openMainWindow(*window);
    if (opened) {
        window->setQuitWhenClosed(true);
        QApplication::exec();
    }
    window.reset();
    fonts->wait();
    return opened ? 0 : 1;
}

bool HostEntry::openMainWindow(EngineWindow &window)
{
    window.setMinimumSize(kMinimumWindowSize);
    return window.openTopLevel(QStringLiteral("Veltora - Yönetici Paneli"), QPoint(10, 10),
                               kStartWindowSize);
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
