#include "app_main.h"

#include "startup_error_view.h"

#include "dark_theme.h"
#include "web_font_loader.h"

#include "admin_auth_service.h"
#include "default_app.h"
#include "initialization_error.h"
#include "project_options.h"
#include "settings.h"

#include <QApplication>
#include <QDebug>
#include <QLocale>
#include <QVBoxLayout>

namespace veltora::app {

QWidget *AppMain::run(QWidget *view, const RootViews &views)
{
    // The toolkit: dark theme, the heading font fetched in the background, and English
    // for its own texts (pickers, standard tooltips); the panel's texts are Turkish.
    Settings::ensureIdentity();
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        DarkTheme::apply(*application);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto *fonts = new WebFontLoader(view);
    fonts->start();

    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QWidget *root = nullptr;
    try {
        // The default app's backends live as long as the view.
        auto *app = core::DefaultApp::initialize(core::ProjectOptions::fromSettings(), view);
        services::AdminAuthService::setAccountAdmin(app->accountAdmin());
        // Made inside the view, so that its finished screens are not styled again.
        root = new MyApp(views, {}, view);
    } catch (const core::InitializationError &e) {
        qCritical().noquote() << "❌ Bulut projesi başlatılamadı:" << e.message();
        root = new StartupErrorView(e.message());
    }
    layout->addWidget(root);
    return root;
}

} // namespace veltora::app
