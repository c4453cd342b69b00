#include "app/app_main.h"

#include "app/progress_view.h"
#include "app/startup_error_view.h"

#include "app/signin/login_screen.h"
#include "app/ui/theme.h"
#include "app/ui/web_font_loader.h"

#include "app/services/admin_auth_service.h"
#include "platform/core/default_app.h"
#include "platform/core/initialization_error.h"
#include "platform/core/project_options.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/settings/settings.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocale>
#include <QSemaphore>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace veltora::app {

namespace {

/// How long the start waits for the store's check before it shows the progress view: a
/// check this short is not worth a frame of its own.
constexpr int kQuietCheckMs = 100;

/// The root view, or the view that says why the default app could not start.
QWidget *makeRoot(QWidget *view, const RootViews &views)
{
    const core::ProjectOptions options = core::ProjectOptions::fromSettings();
    try {
        // The default app's backends live as long as the view.
        auto *app = core::DefaultApp::initialize(options, view);
        services::AdminAuthService::setAccountAdmin(app->accountAdmin());
        // Made inside the view, so that its finished screens are not styled again.
        return new MyApp(views, {}, view);
    } catch (const core::InitializationError &e) {
        // Without a cloud project the panel runs on the embedded store.
        qCritical().noquote() << (options.isEmpty() ? "❌ Yerleşik veritabanı başlatılamadı:"
                                                    : "❌ Bulut projesi başlatılamadı:")
                              << e.message();
        return new StartupErrorView(e.message());
    }
}

} // namespace

QWidget *AppMain::run(QWidget *view, const RootViews &views)
{
    // The fonts' first work and the sign-in screen's icons are done beside the store's check
    // and the theme.
    ui::Theme::prepareFonts();
    signin::LoginScreen::prepareIcons();
    settings::Settings::ensureIdentity();

    // An existing embedded store is opened ahead on a worker, started first so that it
    // runs while the toolkit is set up: a small file is checked whole there, a file of an
    // older layout checked and brought up to date (a large one's check goes on beside the
    // running panel). A start that ends within a moment leads straight to the root view; a
    // longer one turns the progress view until the root view follows.
    std::shared_ptr<QSemaphore> checked;
    QFuture<void> check;
    const QString store = firestore::EmbeddedBackend::defaultPath();
    if (core::ProjectOptions::fromSettings().isEmpty() && QFileInfo::exists(store)) {
        checked = std::make_shared<QSemaphore>();
        check = QtConcurrent::run([store, checked] {
            try {
                firestore::EmbeddedBackend::prepare(store);
            } catch (const std::exception &) {
                // Opening the store again says why, in the error view.
            }
            checked->release();
        });
    }

    // The toolkit: dark theme, the heading font fetched in the background, and English
    // for its own texts (pickers, standard tooltips); the panel's texts are Turkish.
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        ui::Theme::apply(*application);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto *fonts = new ui::WebFontLoader(view);
    fonts->start();

    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    if (checked && !checked->tryAcquire(1, kQuietCheckMs)) {
        auto *progress = new ProgressView;
        layout->addWidget(progress);
        auto *watcher = new QFutureWatcher<void>(progress);
        QObject::connect(watcher, &QFutureWatcher<void>::finished, progress,
                         [view, views, layout, progress] {
                             QWidget *root = makeRoot(view, views);
                             layout->replaceWidget(progress, root);
                             progress->hide();
                             progress->deleteLater();
                         });
        watcher->setFuture(check);
        return progress;
    }
    QWidget *root = makeRoot(view, views);
    layout->addWidget(root);
    return root;
}

} // namespace veltora::app
