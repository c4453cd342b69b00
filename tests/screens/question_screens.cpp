#include "screen_table.h"

#include "admin_dashboard.h"
#include "confirm_sheet.h"
#include "modal_dialog.h"
#include "panel_module.h"
#include "practice_test.h"
#include "question_upload_view.h"
#include "test_list_view.h"
#include "test_review_dialog.h"

#include <QCoroTask>

namespace veltora::test {

namespace {

using firestore::Array;
using firestore::Map;
using questions::PracticeTest;
using questions::QuestionUploadView;
using questions::TestListView;

constexpr int kManualTab = 0;
constexpr int kImportTab = 1;
constexpr int kListTab = 2;

/// Three tests with long Turkish titles, one in each state.
void seedTests(ScreenContext &context)
{
    const Array questions{Map{{"questionText", "Işığın kırılma indisi en büyük olan ortam?"},
                              {"solutionText", "Yoğun ortamda ışık yavaşlar."},
                              {"type", "multiple_choice"},
                              {"options", Array{"Hava", "Su", "Cam", "Elmas", "Boşluk"}},
                              {"correctAnswer", "D"}}};
    const QList<QPair<QString, QString>> tests{
        {"YKS Fizik - Işık ve Optik: Kırılma, Yansıma ve Mercekler", "pending_approval"},
        {"LGS Türkçe - Sözcükte Anlam ve Çoğul Ekleri Üzerine Deneme", "approved"},
        {"KPSS Tarih - Osmanlı Devleti'nin Kuruluşu ve İlk Dönemi", "rejected"},
    };
    for (const auto &[title, status] : tests) {
        Map test{{"title", title},
                 {"status", status},
                 {"isApproved", status == "approved"},
                 {"examType", "yks_sayisal"},
                 {"examTypes", Array{"yks_sayisal"}},
                 {"subject", "fizik"},
                 {"difficulty", "orta"},
                 {"questions", questions},
                 {"questionCount", 1},
                 {"createdBy", "İlker Şahin Güçlü"},
                 {"authorUid", context.staffUid()},
                 {"createdAt", firestore::FieldValue::serverTimestamp()}};
        if (status == "rejected")
            test.insert("rejectionReason", "Çözümler eksik; İçerik gözden geçirilmeli.");
        context.add(PracticeTest::collection, test);
    }
}

QWidget *dashboardPage(ScreenContext &)
{
    return new AdminDashboard;
}

QuestionUploadView *bankOf(QWidget *page)
{
    return qobject_cast<QuestionUploadView *>(
        static_cast<AdminDashboard *>(page)->contentScreen());
}

TestListView *listOf(QWidget *page)
{
    return bankOf(page)->testList();
}

/// The question bank in the dashboard's content card, on a tab; the list tab with its
/// three tests.
std::function<bool(ScreenContext &, QWidget *)> bankOnTab(int tab)
{
    return [tab](ScreenContext &context, QWidget *page) {
        auto dashboard = static_cast<AdminDashboard *>(page);
        if (!context.dashboardShown(dashboard))
            return false;
        dashboard->selectModule(PanelModule::kQuestions);
        if (!context.waitFor([&] { return bankOf(page) != nullptr; }))
            return false;
        bankOf(page)->setSelectedTab(tab);
        if (tab != kListTab)
            return true;
        return context.waitFor(
            [&] { return !listOf(page)->isLoading() && listOf(page)->cards().size() == 3; });
    };
}

/// The pending test as stored.
PracticeTest pendingTest(ScreenContext &context)
{
    const QList<firestore::DocumentSnapshot> docs
        = QCoro::waitFor(context.db()
                             ->collection(PracticeTest::collection)
                             .where("status", "==", "pending_approval")
                             .get())
              .docs();
    return docs.isEmpty() ? PracticeTest() : PracticeTest::fromData(docs[0].id(), docs[0].data());
}

ScreenEntry listDialog(const QString &name,
                       std::function<ModalSheet *(ScreenContext &, TestListView *)> open)
{
    return {.name = name,
            .seed = seedTests,
            .page = dashboardPage,
            .prepare = bankOnTab(kListTab),
            .dialog = [open](ScreenContext &context, QWidget *page) {
                return open(context, listOf(page));
            }};
}

} // namespace

QList<ScreenEntry> questionScreens()
{
    return {
        {.name = "questions/manual-entry",
         .page = dashboardPage,
         .prepare = bankOnTab(kManualTab)},
        {.name = "questions/spreadsheet-import",
         .page = dashboardPage,
         .prepare = bankOnTab(kImportTab)},
        {.name = "questions/test-list",
         .seed = seedTests,
         .page = dashboardPage,
         .prepare = bankOnTab(kListTab)},
        listDialog("questions/test-review",
                   [](ScreenContext &context, TestListView *list) -> ModalSheet * {
                       return new questions::TestReviewDialog(list, pendingTest(context));
                   }),
        listDialog("questions/send-back",
                   [](ScreenContext &context, TestListView *list) -> ModalSheet * {
                       const PracticeTest test = pendingTest(context);
                       list->handleRejectTest(test.id, test.data);
                       return questions::ModalDialog::current(list);
                   }),
        listDialog("questions/delete-test",
                   [](ScreenContext &context, TestListView *list) -> ModalSheet * {
                       const PracticeTest test = pendingTest(context);
                       list->handleDeleteTest(test.id, test.displayTitle());
                       return ModalSheet::topmost<ConfirmSheet>(list);
                   }),
        listDialog("questions/wipe-all",
                   [](ScreenContext &, TestListView *list) -> ModalSheet * {
                       list->handleWipeAllTests();
                       return questions::ModalDialog::current(list);
                   }),
    };
}

} // namespace veltora::test
