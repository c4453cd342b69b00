// Draws the member screens on a temporary embedded store with sample members and writes
// pictures of them.
//   member_screens FOLDER   writes members_list.png, members_dialog.png,
//                           members_rewards.png and members_leaderboard.png into FOLDER

#include "app/members/cosmetics_dialog.h"
#include "app/members/member_dialog.h"
#include "app/members/ranking_view.h"
#include "app/members/user_management_view.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/screenshot_kit/screenshot_kit.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>

using namespace veltora;
using firestore::Array;
using firestore::Map;
using firestore::Timestamp;

using tools::ScreenshotHome;
using tools::ScreenshotKit;

namespace {

// Writes seven members with ids member0 to member6 in list order into users and public_profiles,
// then six pomodoro sessions under member0, waiting for each write before the next.
void seed(firestore::Firestore &db)
{
    // Each tuple holds name, email, exam type, XP, premium tier and whether the member is banned;
    // the last member's empty exam type leaves examType out of the public profile.
    const QList<std::tuple<const char *, const char *, const char *, int, int, bool>> people{
        {"Şule Çelik", "sule.celik@veltora.test", "kpss_lisans", 9120, 3, false},
        {"Ümit Işık", "umit.isik@veltora.test", "yks_tyt", 8700, 1, false},
        {"İlker Öztürk", "ilker@veltora.test", "kpss_onlisans", 7450, 0, true},
        {"Çağla Şahin", "cagla@veltora.test", "yks_tyt_ayt", 6010, 2, false},
        {"Oğuz Güneş", "oguz@veltora.test", "kpss_ortaogretim", 5200, 0, false},
        {"Büşra Yıldız", "busra@veltora.test", "kpss_lisans", 4300, 1, false},
        {"Gökhan Doğan", "gokhan@veltora.test", "", 2100, 0, false},
    };
    // The index gives both the uid and the values derived from position.
    int i = 0;
    for (const auto &[name, email, exam, xp, tier, banned] : people) {
        const QString uid = QStringLiteral("member%1").arg(i);
        // Level is XP / 1000 + 1 in integer division: 9120 gives 10, 2100 gives 3.
        const Map g{{"xp", xp}, {"level", xp / 1000 + 1}};
        // veltoraPoints rise by 40 per member (member0 250, member6 490), and lastUpdated is one
        // hour earlier for each later member.
        QCoro::waitFor(db.doc("users/" + uid)
                           .set({{"displayName", QString::fromUtf8(name)},
                                 {"email", QString::fromUtf8(email)},
                                 {"role", "user"},
                                 {"isBanned", banned},
                                 {"veltoraPoints", 250 + i * 40},
                                 {"premiumTier", tier},
                                 {"gamificationData", g},
                                 {"lastUpdated", Timestamp{1760000000 - i * 3600, 0}},
                                 {"completedLessons", Map{{"kpss-tarih-osmanli", true},
                                                          {"kpss-cografya-iklim", true},
                                                          {"yks-matematik-turev", true}}},
                                 {"currentTitle", "Tarih Kurdu"},
                                 {"currentFrame", "frame_neon"},
                                 {"premiumUntil", Timestamp{1790000000, 0}}}));
        // The public profile repeats the name, email, role, tier and gamification data of the
        // users document.
        Map profile{{"displayName", QString::fromUtf8(name)},
                    {"email", QString::fromUtf8(email)},
                    {"role", "user"},
                    {"premiumTier", tier},
                    {"gamificationData", g}};
        // Tests the first character, so only a non-empty exam type is stored.
        if (*exam)
            profile.insert("examType", QString::fromUtf8(exam));
        QCoro::waitFor(db.doc("public_profiles/" + uid).set(profile));
        ++i;
    }
    // Session s lasts 25 + 5·s minutes (25 to 50) and is dated one day earlier than session s − 1.
    for (int s = 0; s < 6; ++s) {
        QCoro::waitFor(db.doc(QStringLiteral("users/member0/pomodoroSessions/s%1").arg(s))
                           .set({{"minutes", 25 + 5 * s},
                                 {"timestamp", Timestamp{1765000000 - s * 86400, 0}}}));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "member_screens");
    if (folder.isEmpty())
        return 2;
    // The home supplies the embedded store, and seeding finishes before any view is created.
    ScreenshotHome home;
    firestore::Firestore &db = home.db();
    ui::Theme::apply(app);
    seed(db);

    // Each grab is evaluated before "&& ok", so a failed picture does not skip the later ones.
    bool ok = true;
    {
        QWidget window;
        window.resize(1280, 720);
        auto view = new members::UserManagementView(QStringLiteral("yonetici"),
                                                    {QStringLiteral("staff"),
                                                     {},
                                                     {},
                                                     QStringLiteral("yonetici")},
                                                    &window);
        view->resize(window.size());
        window.show();
        // Seven rows means every seeded member has arrived; if the wait gives up, the picture is
        // still taken.
        ScreenshotKit::waitFor([&] { return view->model()->rowCount() == 7; });
        ScreenshotKit::settle(300);
        ok = ScreenshotKit::grab(&window, QDir(folder).filePath(QStringLiteral("members_list.png")))
             && ok;

        // Opens member0's dialog and waits for it to be the topmost MemberDialog before the
        // picture.
        view->showUserManageDialog(QStringLiteral("member0"));
        ScreenshotKit::waitFor(
            [&] { return ui::ModalSheet::topmost<members::MemberDialog>(view) != nullptr; });
        ScreenshotKit::settle(300);
        ok = ScreenshotKit::grab(&window,
                                 QDir(folder).filePath(QStringLiteral("members_dialog.png")))
             && ok;
        // The dialog is dismissed before the cosmetics action opens, so the two sheets do not
        // overlap in the picture.
        ui::ModalSheet::topmost<members::MemberDialog>(view)->dismiss();
        ScreenshotKit::settle(100);

        // The snapshot gives the same title and frame that seed stored for member0.
        view->showAction(members::MemberDialog::Action::Cosmetics,
                         members::MemberSnapshot::fromData(QStringLiteral("member0"),
                                                           {{"currentTitle", "Tarih Kurdu"},
                                                            {"currentFrame", "frame_neon"}}));
        ScreenshotKit::settle(300);
        ok = ScreenshotKit::grab(&window,
                                 QDir(folder).filePath(QStringLiteral("members_rewards.png")))
             && ok;
    }
    {
        QWidget window;
        window.resize(1280, 720);
        // The leaderboard gets a window of its own and also waits for all seven members.
        auto view = new members::RankingView(&window);
        view->resize(window.size());
        window.show();
        ScreenshotKit::waitFor([&] { return view->model()->rowCount() == 7; });
        ScreenshotKit::settle(300);
        ok = ScreenshotKit::grab(&window,
                                 QDir(folder).filePath(QStringLiteral("members_leaderboard.png")))
             && ok;
    }
    // Clears the store instance that Firestore's static setter holds before home and app are
    // destroyed at the end of main.
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
