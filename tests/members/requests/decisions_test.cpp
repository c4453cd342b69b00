// Exam-change and teacher-application decisions through the requests centre.
#include "tests/members/requests/requests_fixture.h"

#include "app/members/requests/collaboration_card.h"
#include "app/members/requests/collaboration_store.h"
#include "app/members/requests/exam_change_card.h"
#include "app/members/requests/member_notifier.h"
#include "app/members/requests/reports_management_view.h"
#include "app/members/requests/request_card.h"
#include "app/members/requests/request_store.h"
#include "app/members/requests/request_tab_button.h"
#include "app/services/account_guard.h"
#include "app/ui/live_list_model.h"
#include "app/ui/transient_message_bar.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace veltora::test {
namespace {

using firestore::Array;
using firestore::Map;
using firestore::Value;
using members::ReportsManagementView;

class DecisionsTest : public RequestsFixture
{
protected:
    // Tab 4 lists only exam_change requests, and its badge counts the pending ones. The tests
    // watch that badge fall from 1 to 0 once a request is decided.
    static constexpr int kExamTab = 4;

    // Seeds both the private and the public profile with progress well above the starting values:
    // 1200 xp, level 7, a badge, streak 4, a completed lesson and two granted items. A reset
    // therefore shows in every field, and a refused change shows as an unchanged map. The token
    // "device-" plus the uid is what the push checks compare against.
    void seedMember(const QString &uid)
    {
        setDoc(QStringLiteral("users/") + uid,
               {{"role", "user"},
                {"fcmToken", "device-" + uid},
                {"examType", "kpss_lisans"},
                {"completedLessons", Map{{"tarih_1", true}}},
                {"gamificationData",
                 Map{{"xp", 1200}, {"level", 7}, {"badges", Array{"a"}}, {"streak", 4}}},
                {"xpGrantedItems", Array{"x1", "x2"}}});
        setDoc(QStringLiteral("public_profiles/") + uid,
               {{"examType", "kpss_lisans"},
                {"displayName", "Ayşe"},
                {"gamificationData", Map{{"xp", 1200}, {"level", 7}, {"streak", 4}}}});
    }

    // Waits until the exam tab has a card for the id. If it never appears, the EXPECT fails and
    // nullptr comes back, so callers guard with ASSERT_NE before touching the card.
    members::ExamChangeCard *examCard(const QString &id)
    {
        members::RequestCard *shown = nullptr;
        EXPECT_TRUE(waitFor([&] { return (shown = view->cardOf(kExamTab, id)) != nullptr; }));
        return shown ? shown->examChangeCard() : nullptr;
    }

    // Same waiting pattern as examCard, but on the applications list, keyed by the applicant's uid
    // instead of a request id.
    members::CollaborationCard *collabCard(const QString &uid)
    {
        members::CollaborationCard *shown = nullptr;
        EXPECT_TRUE(waitFor([&] { return (shown = view->collaborationCardOf(uid)) != nullptr; }));
        return shown;
    }

    // The operation is keyed by the application's document path rather than a request id. The card
    // is looked up inside the lambda, so the click lands on the card shown at that moment.
    void decideCollab(const QString &uid, bool approve)
    {
        runOperation(QStringLiteral("teacher_collaborations/") + uid, [&] {
            members::CollaborationCard *card = collabCard(uid);
            (approve ? card->approveButton() : card->rejectButton())->click();
        });
    }
};

TEST_F(DecisionsTest, ApprovedExamChangeResetsProgressAndTellsTheMember)
{
    seedMember("m1");
    // The requested exam carries surrounding blanks and the reason holds only blanks. The card
    // trims the key for its label, while the profile later receives the value exactly as stored.
    // The blank reason gives way to the message in the note.
    const QString id = addRequest({{"type", "exam_change"},
                                   {"uid", "m1"},
                                   {"displayName", "Ayşe"},
                                   {"email", "ayse@ornek.com"},
                                   {"currentExam", "kpss_lisans"},
                                   {"requestedExam", " YKS "},
                                   {"reason", "  "},
                                   {"message", "Üniversiteye hazırlanıyorum"},
                                   {"status", "pending"}});
    open();
    view->selectTab(kExamTab);
    members::ExamChangeCard *card = examCard(id);
    ASSERT_NE(card, nullptr);
    // With a name and an email present, the student line joins them with a bullet. The current
    // exam has no known label, so it shows upper-cased.
    EXPECT_EQ(card->studentLabel()->text(), QStringLiteral("Öğrenci: Ayşe • ayse@ornek.com"));
    EXPECT_EQ(card->chipLabel()->text(), QStringLiteral("BEKLİYOR"));
    EXPECT_EQ(card->currentExamLabel()->text(), QStringLiteral("KPSS_LISANS"));
    EXPECT_EQ(card->requestedExamLabel()->text(), QStringLiteral("YKS (Genel)"));
    EXPECT_EQ(card->noteLabel()->text(), QStringLiteral("Üniversiteye hazırlanıyorum"));
    EXPECT_TRUE(card->approveButton()->isEnabled());
    // While the request is pending, the clear button stays hidden. It only appears once a decision
    // is stored.
    EXPECT_FALSE(card->clearButton()->isVisibleTo(card));
    ASSERT_TRUE(waitFor([&] { return view->tabButton(kExamTab)->count() == 1; }));

    // Approving resets the member. The exam becomes the requested value verbatim, and lessons and
    // granted items become empty. The private gamification map is replaced by xp 0, level 1 and no
    // badges, which drops the streak. The role is left alone.
    runOperation(id, [&] { card->approveButton()->click(); });
    const firestore::DocumentSnapshot profile = doc("users/m1");
    EXPECT_EQ(profile.get("examType"), Value(" YKS "));
    EXPECT_EQ(profile.get("completedLessons"), Value(Map{}));
    EXPECT_EQ(profile.get("gamificationData"),
              Value(Map{{"xp", 0}, {"level", 1}, {"badges", Array{}}}));
    EXPECT_EQ(profile.get("xpGrantedItems"), Value(Array{}));
    EXPECT_EQ(profile.get("role"), Value("user"));
    // The public profile gets the same exam and reset values but keeps its streak of 4 and its
    // display name. The two profiles are therefore not written with the same map.
    const firestore::DocumentSnapshot shown = doc("public_profiles/m1");
    EXPECT_EQ(shown.get("examType"), Value(" YKS "));
    EXPECT_EQ(shown.get("gamificationData"),
              Value(Map{{"xp", 0}, {"level", 1}, {"badges", Array{}}, {"streak", 4}}));
    EXPECT_EQ(shown.get("displayName"), Value("Ayşe"));
    // The request itself ends as resolved, while the card's chip reads as approved further down.
    EXPECT_EQ(doc("admin_requests/" + id).get("status"), Value("resolved"));

    // An approval leaves exactly one inbox document for the member. It also sends one push, to the
    // stored token, carrying data type system_notification.
    const QList<firestore::DocumentSnapshot> inbox = notifications("m1");
    ASSERT_EQ(inbox.size(), 1);
    EXPECT_EQ(inbox.first().get("title"), Value("Sınav Hedefin Güncellendi"));
    EXPECT_EQ(inbox.first().get("body"),
              Value("Yönetici talebini onayladı. Yeni programın hazır, başarılar!"));
    ASSERT_TRUE(waitFor([&] { return pushes().size() == 1; }));
    EXPECT_EQ(pushes().first().value("token").toString(), QStringLiteral("device-m1"));
    EXPECT_EQ(pushes().first().value("data").toObject().value("type").toString(),
              QStringLiteral("system_notification"));

    // Decided: the chip changes, the decisions give way to clearing, which deletes it.
    ASSERT_TRUE(
        waitFor([&] { return examCard(id)->chipLabel()->text() == QStringLiteral("ONAYLANDI"); }));
    // Fetched again so the assertions act on the card shown now, not the pointer captured before
    // the decision.
    card = examCard(id);
    EXPECT_FALSE(card->approveButton()->isVisibleTo(card));
    EXPECT_FALSE(card->rejectButton()->isVisibleTo(card));
    EXPECT_TRUE(card->clearButton()->isVisibleTo(card));
    // A decided request no longer counts towards the tab badge.
    ASSERT_TRUE(waitFor([&] { return view->tabButton(kExamTab)->count() == 0; }));
    // Clearing deletes the request document outright instead of changing its status.
    runOperation(id, [&] { card->clearButton()->click(); });
    EXPECT_FALSE(doc("admin_requests/" + id).exists());
}

TEST_F(DecisionsTest, RejectedExamChangeChangesOnlyTheRequest)
{
    seedMember("m1");
    // The whole private profile is kept so it can be compared field by field after the rejection.
    const firestore::Map before = doc("users/m1").data();
    // Without a requested exam the request can only be rejected.
    const QString id = addRequest(
        {{"type", "exam_change"}, {"targetUid", "m1"}, {"currentExam", "yks_say"}});
    // This request names its member through targetUid instead of uid. It has no name, email,
    // status or requested exam, yet the rejection notification below still reaches m1.
    open();
    view->selectTab(kExamTab);
    members::ExamChangeCard *card = examCard(id);
    ASSERT_NE(card, nullptr);
    // Missing name and email fall back to placeholder texts on the student line.
    EXPECT_EQ(card->studentLabel()->text(),
              QStringLiteral("Öğrenci: Öğrenci • E-posta belirtilmemiş"));
    // A known exam key gets its readable label, while the missing requested exam reads as
    // unspecified.
    EXPECT_EQ(card->currentExamLabel()->text(), QStringLiteral("YKS (Sayısal)"));
    EXPECT_EQ(card->requestedExamLabel()->text(), QStringLiteral("Belirtilmemiş"));
    // Approve stays on the card but disabled, with kNoExamTip as its tooltip, and noExamLabel is
    // shown.
    EXPECT_FALSE(card->approveButton()->isEnabled());
    EXPECT_EQ(card->approveButton()->toolTip(), members::ExamChangeCard::kNoExamTip);
    EXPECT_TRUE(card->noExamLabel()->isVisibleTo(card));
    // Passes when the note is either hidden or empty, since the request has neither a message nor
    // a reason to show.
    EXPECT_FALSE(card->noteLabel()->isVisibleTo(card) && !card->noteLabel()->text().isEmpty());

    // Rejecting changes only the request's status. It sends one notification and one push, and the
    // profile map is compared whole.
    runOperation(id, [&] { card->rejectButton()->click(); });
    EXPECT_EQ(doc("admin_requests/" + id).get("status"), Value("rejected"));
    EXPECT_EQ(doc("users/m1").data(), before);
    const QList<firestore::DocumentSnapshot> inbox = notifications("m1");
    ASSERT_EQ(inbox.size(), 1);
    EXPECT_EQ(inbox.first().get("title"), Value("Sınav Hedefi Değişiklik Talebi"));
    EXPECT_EQ(inbox.first().get("body"),
              Value("Hedef sınav değişikliği talebiniz yönetici tarafından incelenmiş ve uygun "
                    "bulunmamıştır."));
    ASSERT_TRUE(
        waitFor([&] { return examCard(id)->chipLabel()->text() == QStringLiteral("REDDEDİLDİ"); }));
    ASSERT_TRUE(waitFor([&] { return pushes().size() == 1; }));
}

TEST_F(DecisionsTest, ExamChangeForAMissingProfileWritesNothingAndSaysWhy)
{
    // The uid names no profile at all, so approving has no account to reset.
    const QString id = addRequest({{"type", "exam_change"},
                                   {"uid", "ghost"},
                                   {"requestedExam", "kpss"},
                                   {"status", "pending"}});
    // This request names no member, neither by uid nor by targetUid.
    const QString noAccount = addRequest({{"type", "exam_change"}, {"requestedExam", "kpss"}}, 5);
    open();
    view->selectTab(kExamTab);
    members::ExamChangeCard *card = examCard(id);
    ASSERT_NE(card, nullptr);
    // The failed approval shows an error prefixed "Hata: " in the error colour. The status stays
    // pending, no public profile is created for the missing member, and nothing is sent.
    runOperation(id, [&] { card->approveButton()->click(); });
    EXPECT_TRUE(barText().startsWith(QStringLiteral("Hata: ")));
    EXPECT_EQ(barColor(), ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Error));
    EXPECT_EQ(doc("admin_requests/" + id).get("status"), Value("pending"));
    EXPECT_FALSE(doc("public_profiles/ghost").exists());
    EXPECT_TRUE(notifications("ghost").isEmpty());
    // Still pending: it can be decided again.
    EXPECT_TRUE(examCard(id)->approveButton()->isEnabled());

    // A pending request without an account offers no decision.
    members::ExamChangeCard *orphan = examCard(noAccount);
    // A card without an account offers none of the three buttons, not even clearing.
    EXPECT_FALSE(orphan->approveButton()->isVisibleTo(orphan));
    EXPECT_FALSE(orphan->rejectButton()->isVisibleTo(orphan));
    EXPECT_FALSE(orphan->clearButton()->isVisibleTo(orphan));
}

// An exam change in a head manager's name, approved by whoever holds the requests module,
// resets nothing of the staff account: refused with the guard's text, the request pending.
TEST_F(DecisionsTest, AnExamChangeInAStaffAccountsNameChangesNothing)
{
    // The profile is seeded first. Only its role is then changed through update, so the member
    // fields stay and any reset would show in the comparison below.
    seedMember("boss");
    const firestore::Map headManager{{"role", "yonetici"}};
    // QCoro::waitFor blocks until the update task has finished, so the snapshots below already
    // hold the staff role.
    QCoro::waitFor(firestore::Firestore::instance()->doc("users/boss").update(headManager));
    const firestore::Map profile = doc("users/boss").data();
    const firestore::Map publicProfile = doc("public_profiles/boss").data();
    const QString id = addRequest(
        {{"type", "exam_change"}, {"uid", "boss"}, {"requestedExam", "yks"}, {"status", "pending"}});
    open();
    view->selectTab(kExamTab);
    members::ExamChangeCard *card = examCard(id);
    ASSERT_NE(card, nullptr);
    runOperation(id, [&] { card->approveButton()->click(); });
    // The refusal text comes from AccountGuard::kStaffData; on failure the actual bar text is
    // printed.
    EXPECT_TRUE(barText().contains(services::AccountGuard::kStaffData)) << barText().toStdString();
    EXPECT_EQ(barColor(), ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Error));
    EXPECT_EQ(doc("users/boss").data(), profile);
    EXPECT_EQ(doc("public_profiles/boss").data(), publicProfile);
    EXPECT_EQ(doc("admin_requests/" + id).get("status"), Value("pending"));
    EXPECT_TRUE(notifications("boss").isEmpty());
}

TEST_F(DecisionsTest, AStaleDecisionWritesNothing)
{
    seedMember("m1");
    const firestore::Map before = doc("users/m1").data();
    // The stored request is already rejected. The calls below pass pending as the status the card
    // showed, which is the fifth argument.
    const QString id = addRequest(
        {{"type", "exam_change"}, {"uid", "m1"}, {"requestedExam", "kpss"}, {"status", "rejected"}});
    // The request as a card showed it, pending, before someone rejected it.
    EXPECT_EQ(run(members::RequestStore::decideExamChange(id, "m1", Value("kpss"), true, "pending")),
              members::RequestStore::Decision::Changed);
    // For an id with no document the result is Gone, and nothing is created under that id. The
    // earlier call returned Changed because the stored status was not the pending one expected;
    // neither call touched the profile or the stored status.
    EXPECT_EQ(run(members::RequestStore::decideExamChange("gone", "m1", Value("kpss"), true,
                                                          "pending")),
              members::RequestStore::Decision::Gone);
    EXPECT_EQ(doc("users/m1").data(), before);
    EXPECT_FALSE(doc("admin_requests/gone").exists());
    EXPECT_EQ(doc("admin_requests/" + id).get("status"), Value("rejected"));

    // The collaboration store keeps the same rule. An application already approved, decided with
    // an expected status of pending, reports Changed and writes no role into the profile.
    setDoc("teacher_collaborations/m1", {{"status", "approved"}});
    EXPECT_EQ(run(members::CollaborationStore::decide("m1", true, "pending")).decision,
              members::CollaborationStore::Decision::Changed);
    EXPECT_EQ(doc("users/m1").data(), before);
}

TEST_F(DecisionsTest, TeacherApplicationsAreApprovedAndRejected)
{
    seedMember("t1");
    // t1 is pending, with title, branch and email. t2 is rejected, has no branch or email, and was
    // submitted 100,000 ms (100 seconds) after t1.
    setDoc("teacher_collaborations/t1",
           {{"displayName", "Zeynep Ak"},
            {"title", "Matematik Öğretmeni"},
            {"branch", "Matematik"},
            {"email", "zeynep@ornek.com"},
            {"status", "pending"},
            {"submittedAt", firestore::Timestamp::fromMillisecondsSinceEpoch(1'700'000'000'000)}});
    setDoc("teacher_collaborations/t2",
           {{"displayName", "Can"},
            {"status", "rejected"},
            {"submittedAt", firestore::Timestamp::fromMillisecondsSinceEpoch(1'700'000'100'000)}});
    open();
    // Tab 6 is the applications tab. Its badge counts only the pending t1, and does so before the
    // tab has been selected.
    ASSERT_TRUE(waitFor([&] { return view->tabButton(6)->count() == 1; }));
    view->selectTab(ReportsManagementView::kCollaborationTab);
    ASSERT_TRUE(waitFor([&] { return view->collaborations()->rowCount() == 2; }));
    // The list is newest first, so t2, submitted 100 seconds later, is row 0.
    EXPECT_EQ(view->collaborations()->idAt(0), QStringLiteral("t2"));
    members::CollaborationCard *card = collabCard("t1");
    // The title puts the applicant's title in brackets after the name. The detail line joins
    // branch and email with a bullet and shows the raw status on a second line.
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Zeynep Ak (Matematik Öğretmeni)"));
    EXPECT_EQ(card->detailLabel()->text(),
              QStringLiteral("Matematik • zeynep@ornek.com\nDurum: pending"));
    EXPECT_TRUE(card->approveButton()->isVisibleTo(card));
    // A rejected application hides approve but keeps reject visible.
    EXPECT_FALSE(collabCard("t2")->approveButton()->isVisibleTo(view));
    EXPECT_TRUE(collabCard("t2")->rejectButton()->isVisibleTo(view));
    // Missing branch and email leave an empty pair around the bullet, with no placeholder text.
    EXPECT_EQ(collabCard("t2")->detailLabel()->text(), QStringLiteral(" • \nDurum: rejected"));

    // Approval writes role ogretmen and collaborationStatus approved into the user's profile and
    // approved into the application. It also sends one notification and one push.
    decideCollab("t1", true);
    EXPECT_EQ(doc("users/t1").get("role"), Value("ogretmen"));
    EXPECT_EQ(doc("users/t1").get("collaborationStatus"), Value("approved"));
    EXPECT_EQ(doc("teacher_collaborations/t1").get("status"), Value("approved"));
    QList<firestore::DocumentSnapshot> inbox = notifications("t1");
    ASSERT_EQ(inbox.size(), 1);
    EXPECT_EQ(inbox.first().get("title"), Value("İş Birliği Onaylandı"));
    EXPECT_EQ(inbox.first().get("body"),
              Value("Tebrikler! Platform öğretmenimiz olarak onaylandınız. Panelinizi kullanmaya "
                    "başlayabilirsiniz."));
    ASSERT_TRUE(waitFor([&] { return pushes().size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return !collabCard("t1")->approveButton()->isVisibleTo(view); }));
    EXPECT_EQ(collabCard("t1")->detailLabel()->text(),
              QStringLiteral("Matematik • zeynep@ornek.com\nDurum: approved"));
    // Once approved, t1 is no longer pending, so the applications badge falls to 0.
    ASSERT_TRUE(waitFor([&] { return view->tabButton(6)->count() == 0; }));

    // Rejecting it afterwards keeps the role and tells nobody.
    decideCollab("t1", false);
    EXPECT_EQ(doc("users/t1").get("role"), Value("ogretmen"));
    EXPECT_EQ(doc("users/t1").get("collaborationStatus"), Value("rejected"));
    EXPECT_EQ(doc("teacher_collaborations/t1").get("status"), Value("rejected"));
    // Sentinel: a notification sent afterwards is the second document and push.
    run(members::MemberNotifier::sendSystemNotification("t1", "işaret", "işaret"));
    // A push that was never sent cannot be waited for. The test waits for this later sentinel push
    // instead, and a total of exactly two shows the rejection pushed nothing.
    ASSERT_TRUE(waitFor([&] { return pushes().size() >= 2; }));
    EXPECT_EQ(pushes().size(), 2);
    EXPECT_EQ(pushes().last().value("notification").toObject().value("title").toString(),
              QStringLiteral("işaret"));
    EXPECT_EQ(notifications("t1").size(), 2);
}

TEST_F(DecisionsTest, AnApplicationInAStaffAccountsNameChangesNoRole)
{
    // The staff profile holds only its role, so its whole map can be compared at the end.
    setDoc("users/boss", {{"role", "yonetici"}});
    setDoc("teacher_collaborations/boss", {{"displayName", "Sahte"},
                                           {"status", "pending"},
                                           {"submittedAt", firestore::Timestamp::now()}});
    setDoc("teacher_collaborations/ghost", {{"displayName", "Yok"},
                                            {"status", "pending"},
                                            {"submittedAt", firestore::Timestamp::now()}});
    open();
    view->selectTab(ReportsManagementView::kCollaborationTab);
    // Both approving and rejecting an application in a staff account's name are refused with
    // kStaffRoleRefusedText.
    for (bool approve : {true, false}) {
        decideCollab("boss", approve);
        EXPECT_EQ(barText(), ReportsManagementView::kStaffRoleRefusedText);
    }
    // An application whose uid has no profile is refused with kNoProfileText, and no profile is
    // created for it.
    decideCollab("ghost", true);
    EXPECT_EQ(barText(), ReportsManagementView::kNoProfileText);
    // Nothing changed: the staff map, both application statuses and the absent ghost profile are
    // as seeded, and the staff account received no notification.
    EXPECT_EQ(doc("users/boss").data(), (Map{{"role", "yonetici"}}));
    EXPECT_EQ(doc("teacher_collaborations/boss").get("status"), Value("pending"));
    EXPECT_EQ(doc("teacher_collaborations/ghost").get("status"), Value("pending"));
    EXPECT_FALSE(doc("users/ghost").exists());
    EXPECT_TRUE(notifications("boss").isEmpty());
}

} // namespace
} // namespace veltora::test
