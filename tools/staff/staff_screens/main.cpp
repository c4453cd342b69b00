// Draws the staff screens inside the dashboard on a temporary embedded store with a few
// sample accounts and sign-in records, and writes pictures of them.
//   staff_screens FOLDER [WIDTH HEIGHT]   writes staff_*.png into FOLDER (1280 x 720 when no
//                                         size is given)

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/staff/accounts/admin_management_view.h"
#include "app/staff/accounts/audit_log_dialog.h"
#include "app/staff/accounts/credentials_dialog.h"
#include "app/staff/accounts/invitation_dialog.h"
#include "app/staff/accounts/permission_catalogue.h"
#include "app/staff/accounts/permission_editor_dialog.h"
#include "app/staff/staff_modules.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"

#include "platform/firestore/firestore.h"
#include "tools/screenshot_kit/screenshot_kit.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

using namespace veltora;
using firestore::FieldValue;
using firestore::Map;
using firestore::Timestamp;

namespace {

// Waits 400 ms so pending paints finish, grabs the whole window to folder/name, and reports the
// result on stdout or stderr. Returns whether the file was written.
bool save(QWidget *window, const QString &folder, const QString &name)
{
    QTest::qWait(400);
    const QString file = QDir(folder).filePath(name);
    const bool saved = window->grab().save(file);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write",
                 qPrintable(file));
    return saved;
}

// Dismisses every sheet open over the window and waits 100 ms, so the next grab does not catch a
// sheet that is still closing.
void closeSheets(QWidget *window)
{
    for (ui::ModalSheet *sheet : ui::ModalSheet::openSheets(window))
        sheet->dismiss();
    QTest::qWait(100);
}

} // namespace

// Seeds the temporary store with three staff profiles and five audit records, then opens the
// dashboard on the admins module and saves one picture per screen and dialog. Any failed save
// makes the exit code 1.
int main(int argc, char **argv)
{
    // The platform must be chosen before QApplication exists. The offscreen default lets this run
    // without a display unless the caller sets another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("staff_screens"));
    ui::Theme::apply(app);
    // A missing folder argument ends the run with 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: staff_screens FOLDER [WIDTH HEIGHT]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The size is read only when both numbers are given. With exactly one number, argc is 3 and
    // the size falls back to 1280 x 720. For example, `staff_screens out 1024 640` gives the
    // suffix "_1024x640", so the first file is staff_screen_1024x640.png.
    const QSize size = argc > 3 ? QSize(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt())
                                : QSize(1280, 720);
    const QString suffix = argc > 3 ? QStringLiteral("_%1x%2").arg(size.width()).arg(size.height())
                                    : QString();
    // mkpath also creates missing parent folders.
    QDir().mkpath(folder);

    tools::ScreenshotHome home;
    // Staff screens are registered before the dashboard is built. The qobject_cast below checks
    // that the admins module resolved to AdminManagementView.
    staff::StaffModules::registerScreens();
    firestore::Firestore *db = &home.db();
    home.signInHeadManager(
        {{"email", "ilker@veltora.test"}, {"lastSuccessfulLogin", Timestamp::now()}});
    const Timestamp lastWeek = Timestamp::fromDateTime(QDateTime::currentDateTime().addDays(-6));
    // Three sample profiles are written: two with role admin and one with role yonetici. The
    // second has no lastSuccessfulLogin and the third has no permissions, so those rows show the
    // missing values.
    const QList<Map> staffSamples{
        {{"role", "admin"},
         {"displayName", "Ayşe Yılmaz"},
         {"email", "ayse@veltora.test"},
         {"permissions", Map{{"Soru Bankası", true},
                             {"Genel Özet", true},
                             {"Duyuru Yönetimi", true},
                             {"Görevlerim", true}}},
         {"lastSuccessfulLogin", lastWeek}},
        {{"role", "admin"},
         {"displayName", "Can Kaya"},
         {"email", "can@veltora.test"},
         {"permissions", Map{{"Kullanıcı Yönetimi", true}}}},
        {{"role", "yonetici"},
         {"displayName", "Elif Şahin"},
         {"email", "elif@veltora.test"},
         {"lastSuccessfulLogin", lastWeek}},
    };
    QStringList sampleIds;
    // doc() with no path gets a generated id. The ids are kept in write order, so
    // sampleIds.first() is the first sample, which is used for the card, the audit records and the
    // permission editor.
    for (const Map &sample : staffSamples) {
        const firestore::DocumentReference ref = db->collection(QStringLiteral("users")).doc();
        QCoro::waitFor(ref.set(sample));
        sampleIds << ref.id();
    }
    const QList<std::pair<QString, QString>> records{
        {"login_failed", "Hatalı şifre ile giriş denemesi."},
        {"password_credentials_verified", "Şifre doğrulandı, 2FA adımına geçildi."},
        {"2fa_login_success", "E-posta kodu ile giriş yapıldı."},
        {"qr_login_success", "Mobil uygulamadan QR ile giriş onaylandı."},
        {"recovery_code_reuse_rejected", "Kullanılmış kurtarma kodu reddedildi."},
    };
    // Record i is dated 600 * (5 - i) seconds back. The first record is 3000 s old and the last is
    // 600 s old, so the records run oldest to newest, ten minutes apart.
    for (int i = 0; i < records.size(); ++i) {
        QCoro::waitFor(
            db->collection(QStringLiteral("admin_audit_logs"))
                .add({{"uid", sampleIds.first()},
                      {"email", "ayse@veltora.test"},
                      {"adminName", "Ayşe Yılmaz"},
                      {"role", "admin"},
                      {"action", records.at(i).first},
                      {"description", records.at(i).second},
                      {"device", "Windows Desktop"},
                      {"timestamp", Timestamp::fromDateTime(QDateTime::currentDateTime().addSecs(
                                        -600 * (records.size() - i)))}}));
    }

    QWidget window;
    window.resize(size);
    auto *dashboard = new dashboard::AdminDashboard(&window);
    dashboard->resize(window.size());
    window.show();
    // QTest::qWaitFor gives up after its default five seconds, and then the run ends with 1 before
    // any picture is taken.
    if (!QTest::qWaitFor(
            [dashboard] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; }))
        return 1;
    // Whatever the start checks open on the first frame is not pictured.
    QTest::qWait(300);
    // Sheets that the start checks opened are dismissed so they do not cover the staff screen.
    closeSheets(&window);
    int failures = 0;

    dashboard->selectModule(dashboard::PanelModule::kAdmins);
    QTest::qWait(600);
    auto *screen = qobject_cast<staff::AdminManagementView *>(dashboard->contentScreen());
    if (!screen) {
        std::fprintf(stderr, "the staff screen is not registered\n");
        return 1;
    }
    // The first picture waits for the list to reach four rows.
    QTest::qWaitFor([screen] { return screen->staffModel()->rowCount() == 4; });
    // Expands the first sample's card so the picture shows an open card.
    screen->toggleCard(sampleIds.first());
    failures += save(&window, folder, "staff_screen" + suffix + ".png") ? 0 : 1;

    // The fields are filled directly, so the picture shows a completed invitation instead of an
    // empty form.
    auto *invitation = new staff::InvitationDialog(screen);
    invitation->nameField()->setText(QStringLiteral("Zeynep Ak"));
    invitation->emailField()->setText(QStringLiteral("zeynep@veltora.test"));
    failures += save(&window, folder, "staff_invitation" + suffix + ".png") ? 0 : 1;
    closeSheets(&window);

    // The password and download code are generated on each run, so this picture differs from run
    // to run.
    new staff::CredentialsDialog(screen, {QStringLiteral("Zeynep Ak"),
                                          QStringLiteral("zeynep@veltora.test"),
                                          staff::StaffCredentials::makeTemporaryPassword(),
                                          QStringLiteral("admin"),
                                          staff::StaffCredentials::makeDownloadCode()});
    failures += save(&window, folder, "staff_credentials" + suffix + ".png") ? 0 : 1;
    closeSheets(&window);

    // The working copy is built from the same permissions map that was written for the first
    // sample, so the editor matches the stored profile.
    new staff::PermissionEditorDialog(screen, sampleIds.first(), QStringLiteral("Ayşe Yılmaz"),
                                      staff::PermissionCatalogue::workingCopy(
                                          firestore::Value(staffSamples.first().value(
                                              QStringLiteral("permissions")))));
    failures += save(&window, folder, "staff_permissions" + suffix + ".png") ? 0 : 1;
    closeSheets(&window);

    new staff::AuditLogDialog(screen);
    failures += save(&window, folder, "staff_audit_log" + suffix + ".png") ? 0 : 1;
    closeSheets(&window);

    // The guide is the last picture, so no sheets are closed after it.
    dashboard->selectModule(dashboard::PanelModule::kGuide);
    failures += save(&window, folder, "staff_guide" + suffix + ".png") ? 0 : 1;
    delete dashboard;
    return failures == 0 ? 0 : 1;
}
