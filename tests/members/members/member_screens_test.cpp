// Member management through the real screens on the embedded store: search, the member
// dialog, ban, role and the reward dialogs, with the stored fields checked.
#include "app/members/members/cosmetics_dialog.h"
#include "app/members/members/gamification_dialog.h"
#include "app/members/members/member_card.h"
#include "app/members/members/member_dialog.h"
#include "app/members/members/points_dialog.h"
#include "app/members/members/premium_dialog.h"
#include "app/members/members/premium_tier.h"
#include "app/members/members/role_dialog.h"
#include "app/members/members/user_management_view.h"
#include "app/services/account_guard.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/edit_dialog.h"
#include "app/ui/live_list_model.h"
#include "app/ui/transient_message_bar.h"
#include "tests/members/member_store_fixture.h"
#include "tests/stubs/drawn_colour.h"
#include "tests/support/store_image.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace veltora;
using namespace veltora::members;
using firestore::Array;
using firestore::Map;
using firestore::Timestamp;
using firestore::Value;

namespace {

// Runs the real management view against the store fixture and gives helpers that wait for live
// deliveries instead of sleeping.
class MemberScreensTest : public test::MemberStoreFixture
{
protected:
    // The lastUpdated seconds set the list order, newest first: m2 (200), m1 (100), then m3 (50).
    // t1 has role "ogretmen" and is never listed.
    void SetUp() override
    {
        test::MemberStoreFixture::SetUp();
        // Builds a plain member with role "user" and a lastUpdated timestamp of the given seconds.
        const auto member = [](const char *name, const char *email, qint64 updated) {
            return Map{{"displayName", QString::fromUtf8(name)},
                       {"email", QString::fromUtf8(email)},
                       {"role", "user"},
                       {"lastUpdated", Timestamp{updated, 0}}};
        };
        set("users/m1", member("Şule Çelik", "sule@veltora.test", 100));
        set("users/m2", member("Sude Kaya", "sude@veltora.test", 200));
        set("users/t1", {{"displayName", "Şule Hoca"},
                         {"email", "hoca@veltora.test"},
                         {"role", "ogretmen"},
                         {"lastUpdated", Timestamp{300, 0}}});
        // m3 fills every field the member dialog shows. Its badges array is checked later to
        // survive an XP/level edit, and its inventory already holds frame_gold.
        Map rich = member("Ümit Işık", "umit@veltora.test", 50);
        rich.insert("veltoraPoints", 120);
        rich.insert("gamificationData", Map{{"xp", 800}, {"level", 4}, {"badges", Array{"b1"}}});
        rich.insert("completedLessons", Map{{"kpss-tarih", true}, {"kpss-cografya", true}});
        rich.insert("premiumTier", 2);
        rich.insert("premiumUntil",
                    Timestamp::fromDateTime(QDateTime(QDate(2030, 6, 1), QTime(12, 0))));
        rich.insert("currentTitle", "Tarih Kurdu");
        rich.insert("currentFrame", "frame_gold");
        rich.insert("inventory", Array{"frame_gold"});
        set("users/m3", rich);
        set("users/m3/pomodoroSessions/a",
            {{"minutes", 50},
             {"timestamp", Timestamp::fromDateTime(QDateTime(QDate(2026, 1, 2), QTime(9, 0)))}});
        set("users/m3/pomodoroSessions/b", {{"minutes", "otuz"}});
    }

    // The view goes first. The posted DeferredDelete events then destroy any dialog scheduled with
    // deleteLater before the fixture tears the store down.
    void TearDown() override
    {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::MemberStoreFixture::TearDown();
    }

    // Builds the view for a viewer role and uid and waits until the live model is Ready, so
    // callers see the first delivered list.
    UserManagementView *open(const QString &role, const QString &uid)
    {
        view = std::make_unique<UserManagementView>(role,
                                                    dashboard::StaffContext{uid, {}, {}, role});
        view->resize(1280, 720);
        view->show();
        // EXPECT, not ASSERT, because gtest allows ASSERT only in functions that return void.
        EXPECT_TRUE(waitFor([this] { return settled(); }));
        return view.get();
    }

    // Ready is the model's settled state; Error and the loading states count as not settled.
    bool settled() const { return view->model()->state() == ui::LiveListModel::State::Ready; }

    /// Types a search and waits for the list that follows it.
    QStringList search(const QString &text)
    {
        int deliveries = 0;
        QMetaObject::Connection c = QObject::connect(view->model(), &ui::LiveListModel::delivered,
                                                     view.get(), [&] { ++deliveries; });
        view->searchField()->setText(text);
        EXPECT_TRUE(waitFor([&] { return deliveries > 0 && settled(); })) << text.toStdString();
        // Disconnects so the lambda, which holds the local counter by reference, cannot run after
        // this frame ends.
        QObject::disconnect(c);
        return names();
    }

    // layoutCards runs first so the cards match the latest model rows. Every card is assumed to be
    // a MemberCard.
    QStringList names() const
    {
        view->list()->layoutCards();
        QStringList out;
        for (QWidget *card : view->list()->cards())
            out << static_cast<MemberCard *>(card)->nameText();
        return out;
    }

    // Returns null when the uid is not listed; waits use that to see a member leave the list.
    MemberCard *card(const QString &uid) const
    {
        view->list()->layoutCards();
        for (QWidget *c : view->list()->cards()) {
            if (static_cast<MemberCard *>(c)->uid() == uid)
                return static_cast<MemberCard *>(c);
        }
        return nullptr;
    }

    /// Clicks the member's row and waits for the member dialog.
    MemberDialog *openMember(const QString &uid)
    {
        MemberCard *row = card(uid);
        EXPECT_NE(row, nullptr) << uid.toStdString();
        if (!row)
            return nullptr;
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        MemberDialog *dialog = nullptr;
        EXPECT_TRUE(waitFor([&] {
            dialog = ui::ModalSheet::topmost<MemberDialog>(view.get());
            return dialog != nullptr;
        }));
        return dialog;
    }

    /// Opens the member and chooses a control that opens its own dialog.
    template<typename T>
    T *openAction(const QString &uid, const QString &label)
    {
        MemberDialog *dialog = openMember(uid);
        if (!dialog)
            return nullptr;
        QPushButton *button = dialog->actionButton(label);
        EXPECT_NE(button, nullptr) << label.toStdString();
        if (!button)
            return nullptr;
        button->click();
        EXPECT_EQ(ui::ModalSheet::topmost<MemberDialog>(view.get()), nullptr);
        return ui::ModalSheet::topmost<T>(view.get());
    }

    /// Submits and waits until the dialog is gone or shows an error.
    static void submitAndWait(ui::EditDialog *dialog, QPushButton *button = nullptr)
    {
        QPointer<ui::EditDialog> guard(dialog);
        (button ? button : dialog->submitButton())->click();
        EXPECT_TRUE(waitFor([&] { return !guard || !guard->errorText().isEmpty(); }));
    }

    Value field(const QString &path, const QString &name) const { return get(path).get(name); }

    std::unique_ptr<UserManagementView> view;
};

// Matching is a case-sensitive prefix of the display name, or the whole email. Only members with
// role "user" are listed, and a blank search shows the full list.
TEST_F(MemberScreensTest, SearchFindsMembersByNamePrefixAndAddressOnly)
{
    open("yonetici", boss);
    // The 50 most recently updated, members only (no teacher, no staff).
    EXPECT_EQ(names().join('|').toStdString(), "Sude Kaya|Şule Çelik|Ümit Işık");
    const struct
    {
        const char *text;
        const char *names;
    } cases[] = {
        {"Şu", "Şule Çelik"},     // the teacher "Şule Hoca" matches but is not listed
        {"  Ümit ", "Ümit Işık"}, // trimmed
        {"şu", ""},               // case-sensitive
        {"S", "Sude Kaya"},
        {"sude@veltora.test", "Sude Kaya"},
        {"sude@veltora", ""},
        {"hoca@veltora.test", ""},
        {"@", ""},
        {"   ", "Sude Kaya|Şule Çelik|Ümit Işık"},
        {"😀", ""},
        {"\xEF\xA3\xBF", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(search(QString::fromUtf8(c.text)).join('|').toStdString(), c.names) << c.text;
    // A 1000-character query matches nothing, and the list shows its empty text instead of cards.
    EXPECT_TRUE(search(QString(1000, 'x')).isEmpty());
    EXPECT_EQ(view->list()->shownEmptyText().toStdString(), "Kullanıcı bulunamadı.");

    // The list is live: a new member who matches joins it.
    search("Şu");
    set("users/m9", {{"displayName", "Şura Er"}, {"role", "user"}});
    // m9 has no lastUpdated and is added after the search ran, yet the live query still delivers
    // it under the active filter.
    EXPECT_TRUE(waitFor([&] { return names().join('|') == "Şule Çelik|Şura Er"; }));
}

// m1 is rewritten banned and without a role. The detail line shows the missing role as "USER", and
// only the banned name takes the red colour.
TEST_F(MemberScreensTest, RowsShowBanAndRole)
{
    set("users/m1", {{"displayName", "Şule Çelik"},
                     {"email", "sule@veltora.test"},
                     {"isBanned", true},
                     {"lastUpdated", Timestamp{100, 0}}});
    open("admin", staff);
    MemberCard *row = card("m1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->detailText().toStdString(), "sule@veltora.test • USER");
    EXPECT_EQ(row->nameLabel()->palette().color(QPalette::WindowText), QColor(0xEF, 0x44, 0x44));
    MemberCard *other = card("m2");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->nameLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// The figures come from m3's seeded fields. Its two pomodoro records give "2 Oturum" even though
// one has text minutes and no time.
TEST_F(MemberScreensTest, MemberDialogShowsFiguresRecordsAndLessons)
{
    open("yonetici", boss);
    MemberDialog *dialog = openMember("m3");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->figure("SEVİYE / XP")->value().toStdString(), "4 LVL / 800 XP");
    EXPECT_EQ(dialog->figure("DERS İLERLEME")->value().toStdString(), "2 Tamamlandı");
    EXPECT_EQ(dialog->figure("POMODORO")->value().toStdString(), "2 Oturum");
    EXPECT_EQ(dialog->figure("VELTORA PUANI")->value().toStdString(), "120 VP");
    EXPECT_EQ(dialog->premiumTexts().join('|').toStdString(),
              "PREMIUM ÜYE: GÜMÜŞ (TIER 2)|Bitiş: 2030-06-01");
    // The identity text is the name, the title in capitals, a frame line and the email.
    EXPECT_EQ(dialog->identityText().toStdString(),
              "Ümit Işık\nTARIH KURDU\nÇerçeve: frame_gold\numit@veltora.test");
    // The record without a time counts as now, so it comes first; text minutes read as 25.
    EXPECT_EQ(dialog->pomodoroTexts().join('|').toStdString(),
              "25 Dakikalık Odaklanma|-|50 Dakikalık Odaklanma|2026-01-02 09:00:00");
    // The lesson lines come out with cografya before tarih, which is alphabetical by id and not
    // the order in which they were inserted.
    EXPECT_EQ(dialog->lessonTexts().join('|').toStdString(), "kpss ➔ cografya|kpss ➔ tarih");
    dialog->dismiss();

    // A member with no premium, records or lessons gets placeholder lines, not empty lists.
    MemberDialog *empty = openMember("m1");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->premiumTexts().join('|').toStdString(), "STANDART ÜYE");
    EXPECT_EQ(empty->pomodoroTexts().join('|').toStdString(), "Henüz oturum yapılmamış.");
    EXPECT_EQ(empty->lessonTexts().join('|').toStdString(), "Tamamlanan ders bulunmuyor.");
}

// The first pass bans and the second lifts the ban. The button text shows the stored state, each
// click closes the dialog, and the card's name colour follows the stored flag.
TEST_F(MemberScreensTest, BanAndUnban)
{
    open("admin", staff);
    for (const bool banned : {true, false}) {
        MemberDialog *dialog = openMember("m1");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->banButton()->text().toStdString(), banned ? "BANLA" : "YASAĞI KALDIR");
        QPointer<MemberDialog> guard(dialog);
        dialog->banButton()->click();
        ASSERT_TRUE(waitFor([&] { return !guard; }));
        EXPECT_EQ(field("users/m1", "isBanned"), Value(banned));
        // The list follows the stored flag.
        ASSERT_TRUE(waitFor([&] {
            MemberCard *row = card("m1");
            return row
                   && (row->nameLabel()->palette().color(QPalette::WindowText)
                       == (banned ? QColor(0xEF, 0x44, 0x44) : QColor(Qt::white)));
        }));
    }
}

// An admin with the members' module reaches a head manager's account (a dialog opened
// for it): the ban and the role change are refused with their texts and nothing is
// written; a member's ban beside it still works.
TEST_F(MemberScreensTest, NoBanOrRoleChangeReachesAStaffAccount)
{
    // The view is opened for the head manager's uid through showUserManageDialog, since that
    // account is not a listed member.
    signedIn->signInAs(QStringLiteral("selin@veltora.test"));
    open("admin", staff);
    // A byte image of the store file is taken here; comparing it afterwards shows that neither
    // refused action wrote anything.
    const test::StoreImage before = test::StoreImage::of(dir.filePath("store.db"));
    view->showUserManageDialog(boss);
    QPointer<MemberDialog> dialog;
    ASSERT_TRUE(
        waitFor([&] { return (dialog = ui::ModalSheet::topmost<MemberDialog>(view.get())); }));
    dialog->banButton()->click();
    // A ban that went through would close the dialog.
    ASSERT_TRUE(waitFor([&] { return !dialog || !dialog->errorText().isEmpty(); }));
    ASSERT_TRUE(dialog) << "the head manager was banned";
    EXPECT_EQ(dialog->errorText(), services::AccountGuard::kStaffBan);
    dialog->actionButton("Rol Değiştir")->click();
    auto *role = ui::ModalSheet::topmost<RoleDialog>(view.get());
    ASSERT_NE(role, nullptr);
    // Emits activated directly, because setCurrentIndex alone does not emit that signal and the
    // selector listens for it.
    role->roleSelector()->comboBox()->activated(0);
    submitAndWait(role);
    EXPECT_EQ(role->errorText(), services::AccountGuard::kStaffRole);
    EXPECT_EQ(test::StoreImage::of(dir.filePath("store.db")), before);
    role->dismiss();

    // A refusal leaves the dialog usable, and a plain member's ban in the same view still goes
    // through.
    MemberDialog *member = openMember("m1");
    ASSERT_NE(member, nullptr);
    QPointer<MemberDialog> guard(member);
    member->banButton()->click();
    ASSERT_TRUE(waitFor([&] { return !guard; }));
    EXPECT_EQ(field("users/m1", "isBanned"), Value(true));
}

// The profile is removed before the click. The ban is refused with the no-profile text, the dialog
// stays topmost, and the document is not recreated.
TEST_F(MemberScreensTest, AFailedBanShowsTheErrorInRedAndKeepsTheDialog)
{
    open("admin", staff);
    MemberDialog *dialog = openMember("m1");
    ASSERT_NE(dialog, nullptr);
    QCoro::waitFor(db->doc("users/m1").remove());
    dialog->banButton()->click();
    ASSERT_TRUE(waitFor([&] { return !dialog->errorText().isEmpty(); }));
    EXPECT_EQ(dialog->errorText(), services::AccountGuard::kNoProfile);
    EXPECT_EQ(ui::ModalSheet::topmost<MemberDialog>(view.get()), dialog);
    EXPECT_FALSE(get("users/m1").exists());
    const QLabel *error = dialog->findChild<QLabel *>("memberDialogError");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->palette().color(QPalette::WindowText), QColor(0xEF, 0x44, 0x44));
}

// For an admin, the premium action fails even when showAction is called directly, so the check is
// not only in hiding the button.
TEST_F(MemberScreensTest, RoleChangeAndStaffRolesForHeadManagersOnly)
{
    open("admin", staff);
    MemberDialog *member = openMember("m1");
    ASSERT_NE(member, nullptr);
    // An admin sees no premium control at all.
    EXPECT_EQ(member->actionButton("Premium Ver"), nullptr);
    member->dismiss();
    view->showAction(MemberDialog::Action::Premium, MemberSnapshot::fromData("m1", {}));
    EXPECT_EQ(ui::ModalSheet::topmost<PremiumDialog>(view.get()), nullptr);

    auto *dialog = openAction<RoleDialog>("m1", "Rol Değiştir");
    ASSERT_NE(dialog, nullptr);
    // The label as written, not upper-cased.
    EXPECT_EQ(dialog->roleSelector()->labelText().toStdString(), "Yeni Rol");
    QStringList offered;
    for (const ui::AdminDropdown::Item &item : dialog->roleSelector()->items())
        offered << item.label;
    // An admin is offered only the two non-staff roles, and the selector starts at the member's
    // current role.
    EXPECT_EQ(offered.join('|').toStdString(), "Kullanıcı|Öğretmen");
    EXPECT_EQ(dialog->roleSelector()->value().value_or("").toStdString(), "user");
    // Sets the index and emits activated, as a user's choice would.
    dialog->roleSelector()->comboBox()->setCurrentIndex(1);
    dialog->roleSelector()->comboBox()->activated(1);
    submitAndWait(dialog);
    EXPECT_EQ(field("users/m1", "role"), Value("ogretmen"));
    // A teacher leaves the member list.
    EXPECT_TRUE(waitFor([&] { return card("m1") == nullptr; }));
}

// The dashboard keeps the open screen through a role change: the search stays, the next
// dialog follows the new role.
TEST_F(MemberScreensTest, ARoleChangeKeepsTheSearchAndAppliesToTheNextDialog)
{
    // viewerChanged switches the viewer to admin without rebuilding the view. The search text and
    // its filtered list remain, and the next member dialog follows the new role.
    open("yonetici", boss);
    search("Şu");
    view->viewerChanged("admin", {});
    EXPECT_EQ(view->searchText().toStdString(), "Şu");
    EXPECT_EQ(names().join('|').toStdString(), "Şule Çelik");
    MemberDialog *member = openMember("m1");
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->actionButton("Premium Ver"), nullptr);
}

// While the view still holds "yonetici", the head manager is offered all four roles.
TEST_F(MemberScreensTest, AHeadManagerDemotedMeanwhileCannotPromote)
{
    open("yonetici", boss);
    EXPECT_NE(openMember("m1")->actionButton("Premium Ver"), nullptr);
    ui::ModalSheet::topmost<MemberDialog>(view.get())->dismiss();
    auto *dialog = openAction<RoleDialog>("m1", "Rol Değiştir");
    ASSERT_NE(dialog, nullptr);
    QStringList offered;
    for (const ui::AdminDropdown::Item &item : dialog->roleSelector()->items())
        offered << item.value;
    EXPECT_EQ(offered.join('|').toStdString(), "user|ogretmen|admin|yonetici");
    dialog->roleSelector()->comboBox()->activated(2);
    EXPECT_EQ(dialog->selectedRole().toStdString(), "admin");

    set("users/" + boss, {{"role", "admin"}});
    submitAndWait(dialog);
    ASSERT_EQ(ui::ModalSheet::topmost<RoleDialog>(view.get()), dialog);
    EXPECT_EQ(dialog->errorText(), services::AccountGuard::kStaffRoleByHeadManager);
    EXPECT_EQ(field("users/m1", "role"), Value("user"));
}

// m3 starts at 120 VP, so a quick 250 gives 370 and a toast confirms it.
TEST_F(MemberScreensTest, PointsQuickAndManual)
{
    open("admin", staff);
    auto *dialog = openAction<PointsDialog>("m3", "VP Yükle");
    ASSERT_NE(dialog, nullptr);
    submitAndWait(dialog, dialog->quickButton(250));
    EXPECT_EQ(field("users/m3", "veltoraPoints"), Value(370));
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text().toStdString(), "💰 +250 VP eklendi!");

    dialog = openAction<PointsDialog>("m3", "VP Yükle");
    ASSERT_NE(dialog, nullptr);
    // Nothing happens for an unusable amount: the dialog stays, nothing is written.
    for (const char *text : {"", "0", "abc", "1.5"}) {
        dialog->amountField()->setText(QString::fromLatin1(text));
        dialog->addButton()->click();
        dialog->subtractButton()->click();
        EXPECT_FALSE(dialog->isBusy()) << text;
        EXPECT_EQ(ui::ModalSheet::topmost<PointsDialog>(view.get()), dialog) << text;
    }
    // Subtracting 500 from 370 gives -130.
    dialog->amountField()->setText("500");
    submitAndWait(dialog, dialog->subtractButton());
    // The balance may go below zero.
    EXPECT_EQ(field("users/m3", "veltoraPoints"), Value(-130));

    // Adding -30 lowers the balance, since the amount goes into the increment with its sign: -130
    // + (-30) = -160.
    dialog = openAction<PointsDialog>("m3", "VP Yükle");
    ASSERT_NE(dialog, nullptr);
    dialog->amountField()->setText("-30");
    submitAndWait(dialog, dialog->addButton());
    EXPECT_EQ(field("users/m3", "veltoraPoints"), Value(-160));
}

// The fields open with m3's stored values. The level "on" is not a number, so it is written as 1,
// and the badges array is untouched because only the two nested fields are updated.
TEST_F(MemberScreensTest, ExperienceAndLevelAsEntered)
{
    open("admin", staff);
    auto *dialog = openAction<GamificationDialog>("m3", "XP/LVL Düzenle");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->xpField()->text().toStdString(), "800");
    EXPECT_EQ(dialog->levelField()->text().toStdString(), "4");
    // The labels as written, not upper-cased.
    EXPECT_EQ(dialog->xpField()->labelText(), QStringLiteral("Toplam XP"));
    EXPECT_EQ(dialog->levelField()->labelText(), QStringLiteral("Seviye (LVL)"));
    dialog->xpField()->setText("1500");
    dialog->levelField()->setText("on");
    submitAndWait(dialog);
    EXPECT_EQ(field("users/m3", "gamificationData"),
              Value(Map{{"xp", 1500}, {"level", 1}, {"badges", Array{"b1"}}}));
}

// The chips open on m3's current title and frame. Choosing frame_neon unchecks frame_gold, and the
// inventory gains frame_neon beside frame_gold.
TEST_F(MemberScreensTest, TitleAndFrameJoinTheInventory)
{
    open("admin", staff);
    auto *dialog = openAction<CosmeticsDialog>("m3", "Unvan/Çerçeve");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->frameChip("frame_gold")->isChecked());
    EXPECT_TRUE(dialog->titleChip("Tarih Kurdu")->isChecked());
    dialog->frameChip("frame_neon")->click();
    dialog->titleChip("Efsanevi Aday")->click();
    EXPECT_FALSE(dialog->frameChip("frame_gold")->isChecked());
    submitAndWait(dialog);
    const firestore::DocumentSnapshot stored = get("users/m3");
    EXPECT_EQ(stored.get("currentFrame"), Value("frame_neon"));
    EXPECT_EQ(stored.get("currentTitle"), Value("Efsanevi Aday"));
    EXPECT_EQ(stored.get("inventory"), Value(Array{"frame_gold", "frame_neon"}));

    // "Yok" for both writes the two none texts and leaves the inventory.
    dialog = openAction<CosmeticsDialog>("m3", "Unvan/Çerçeve");
    ASSERT_NE(dialog, nullptr);
    dialog->frameChip("Çerçeve Yok")->click();
    dialog->titleChip("Unvan Yok")->click();
    submitAndWait(dialog);
    EXPECT_EQ(field("users/m3", "currentFrame"), Value("Çerçeve Yok"));
    EXPECT_EQ(field("users/m3", "currentTitle"), Value("Unvan Yok"));
    EXPECT_EQ(field("users/m3", "inventory"), Value(Array{"frame_gold", "frame_neon"}));
}

// Only a head manager gets the premium dialog. Index 3 picks a tier, and the selector must draw
// that tier's colour while the duration selector must not.
TEST_F(MemberScreensTest, PremiumForHeadManagers)
{
    open("yonetici", boss);
    auto *dialog = openAction<PremiumDialog>("m1", "Premium Ver");
    ASSERT_NE(dialog, nullptr);
    // The headings in capitals and the selectors' labels as written.
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("PAKET SEÇİN")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("SÜRE SEÇİN")) << texts.join('|').toStdString();
    EXPECT_EQ(dialog->tierSelector()->labelText().toStdString(), "Premium Tier");
    EXPECT_EQ(dialog->durationSelector()->labelText().toStdString(), "Abonelik Süresi");
    EXPECT_EQ(dialog->durationSelector()->value().value_or("").toStdString(), "1");
    dialog->tierSelector()->comboBox()->activated(3);
    // The chosen package is drawn in its own colour on the closed selector.
    const QColor tierColour = members::PremiumTier::all().at(3).colour;
    EXPECT_TRUE(test::drawsColour(dialog->tierSelector()->comboBox(), tierColour));
    EXPECT_FALSE(test::drawsColour(dialog->durationSelector()->comboBox(), tierColour));
    dialog->durationSelector()->comboBox()->activated(4); // "1 Yıl"
    // before is taken ahead of the submit, so the stored end is 360 days plus a few seconds after
    // it. Whole-second division by 86400 truncates that to 360.
    const QDateTime before = QDateTime::currentDateTime();
    submitAndWait(dialog);
    const firestore::DocumentSnapshot stored = get("users/m1");
    EXPECT_EQ(stored.get("premiumTier"), Value(3));
    EXPECT_EQ(stored.get("isPremium"), Value(true));
    const qint64 days = before.secsTo(stored.get("premiumUntil").toTimestamp().toDateTime())
                        / 86400;
    EXPECT_EQ(days, 360);

    // "Tier only" keeps the end time.
    const Value until = stored.get("premiumUntil");
    // The dialog reopens on the stored tier 3. Duration index 0 is "tier only", so tier 0 sets
    // isPremium false and leaves premiumUntil exactly as stored.
    dialog = openAction<PremiumDialog>("m1", "Premium Ver");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->tierSelector()->value().value_or("").toStdString(), "3");
    dialog->tierSelector()->comboBox()->activated(0);
    dialog->durationSelector()->comboBox()->activated(0);
    submitAndWait(dialog);
    EXPECT_EQ(field("users/m1", "premiumTier"), Value(0));
    EXPECT_EQ(field("users/m1", "isPremium"), Value(false));
    EXPECT_EQ(field("users/m1", "premiumUntil"), until);
}

// The profile is removed before the submit. The error carries the "Hata: " prefix, the typed XP
// stays, and the profile is not recreated.
TEST_F(MemberScreensTest, AFailedRewardWriteShowsTheErrorAndKeepsTheInput)
{
    open("admin", staff);
    auto *dialog = openAction<GamificationDialog>("m2", "XP/LVL Düzenle");
    ASSERT_NE(dialog, nullptr);
    QCoro::waitFor(db->doc("users/m2").remove());
    dialog->xpField()->setText("77");
    submitAndWait(dialog);
    ASSERT_EQ(ui::ModalSheet::topmost<GamificationDialog>(view.get()), dialog);
    // The member's profile is read with the rule: a missing one is refused before a write.
    EXPECT_EQ(dialog->errorText(), "Hata: " + services::AccountGuard::kNoProfile);
    EXPECT_EQ(dialog->xpField()->text().toStdString(), "77");
    EXPECT_FALSE(get("users/m2").exists());
}

// Every query on "users" fails with a permission error. The view is built here instead of with
// open(), which would wait for a Ready state that never comes.
TEST_F(MemberScreensTest, AFailingMemberQueryShowsItsErrorInTheList)
{
    backend->failing = {"users"};
    backend->error = firestore::FirestoreException("permission-denied",
                                                   "Missing or insufficient permissions.");
    view = std::make_unique<UserManagementView>("admin",
                                                dashboard::StaffContext{staff, {}, {}, "admin"});
    view->resize(1280, 720);
    view->show();
    ASSERT_TRUE(waitFor([&] {
        return view->model()->state() == ui::LiveListModel::State::Error
               && view->list()->errorLine()->isVisible();
    }));
    EXPECT_TRUE(view->list()->errorLine()->text().contains("Missing or insufficient permissions"))
        << view->list()->errorLine()->text().toStdString();
    // Once the error is shown, the busy bar is hidden so the list is not shown as still loading.
    EXPECT_FALSE(view->list()->busyBar()->isVisible());
}

} // namespace
