// The requests centre end to end on the embedded store: lists, tabs and badges, the
// operations of a request card and the push stub's view of the member pushes.
#include "tests/members/requests/requests_fixture.h"
#include "tests/support/store_image.h"

#include "app/members/requests/admin_request.h"
#include "app/members/requests/collaboration_card.h"
#include "app/members/requests/collaboration_store.h"
#include "app/members/requests/exam_change_card.h"
#include "app/members/requests/history_row.h"
#include "app/members/requests/manual_mute_dialog.h"
#include "app/members/requests/member_state_lines.h"
#include "app/members/requests/quick_action_button.h"
#include "app/members/requests/report_card.h"
#include "app/members/requests/reports_management_view.h"
#include "app/members/requests/request_card.h"
#include "app/members/requests/request_tab_button.h"
#include "app/members/requests/user_history_dialog.h"
#include "app/members/requests/violation_counter.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_count.h"
#include "app/ui/live_list_model.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/transient_message_bar.h"
#include "tests/members/faulty_backend.h"
#include "tests/stubs/drawn_colour.h"
#include "tests/stubs/paint_spy.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace veltora::test {
namespace {

using firestore::Map;
using firestore::Value;
using members::ReportsManagementView;
using Kind = ui::TransientMessageBar::Kind;

// Collects the document ids of a live list in row order, so a tab's whole order can be compared as
// one QStringList.
QStringList idsOf(const ui::LiveListModel *model)
{
    QStringList ids;
    for (int row = 0; row < model->rowCount(); ++row)
        ids.append(model->idAt(row));
    return ids;
}

// Adds report-card helpers on top of the requests fixture: a seeded member with a report, the card
// for a request id, a click on a ladder step, and how long a stored mute has left.
class RequestsCentreTest : public RequestsFixture
{
protected:
    /// A member with a device token, and a profanity report about it.
    QString memberWithReport(const QString &uid = QStringLiteral("m1"))
    {
        // The token "device-" plus uid is what the push assertions expect, and the messageId gives
        // the card a chat message to delete.
        setDoc(QStringLiteral("users/") + uid,
               {{"email", "ayse@ornek.com"}, {"role", "user"}, {"fcmToken", "device-" + uid}});
        return addRequest({{"type", "profanity"},
                           {"uid", uid},
                           {"displayName", "Ayşe"},
                           {"blockedMessage", "kötü söz"},
                           {"messageId", "msg-" + uid},
                           {"status", "pending"}});
    }

    // Waits until the centre shows a card for the id and returns its report part. A failed wait
    // prints the id and yields nullptr.
    members::ReportCard *reportCardOf(const QString &id)
    {
        members::RequestCard *shown = nullptr;
        EXPECT_TRUE(waitFor([&] { return (shown = card(id)) != nullptr; })) << id.toStdString();
        return shown ? shown->reportCard() : nullptr;
    }

    // The step is an index into the card's ladder buttons. In these tests steps 0 to 4 mute and
    // step 5 bans. The click runs as an operation on the request id.
    void clickStep(const QString &id, int step)
    {
        runOperation(id, [&] { reportCardOf(id)->ladderButtons().at(step)->click(); });
    }

    // Returns seconds from now to the stored mutedUntil, negative when that end is already past.
    // The time between the write and this read is why callers compare with a tolerance of 5
    // seconds.
    qint64 secondsUntilMuteEnds(const QString &uid)
    {
        return QDateTime::currentDateTime().secsTo(
            doc(QStringLiteral("users/") + uid).get("mutedUntil").toTimestamp().toDateTime());
    }
};

TEST_F(RequestsCentreTest, EveryKindIsListedLiveInItsTabsWithPendingBadges)
{
    open();
    // The requests are added only after tab 0's list is Ready.
    ASSERT_TRUE(
        waitFor([&] { return view->requests(0)->state() == ui::LiveListModel::State::Ready; }));
    // Fifteen requests cover each type, odd statuses (resolved, ignored, none) and odd types
    // (missing, unknown, numeric). Each gets a second one higher than the last, so later entries
    // are newer.
    const struct
    {
        QString key;
        Map fields;
    } requests[] = {
        {"profanity", {{"type", "profanity"}, {"status", "pending"}}},
        {"profanity_report", {{"type", "profanity_report"}, {"status", "pending"}}},
        {"report_msg", {{"type", "report_msg"}, {"status", "resolved"}}},
        {"bug", {{"type", "bug"}, {"status", "pending"}}},
        {"report", {{"type", "report"}, {"status", "pending"}}},
        {"suggestion_complaint", {{"type", "suggestion_complaint"}, {"status", "pending"}}},
        {"suggestion", {{"type", "suggestion"}, {"status", "ignored"}}},
        {"exam_change", {{"type", "exam_change"}, {"status", "pending"}}},
        {"guidance_question", {{"type", "guidance_question"}, {"status", "pending"}}},
        {"ban_user", {{"type", "ban_user"}, {"status", "pending"}}},
        {"question_report", {{"type", "question_report"}, {"status", "pending"}}},
        {"no type", {{"status", "pending"}}},
        {"no status", {{"type", "bug"}}},
        {"unknown type", {{"type", "weird"}, {"status", "pending"}}},
        {"numeric type", {{"type", 7}, {"status", "pending"}}},
    };
    // Maps each case key to the document id generated for it.
    QHash<QString, QString> id;
    qint64 second = 0;
    for (const auto &request : requests)
        id.insert(request.key, addRequest(request.fields, ++second));
    // Newest first; every status is listed, the badges count the pending ones only.
    const struct
    {
        int tab;
        QStringList keys;
        int badge;
    } tabs[] = {
        {0,
         {"numeric type", "unknown type", "no status", "no type", "question_report", "ban_user",
          "guidance_question", "exam_change", "suggestion", "suggestion_complaint", "report", "bug",
          "report_msg", "profanity_report", "profanity"},
         12},
        {1, {"report_msg", "profanity_report", "profanity"}, 2},
        {2, {"no status", "suggestion_complaint", "report", "bug"}, 3},
        {3, {"suggestion", "suggestion_complaint"}, 1},
        {4, {"exam_change"}, 1},
        {5, {"guidance_question"}, 1},
    };
    // Tab 0 lists all fifteen. Tab 1 lists the three profanity kinds. Tab 2 lists bug, report,
    // suggestion_complaint and the status-less bug. Tab 3 lists suggestion and
    // suggestion_complaint, so suggestion_complaint appears in two tabs. Tab 4 lists exam_change
    // and tab 5 guidance_question. ban_user, question_report and the odd types appear only in tab
    // 0. Tab 0's badge is 15 minus the resolved, the ignored and the status-less one, giving 12.
    for (const auto &tab : tabs) {
        view->selectTab(tab.tab);
        QStringList expected;
        for (const QString &key : tab.keys)
            expected.append(id.value(key));
        // Lists are compared whole, order included, and on failure the tab's label is printed.
        ASSERT_TRUE(waitFor([&] { return idsOf(view->requests(tab.tab)) == expected; }))
            << view->tabButton(tab.tab)->label().toStdString();
        ASSERT_TRUE(waitFor([&] { return view->tabButton(tab.tab)->count() == tab.badge; }))
            << view->tabButton(tab.tab)->label().toStdString();
        EXPECT_TRUE(view->tabButton(tab.tab)->badge()->isVisible());
    }
    // No application exists, so the applications tab counts 0 and hides its badge.
    EXPECT_EQ(view->tabButton(6)->count(), 0);
    EXPECT_FALSE(view->tabButton(6)->badge()->isVisible());

    // Titles and status lines of the cards.
    view->selectTab(0);
    ASSERT_TRUE(waitFor([&] { return view->requests(0)->rowCount() == 15; }));
    // Unknown, missing and numeric types all fall back to the generic report title. report_msg
    // shares the profanity title, and both suggestion kinds share one title.
    const struct
    {
        QString key;
        QString title;
        QString status;
    } cards[] = {
        {"profanity", "UYGUNSUZ İÇERİK", "Durum: BEKLİYOR"},
        {"report_msg", "UYGUNSUZ İÇERİK", "Durum: ÇÖZÜLDÜ"},
        {"bug", "SİSTEM HATASI", "Durum: BEKLİYOR"},
        {"suggestion_complaint", "ÖNERİ", "Durum: BEKLİYOR"},
        {"suggestion", "ÖNERİ", "Durum: BEKLİYOR"},
        {"guidance_question", "REHBERLİK SORUSU", "Durum: BEKLİYOR"},
        {"ban_user", "RAPOR", "Durum: BEKLİYOR"},
        {"no type", "RAPOR", "Durum: BEKLİYOR"},
        {"numeric type", "RAPOR", "Durum: BEKLİYOR"},
    };
    for (const auto &c : cards) {
        members::ReportCard *report = reportCardOf(id.value(c.key));
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->titleLabel()->text(), c.title) << c.key.toStdString();
        EXPECT_EQ(report->statusLabel()->text(), c.status) << c.key.toStdString();
    }
    // An ignored request reads as waiting but is not pending: no resolve button.
    EXPECT_FALSE(reportCardOf(id.value("suggestion"))->resolveButton()->isVisibleTo(view));
    // A bug without any status is not counted as pending, yet it still offers resolving, unlike
    // the ignored suggestion.
    EXPECT_TRUE(reportCardOf(id.value("no status"))->resolveButton()->isVisibleTo(view));
    // An exam change is shown by the exam-change part of the request card, with the report part
    // absent or hidden.
    members::RequestCard *exam = card(id.value("exam_change"));
    ASSERT_NE(exam, nullptr);
    EXPECT_TRUE(exam->examChangeCard()->isVisibleTo(exam));
    EXPECT_TRUE(!exam->reportCard() || !exam->reportCard()->isVisibleTo(exam));

    // Resolving leaves the request listed and takes it off the badges; deleting removes it.
    const QString profanity = id.value("profanity");
    // Resolving only sets status to resolved; no resolvedAt or resolvedBy is written. Tab 1's
    // badge drops from 2 to 1 and tab 0's from 12 to 11, while the request stays listed.
    runOperation(profanity, [&] { reportCardOf(profanity)->resolveButton()->click(); });
    ASSERT_TRUE(waitFor([&] { return view->tabButton(1)->count() == 1; }));
    EXPECT_EQ(view->tabButton(0)->count(), 11);
    const firestore::DocumentSnapshot resolved = doc("admin_requests/" + profanity);
    EXPECT_EQ(resolved.get("status").toString(), QStringLiteral("resolved"));
    EXPECT_FALSE(resolved.data().contains("resolvedAt"));
    EXPECT_FALSE(resolved.data().contains("resolvedBy"));
    ASSERT_TRUE(waitFor([&] {
        return reportCardOf(profanity)->statusLabel()->text() == QStringLiteral("Durum: ÇÖZÜLDÜ");
    }));
    EXPECT_FALSE(reportCardOf(profanity)->resolveButton()->isVisibleTo(view));

    // Deleting removes the document, after which rowOf answers a negative row.
    runOperation(profanity, [&] { reportCardOf(profanity)->deleteButton()->click(); });
    ASSERT_TRUE(waitFor([&] { return view->requests(0)->rowOf(profanity) < 0; }));
    EXPECT_FALSE(doc("admin_requests/" + profanity).exists());
}

// Only the first tab's list is built as the centre opens; another tab builds its list
// when it first shows, in its page, listing its own kind.
TEST_F(RequestsCentreTest, ATabBuildsItsListWhenItFirstShows)
{
    // The bug is newer (second 2) than the suggestion (second 1). Tab 2 lists only the bug.
    const QString bug = addRequest({{"type", "bug"}, {"message", "uygulama donuyor"}}, 2);
    addRequest({{"type", "suggestion"}, {"message", "karanlık tema"}}, 1);
    open();
    QStackedWidget *pages = view->scaffold()->pages();
    // Counts the CardListView widgets under a tab's page, which shows whether that tab has built
    // its list yet.
    const auto listsIn = [&](int tab) {
        return pages->widget(tab)->findChildren<ui::CardListView *>().size();
    };
    ASSERT_TRUE(waitFor([&] { return view->requests(0)->rowCount() == 2; }));
    EXPECT_EQ(listsIn(0), 1);
    EXPECT_EQ(listsIn(2), 0);

    view->selectTab(2);
    // At once in its page, not a round of the event loop later.
    EXPECT_TRUE(view->requestList(2)->isVisible());
    ASSERT_TRUE(waitFor([&] { return view->requestList(2)->cards().size() == 1; }));
    EXPECT_EQ(listsIn(2), 1);
    EXPECT_EQ(view->requests(2)->idAt(0), bug);
    const QWidget *page = pages->widget(2);
    // The built list fills its page exactly.
    EXPECT_EQ(view->requestList(2)->size(), page->size());
}

// Counting every tab's pending ones takes the store's worker a while on a large
// collection: the badges ask for their counts once the shown tab's list has drawn what it
// read (its first cards, or its empty text), also when another tab was chosen before
// that, and count all seven tabs from then on.
TEST_F(RequestsCentreTest, TheBadgesCountOnceTheShownListHasDrawnItsFirstCards)
{
    // One pending application, so the applications badge must reach 1 in every case.
    setDoc("teacher_collaborations/t1", {{"displayName", "Zeynep Ak"}, {"status", "pending"}});
    // In this order: the store has no requests until the first case that lists some.
    const struct
    {
        const char *name;
        bool withRequests;
        int tab;
    } cases[] = {
        {"empty list", false, 0},
        {"first tab", true, 0},
        {"another tab chosen at once", true, 2},
    };
    bool requestsAdded = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The two requests are added once and kept for the later cases, which is why the empty
        // case runs first.
        if (c.withRequests && !requestsAdded) {
            addRequest({{"type", "bug"}, {"status", "pending"}}, 1);
            addRequest({{"type", "suggestion"}, {"status", "pending"}}, 2);
            requestsAdded = true;
        }

        // Each case builds a fresh window and view, so counting starts from nothing.
        // window.reset() at the end of the loop destroys them before the next case.
        auto layout = newWindow();
        window->resize(1280, 900);
        view = new members::ReportsManagementView(window.get());
        layout->addWidget(view);
        // Reads every LiveCount inside the seven tab buttons. A count of -1 means that badge has
        // not counted yet.
        const auto counts = [&] {
            QList<qint64> counted;
            for (int tab = 0; tab <= ReportsManagementView::kCollaborationTab; ++tab) {
                for (const ui::LiveCount *count :
                     view->tabButton(tab)->findChildren<ui::LiveCount *>())
                    counted.append(count->count());
            }
            return counted;
        };
        QList<qint64> countedAtFirstCard;
        // At the first paint of any RequestCard the counts are recorded once. All seven must still
        // read -1, which shows the badges waited for the shown list to draw.
        PaintSpy spy([&](QObject *painted) {
            if (countedAtFirstCard.isEmpty() && qobject_cast<members::RequestCard *>(painted))
                countedAtFirstCard = counts();
        });
        view->selectTab(c.tab);
        window->show();
        // With no requests there is no card to paint, so only the later counting is checked.
        if (c.withRequests) {
            ASSERT_TRUE(waitFor([&] { return !countedAtFirstCard.isEmpty(); }));
            EXPECT_EQ(countedAtFirstCard, QList<qint64>(7, -1));
        }
        // Then all seven count.
        const QList<int> badges = c.withRequests ? QList<int>{2, 0, 1, 1, 0, 0, 1}
                                                 : QList<int>{0, 0, 0, 0, 0, 0, 1};
        // With requests, tab 0 counts both, tab 2 the bug, tab 3 the suggestion and tab 6 the
        // application. Without requests only tab 6 counts. Before comparing, every LiveCount must
        // have left -1.
        ASSERT_TRUE(waitFor([&] { return !counts().contains(-1); })) << counts().size();
        for (int tab = 0; tab <= ReportsManagementView::kCollaborationTab; ++tab) {
            EXPECT_TRUE(waitFor([&] { return view->tabButton(tab)->count() == badges.at(tab); }))
                << view->tabButton(tab)->label().toStdString();
        }
        window.reset();
    }
}

TEST_F(RequestsCentreTest, CardShowsTheMembersLiveStateAndOnlyUsableIds)
{
    // The profile's email differs from the one on the request, so each label shows which source it
    // read.
    setDoc("users/m1", {{"email", "profil@ornek.com"}});
    // Keyed by uid, with a message id and both a message and a reason.
    const QString byUid = addRequest({{"type", "profanity"},
                                      {"uid", "m1"},
                                      {"email", "talep@ornek.com"},
                                      {"messageId", "msg1"},
                                      {"message", "ikinci"},
                                      {"reason", "üçüncü"}},
                                     1);
    // Keyed by targetUid, with a reporter name and a display name but no message id or message.
    const QString byTarget = addRequest({{"type", "report"},
                                         {"targetUid", "m1"},
                                         {"reporterName", "Veli"},
                                         {"displayName", "Ali"}},
                                        2);
    // Names no member at all; only an email identifies the suspect.
    const QString nobody
        = addRequest({{"type", "bug"}, {"messageId", "msg2"}, {"email", "x@ornek.com"}}, 3);
    // uid holds a path with a slash and targetUid is empty, so neither is taken as a member id.
    const QString slash = addRequest({{"type", "bug"}, {"uid", "users/m1"}, {"targetUid", ""}}, 4);
    // createdAt is a string here instead of a timestamp.
    const QString stringTime = addRequest({{"type", "bug"}, {"createdAt", "dün"}}, -1);
    open();
    ASSERT_TRUE(waitFor([&] { return view->requests(0)->rowCount() == 5; }));
    // The request whose createdAt is a string lists first, ahead of every timed one.
    EXPECT_EQ(view->requests(0)->idAt(0), stringTime);

    // For a usable member id the card shows its operations area and live state lines.
    members::ReportCard *first = reportCardOf(byUid);
    ASSERT_TRUE(first->operationsArea()->isVisibleTo(view));
    ASSERT_TRUE(waitFor([&] {
        return first->stateLines()->stateLabel()->text() == QStringLiteral("Durum: Aktif");
    }));
    // The state lines show the profile's email while the suspect line uses the request's. With no
    // reporter name the reporter reads as system or anonymous, and the message is shown rather
    // than the reason.
    EXPECT_EQ(first->stateLines()->emailLabel()->text(),
              QStringLiteral("E-POSTA: profil@ornek.com"));
    EXPECT_EQ(first->suspectLabel()->text(), QStringLiteral("ŞÜPHELİ: talep@ornek.com"));
    EXPECT_EQ(first->reporterLabel()->text(), QStringLiteral("Şikayet Eden: Sistem / Anonim"));
    EXPECT_EQ(first->detailLabel()->text(), QStringLiteral("ikinci"));
    EXPECT_TRUE(first->deleteMessageButton()->isVisibleTo(view));

    // Here the suspect line falls back to the display name. With no message id there is no
    // delete-message button, and with no message the detail is hidden.
    members::ReportCard *second = reportCardOf(byTarget);
    EXPECT_TRUE(second->operationsArea()->isVisibleTo(view));
    EXPECT_EQ(second->suspectLabel()->text(), QStringLiteral("ŞÜPHELİ: Ali"));
    EXPECT_EQ(second->reporterLabel()->text(), QStringLiteral("Şikayet Eden: Veli"));
    EXPECT_FALSE(second->deleteMessageButton()->isVisibleTo(view));
    EXPECT_FALSE(second->detailLabel()->isVisibleTo(view));

    // None of these three names a usable member, so neither operations nor state lines are shown.
    for (const QString &id : {nobody, slash, stringTime}) {
        members::ReportCard *none = reportCardOf(id);
        EXPECT_FALSE(none->operationsArea() && none->operationsArea()->isVisibleTo(view))
            << id.toStdString();
        EXPECT_FALSE(none->stateLines()->isVisibleTo(view)) << id.toStdString();
    }
    EXPECT_EQ(reportCardOf(nobody)->suspectLabel()->text(), QStringLiteral("ŞÜPHELİ: x@ornek.com"));
    // The slash uid is not shown as the suspect either: without email or name it reads as
    // anonymous.
    EXPECT_EQ(reportCardOf(slash)->suspectLabel()->text(), QStringLiteral("ŞÜPHELİ: Anonim"));

    // The state lines follow the profile as it changes.
    const struct
    {
        const char *step;
        Map fields;
        QString shown;
    } states[] = {
        {"muted 6 hours",
         {{"mutedUntil",
           firestore::Timestamp::fromDateTime(QDateTime::currentDateTime().addSecs(21'590))}},
         "SUSTURULDU: 5sa 59dk kaldı"},
        {"mute over",
         {{"mutedUntil",
           firestore::Timestamp::fromDateTime(QDateTime::currentDateTime().addSecs(-60))}},
         "Durum: Aktif"},
        {"banned", {{"isBanned", true}}, "DURUM: BANLI 💀"},
    };
    // Each step changes only the profile, and the card's state line must follow. 21,590 seconds is
    // 5 hours 59 minutes 50 seconds, shown as 5sa 59dk with the seconds dropped. An end 60 seconds
    // past reads as active, and isBanned true shows the ban line.
    for (const auto &state : states) {
        run(db->doc("users/m1").update(state.fields));
        EXPECT_TRUE(waitFor([&] {
            return reportCardOf(byUid)->stateLines()->stateLabel()->text() == state.shown;
        })) << state.step;
    }
    // Without a profile the lines are empty.
    run(db->doc("users/m1").remove());
    EXPECT_TRUE(
        waitFor([&] { return reportCardOf(byUid)->stateLines()->stateLabel()->text().isEmpty(); }));
}

// A card builds its operations area when it first shows a request about a member: a card
// that showed only requests about nobody before shows it as a fresh card does, in its
// place and acting on the request shown.
TEST_F(RequestsCentreTest, OperationsAreBuiltWhenACardFirstShowsARequestAboutAMember)
{
    // The ReportCard is used on its own, outside the view, bound directly to stored requests.
    setDoc("users/m1", {{"role", "user"}});
    const auto request = [&](const Map &fields) {
        // Each call stores a new request at second 1 and reads it back as an AdminRequest.
        return members::AdminRequest::fromSnapshot(doc("admin_requests/" + addRequest(fields, 1)));
    };
    members::ReportCard card;
    card.resize(1000, 500);
    card.show();
    // A bug about nobody builds no operations area.
    card.bind(request({{"type", "bug"}, {"message", "uygulama donuyor"}}), false);
    EXPECT_EQ(card.operationsArea(), nullptr);

    const members::AdminRequest about
        = request({{"type", "profanity"}, {"uid", "m1"}, {"messageId", "msg1"}});
    // Bound with true, the card starts busy, so its ladder buttons stay disabled until
    // setBusy(false).
    card.bind(about, true);
    ASSERT_NE(card.operationsArea(), nullptr);
    // Activating the layout gives the widgets their positions before the y() comparisons.
    card.layout()->activate();
    EXPECT_TRUE(card.operationsArea()->isVisibleTo(&card));
    // The new operations area sits between the reporter line and the status line.
    EXPECT_GT(card.operationsArea()->y(), card.reporterLabel()->y());
    EXPECT_LT(card.operationsArea()->y(), card.statusLabel()->y());
    EXPECT_TRUE(card.deleteMessageButton()->isVisibleTo(&card));
    EXPECT_FALSE(card.ladderButtons().first()->isEnabled()); // busy
    card.setBusy(false);
    QStringList asked;
    // Records each operationRequested as operation, step and id. The mute carries its ladder index
    // 2, the message deletion carries -1, and both carry the request currently bound.
    QObject::connect(&card, &members::ReportCard::operationRequested, &card,
                     [&](members::ReportCard::Operation operation,
                         const members::AdminRequest &shown, int step) {
                         asked << QStringLiteral("%1 %2 %3")
                                      .arg(int(operation))
                                      .arg(step)
                                      .arg(shown.id);
                     });
    card.ladderButtons().at(2)->click();
    card.deleteMessageButton()->click();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("%1 2 %2")
                                      .arg(int(members::ReportCard::Operation::Mute))
                                      .arg(about.id),
                                  QStringLiteral("%1 -1 %2")
                                      .arg(int(members::ReportCard::Operation::DeleteMessage))
                                      .arg(about.id)}));

    // Binding a request about nobody hides the area again but keeps it, since operationsArea() is
    // still dereferenced.
    card.bind(request({{"type", "bug"}}), false);
    EXPECT_FALSE(card.operationsArea()->isVisibleTo(&card));
}

TEST_F(RequestsCentreTest, LadderMutesNotifyAndPushAndTheBanDoesNeither)
{
    const QString id = memberWithReport();
    // A 30-day mute is stored first, so the 1-day step shows that a mute replaces the stored end
    // instead of extending it.
    run(db->doc("users/m1")
            .update({{"mutedUntil", firestore::Timestamp::fromDateTime(
                                        QDateTime::currentDateTime().addDays(30))}}));
    open();
    ASSERT_NE(reportCardOf(id), nullptr);
    const struct
    {
        int step;
        qint64 seconds;
        QString text;
    } steps[] = {
        // Step 3 first: it shortens the earlier mute of 30 days.
        {2, 86'400, "1gün"}, {0, 600, "10dk"},      {1, 21'600, "6sa"},
        {3, 604'800, "1hf"}, {4, 2'592'000, "1ay"},
    };
    int sent = 0;
    // Expected ends: 10 minutes is 600 s, 6 hours 21,600 s, one day 86,400 s, one week 604,800 s
    // and 30 days 2,592,000 s, each within 5 seconds.
    for (const auto &step : steps) {
        clickStep(id, step.step);
        EXPECT_NEAR(secondsUntilMuteEnds("m1"), step.seconds, 5) << step.text.toStdString();
        // The bar echoes the step's text in the warning colour.
        EXPECT_EQ(barText(), QStringLiteral("Kullanıcı kısıtlandı: ") + step.text);
        EXPECT_EQ(barColor(), ui::TransientMessageBar::color(Kind::Warning));
        ++sent;
        // Each mute adds exactly one unread notification of type system with a timestamp, plus one
        // push to the member's token whose body matches it.
        const QList<firestore::DocumentSnapshot> inbox = notifications("m1");
        ASSERT_EQ(inbox.size(), sent);
        const firestore::DocumentSnapshot last = inbox.last();
        EXPECT_EQ(last.get("title").toString(), QStringLiteral("Hesabın Kısıtlandı"));
        EXPECT_EQ(last.get("body").toString(),
                  QStringLiteral("Topluluk kurallarını ihlal ettiğin için hesabın ") + step.text
                      + QStringLiteral(" süresince susturulmuştur."));
        EXPECT_EQ(last.get("type").toString(), QStringLiteral("system"));
        EXPECT_EQ(last.get("isRead"), Value(false));
        EXPECT_EQ(last.get("timestamp").type(), Value::Type::Timestamp);
        ASSERT_TRUE(waitFor([&] { return pushes().size() >= sent; }));
        ASSERT_EQ(pushes().size(), sent);
        const QJsonObject push = pushes().last();
        EXPECT_EQ(push.value("token").toString(), QStringLiteral("device-m1"));
        EXPECT_EQ(push.value("notification").toObject().value("title").toString(),
                  QStringLiteral("Hesabın Kısıtlandı"));
        EXPECT_EQ(push.value("notification").toObject().value("body").toString(),
                  last.get("body").toString());
        EXPECT_EQ(push.value("data").toObject().value("type").toString(),
                  QStringLiteral("system_notification"));
    }
    // The stored time keeps whole seconds: within its first second a 30-day mute may read
    // as 720 hours.
    ASSERT_TRUE(waitFor([&] {
        const QString shown = reportCardOf(id)->stateLines()->stateLabel()->text();
        return shown == QStringLiteral("SUSTURULDU: 719sa 59dk kaldı")
               || shown == QStringLiteral("SUSTURULDU: 720sa 0dk kaldı");
    })) << reportCardOf(id)->stateLines()->stateLabel()->text().toStdString();

    // The ban: the flag only, no notification, no push.
    const firestore::Value mutedBefore = doc("users/m1").get("mutedUntil");
    // Step 5 bans: isBanned becomes true, mutedUntil stays as it was, and the bar uses the error
    // colour.
    clickStep(id, 5);
    EXPECT_EQ(doc("users/m1").get("isBanned"), Value(true));
    EXPECT_EQ(doc("users/m1").get("mutedUntil"), mutedBefore);
    EXPECT_EQ(barText(), QStringLiteral("Kullanıcı kalıcı olarak yasaklandı."));
    EXPECT_EQ(barColor(), ui::TransientMessageBar::color(Kind::Error));
    ASSERT_TRUE(waitFor([&] {
        return reportCardOf(id)->stateLines()->stateLabel()->text()
               == QStringLiteral("DURUM: BANLI 💀");
    }));

    // Lifting: null end, a notification and a push (the sentinel for the ban's silence),
    // the ban stays.
    runOperation(id, [&] { reportCardOf(id)->clearMuteButton()->click(); });
    // Lifting writes null into mutedUntil instead of deleting the field, and the ban remains.
    EXPECT_TRUE(doc("users/m1").get("mutedUntil").isNull());
    EXPECT_TRUE(doc("users/m1").data().contains("mutedUntil"));
    EXPECT_EQ(doc("users/m1").get("isBanned"), Value(true));
    EXPECT_EQ(barText(), QStringLiteral("Cezası kaldırıldı. ✅"));
    EXPECT_EQ(barColor(), ui::TransientMessageBar::color(Kind::Neutral));
    const QList<firestore::DocumentSnapshot> inbox = notifications("m1");
    ASSERT_EQ(inbox.size(), sent + 1);
    EXPECT_EQ(inbox.last().get("title").toString(), QStringLiteral("Susturma Cezan Kaldırıldı"));
    EXPECT_EQ(inbox.last().get("body").toString(),
              QStringLiteral("Yönetici tarafından susturma cezanız kaldırılmıştır. Lütfen "
                             "kurallara uymaya özen gösterin."));
    ASSERT_TRUE(waitFor([&] { return pushes().size() == sent + 1; }));
    EXPECT_EQ(pushes().last().value("notification").toObject().value("title").toString(),
              QStringLiteral("Susturma Cezan Kaldırıldı"));
}

TEST_F(RequestsCentreTest, ManualMuteTakesWholeMinutesAndRefusesTheRest)
{
    const QString id = memberWithReport();
    open();
    // The dialog is found as the topmost ManualMuteDialog sheet over the view.
    const auto openDialog = [&] {
        reportCardOf(id)->manualMuteButton()->click();
        return ui::ModalSheet::topmost<members::ManualMuteDialog>(view);
    };
    // Input that is not a whole number keeps the dialog open and writes nothing.
    members::ManualMuteDialog *dialog = openDialog();
    // Until a valid whole number is applied the same dialog instance stays open, so later checks
    // reuse this pointer.
    ASSERT_NE(dialog, nullptr);
    // The minutes are typed at once, without a click into the field first.
    dialog->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog->window()));
    EXPECT_EQ(QApplication::focusWidget(), dialog->minutesField());
    // Empty text, letters, a fraction and a number with a unit are all refused without starting an
    // operation.
    for (const char *text : {"", "abc", "1.5", "12dk"}) {
        dialog->minutesField()->setText(QString::fromUtf8(text));
        dialog->applyButton()->click();
        EXPECT_TRUE(dialog->isOpen()) << text;
        EXPECT_FALSE(view->isBusy(id)) << text;
    }
    // An end outside the database's times says so and keeps the dialog open.
    dialog->minutesField()->setText(QStringLiteral("10000000000000"));
    // 10,000,000,000,000 minutes is far past the database's last time, so the dialog shows
    // kTooLongText instead of writing.
    dialog->applyButton()->click();
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->errorLabel()->text(), members::ManualMuteDialog::kTooLongText);
    EXPECT_FALSE(view->isBusy(id));
    dialog->cancelButton()->click();
    EXPECT_FALSE(dialog->isOpen());

    // 90 minutes is 5,400 s. 0 and -5 end now or 300 s ago, so the member reads as active.
    // 1,000,000,000 minutes is 60,000,000,000 s, still within range, as the rules test also
    // expects.
    const struct
    {
        QString typed;
        qint64 seconds;
        bool activeAfter;
    } cases[] = {
        {"90", 5'400, false},
        {"0", 0, true},
        {"-5", -300, true},
        {"1000000000", 60'000'000'000, false},
    };
    int sent = 0;
    for (const auto &c : cases) {
        dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->minutesField()->setText(c.typed);
        runOperation(id, [&] { dialog->applyButton()->click(); });
        // A successful apply closes the dialog.
        EXPECT_EQ(ui::ModalSheet::topmost<members::ManualMuteDialog>(view), nullptr);
        EXPECT_NEAR(secondsUntilMuteEnds("m1"), c.seconds, 5) << c.typed.toStdString();
        // The bar and the notification body echo the typed text followed by Dakika, also for zero
        // and negative values.
        EXPECT_EQ(barText(),
                  QStringLiteral("Kullanıcı kısıtlandı: ") + c.typed + QStringLiteral(" Dakika"));
        ++sent;
        const QList<firestore::DocumentSnapshot> inbox = notifications("m1");
        ASSERT_EQ(inbox.size(), sent);
        EXPECT_TRUE(inbox.last().get("body").toString().contains(c.typed + " Dakika"));
        ASSERT_TRUE(waitFor([&] { return pushes().size() == sent; }));
        if (c.activeAfter) {
            EXPECT_TRUE(waitFor([&] {
                return reportCardOf(id)->stateLines()->stateLabel()->text()
                       == QStringLiteral("Durum: Aktif");
            })) << c.typed.toStdString();
        }
    }
}

TEST_F(RequestsCentreTest, ACraftedRequestAboutStaffOrNobodyChangesNoAccount)
{
    // One profile with role yonetici and one with role admin, both with device tokens so any push
    // to them would show.
    setDoc("users/boss",
           {{"role", "yonetici"}, {"fcmToken", "device-boss"}, {"email", "boss@veltora.local"}});
    setDoc("users/staff", {{"role", "admin"}, {"fcmToken", "device-staff"}});
    // boss is named through targetUid, staff through uid, and ghost names no profile.
    const QString boss = addRequest({{"type", "profanity"}, {"targetUid", "boss"}}, 1);
    const QString staff = addRequest({{"type", "report"}, {"uid", "staff"}}, 2);
    const QString ghost = addRequest({{"type", "report"}, {"uid", "ghost"}}, 3);
    open();
    ASSERT_TRUE(waitFor([&] { return view->requests(0)->rowCount() == 3; }));
    const firestore::Map bossBefore = doc("users/boss").data();
    const firestore::Map staffBefore = doc("users/staff").data();
    for (const QString &id : {boss, staff}) {
        // Every ladder step, ban included, is refused for both staff accounts with
        // kStaffRefusedText in the error colour.
        for (int step = 0; step < 6; ++step) {
            clickStep(id, step);
            EXPECT_EQ(barText(), ReportsManagementView::kStaffRefusedText) << step;
            EXPECT_EQ(barColor(), ui::TransientMessageBar::color(Kind::Error));
        }
        members::ManualMuteDialog *dialog = nullptr;
        reportCardOf(id)->manualMuteButton()->click();
        dialog = ui::ModalSheet::topmost<members::ManualMuteDialog>(view);
        ASSERT_NE(dialog, nullptr);
        dialog->minutesField()->setText(QStringLiteral("60"));
        runOperation(id, [&] { dialog->applyButton()->click(); });
        EXPECT_EQ(barText(), ReportsManagementView::kStaffRefusedText);
        // "CEZAYI KALDIR" writes into no staff account either, nor tells it anything.
        const veltora::test::StoreImage before = veltora::test::StoreImage::of(storePath());
        // The whole store file is imaged before lifting, so a write anywhere, not just in the
        // profile, would show.
        runOperation(id, [&] { reportCardOf(id)->clearMuteButton()->click(); });
        EXPECT_EQ(barText(), ReportsManagementView::kStaffRefusedText);
        EXPECT_EQ(veltora::test::StoreImage::of(storePath()), before);
    }
    // For a missing profile, a mute and the ban are refused with kNoProfileText, and no profile is
    // created.
    for (int step : {0, 5}) {
        clickStep(ghost, step);
        EXPECT_EQ(barText(), ReportsManagementView::kNoProfileText);
        EXPECT_EQ(barColor(), ui::TransientMessageBar::color(Kind::Error));
    }
    runOperation(ghost, [&] { reportCardOf(ghost)->clearMuteButton()->click(); });
    EXPECT_EQ(barText(), ReportsManagementView::kNoProfileText);
    EXPECT_FALSE(doc("users/ghost").exists());

    EXPECT_EQ(doc("users/boss").data(), bossBefore);
    EXPECT_EQ(doc("users/staff").data(), staffBefore);
    EXPECT_TRUE(notifications("boss").isEmpty());
    EXPECT_TRUE(notifications("staff").isEmpty());
    EXPECT_TRUE(notifications("ghost").isEmpty());
    // Sentinel: a member's mute afterwards is the first push of all.
    const QString member = memberWithReport();
    // The member's request was added after open, so its card arrives through the live list.
    ASSERT_TRUE(waitFor([&] { return card(member) != nullptr; }));
    clickStep(member, 0);
    // Waiting for the first push and finding exactly one, to the member's token, shows nothing
    // above pushed to staff.
    ASSERT_TRUE(waitFor([&] { return !pushes().isEmpty(); }));
    ASSERT_EQ(pushes().size(), 1);
    EXPECT_EQ(pushes().first().value("token").toString(), QStringLiteral("device-m1"));
}

TEST_F(RequestsCentreTest, ACardsButtonsAreDisabledWhileItsOperationRuns)
{
    const QString id = memberWithReport();
    open();
    members::ReportCard *report = reportCardOf(id);
    ASSERT_NE(report, nullptr);
    // Checked as the operation starts: the store may answer before the click returns.
    int starts = 0;
    QObject context;
    QObject::connect(view, &ReportsManagementView::operationStarted, &context,
                     [&](const QString &started) {
                         // starts counts operations started for this id, and the checks run only
                         // for the first.
                         if (started != id || ++starts > 1)
                             return;
                         EXPECT_TRUE(view->isBusy(id));
                         for (members::QuickActionButton *button : report->ladderButtons())
                             EXPECT_FALSE(button->isEnabled());
                         EXPECT_FALSE(report->clearMuteButton()->isEnabled());
                         EXPECT_FALSE(report->resolveButton()->isEnabled());
                         EXPECT_FALSE(report->deleteButton()->isEnabled());
                         // A second click on the disabled button, and one that reaches
                         // the view anyway.
                         report->ladderButtons().at(0)->click();
                         // The disabled button ignores the click, while this emit reaches the view
                         // during the busy state. starts staying at 1 shows the view started no
                         // second operation.
                         emit report->operationRequested(members::ReportCard::Operation::Mute,
                                                         report->request(), 0);
                     });
    runOperation(id, [&] { report->ladderButtons().at(0)->click(); });
    EXPECT_EQ(starts, 1);
    // Once the operation ends the buttons are enabled again.
    EXPECT_TRUE(report->ladderButtons().at(0)->isEnabled());
    // Sentinel: a lifting afterwards is the second notification and push.
    runOperation(id, [&] { report->clearMuteButton()->click(); });
    // Two notifications, the mute and the lifting, show that neither the ignored click nor the
    // direct emit sent another.
    const QList<firestore::DocumentSnapshot> inbox = notifications("m1");
    ASSERT_EQ(inbox.size(), 2);
    EXPECT_EQ(inbox.first().get("title").toString(), QStringLiteral("Hesabın Kısıtlandı"));
    ASSERT_TRUE(waitFor([&] { return pushes().size() >= 2; }));
    EXPECT_EQ(pushes().size(), 2);
}

TEST_F(RequestsCentreTest, FailedSanctionsShowTheirErrorInRed)
{
    const QString id = memberWithReport();
    open();
    ASSERT_NE(reportCardOf(id), nullptr);
    // Without a database every write fails.
    firestore::Firestore::setInstance(nullptr);
    // Step 0 mutes and step 5 bans; both must end in an error shown in red.
    for (int step : {0, 5}) {
        clickStep(id, step);
        EXPECT_TRUE(barText().startsWith(QStringLiteral("Hata: "))) << step;
        EXPECT_EQ(barColor(), ui::TransientMessageBar::color(Kind::Error));
    }
    runOperation(id, [&] { reportCardOf(id)->clearMuteButton()->click(); });
    EXPECT_TRUE(barText().startsWith(QStringLiteral("Hata: ")));
    runOperation(id, [&] { reportCardOf(id)->deleteMessageButton()->click(); });
    // Deleting a message without a database shows its own fixed error text.
    EXPECT_EQ(barText(), QStringLiteral("Hata: Mesaj bulunamadı veya silinemedi!"));
    EXPECT_EQ(barColor(), ui::TransientMessageBar::color(Kind::Error));
    // The database is set back before reading, and the profile then shows that no mute was written
    // and nothing was sent.
    firestore::Firestore::setInstance(db.get());
    EXPECT_FALSE(doc("users/m1").data().contains("mutedUntil"));
    EXPECT_TRUE(notifications("m1").isEmpty());
}

TEST_F(RequestsCentreTest, ViolationCounterCountsEitherFieldAndTurnsRed)
{
    setDoc("users/m1", {{"role", "user"}});
    // Only violation kinds about m1 count. The bug about m1 and the profanity about m2 leave the
    // count at 1.
    const QString id = addRequest({{"type", "profanity"}, {"uid", "m1"}}, 1);
    addRequest({{"type", "bug"}, {"uid", "m1"}}, 2);
    addRequest({{"type", "profanity"}, {"uid", "m2"}}, 3);
    open();
    view->selectTab(1);
    members::ViolationCounter *counter = nullptr;
    ASSERT_TRUE(waitFor([&] {
        members::RequestCard *shown = view->cardOf(1, id);
        counter = shown ? shown->reportCard()->violationCounter() : nullptr;
        return counter && counter->isLoaded() && counter->count() == 1;
    }));
    // Pixels: the translucent red tile and the bright red digits.
    const auto redness = [&](bool bright) {
        // Drawn over the card's surface, as on screen.
        QImage picture(counter->size(), QImage::Format_ARGB32);
        // Filled with the card's surface colour first, so the translucent tile is judged against
        // what lies behind it.
        picture.fill(QColor(0x16, 0x1E, 0x31));
        counter->render(&picture);
        int hits = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Bright mode counts pixels with red above 180 and green below 110, which are the
                // digits. Otherwise it counts pixels whose red leads green by more than 30 and
                // blue by more than 15, which is the tile.
                hits += bright ? (c.red() > 180 && c.green() < 110)
                               : (c.red() > c.green() + 30 && c.red() > c.blue() + 15);
            }
        }
        return hits;
    };
    // report_msg via targetUid counts (2), a resolved profanity_report counts (3), and a profanity
    // naming m1 only through targetUid counts (4). The tile turns red from 3, the digits from 4.
    const struct
    {
        Map fields;
        int count;
        bool redTile;
        bool redText;
    } steps[] = {
        {{{"type", "report_msg"}, {"targetUid", "m1"}}, 2, false, false},
        {{{"type", "profanity_report"}, {"uid", "m1"}, {"status", "resolved"}}, 3, true, false},
        {{{"type", "profanity"}, {"targetUid", "m1"}, {"uid", "other"}}, 4, true, true},
    };
    for (const auto &step : steps) {
        // Each new request gets a later second, 10 plus its expected count.
        addRequest(step.fields, 10 + step.count);
        ASSERT_TRUE(waitFor([&] {
            members::RequestCard *shown = view->cardOf(1, id);
            counter = shown ? shown->reportCard()->violationCounter() : nullptr;
            return counter && counter->count() == step.count;
        })) << step.count;
        EXPECT_EQ(counter->text(), QString::number(step.count) + QStringLiteral(". İHLAL"));
        const int area = counter->width() * counter->height();
        // The tile is red when more than half the counter's area is reddish; the digits when more
        // than 10 bright red pixels appear.
        EXPECT_EQ(redness(false) > area / 2, step.redTile) << step.count;
        EXPECT_EQ(redness(true) > 10, step.redText) << step.count;
    }

    // Only the number is shown: the store keeps a count for it, no query of the reports.
    auto backend = static_cast<firestore::EmbeddedBackend *>(db->backend());
    // The cast relies on the fixture's store being an EmbeddedBackend. Listener counts are taken
    // before the second counter exists.
    const QString collection = members::AdminRequest::kCollection;
    const int queries = backend->queryListenersOn(collection);
    const int counts = backend->countListenersOn(collection);
    // A second counter for m1 reads the same 4 while adding one count listener and no query
    // listener.
    members::ViolationCounter another;
    another.setMember(QStringLiteral("m1"));
    ASSERT_TRUE(waitFor([&] { return another.isLoaded(); }));
    EXPECT_EQ(another.count(), 4);
    EXPECT_EQ(backend->queryListenersOn(collection), queries);
    EXPECT_EQ(backend->countListenersOn(collection), counts + 1);
}

TEST_F(RequestsCentreTest, HistoryListsEveryRequestAboutTheMemberNewestFirst)
{
    setDoc("users/m1", {{"role", "user"}});
    // Seconds: the profanity at 100, a bug at 200, a report at 50 and a report_msg with a string
    // time, all about m1, plus a report about m2 at 300.
    const QString id = addRequest({{"type", "profanity"},
                                   {"uid", "m1"},
                                   {"displayName", "Ayşe"},
                                   {"blockedMessage", "küfür"}},
                                  100);
    addRequest({{"type", "bug"}, {"targetUid", "m1"}, {"message", "uygulama donuyor"}}, 200);
    addRequest({{"type", "report"}, {"uid", "m1"}}, 50);
    addRequest({{"type", "report_msg"}, {"uid", "m1"}, {"createdAt", "dün"}}, -1);
    addRequest({{"type", "report"}, {"uid", "m2"}}, 300);
    open();
    ASSERT_NE(reportCardOf(id), nullptr);
    reportCardOf(id)->historyButton()->click();
    auto dialog = ui::ModalSheet::topmost<members::UserHistoryDialog>(view);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Ayşe - Tüm Vukuatları"));
    // Four of the five are listed: both uid and targetUid match, and the m2 report is left out.
    ASSERT_TRUE(waitFor([&] { return dialog->entries()->rowCount() == 4; }));
    // Order: the string time first, then 200, 100, 50. Bug and report read as general reports,
    // profanity and report_msg as the profanity kind. The text is the blocked message or message,
    // otherwise a placeholder.
    const struct
    {
        QString kind;
        QString text;
        bool hasTime;
    } rows[] = {
        {"KÜFÜR/HAKARET", "İçerik yok", false}, // no time: counts as now
        {"GENEL RAPOR", "uygulama donuyor", true},
        {"KÜFÜR/HAKARET", "küfür", true},
        {"GENEL RAPOR", "İçerik yok", true},
    };
    for (int row = 0; row < 4; ++row) {
        // Each row is scrolled to and laid out before cardAt is read.
        dialog->list()->scrollToRow(row);
        dialog->list()->layoutCards();
        auto shown = static_cast<members::HistoryRow *>(dialog->list()->cardAt(row));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->kindLabel()->text(), rows[row].kind) << row;
        EXPECT_EQ(shown->textLabel()->text(), rows[row].text) << row;
        EXPECT_EQ(shown->timeLabel()->text() != QStringLiteral("-"), rows[row].hasTime) << row;
    }
    dialog->dismiss();
}

TEST_F(RequestsCentreTest, ReportedChatMessageIsDeletedAndAGoneOneReportsSuccess)
{
    setDoc("users/m1", {{"role", "user"}});
    // The chat message the report points to through messageId.
    setDoc("public_chat/msg1", {{"text", "kötü söz"}});
    const QString id = addRequest({{"type", "report_msg"}, {"uid", "m1"}, {"messageId", "msg1"}});
    open();
    ASSERT_NE(reportCardOf(id), nullptr);
    // Deleting twice: the second time the message is already gone, and the bar still reports
    // success in the success colour.
    for (int round = 0; round < 2; ++round) {
        runOperation(id, [&] { reportCardOf(id)->deleteMessageButton()->click(); });
        EXPECT_EQ(barText(), QStringLiteral("Mesaj sohbet odasından silindi! 🗑️")) << round;
        EXPECT_EQ(barColor(), ui::TransientMessageBar::color(Kind::Success));
        EXPECT_FALSE(doc("public_chat/msg1").exists());
    }
    // Deleting the message leaves the request itself in place.
    EXPECT_TRUE(doc("admin_requests/" + id).exists());
}

} // namespace
} // namespace veltora::test

namespace veltora::test {
namespace {

// Swaps the global Firestore instance for one on a FaultyBackend that fails the listed
// collections. Each test sets db back before it ends.
class FailingRequestsTest : public RequestsFixture
{
protected:
    // Owns the faulty store. faulty points into it and stays valid only while faultyDb holds it.
    std::unique_ptr<firestore::Firestore> faultyDb;
    FaultyBackend *faulty = nullptr;

    void useFaultyStore()
    {
        // The faulty store lives in its own file in the fixture's directory, apart from the main
        // store.
        auto backend = std::make_unique<FaultyBackend>(dir.filePath(QStringLiteral("faulty.db")));
        faulty = backend.get();
        // Every failing collection raises this permission-denied error, whose message the tests
        // look for.
        faulty->error = firestore::FirestoreException(QStringLiteral("permission-denied"),
                                                      QStringLiteral(
                                                          "Missing or insufficient permissions."));
        faultyDb = std::make_unique<firestore::Firestore>(std::move(backend));
        // Views opened from now on read from the faulty store.
        firestore::Firestore::setInstance(faultyDb.get());
    }
};

// A request tab and the applications tab each show their failed query in red in place of
// the cards.
TEST_F(FailingRequestsTest, AFailingQueryShowsItsErrorInRedInTheList)
{
    // Request tabs 0 and 3 fail on the admin requests collection; the applications tab fails on
    // collaborations.
    const struct
    {
        QString collection;
        int tab;
    } cases[] = {
        {members::AdminRequest::kCollection, 0},
        {members::AdminRequest::kCollection, 3},
        {members::CollaborationStore::kCollection, ReportsManagementView::kCollaborationTab},
    };
    const QColor red(0xEF, 0x44, 0x44);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab);
        // Each case gets a new faulty store. Replacing faultyDb destroys the previous one, which
        // the loop had already set back to db as the instance.
        useFaultyStore();
        faulty->failing = {c.collection};
        open();
        view->selectTab(c.tab);
        // The applications list has its own error line, while request tabs use errorLabel(tab).
        QLabel *line = c.tab == ReportsManagementView::kCollaborationTab
                           ? view->collaborationList()->errorLine()
                           : view->errorLabel(c.tab);
        ASSERT_TRUE(waitFor([&] { return line->isVisible(); }));
        EXPECT_TRUE(line->text().contains(QStringLiteral("Missing or insufficient permissions")))
            << line->text().toStdString();
        EXPECT_TRUE(drawsColour(line, red)) << line->text().toStdString();
        // The window goes first, then the instance is set back to db, before the next case
        // replaces faultyDb.
        window.reset();
        firestore::Firestore::setInstance(db.get());
    }
}

// A tab whose list failed draws no list to wait for: the badges count all the same.
TEST_F(FailingRequestsTest, TheBadgesCountWhenTheShownListFailed)
{
    useFaultyStore();
    faulty->failing = {members::AdminRequest::kCollection};
    // Only admin requests fail, so the application written into the faulty store itself can still
    // be counted.
    run(faultyDb->doc("teacher_collaborations/t1")
            .set({{"displayName", "Zeynep Ak"}, {"status", "pending"}}));
    open();
    ASSERT_TRUE(waitFor([&] { return view->errorLabel(0)->isVisible(); }));
    // Tab 0 shows its error instead of cards, yet the applications badge still counts 1.
    EXPECT_TRUE(waitFor([&] {
        return view->tabButton(ReportsManagementView::kCollaborationTab)->count() == 1;
    }));
    window.reset();
    firestore::Firestore::setInstance(db.get());
}

} // namespace
} // namespace veltora::test
