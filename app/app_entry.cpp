// The entry of the application library, called by the engine on its view.

#include "app/app_main.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/signin/login_screen.h"
#include "app/signin/password_setup_dialog.h"
#include "app/signin/update_dialog.h"

#include "app/content/content_modules.h"
#include "app/members/member_modules.h"
#include "app/questions/question_modules.h"
#include "app/staff/staff_modules.h"
#include "platform/cloud/cloud_plugin_loader.h"
#include "platform/engine/engine_api.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

/// The dashboard's two start checks that belong to the sign-in features: the update check
/// and the forced password change.
void installDashboardChecks()
{
    using veltora::dashboard::AdminDashboard;
    AdminDashboard::setVersionCheck([](AdminDashboard *dashboard) {
        const veltora::ui::AdminPalette palette = dashboard->adminPalette();
        veltora::signin::UpdateDialog::Colors colors;
        colors.background = palette.surface;
        colors.box = palette.cardBackground;
        colors.text = palette.textPrimary;
        colors.textSecondary = palette.textSecondary;
        colors.textTertiary = palette.textTertiary;
        veltora::signin::UpdateDialog::checkVersionOnDashboard(dashboard, colors);
    });
    AdminDashboard::setMustChangePasswordCheck([](AdminDashboard *dashboard) {
        const QPointer<AdminDashboard> shown(dashboard);
        veltora::signin::PasswordSetupDialog::checkMustChangePassword(dashboard, [shown] {
            if (shown)
                shown->logout();
        });
    });
}

} // namespace

extern "C" Q_DECL_EXPORT int veltora_app_main(const VeltoraEngineApi *api, int argc,
                                              const char *const *argv)
{
    Q_UNUSED(argc)
    Q_UNUSED(argv) // the application defines no options
    if (!api || api->structSize < sizeof(VeltoraEngineApi) || !api->view
        || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return 1;
    // The cloud backends must be known before the default app starts; their plug-in is
    // loaded only when the settings name a cloud project.
    veltora::cloud::CloudPluginLoader::registerBackends();
    // Each module folder registers its screens under their titles.
    veltora::questions::QuestionModules::registerScreens();
    veltora::content::ContentModules::registerScreens();
    veltora::members::MemberModules::registerScreens();
    veltora::staff::StaffModules::registerScreens();
    installDashboardChecks();
    veltora::app::RootViews views;
    views.loginScreen = [](QWidget *parent) {
        return new veltora::signin::LoginScreen({}, parent);
    };
    veltora::app::AppMain::run(static_cast<QWidget *>(api->view), views);
    return 0;
}
