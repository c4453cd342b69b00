// Shows the sign-in screen on a throw-away embedded store in a temporary folder.
//
//   sign_in_preview [--width 1280] [--height 720] [--screenshot file.png]

#include "app/signin/login_screen.h"
#include "app/ui/theme.h"
#include "app/ui/web_font_loader.h"

#include "platform/core/default_app.h"
#include "platform/core/project_options.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace veltora;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sign_in_preview"));
    // The theme is applied before any widget is created.
    ui::Theme::apply(app);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Window width."),
                                   QStringLiteral("pixels"), QStringLiteral("1280"));
    const QCommandLineOption height(QStringLiteral("height"), QStringLiteral("Window height."),
                                    QStringLiteral("pixels"), QStringLiteral("720"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write a picture of the screen and exit."),
                                        QStringLiteral("file"));
    parser.addOptions({width, height, screenshot});
    // QCommandLineParser::process exits by itself on --help or on an unknown option.
    parser.process(app);

    // Nothing of the preview outlives it: store, settings and preferences are temporary.
    QTemporaryDir dir;
    // Without a temporary folder the preview would write into real data, so it stops with 1.
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // These variables are set before DefaultApp::initialize, so the app setup already sees the
    // temporary paths.
    qputenv("VELTORA_DATA_DIR", dir.path().toUtf8());
    qputenv("VELTORA_SETTINGS_FILE", dir.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("VELTORA_STORE_PATH", dir.filePath(QStringLiteral("store.db")).toUtf8());
    core::DefaultApp::initialize(core::ProjectOptions(), &app);

    ui::WebFontLoader fonts;
    fonts.start();

    auto *screen = new signin::LoginScreen;
    screen->setWindowTitle(QStringLiteral("Veltora - Yönetici Paneli"));
    // A width or height that is not a number becomes 0 through toInt.
    screen->resize(parser.value(width).toInt(), parser.value(height).toInt());
    screen->show();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // The screen is the context object, so the timer is dropped if the screen is destroyed
        // first.
        QTimer::singleShot(1500, screen, [screen, file] {
            const bool saved = screen->grab().save(file);
            std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write",
                         qPrintable(file));
            QApplication::exit(saved ? 0 : 1);
        });
    }
    const int status = app.exec();
    // The screen has no parent, so it is deleted by hand after the event loop returns. The
    // temporary folder is removed later, when `dir` goes out of scope.
    delete screen;
    return status;
}
