/*
 * Tests the admin dashboard's access rules, module selection, sidebar, header, theme and sign-out,
 * driving a real AdminDashboard through DashboardFixture. The fixture signs a profile in with
 * signIn(), builds and shows the dashboard with showDashboard(), and changes stored user documents
 * with update(). waitFor() waits for changes that arrive later, such as those from snapshots and
 * animations. The pure rule functions visibleModules() and hasPermission() are checked on a table
 * first. The widget tests then check what each role sees, and how selection falls back when a
 * title is unknown, hidden or revoked. They also check what screens built through
 * ScreenRegistration receive, and that the start checks run once after the first frame.
 */
#include "tests/dashboard/dashboard_fixture.h"

#include "app/dashboard/access_denied_view.h"
#include "app/dashboard/admin_sidebar.h"
#include "app/dashboard/dashboard_header.h"
#include "app/dashboard/guncelleme_dialog.h"
#include "app/dashboard/panel_module.h"
#include "app/dashboard/quick_stats_bar.h"
#include "app/dashboard/stat_chip.h"
#include "app/dashboard/viewer_aware_screen.h"
#include "app/services/panel_assets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace veltora::test {

namespace {

// Builds a permission map with each title set to true; a repeated title collapses into one entry.
QMap<QString, bool> grant(const QStringList &titles)
{
    QMap<QString, bool> map;
    for (const QString &t : titles)
        map.insert(t, true);
    return map;
}

// Gives a QLabel's text and an empty string for any other widget or a null pointer. The fallback
// screens the tests compare against are labels.
QString shownText(QWidget *screen)
{
    auto *label = qobject_cast<QLabel *>(screen);
    return label ? label->text() : QString();
}

} // namespace

TEST(PanelPermissions, RuleAndVisibleModules)
{
    const QStringList all = dashboard::PanelModule::titles();
    // All titles except kAdmins and kFeatures, the pair an admin never sees even when granted.
    const QStringList withoutReserved = [&] {
        QStringList l = all;
        l.removeAll(dashboard::PanelModule::kAdmins);
        l.removeAll(dashboard::PanelModule::kFeatures);
        return l;
    }();
    struct Case
    {
        const char *name;
        QString role;
        QMap<QString, bool> permissions;
        QStringList visible;
    };
    // Cases: the head-manager role "yonetici" sees all modules whatever its map says. An admin
    // sees exactly its granted titles minus the reserved pair, and any other role follows its map
    // the same way. The role is compared with case, so "Yonetici" gets nothing.
    const QList<Case> cases = {
        {"head manager sees all 22", QStringLiteral("yonetici"), {}, all},
        {"head manager ignores a false grant",
         QStringLiteral("yonetici"),
         {{QStringLiteral("Soru Bankası"), false}},
         all},
        {"admin without grants sees nothing", QStringLiteral("admin"), {}, {}},
        {"admin granted only the question bank",
         QStringLiteral("admin"),
         grant({QStringLiteral("Soru Bankası")}),
         {QStringLiteral("Soru Bankası")}},
        {"admin granted the reserved titles",
         QStringLiteral("admin"),
         grant({dashboard::PanelModule::kAdmins, dashboard::PanelModule::kFeatures}),
         {}},
        {"admin granted everything but the reserved pair", QStringLiteral("admin"), grant(all),
         withoutReserved},
        {"any other role follows the map", QStringLiteral("user"), grant(all), withoutReserved},
        {"role text compared with case", QStringLiteral("Yonetici"), {}, {}},
    };
    for (const Case &c : cases) {
        // Streaming the case name labels a failure with the row that broke.
        EXPECT_EQ(dashboard::AdminDashboard::visibleModules(c.role, c.permissions), c.visible)
            << c.name;
    }
    EXPECT_EQ(all.size(), 22);
    // Even an explicit grant does not open kAdmins to an admin, while the head manager needs no
    // grant at all.
    EXPECT_FALSE(dashboard::AdminDashboard::hasPermission(dashboard::PanelModule::kAdmins,
                                                          QStringLiteral("admin"),
                                                          grant({dashboard::PanelModule::kAdmins})));
    EXPECT_TRUE(dashboard::AdminDashboard::hasPermission(dashboard::PanelModule::kFeatures,
                                                         QStringLiteral("yonetici"), {}));
}

TEST_F(DashboardFixture, HeadManagerSeesEveryModuleAndTheSummaryFirst)
{
    signIn(headManager());
    showDashboard();
    // Frame is the normal dashboard view, as opposed to AccessDenied.
    ASSERT_EQ(dashboard->view(), dashboard::AdminDashboard::View::Frame);
    const QList<dashboard::AdminSidebar::Entry> entries = dashboard->sidebar()->entries();
    ASSERT_EQ(entries.size(), 22);
    EXPECT_EQ(entries.at(4).label, QStringLiteral("Görev Takibi"));
    EXPECT_EQ(entries.at(0).label, QStringLiteral("Özet"));
    EXPECT_EQ(dashboard->selectedIndex(), 0);
    // No screen is registered for the summary here, so the dashboard shows its fallback label
    // named after the module.
    EXPECT_EQ(shownText(dashboard->contentScreen()),
              QStringLiteral("Sayfa Bulunamadı: Genel Özet"));
    // The head manager's header has no session time label, while an admin's does.
    EXPECT_EQ(dashboard->header()->sessionTimeLabel(), nullptr);
    // The head manager's stats bar holds four chips, one more than the admin's three.
    EXPECT_EQ(dashboard->statsBar()->chips().size(), 4);
    EXPECT_EQ(dashboard->header()->pageTitle(), QStringLiteral("Genel Özet"));

    dashboard->selectModule(dashboard::PanelModule::kTasks);
    EXPECT_EQ(dashboard->header()->pageTitle(), QStringLiteral("Görev Takibi"));
    auto *crumb = dashboard->header()->findChild<QLabel *>(QStringLiteral("headerBreadcrumb"));
    ASSERT_NE(crumb, nullptr);
    // The breadcrumb is expected upper-cased, with a plain "I" for the "i" in the title.
    EXPECT_EQ(crumb->text(), QStringLiteral("DASHBOARD / GÖREV TAKIBI"));
}

TEST_F(DashboardFixture, AdminWithoutGrantsSeesOnlyTheDeniedPanelWhoseButtonSignsOut)
{
    const QString uid = signIn(adminWith({}));
    showDashboard();
    ASSERT_EQ(dashboard->view(), dashboard::AdminDashboard::View::AccessDenied);
    auto *denied = qobject_cast<dashboard::AccessDeniedView *>(dashboard->accessDeniedView());
    ASSERT_NE(denied, nullptr);
    EXPECT_EQ(denied->moduleName(), QStringLiteral("Panel"));
    EXPECT_TRUE(denied->isVisible());
    // Passes whether the sidebar was never built or is built but hidden.
    EXPECT_TRUE(dashboard->sidebar() == nullptr || !dashboard->sidebar()->isVisible());

    auto *button = denied->findChild<QPushButton *>(QStringLiteral("accessDeniedSignOut"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("OTURUMU KAPAT VE YENİDEN DENE"));
    // The click must clear the verified-2FA flag, sign the user out and mark the stored profile as
    // needing 2FA again. The sign-out finishes later, hence the wait.
    button->click();
    EXPECT_FALSE(session::SessionState::isSession2faVerified().value());
    EXPECT_TRUE(waitFor([this] { return !auth()->currentUser(); }));
    EXPECT_EQ(get(QStringLiteral("users/") + uid).get(QStringLiteral("needs2faVerification")),
              firestore::Value(true));
}

TEST_F(DashboardFixture, MissingProfileDeniesThePanel)
{
    // An empty profile stands for a user without a stored profile; it must be denied like an admin
    // with no grants.
    signIn({});
    showDashboard();
    EXPECT_EQ(dashboard->view(), dashboard::AdminDashboard::View::AccessDenied);
}

TEST_F(DashboardFixture, AdminGrantedReservedTitlesStillCannotOpenThem)
{
    signIn(adminWith({dashboard::PanelModule::kAdmins, dashboard::PanelModule::kFeatures,
                      dashboard::PanelModule::kGuide}));
    showDashboard();
    ASSERT_EQ(dashboard->view(), dashboard::AdminDashboard::View::Frame);
    EXPECT_EQ(dashboard->visibleModules(), QStringList{dashboard::PanelModule::kGuide});
    // Asking for a reserved title falls back to the first visible module, here the guide.
    dashboard->selectModule(dashboard::PanelModule::kAdmins);
    EXPECT_EQ(dashboard->selectedIndex(),
              dashboard::PanelModule::indexOf(dashboard::PanelModule::kGuide));
}

TEST_F(DashboardFixture, AdminGrantedOnlyTheQuestionBank)
{
    signIn(adminWith({dashboard::PanelModule::kQuestions}));
    showDashboard();
    ASSERT_EQ(dashboard->view(), dashboard::AdminDashboard::View::Frame);
    const QList<dashboard::AdminSidebar::Entry> entries = dashboard->sidebar()->entries();
    ASSERT_EQ(entries.size(), 1);
    // The sidebar labels the question bank "Sorular", while its module title stays "Soru Bankası".
    EXPECT_EQ(entries.first().label, QStringLiteral("Sorular"));
    // Index 5 is the question bank's place in the full module list, not in the one-entry sidebar.
    EXPECT_EQ(dashboard->selectedIndex(), 5);
    EXPECT_EQ(shownText(dashboard->contentScreen()),
              QStringLiteral("Sayfa Bulunamadı: Soru Bankası"));
    EXPECT_NE(dashboard->header()->sessionTimeLabel(), nullptr);
    EXPECT_EQ(dashboard->statsBar()->chips().size(), 3);
    // "Görevlerim" is not granted: its chip has no action.
    EXPECT_FALSE(dashboard->statsBar()->chip(QStringLiteral("Bekleyen Görev"))->hasAction());
}

TEST_F(DashboardFixture, SelectionByTitleFallsBackToTheFirstVisibleModule)
{
    signIn(adminWith({dashboard::PanelModule::kSummary, QStringLiteral("Duyuru Yönetimi")}));
    showDashboard();
    struct Case
    {
        QString title;
        QString expected;
    };
    // Cases run in order and each builds on the one before. A visible title is selected, and an
    // unknown title keeps the current selection, "Duyuru Yönetimi". A real but ungranted title
    // falls back to the first visible module, the summary.
    const QList<Case> cases = {
        {QStringLiteral("Duyuru Yönetimi"), QStringLiteral("Duyuru Yönetimi")},
        {QStringLiteral("Yok Böyle Bir Modül"), QStringLiteral("Duyuru Yönetimi")},
        {QStringLiteral("Raporlar ve Şikayetler"), dashboard::PanelModule::kSummary},
        {dashboard::PanelModule::kTasks, dashboard::PanelModule::kSummary},
    };
    for (const Case &c : cases) {
        dashboard->selectModule(c.title);
        EXPECT_EQ(dashboard::PanelModule::all().at(dashboard->selectedIndex()).title, c.expected)
            << c.title.toStdString();
    }
}

TEST_F(DashboardFixture, SummaryCallbackSelectsThroughTheRegistry)
{
    dashboard::AdminDashboard::ScreenArgs received;
    // The registration's factory keeps the arguments it is built with, so the test can call the
    // callback it was given.
    const ScreenRegistration summary(dashboard::PanelModule::kSummary,
                                     [&received](const dashboard::AdminDashboard::ScreenArgs &args) {
                                         received = args;
                                         return new QLabel(QStringLiteral("özet ekranı"));
                                     });
    signIn(adminWith({dashboard::PanelModule::kSummary, QStringLiteral("Duyuru Yönetimi")}));
    showDashboard();
    EXPECT_EQ(shownText(dashboard->contentScreen()), QStringLiteral("özet ekranı"));
    ASSERT_TRUE(received.onModuleSelected);
    // The callback follows the same rules as selectModule(): an ungranted title lands on index 0,
    // and a granted one on its own index.
    received.onModuleSelected(QStringLiteral("Raporlar ve Şikayetler"));
    EXPECT_EQ(dashboard->selectedIndex(), 0);
    received.onModuleSelected(QStringLiteral("Duyuru Yönetimi"));
    EXPECT_EQ(dashboard->selectedIndex(),
              dashboard::PanelModule::indexOf(QStringLiteral("Duyuru Yönetimi")));
}

TEST_F(DashboardFixture, AScreenBuiltAfterARenameGetsTheNewAccountName)
{
    QStringList names;
    // Collects the account name each new screen is built with.
    const auto remember = [&names](const dashboard::AdminDashboard::ScreenArgs &args) {
        names << args.staff.accountName;
        return new QLabel(QStringLiteral("ekran"));
    };
    const ScreenRegistration summary(dashboard::PanelModule::kSummary, remember);
    const ScreenRegistration news(QStringLiteral("Duyuru Yönetimi"), remember);
    signIn(adminWith({dashboard::PanelModule::kSummary, QStringLiteral("Duyuru Yönetimi")}),
           QStringLiteral("Eski Hesap Adı"));
    showDashboard();
    ASSERT_EQ(names, QStringList{QStringLiteral("Eski Hesap Adı")});

    // After the rename, selecting another module builds a new screen, which must read the new name
    // rather than one cached at sign-in.
    QCoro::waitFor(auth()->updateDisplayName(QStringLiteral("Yeni Hesap Adı")));
    dashboard->selectModule(QStringLiteral("Duyuru Yönetimi"));
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names.last(), QStringLiteral("Yeni Hesap Adı"));
    EXPECT_EQ(dashboard->staffContext().accountName, QStringLiteral("Yeni Hesap Adı"));
}

namespace {

/// A role-taking module screen with a field; it may follow role changes.
class TypedScreen : public QLineEdit, public dashboard::ViewerAwareScreen
{
public:
    // Records each role it is told about, so the test can check that it was told once.
    void viewerChanged(const QString &role, const QMap<QString, bool> &) override { heard << role; }
    QStringList heard;
};

} // namespace

TEST_F(DashboardFixture, ARoleChangeKeepsAScreenThatFollowsIt)
{
    // Runs once with a screen that takes role changes and once with a plain field, expecting the
    // first to be kept and the second rebuilt.
    for (const bool follows : {true, false}) {
        SCOPED_TRACE(follows ? "follows the role" : "built again");
        // Scoped to the pass, so each pass registers its own factory for the users module.
        const ScreenRegistration users(dashboard::PanelModule::kUsers,
                                       [follows](const dashboard::AdminDashboard::ScreenArgs &) {
                                           return follows ? new TypedScreen : new QLineEdit;
                                       });
        const QString uid = signIn(adminWith({dashboard::PanelModule::kUsers}));
        showDashboard();
        ASSERT_EQ(dashboard->selectedIndex(),
                  dashboard::PanelModule::indexOf(dashboard::PanelModule::kUsers));
        auto *field = qobject_cast<QLineEdit *>(dashboard->contentScreen());
        ASSERT_NE(field, nullptr);
        field->setText(QStringLiteral("yazılmış metin"));
        // Tracks the widget, so the checks can tell whether the role change replaced or deleted
        // it.
        QPointer<QLineEdit> before(field);

        // The role change reaches the dashboard through the stored user document, so the test
        // waits for the dashboard's role to follow.
        update(QStringLiteral("users/") + uid,
               {{QStringLiteral("role"), QStringLiteral("yonetici")}});
        ASSERT_TRUE(waitFor([this] { return dashboard->role() == QLatin1String("yonetici"); }));
        EXPECT_EQ(dashboard->selectedIndex(),
                  dashboard::PanelModule::indexOf(dashboard::PanelModule::kUsers));
        if (follows) {
            // The following screen must be the same widget, keep the typed text and have heard the
            // new role once.
            ASSERT_EQ(dashboard->contentScreen(), before.data());
            EXPECT_EQ(before->text(), QStringLiteral("yazılmış metin"));
            EXPECT_EQ(static_cast<TypedScreen *>(before.data())->heard,
                      QStringList{QStringLiteral("yonetici")});
        } else {
            EXPECT_NE(dashboard->contentScreen(), before.data());
        }
        // Deletes this pass's dashboard and runs pending deferred deletions, so widgets released
        // with deleteLater are gone before the next pass starts.
        delete dashboard;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DashboardFixture, RevokingTheOpenModuleMovesTheSelectionAtTheNextSnapshot)
{
    const QString uid = signIn(
        adminWith({QStringLiteral("Duyuru Yönetimi"), QStringLiteral("Anket Yönetimi")}));
    showDashboard();
    dashboard->selectModule(QStringLiteral("Anket Yönetimi"));
    QPointer<QWidget> before = dashboard->contentScreen();
    // The dotted path revokes a single grant inside the permissions map.
    update(QStringLiteral("users/") + uid, {{QStringLiteral("permissions.Anket Yönetimi"), false}});
    // The revoke takes effect at the next snapshot, so the test waits for the visible list to
    // shrink.
    ASSERT_TRUE(waitFor([this] { return dashboard->visibleModules().size() == 1; }));
    EXPECT_EQ(dashboard->selectedIndex(),
              dashboard::PanelModule::indexOf(QStringLiteral("Duyuru Yönetimi")));
    EXPECT_EQ(shownText(dashboard->contentScreen()),
              QStringLiteral("Sayfa Bulunamadı: Duyuru Yönetimi"));
    // The screen of the revoked module was released.
    EXPECT_TRUE(waitFor([&before] { return before.isNull(); }));
}

TEST_F(DashboardFixture, SidebarEntriesSelectAndCollapsingKeepsTheSelection)
{
    signIn(headManager());
    showDashboard();
    dashboard::AdminSidebar *sidebar = dashboard->sidebar();
    // The sidebar starts collapsed; its width reaches the collapsed size only after an animation.
    EXPECT_FALSE(sidebar->isExpanded());
    EXPECT_TRUE(waitFor(
        [sidebar] { return sidebar->width() == dashboard::AdminSidebar::kCollapsedWidth; }));
    // Index 10 is valid here only because the head manager sees all 22 entries.
    sidebar->entryButton(10)->click();
    EXPECT_EQ(dashboard->selectedIndex(), 10);
    sidebar->toggleButton()->click();
    EXPECT_TRUE(sidebar->isExpanded());
    EXPECT_TRUE(
        waitFor([sidebar] { return sidebar->width() == dashboard::AdminSidebar::kExpandedWidth; }));
    // Expanding must keep the selection on both the dashboard and the sidebar.
    EXPECT_EQ(dashboard->selectedIndex(), 10);
    EXPECT_EQ(sidebar->selectedIndex(), 10);
    sidebar->toggleButton()->click();
    EXPECT_TRUE(waitFor(
        [sidebar] { return sidebar->width() == dashboard::AdminSidebar::kCollapsedWidth; }));
    EXPECT_EQ(dashboard->selectedIndex(), 10);
}

TEST_F(DashboardFixture, SidebarShowsTheLogoTheBuildShips)
{
    signIn(headManager());
    showDashboard();
    const QString shipped = services::PanelAssets::logoFile();
    // The logo must be the file named by kLogoKey, not some other picture.
    ASSERT_TRUE(shipped.endsWith(services::PanelAssets::kLogoKey)) << shipped.toStdString();
    const QImage file(shipped);
    ASSERT_FALSE(file.isNull());
    auto *logo = dashboard->sidebar()->findChild<QLabel *>(QStringLiteral("sidebarLogo"));
    ASSERT_NE(logo, nullptr);
    const QPixmap shown = logo->pixmap();
    ASSERT_FALSE(shown.isNull());
    // The shipped picture, scaled into the circle: near its top the gradient of the file.
    const QColor centre = shown.toImage().pixelColor(shown.width() / 2, shown.height() / 10);
    const QColor expected = file.pixelColor(file.width() / 2, file.height() / 10);
    // A tolerance of 16 per channel allows for the scaling of the picture into the logo's circle.
    EXPECT_LE(qAbs(centre.red() - expected.red()), 16);
    EXPECT_LE(qAbs(centre.green() - expected.green()), 16);
    EXPECT_LE(qAbs(centre.blue() - expected.blue()), 16);
}

TEST_F(DashboardFixture, ThemeButtonSwitchesThePaletteAndKeepsTheScreen)
{
    signIn(headManager());
    showDashboard();
    QPointer<QWidget> screen = dashboard->contentScreen();
    // The dashboard starts in the dark theme.
    EXPECT_TRUE(dashboard->isDark());
    auto *theme = dashboard->header()->toolButton(QStringLiteral("headerTheme"));
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->toolTip(), QStringLiteral("Açık Temaya Geç"));
    theme->click();
    EXPECT_FALSE(dashboard->isDark());
    // Looked up again, so the check reads whatever button the header holds after the switch.
    theme = dashboard->header()->toolButton(QStringLiteral("headerTheme"));
    EXPECT_EQ(theme->toolTip(), QStringLiteral("Koyu Temaya Geç"));
    // Switching the theme must not rebuild the open module screen.
    EXPECT_EQ(dashboard->contentScreen(), screen.data());
    const QImage shot = dashboard->grab().toImage();
    // A pixel just right of the sidebar, near the bottom, falls on the main column's background,
    // which must now use the light palette.
    const QColor corner = shot.pixelColor(dashboard->sidebar()->width() + 4, shot.height() - 4);
    EXPECT_EQ(corner, ui::AdminPalette::light().mainColumn);
}

TEST_F(DashboardFixture, SignOutFromTheSidebarRunsTheSignOutSteps)
{
    const QString uid = signIn(headManager());
    showDashboard();
    // The sidebar's sign-out must run the same steps as the button on the denied panel.
    dashboard->sidebar()->logoutButton()->click();
    EXPECT_FALSE(session::SessionState::isSession2faVerified().value());
    EXPECT_TRUE(waitFor([this] { return !auth()->currentUser(); }));
    EXPECT_EQ(get(QStringLiteral("users/") + uid).get(QStringLiteral("needs2faVerification")),
              firestore::Value(true));
}

TEST_F(DashboardFixture, SelectingAnotherModuleCrossFadesAndReleasesTheOldScreen)
{
    signIn(headManager());
    showDashboard();
    QPointer<QWidget> before = dashboard->contentScreen();
    dashboard->selectModule(QStringLiteral("Anket Yönetimi"));
    // The old screen is deleted at once; only a picture of it stays for the fade.
    EXPECT_TRUE(before.isNull());
    auto *ghost = dashboard->findChild<QLabel *>(QStringLiteral("crossFadeGhost"));
    ASSERT_NE(ghost, nullptr);
    // During the fade the new screen carries a graphics effect, which is removed once the ghost is
    // gone.
    EXPECT_NE(dashboard->contentScreen()->graphicsEffect(), nullptr);
    QPointer<QLabel> fading(ghost);
    // The fade must end within a second.
    EXPECT_TRUE(waitFor([&fading] { return fading.isNull(); }, 1000));
    EXPECT_EQ(dashboard->contentScreen()->graphicsEffect(), nullptr);
    EXPECT_EQ(shownText(dashboard->contentScreen()),
              QStringLiteral("Sayfa Bulunamadı: Anket Yönetimi"));
}

TEST_F(DashboardFixture, StartChecksRunOnceAfterTheFirstFrameInOrder)
{
    QStringList ran;
    // The hooks record their order, so the test can check that the version check runs before the
    // password check.
    dashboard::AdminDashboard::setVersionCheck(
        [&ran](dashboard::AdminDashboard *) { ran << QStringLiteral("version"); });
    dashboard::AdminDashboard::setMustChangePasswordCheck(
        [&ran](dashboard::AdminDashboard *) { ran << QStringLiteral("password"); });
    signIn(headManager());
    showDashboard();
    // The checks run after the first frame, not during showDashboard(), hence the wait.
    EXPECT_TRUE(waitFor([&ran] { return ran.size() == 2; }));
    dashboard->hide();
    // Showing the dashboard again must not run the checks a second time.
    dashboard->show();
    // A zero timer started now fires after any the second show could have started.
    bool later = false;
    QTimer::singleShot(0, dashboard, [&later] { later = true; });
    ASSERT_TRUE(waitFor([&later] { return later; }));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("version"), QStringLiteral("password")}));
    // The release notes come third, once per version.
    EXPECT_NE(ui::ModalSheet::topmost<dashboard::GuncellemeDialog>(dashboard), nullptr);
}

} // namespace veltora::test
