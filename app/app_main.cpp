#include "app_main.h"

#include "startup_error_view.h"

#include "default_app.h"
#include "initialization_error.h"
#include "project_options.h"
#include "settings.h"

#include <QDebug>
#include <QLocale>
#include <QVBoxLayout>

namespace veltora::app {

QWidget *AppMain::run(QWidget *view, const RootViews &views)
{
    // The toolkit's own texts (pickers, standard tooltips) are English; the panel's
    // texts are Turkish.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Settings::ensureIdentity();

    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QWidget *root = nullptr;
    try {
        // The default app's backends live as long as the view.
        core::DefaultApp::initialize(core::ProjectOptions::fromSettings(), view);
        root = new MyApp(views);
    } catch (const core::InitializationError &e) {
        qCritical().noquote() << "❌ Bulut projesi başlatılamadı:" << e.message();
        root = new StartupErrorView(e.message());
    }
    layout->addWidget(root);
    return root;
}

} // namespace veltora::app
