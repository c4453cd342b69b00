/*
 * Registers screenshot entries for the member list, the member dialog and its action sheets, and
 * the ranking view with its actions sheet. seedMembers writes four users with public profiles,
 * plus pomodoro sessions for the first one. moduleShown selects a module and waits for a ready
 * list of four rows. memberDialog builds entries on the user list, and the action entries load the
 * first member's snapshot from the store and hand it to showAction before fetching the topmost
 * sheet of the expected type.
 */
#include "tests/screens/screen_table.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/members/members/cosmetics_dialog.h"
#include "app/members/members/gamification_dialog.h"
#include "app/members/members/member_dialog.h"
#include "app/members/members/member_store.h"
#include "app/members/members/points_dialog.h"
#include "app/members/members/premium_dialog.h"
#include "app/members/members/role_dialog.h"
#include "app/members/members/user_management_view.h"
#include "app/members/ranking/ranking_actions_dialog.h"
#include "app/members/ranking/ranking_view.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"

#include <QCoroTask>

namespace veltora::test {

namespace {

using firestore::Map;
using firestore::Timestamp;
using members::MemberDialog;
using members::RankingView;
using members::UserManagementView;

const QString kRanking = QStringLiteral("Sıralama");
// User id of the first seeded member, which the dialogs and the pomodoro sessions refer to.
const QString kMember = QStringLiteral("uye-sule");

/// Members with long Turkish names, pomodoro records and lessons, and their public
/// profiles.
void seedMembers(ScreenContext &context)
{
    const QStringList names = {"Şükriye Gülçiçek Çağlayan-Öztürkoğlu", "İlkay Işıl Güneş",
                               "Ömer Faruk Çelikkaya", "Ayşegül Büşra Yıldırımoğlu"};
    for (int i = 0; i < names.size(); ++i) {
        // The first member gets kMember as uid, and the others get uye-1 to uye-3.
        const QString uid = i == 0 ? kMember : QStringLiteral("uye-%1").arg(i);
        // XP and level fall with the index: i = 0 gives 98765 and 42, and i = 3 gives 95765 and
        // 39.
        const Map g{{"xp", 98765 - i * 1000}, {"level", 42 - i}};
        // Only the member at index 2 is banned. premiumTier here runs from 4 down to 1, while the
        // public profile below stores the index, 0 to 3, and lastUpdated differs by one second per
        // member.
        context.set("users/" + uid,
                    {{"displayName", names[i]},
                     {"email",
                      QStringLiteral("uzun.bir.eposta.adresi.%1@veltora-sinav.test").arg(i)},
                     {"role", "user"},
                     {"isBanned", i == 2},
                     {"veltoraPoints", 123456},
                     {"premiumTier", 4 - i},
                     {"premiumUntil", Timestamp{1900000000, 0}},
                     {"gamificationData", g},
                     {"currentTitle", "Kütüphane Hayaleti"},
                     {"currentFrame", "frame_gold_pulse"},
                     {"completedLessons",
                      Map{{"kpss-tarih-osmanli-kurulus-donemi-ve-ilk-fetihler", true},
                          {"yks-matematik-turev-ve-integral-uygulamalari", true}}},
                     {"lastUpdated", Timestamp{1760000000 - i, 0}}});
        context.set("public_profiles/" + uid, {{"displayName", names[i]},
                                               {"role", "user"},
                                               {"examType", "kpss_ortaogretim"},
                                               {"premiumTier", i},
                                               {"gamificationData", g}});
    }
    // Twelve sessions, s0 to s11, for kMember, lasting 25 to 36 minutes, each one hour (3600 s)
    // earlier than the last.
    for (int s = 0; s < 12; ++s)
        context.set(QStringLiteral("users/%1/pomodoroSessions/s%2").arg(kMember).arg(s),
                    {{"minutes", 25 + s}, {"timestamp", Timestamp{1765000000 - s * 3600, 0}}});
}

/// The module in the dashboard's content card with its list loaded.
template<typename T>
std::function<bool(ScreenContext &, QWidget *)> moduleShown(const QString &title)
{
    // Besides the four rows, the wait requires the model to report Ready, and the null check on
    // screen guards the calls while the module is still switching.
    return [title](ScreenContext &context, QWidget *page) {
        auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
        if (!context.dashboardShown(dashboard))
            return false;
        dashboard->selectModule(title);
        return context.waitFor([&] {
            T *screen = screenOf<T>(page);
            return screen && screen->model()->state() == ui::LiveListModel::State::Ready
                   && screen->model()->rowCount() == 4;
        });
    };
}

ScreenEntry memberDialog(const QString &name,
                         std::function<ui::ModalSheet *(ScreenContext &, UserManagementView *)> open)
{
    return {.name = name,
            .seed = seedMembers,
            .page = dashboardPage,
            .prepare = moduleShown<UserManagementView>(dashboard::PanelModule::kUsers),
            .dialog = [open](ScreenContext &context, QWidget *page) {
                return open(context, screenOf<UserManagementView>(page));
            }};
}

// Loads the first member's snapshot synchronously; the context parameter is unused.
members::MemberSnapshot member(ScreenContext &)
{
    return QCoro::waitFor(members::MemberStore::load(kMember));
}

} // namespace

QList<ScreenEntry> memberScreens()
{
    return {
        {.name = "members/member-list",
         .seed = seedMembers,
         .page = dashboardPage,
         .prepare = moduleShown<UserManagementView>(dashboard::PanelModule::kUsers)},
        memberDialog("members/member-dialog",
                     [](ScreenContext &context, UserManagementView *view) -> ui::ModalSheet * {
                         view->showUserManageDialog(kMember);
                         // Polls until the member dialog is topmost; the wait's result is dropped,
                         // so null comes back if it never appears.
                         context.waitFor(
                             [view] { return ui::ModalSheet::topmost<MemberDialog>(view); });
                         return ui::ModalSheet::topmost<MemberDialog>(view);
                     }),
        memberDialog("members/points",
                     [](ScreenContext &context, UserManagementView *view) -> ui::ModalSheet * {
                         // Each action entry passes a freshly loaded snapshot of kMember and
                         // returns whatever sheet of the named type is topmost over the view.
                         view->showAction(MemberDialog::Action::Points, member(context));
                         return ui::ModalSheet::topmost<members::PointsDialog>(view);
                     }),
        memberDialog("members/experience",
                     [](ScreenContext &context, UserManagementView *view) -> ui::ModalSheet * {
                         view->showAction(MemberDialog::Action::Gamification, member(context));
                         return ui::ModalSheet::topmost<members::GamificationDialog>(view);
                     }),
        memberDialog("members/cosmetics",
                     [](ScreenContext &context, UserManagementView *view) -> ui::ModalSheet * {
                         view->showAction(MemberDialog::Action::Cosmetics, member(context));
                         return ui::ModalSheet::topmost<members::CosmeticsDialog>(view);
                     }),
        memberDialog("members/premium",
                     [](ScreenContext &context, UserManagementView *view) -> ui::ModalSheet * {
                         view->showAction(MemberDialog::Action::Premium, member(context));
                         return ui::ModalSheet::topmost<members::PremiumDialog>(view);
                     }),
        memberDialog("members/role",
                     [](ScreenContext &context, UserManagementView *view) -> ui::ModalSheet * {
                         view->showAction(MemberDialog::Action::Role, member(context));
                         return ui::ModalSheet::topmost<members::RoleDialog>(view);
                     }),
        {.name = "members/leaderboard",
         .seed = seedMembers,
         .page = dashboardPage,
         .prepare = moduleShown<RankingView>(kRanking)},
        {.name = "members/leaderboard-actions",
         .seed = seedMembers,
         .page = dashboardPage,
         .prepare = moduleShown<RankingView>(kRanking),
         .dialog = [](ScreenContext &, QWidget *page) -> ui::ModalSheet * {
             // The ranking actions sheet is built directly, with the ranking view as parent and
             // the first member's display name, and then opened.
             auto dialog
                 = new members::RankingActionsDialog(screenOf<RankingView>(page),
                                                     "Şükriye Gülçiçek Çağlayan-Öztürkoğlu");
             dialog->open();
             return dialog;
         }},
    };
}

} // namespace veltora::test
