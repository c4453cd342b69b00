/*
 * Tests the update check run when a sign-in screen opens, and the dashboard's own check. Each case
 * first writes the configs/app_settings document, then opens a LoginScreen and takes an
 * UpdateDialog child that appears within 400 ms as the dialog shown, none otherwise. The download
 * button is checked by routing https and file addresses through QDesktopServices to a UrlCatcher,
 * and the VELTORA_WEB_DOWNLOADPAGEURL variable gives the download page used for seeding and as
 * fallback. Global handlers and the variable are set inside a test and undone at its end.
 */
#include "tests/signin/sign_in_fixture.h"

#include "app/signin/update_dialog.h"
#include "app/ui/admin_primary_button.h"
#include "tests/stubs/log_capture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace veltora;
using namespace veltora::signin;
using namespace veltora::signin::test;
using firestore::Map;

namespace {

/// Receives the addresses the panel hands to the system's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every address handed over, in order; cleared before each case.
    QList<QUrl> opened;

public slots:
    // Named by string in setUrlHandler, so it must stay a slot with this name and signature.
    void open(const QUrl &url) { opened.append(url); }
};

class UpdateCheckOnLoginTest : public SignInFixture
{
protected:
    // The one document the checks read, and seed when it is missing.
    firestore::DocumentReference settings()
    {
        return db()->doc(QStringLiteral("configs/app_settings"));
    }

    /// Opens a sign-in screen and answers the update dialog it shows, if any.
    signin::UpdateDialog *openScreen(std::unique_ptr<signin::LoginScreen> &screen)
    {
        // The caller's unique_ptr owns the screen, so it lives until the end of its case.
        screen = std::make_unique<signin::LoginScreen>(m_timers.factory());
        screen->resize(1280, 720);
        screen->show();
        signin::UpdateDialog *dialog = nullptr;
        // Returning null means no dialog appeared within 400 ms; a dialog found later than that
        // counts as none.
        const bool shown = QTest::qWaitFor(
            [&] { return (dialog = screen->findChild<signin::UpdateDialog *>()) != nullptr; }, 400);
        return shown ? dialog : nullptr;
    }
};

} // namespace

// With no settings document, no dialog is shown and a seed is written: the built-in version, the
// download page from the environment, notes naming the version, and no forcing.
TEST_F(UpdateCheckOnLoginTest, MissingSettingsAreSeededWithoutADialog)
{
    qputenv("VELTORA_WEB_DOWNLOADPAGEURL", "https://indir.veltora.test/admin-indir");
    std::unique_ptr<signin::LoginScreen> screen;
    EXPECT_EQ(openScreen(screen), nullptr);
    // The seed is written asynchronously, so the store is polled for up to 3 s.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QCoro::waitFor(settings().get()).exists(); }, 3000));
    const Map seeded = QCoro::waitFor(settings().get()).data();
    EXPECT_EQ(seeded, (Map{{"admin_latest_version", "1.0.5"},
                           {"admin_update_url", "https://indir.veltora.test/admin-indir"},
                           {"admin_release_notes", "Veltora Yönetici Paneli v1.0.5 hazır."},
                           {"force_update", false}}));
    qunsetenv("VELTORA_WEB_DOWNLOADPAGEURL");
}

// From the cases: only a boolean true forces, the text "true" does not; min_admin_version is used
// when admin_latest_version is absent; no version means no dialog even if forced; a stored
// "v1.0.6" is shown as stored after the text's own "v"; empty notes give no notes label.
TEST_F(UpdateCheckOnLoginTest, DialogFollowsTheOfferedVersion)
{
    struct Case
    {
        const char *name;
        Map document;
        bool dialog;
        // Defaults fill the cases that expect no dialog.
        bool forced = false;
        QString shownVersion = {};
        QString notes = {}; ///< empty: no notes box
    };
    const Case cases[] = {
        {"same version", {{"admin_latest_version", "1.0.5"}}, false},
        {"newer", {{"admin_latest_version", "1.0.6"}, {"force_update", false}}, true, false, "1.0.6"},
        {"newer and forced",
         {{"admin_latest_version", "1.0.6"}, {"force_update", true}},
         true,
         true,
         "1.0.6"},
        {"forced as text",
         {{"admin_latest_version", "1.0.6"}, {"force_update", "true"}},
         true,
         false,
         "1.0.6"},
        {"only the second key", {{"min_admin_version", "1.1.0"}}, true, false, "1.1.0"},
        {"no version at all", {{"force_update", true}}, false},
        {"stored with a v", {{"admin_latest_version", "v1.0.6"}}, true, false, "v1.0.6"},
        {"empty notes",
         {{"admin_latest_version", "2"}, {"admin_release_notes", ""}},
         true,
         false,
         "2"},
        {"notes",
         {{"admin_latest_version", "2"}, {"admin_release_notes", "Yeni modüller"}},
         true,
         false,
         "2",
         "Yeni modüller"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QCoro::waitFor(settings().set(c.document));
        std::unique_ptr<signin::LoginScreen> screen;
        signin::UpdateDialog *dialog = openScreen(screen);
        // ASSERT ends the whole test at the first case whose dialog presence differs.
        ASSERT_EQ(dialog != nullptr, c.dialog);
        if (!dialog)
            continue;
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("versionText"))->text(),
                  QStringLiteral("Veltora Yönetici Paneli'nin yeni bir sürümü yayınlandı!\n"
                                 "(Mevcut: v1.0.5 ➔ Yeni: v")
                      + c.shownVersion + QStringLiteral(")"));
        auto *notes = dialog->findChild<QLabel *>(QStringLiteral("notes"));
        EXPECT_EQ(notes ? notes->text() : QString(), c.notes);
        // The later button is absent exactly when the update is forced.
        EXPECT_EQ(dialog->laterButton() == nullptr, c.forced);
        // Escape and then close: a forced dialog is expected to survive both, an optional one to
        // be hidden.
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        EXPECT_EQ(dialog->isVisible(), c.forced) << "only a forced update stays";
    }
}

// A number where text is expected shows no dialog and logs the sign-in screen's error prefix
// within 2 s.
TEST_F(UpdateCheckOnLoginTest, ValueOfTheWrongTypeIsLoggedAndShowsNothing)
{
    veltora::test::LogCapture log;
    QCoro::waitFor(settings().set({{"admin_latest_version", qint64(2)}}));
    std::unique_ptr<signin::LoginScreen> screen;
    EXPECT_EQ(openScreen(screen), nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&log] { return log.contains(QStringLiteral("Giriş ekranı sürüm kontrol hatası: ")); },
        2000));
}

// An own https address is opened; without one the download page from the environment is used; a
// file address or an empty string opens nothing. The file handler is registered so that a file
// address handed to the system would be counted here.
TEST_F(UpdateCheckOnLoginTest, DownloadButtonOpensOnlyWebAddresses)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    qputenv("VELTORA_WEB_DOWNLOADPAGEURL", "https://indir.veltora.test/admin-indir");
    struct Case
    {
        const char *name;
        Map document;
        QString opened; ///< empty: nothing
    };
    const Case cases[] = {
        {"own address",
         {{"admin_latest_version", "1.0.6"},
          {"admin_update_url", "https://cdn.veltora.test/Veltora-1.0.6.exe"}},
         "https://cdn.veltora.test/Veltora-1.0.6.exe"},
        {"download page setting",
         {{"admin_latest_version", "1.0.6"}},
         "https://indir.veltora.test/admin-indir"},
        {"not a web address",
         {{"admin_latest_version", "1.0.6"}, {"admin_update_url", "file:///etc/passwd"}},
         {}},
        {"empty address", {{"admin_latest_version", "1.0.6"}, {"admin_update_url", ""}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        catcher.opened.clear();
        QCoro::waitFor(settings().set(c.document));
        std::unique_ptr<signin::LoginScreen> screen;
        signin::UpdateDialog *dialog = openScreen(screen);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
        EXPECT_EQ(catcher.opened.size(), c.opened.isEmpty() ? 0 : 1);
        // Skips the address check when the count above has already failed, so first() is never
        // taken from an empty list.
        if (!c.opened.isEmpty() && !catcher.opened.isEmpty()) {
            EXPECT_EQ(catcher.opened.first().toString(), c.opened);
        }
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
    }
    // Handlers and the variable are process-wide, so they are removed before other tests run.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    qunsetenv("VELTORA_WEB_DOWNLOADPAGEURL");
}

// The dashboard's check: its own seed, wording and log line.
TEST_F(UpdateCheckOnLoginTest, DashboardCheckUsesItsOwnWording)
{
    // A plain shown widget stands as the dashboard parent; the check is awaited directly, so no
    // polling is needed.
    QWidget dashboard;
    dashboard.resize(1000, 700);
    dashboard.show();
    const auto shown = [&dashboard] {
        return dashboard.findChild<signin::UpdateDialog *>();
    };

    // The first call seeds the document with the dashboard's own notes and shows no dialog.
    QCoro::waitFor(signin::UpdateDialog::checkVersionOnDashboard(&dashboard));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(QCoro::waitFor(settings().get()).get(QStringLiteral("admin_release_notes")),
              firestore::Value(signin::UpdateDialog::kDashboardSeedNotes));

    QCoro::waitFor(settings().set({{"admin_latest_version", "v1.0.6"},
                                   {"admin_release_notes", "Hızlı arama"},
                                   {"force_update", true}}));
    QCoro::waitFor(signin::UpdateDialog::checkVersionOnDashboard(&dashboard));
    signin::UpdateDialog *dialog = shown();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->variant(), signin::UpdateDialog::Variant::Dashboard);
    // The title adds its own "v" to the stored "v1.0.6".
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("title"))->text(),
              QStringLiteral("YENİ GÜNCELLEME MEVCUT (vv1.0.6)"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("notesHeading"))->text(),
              QStringLiteral("Yenilikler:"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("advice"))->text(),
              QStringLiteral("Kesintisiz çalışma ve yeni özellikler için lütfen güncel kurulumu "
                             "indirin."));
    // Forced, so no later button.
    EXPECT_EQ(dialog->laterButton(), nullptr);
    // Deleted so that shown() below cannot find this dialog again.
    delete dialog;

    // Capture starts before the faulty document is written, so the error line cannot be missed.
    veltora::test::LogCapture log;
    // A number as the address makes the check log its error and show nothing, although version 2
    // is higher than the built-in one.
    QCoro::waitFor(settings().set({{"admin_latest_version", "2"}, {"admin_update_url", 7}}));
    QCoro::waitFor(signin::UpdateDialog::checkVersionOnDashboard(&dashboard));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Sürüm kontrol hatası: ")));
}

#include "update_check_test.moc"
