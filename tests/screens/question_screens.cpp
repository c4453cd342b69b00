/*
 * Defines the question bank screens of the admin dashboard. seedTests stores three practice tests:
 * one pending, one approved and one rejected. bankOnTab selects the questions module, waits for
 * the bank and sets a tab; on the list tab it also waits until the first filter chip counts all
 * three tests. bankWithImport starts from the import tab and feeds a generated workbook to the
 * import page. The listDialog entries read the pending test back with pendingTest and open a
 * review, send-back, delete or wipe dialog from the test list, returning the sheet that appears.
 */
#include "filter_chip.h"
#include "screen_table.h"

#include "admin_dashboard.h"
#include "admin_sidebar.h"
#include "confirm_sheet.h"
#include "excel_import_page.h"
#include "modal_dialog.h"
#include "panel_module.h"
#include "practice_test.h"
#include "question_upload_view.h"
#include "test_list_view.h"
#include "test_review_dialog.h"
#include "xlsx_writer.h"

#include <QCoroTask>

namespace veltora::test {

namespace {

using firestore::Array;
using firestore::Map;
using questions::PracticeTest;
using questions::QuestionUploadView;
using questions::TestListView;

// Tab indices for setSelectedTab; only kListTab makes bankOnTab wait for loaded tests.
constexpr int kManualTab = 0;
constexpr int kImportTab = 1;
constexpr int kListTab = 2;

/// Three tests with long Turkish titles, one in each state.
void seedTests(ScreenContext &context)
{
    // A single multiple-choice question with five options and answer D, shared by all three tests,
    // which is why questionCount is 1.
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
    // The status decides the other fields: isApproved is true only for approved, and only the
    // rejected test gets a rejectionReason.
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
        // Stored in PracticeTest::collection, the collection pendingTest queries by status.
        context.add(PracticeTest::collection, test);
    }
}

QWidget *dashboardPage(ScreenContext &)
{
    return new AdminDashboard;
}

// Null while the content card holds another module; bankOnTab polls on it.
QuestionUploadView *bankOf(QWidget *page)
{
    return qobject_cast<QuestionUploadView *>(
        static_cast<AdminDashboard *>(page)->contentScreen());
}

TestListView *listOf(QWidget *page)
{
    // Dereferences bankOf without a check, so it works only once the bank is shown.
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
        // The bank appears after selectModule, so this polls for it; if the wait gives up, prepare
        // fails.
        if (!context.waitFor([&] { return bankOf(page) != nullptr; }))
            return false;
        bankOf(page)->setSelectedTab(tab);
        // The manual and import tabs need no loaded data and return at once.
        if (tab != kListTab)
            return true;
        // The list makes cards only for the rows in view; the chip counts all three tests.
        return context.waitFor([&] {
            TestListView *list = listOf(page);
            // value(0) yields null when no chip exists yet, so the label is read only after that
            // check; the count in it matches the three seeded tests.
            return !list->isLoading() && !list->cards().isEmpty()
                   && list->filterChips().value(0)
                   && list->filterChips().value(0)->text() == QStringLiteral("Tümü (3)");
        });
    };
}

/// A picked workbook with long Turkish texts: usable rows and more than five that the
/// import warns about.
QByteArray importWorkbook()
{
    // Layout: a header row, a multiple-choice row with answer D, a numeric row with answer 12,5,
    // then seven rows (r = 3 to 9) that hold only a number and option A, with no question text or
    // type.
    xlsx::XlsxWriter writer;
    writer.addSheet("Sorular");
    writer.appendRow({"Sıra No", "Soru Metni", "Soru Tipi", "A", "B", "C", "D", "E", "Cevap",
                      "Çözüm"});
    writer.appendRow({1, "Işığın kırılma indisi en büyük olan ortam aşağıdakilerden hangisidir?",
                      "coktan_secmeli", "Hava", "Su", "Cam", "Elmas", "Boşluk", "D",
                      "Kırılma indisi büyüdükçe ışık yavaşlar; İçerikte en yoğun ortam "
                      "elmastır."});
    writer.appendRow({2, "Şekildeki devrenin eşdeğer direnci kaç ohmdur?", "sayisal", "", "", "",
                      "", "", "12,5", "Seri ve paralel kollar ayrı ayrı toplanır."});
    for (int r = 3; r <= 9; ++r)
        writer.appendRow({r, "", "", "Çoğul ekleri üzerine uzun bir şık İçeriği"});
    // A writer failure yields an empty array; the import then parses nothing and the wait in
    // bankWithImport does not succeed.
    return writer.toBytes().value_or(QByteArray());
}

/// The spreadsheet tab after a picked file was examined: warnings and preview cards.
std::function<bool(ScreenContext &, QWidget *)> bankWithImport()
{
    return [](ScreenContext &context, QWidget *page) {
        if (!bankOnTab(kImportTab)(context, page))
            return false;
        questions::ExcelImportPage *importPage = bankOf(page)->excelImport();
        const QByteArray bytes = importWorkbook();
        const QString name = "YKS Fizik - Işık ve Optik Denemesi.xlsx";
        // The workbook's byte length is passed as the file size.
        importPage->processExcelBytes(bytes, name, bytes.size());
        return context.waitFor([&] {
            // Ready when processing has ended with exactly two parsed questions, rows 1 and 2.
            return !importPage->isProcessing() && importPage->parsedQuestions().size() == 2;
        });
    };
}

/// The pending test as stored.
PracticeTest pendingTest(ScreenContext &context)
{
    // waitFor blocks on the query; only one seeded test has status pending_approval, so the first
    // match is that test.
    const QList<firestore::DocumentSnapshot> docs
        = QCoro::waitFor(context.db()
                             ->collection(PracticeTest::collection)
                             .where("status", "==", "pending_approval")
                             .get())
              .docs();
    // With no match, a default-constructed PracticeTest is returned and the dialogs are built from
    // it.
    return docs.isEmpty() ? PracticeTest() : PracticeTest::fromData(docs[0].id(), docs[0].data());
}

ScreenEntry listDialog(const QString &name,
                       std::function<ModalSheet *(ScreenContext &, TestListView *)> open)
{
    // Each list dialog starts from the seeded list tab, and the open callback gets the test list
    // instead of the page.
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
    // The first three entries have no seed: the manual and import tabs need no stored tests.
    return {
        {.name = "questions/manual-entry",
         .page = dashboardPage,
         .prepare = bankOnTab(kManualTab)},
        {.name = "questions/spreadsheet-import",
         .page = dashboardPage,
         .prepare = bankOnTab(kImportTab)},
        {.name = "questions/spreadsheet-import-results",
         .page = dashboardPage,
         .prepare = bankWithImport()},
        {.name = "questions/test-list",
         .seed = seedTests,
         .page = dashboardPage,
         .prepare = bankOnTab(kListTab)},
        listDialog("questions/test-review",
                   [](ScreenContext &context, TestListView *list) -> ModalSheet * {
                       // The review dialog is built directly, with the list as parent, from the
                       // test read back from the database.
                       return new questions::TestReviewDialog(list, pendingTest(context));
                   }),
        listDialog("questions/send-back",
                   [](ScreenContext &context, TestListView *list) -> ModalSheet * {
                       const PracticeTest test = pendingTest(context);
                       // handleRejectTest opens its own dialog; the entry returns whatever
                       // ModalDialog::current reports for the list afterwards.
                       list->handleRejectTest(test.id, test.data);
                       return questions::ModalDialog::current(list);
                   }),
        listDialog("questions/delete-test",
                   [](ScreenContext &context, TestListView *list) -> ModalSheet * {
                       const PracticeTest test = pendingTest(context);
                       list->handleDeleteTest(test.id, test.displayTitle());
                       // The delete handler raises a confirmation; topmost looks for a
                       // ConfirmSheet over the list.
                       return ModalSheet::topmost<ConfirmSheet>(list);
                   }),
        listDialog("questions/wipe-all",
                   [](ScreenContext &, TestListView *list) -> ModalSheet * {
                       // Wipe-all is read back the same way as send-back, through
                       // ModalDialog::current.
                       list->handleWipeAllTests();
                       return questions::ModalDialog::current(list);
                   }),
        // The list with the sidebar open: 160 less for the chips and the wipe button.
        {.name = "questions/test-list-sidebar-open",
         .seed = seedTests,
         .page = dashboardPage,
         .prepare =
             [](ScreenContext &context, QWidget *page) {
                 if (!bankOnTab(kListTab)(context, page))
                     return false;
                 AdminSidebar *sidebar = static_cast<AdminDashboard *>(page)->sidebar();
                 // Prepare completes only once polling finds the sidebar at exactly
                 // kExpandedWidth.
                 sidebar->setExpanded(true);
                 return context.waitFor(
                     [sidebar] { return sidebar->width() == AdminSidebar::kExpandedWidth; });
             }},
    };
}

} // namespace veltora::test
