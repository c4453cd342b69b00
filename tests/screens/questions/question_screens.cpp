/*
 * Defines the question screens of the admin dashboard: the question bank's tabs and test list
 * dialogs, the question reports module with its review and delete dialogs, and the practice exam
 * list, delete sheet and editor. Seed functions store three practice tests, three question reports
 * on top of those tests, or two practice exams. Prepare functions select a module or tab and poll
 * until loading ends with the seeded counts. Dialogs either call a view's handler and pick up the
 * sheet it opened, or are built directly from documents read back through pendingTest and
 * reportAbout; plainDialog entries do this over a bare widget instead of the dashboard.
 */
#include "app/ui/filter_chip.h"
#include "tests/screens/screen_table.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/admin_sidebar.h"
#include "app/dashboard/panel_module.h"
#include "app/questions/bank/excel_import_page.h"
#include "app/questions/bank/question_upload_view.h"
#include "app/questions/bank/test_list_view.h"
#include "app/questions/bank/test_review_dialog.h"
#include "app/questions/practice_test.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/modal_dialog.h"
#include "platform/xlsx/xlsx_writer.h"

#include "app/questions/bank/edit_test_dialog.h"
#include "app/questions/bank/quick_edit_dialog.h"
#include "app/questions/practice_exams/practice_exam_editor.h"
#include "app/questions/practice_exams/practice_exam_list_view.h"
#include "app/questions/reports/question_report.h"
#include "app/questions/reports/question_reports_view.h"
#include "app/questions/reports/report_location.h"
#include "app/questions/reports/report_review_dialog.h"
#include "app/ui/live_list_model.h"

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

/// Three tests with long Turkish titles, one in each state. In the typed-input variant
/// their question is as the manual form's typing wrote it.
void seedTests(ScreenContext &context)
{
    // Options, question text and solution all pass through context.typed, so in the typed-input
    // variant they are stored as the manual form's typing writes them.
    Array options;
    for (const QString option : {"Hava", "Su", "Cam", "Elmas", "Boşluk"})
        options.append(context.typed(option));
    // One multiple-choice question with answer D, shared by all three tests; questionCount 1
    // matches it, and the question report seeded later points at it as index 0.
    const Array questions{
        Map{{"questionText", context.typed("Işığın kırılma indisi en büyük olan ortam?")},
            {"solutionText", context.typed("Yoğun ortamda ışık yavaşlar.")},
            {"type", "multiple_choice"},
            {"options", options},
            {"correctAnswer", "D"}}};
    const QList<QPair<QString, QString>> tests{
        {"YKS Fizik - Işık ve Optik: Kırılma, Yansıma ve Mercekler", "pending_approval"},
        {"LGS Türkçe - Sözcükte Anlam ve Çoğul Ekleri Üzerine Deneme", "approved"},
        {"KPSS Tarih - Osmanlı Devleti'nin Kuruluşu ve İlk Dönemi", "rejected"},
    };
    // isApproved is true only for the approved test, and only the rejected one gets a
    // rejectionReason.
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
        // Stored in PracticeTest::collection, which pendingTest queries by status.
        context.add(PracticeTest::collection, test);
    }
}

// Null while the content card holds another module; bankOnTab polls on it.
QuestionUploadView *bankOf(QWidget *page)
{
    return qobject_cast<QuestionUploadView *>(
        static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

TestListView *listOf(QWidget *page)
{
    // No null check, so callers use it only after bankOnTab has found the bank.
    return bankOf(page)->testList();
}

/// The question bank in the dashboard's content card, on a tab; the list tab with its
/// three tests.
std::function<bool(ScreenContext &, QWidget *)> bankOnTab(int tab)
{
    return [tab](ScreenContext &context, QWidget *page) {
        auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
        if (!context.dashboardShown(dashboard))
            return false;
        dashboard->selectModule(dashboard::PanelModule::kQuestions);
        // The bank is waited for after selectModule; if waitFor gives up, prepare fails.
        if (!context.waitFor([&] { return bankOf(page) != nullptr; }))
            return false;
        bankOf(page)->setSelectedTab(tab);
        // The manual and import tabs need no loaded data and return at once.
        if (tab != kListTab)
            return true;
        // The list makes cards only for the rows in view; the chip counts all three tests.
        return context.waitFor([&] {
            TestListView *list = listOf(page);
            // value(0) gives null when there is no chip yet, so the label is read only after that
            // check; the count in it matches the three seeded tests.
            return !list->isLoading() && !list->cards().isEmpty() && list->filterChips().value(0)
                   && list->filterChips().value(0)->text() == QStringLiteral("Tümü (3)");
        });
    };
}

/// A picked workbook with long Turkish texts: usable rows and more than five that the
/// import warns about.
QByteArray importWorkbook()
{
    xlsx::XlsxWriter writer;
    writer.addSheet("Sorular");
    // Layout: a header, a multiple-choice row with answer D, a numeric row with answer 12,5, then
    // seven rows (r = 3 to 9) holding only a number and option A, with no question text or type.
    writer.appendRow(
        {"Sıra No", "Soru Metni", "Soru Tipi", "A", "B", "C", "D", "E", "Cevap", "Çözüm"});
    writer.appendRow({1, "Işığın kırılma indisi en büyük olan ortam aşağıdakilerden hangisidir?",
                      "coktan_secmeli", "Hava", "Su", "Cam", "Elmas", "Boşluk", "D",
                      "Kırılma indisi büyüdükçe ışık yavaşlar; İçerikte en yoğun ortam "
                      "elmastır."});
    writer.appendRow({2, "Şekildeki devrenin eşdeğer direnci kaç ohmdur?", "sayisal", "", "", "",
                      "", "", "12,5", "Seri ve paralel kollar ayrı ayrı toplanır."});
    for (int r = 3; r <= 9; ++r)
        writer.appendRow({r, "", "", "Çoğul ekleri üzerine uzun bir şık İçeriği"});
    // A writer failure yields an empty array; the import then finds nothing and the wait in
    // bankWithImport does not succeed.
    return writer.toBytes().value_or(QByteArray());
}

/// The spreadsheet tab after a picked file was examined: warnings and preview cards.
std::function<bool(ScreenContext &, QWidget *)> bankWithImport()
{
    return [](ScreenContext &context, QWidget *page) {
        // Reuses the import-tab preparation, and stops if it fails, before feeding the workbook.
        if (!bankOnTab(kImportTab)(context, page))
            return false;
        questions::ExcelImportPage *importPage = bankOf(page)->excelImport();
        const QByteArray bytes = importWorkbook();
        const QString name = "YKS Fizik - Işık ve Optik Denemesi.xlsx";
        // The workbook's byte length is passed as the file size.
        importPage->processExcelBytes(bytes, name, bytes.size());
        return context.waitFor([&] {
            // Ready when processing has ended with exactly the two complete rows parsed.
            return !importPage->isProcessing() && importPage->parsedQuestions().size() == 2;
        });
    };
}

/// The pending test as stored.
PracticeTest pendingTest(ScreenContext &context)
{
    // waitFor blocks on the query; only one seeded test has status pending_approval, so the first
    // match is that test.
    const QList<firestore::DocumentSnapshot> docs = QCoro::waitFor(
                                                        context.db()
                                                            ->collection(PracticeTest::collection)
                                                            .where("status",
                                                                   "==", "pending_approval")
                                                            .get())
                                                        .docs();
    // With no match, a default PracticeTest comes back and the dialogs are built from it.
    return docs.isEmpty() ? PracticeTest() : PracticeTest::fromData(docs[0].id(), docs[0].data());
}

/// A dialog of the question bank over a plain page, with the three tests stored.
ScreenEntry plainDialog(const QString &name,
                        std::function<ui::ModalSheet *(ScreenContext &, QWidget *)> open)
{
    // There is no prepare step: the dialog opens straight over a fresh QWidget, and the seeded
    // tests are there for pendingTest to read.
    return {.name = name,
            .seed = seedTests,
            .page = [](ScreenContext &) { return new QWidget; },
            .dialog = open};
}

ScreenEntry listDialog(const QString &name,
                       std::function<ui::ModalSheet *(ScreenContext &, TestListView *)> open)
{
    // Opens from the seeded and loaded list tab, passing the open callback the test list rather
    // than the page.
    return {.name = name,
            .seed = seedTests,
            .page = dashboardPage,
            .prepare = bankOnTab(kListTab),
            .dialog = [open](ScreenContext &context, QWidget *page) {
                return open(context, listOf(page));
            }};
}

// Titles passed to selectModule by moduleShown; if a title matches no module, moduleShown keeps
// polling until its wait gives up.
const QString kReportsModule = QStringLiteral("Soru Raporları");
const QString kExamsModule = QStringLiteral("Deneme Sınavı Yönetimi");

/// The tests, and question reports with long Turkish texts: a shake report, a resolved
/// one and one pointing to a deleted test.
void seedReports(ScreenContext &context)
{
    // The tests are seeded first so that pendingTest can read back the pending test, whose id and
    // title the first report records.
    seedTests(context);
    const PracticeTest test = pendingTest(context);
    // Three reports: a question_report at index 0 of the pending test, repeating its question
    // text; a shake_report with no testId; and a resolved soru_raporu whose testId names no stored
    // test.
    const QList<Map> reports{
        {{"type", "question_report"},
         {"testId", test.id},
         {"testTitle", test.displayTitle()},
         {"questionIndex", 0},
         {"questionText", "Işığın kırılma indisi en büyük olan ortam?"},
         {"options", Array{"Hava", "Su", "Cam", "Elmas", "Boşluk"}},
         {"reason", "Yanlış cevap anahtarı"},
         {"note", "Doğru cevap Elmas olmalı; İçerikte çözüm de eksik görünüyor."},
         {"reporterName", "Şükrü Çağlayan Öztürk"}},
        {{"type", "shake_report"},
         {"isShakeReport", true},
         {"testTitle", "KPSS Coğrafya - Türkiye'nin İklimi ve Bitki Örtüsü Denemesi"},
         {"questionIndex", 12},
         {"questionText", "Akdeniz ikliminin görüldüğü bölgelerde doğal bitki örtüsü hangisidir?"},
         {"reason", "görsel hatası"},
         {"reporterEmail", "ogrenci.ismail@ornek.com.tr"}},
        {{"type", "soru_raporu"},
         {"status", "resolved"},
         {"testId", "silinmis-test"},
         {"testTitle", "YKS Türkçe - Paragrafta Anlam Çalışması"},
         {"questionText", "Bu parçada asıl anlatılmak istenen nedir?"},
         {"userComment", "Şıklar birbirine çok benziyor"}},
    };
    // Iterates by value so that createdAt can be added to each copy of the const list.
    for (Map report : reports) {
        report.insert("createdAt", firestore::FieldValue::serverTimestamp());
        context.add(questions::QuestionReport::collection, report);
    }
}

/// Two practice exams, one without a release time.
void seedExams(ScreenContext &context)
{
    Array questions;
    // Three questions that differ only in correctOption, which runs 0, 1, 2.
    for (int i = 0; i < 3; ++i) {
        questions.append(Map{{"question", "Osmanlı Devleti'nin kuruluş dönemine ait uzun soru"},
                             {"options", Array{"Söğüt", "Bilecik", "Bursa", "İznik", "Edirne"}},
                             {"correctOption", i},
                             {"solution", "Çözüm İçeriği"}});
    }
    // The first exam has a release time and 130 minutes; the editor entry finds it by that
    // duration.
    context.add(questions::PracticeExam::collection,
                {{"title", "KPSS Genel Yetenek - Genel Kültür Deneme Sınavı 1 (Güncel)"},
                 {"description", "Tarih, coğrafya ve vatandaşlık ağırlıklı İçerik"},
                 {"examType", "kpss_lisans"},
                 {"releaseDate",
                  firestore::Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 1), QTime(10, 30)))},
                 {"durationMinutes", 130},
                 {"questions", questions},
                 {"lastUpdated", firestore::FieldValue::serverTimestamp()}});
    // The second exam stores null for examType and releaseDate and has no questions.
    context.add(questions::PracticeExam::collection,
                {{"title", "YKS Türkçe Deneme - Şiir Bilgisi ve Söz Sanatları"},
                 {"description", "Kısa deneme"},
                 {"examType", nullptr},
                 {"releaseDate", nullptr},
                 {"durationMinutes", 40},
                 {"questions", Array{}},
                 {"lastUpdated", firestore::FieldValue::serverTimestamp()}});
}

// Null unless the content card holds the reports view; moduleShown uses this to tell which module
// is shown.
questions::QuestionReportsView *reportsOf(QWidget *page)
{
    return qobject_cast<questions::QuestionReportsView *>(
        static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

// Null unless the content card holds the practice exam list.
questions::PracticeExamListView *examsOf(QWidget *page)
{
    return qobject_cast<questions::PracticeExamListView *>(
        static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

/// A module of this folder in the dashboard's content card, its list loaded.
std::function<bool(ScreenContext &, QWidget *)> moduleShown(const QString &title)
{
    return [title](ScreenContext &context, QWidget *page) {
        auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
        if (!context.dashboardShown(dashboard))
            return false;
        dashboard->selectModule(title);
        // One predicate serves both modules. It checks the reports view first and the exam list
        // otherwise, and it keeps polling while neither is shown.
        return context.waitFor([&] {
            if (questions::QuestionReportsView *reports = reportsOf(page)) {
                // The filter is set to all on every poll, so the count can include all three
                // seeded reports, the resolved one among them.
                reports->setFilter(questions::QuestionReport::all);
                return !reports->isLoading() && reports->model()->rowCount() == 3;
            }
            questions::PracticeExamListView *exams = examsOf(page);
            // Two rows are the two seeded exams.
            return exams && !exams->isLoading() && exams->model()->rowCount() == 2;
        });
    };
}

/// The first shown report, as stored.
questions::QuestionReport reportAbout(ScreenContext &context, const QString &type)
{
    // Each seeded report has its own type, so the first document of a type is the intended report.
    const QList<firestore::DocumentSnapshot> docs
        = QCoro::waitFor(context.db()
                             ->collection(questions::QuestionReport::collection)
                             .where("type", "==", type)
                             .get())
              .docs();
    // No match gives a default QuestionReport.
    return docs.isEmpty() ? questions::QuestionReport()
                          : questions::QuestionReport::fromData(docs[0].id(), docs[0].data());
}

} // namespace

QList<ScreenEntry> questionScreens()
{
    // The first three entries store nothing, because the manual and import tabs need no tests.
    return {
        {.name = "questions/manual-entry", .page = dashboardPage, .prepare = bankOnTab(kManualTab)},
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
                   [](ScreenContext &context, TestListView *list) -> ui::ModalSheet * {
                       // Built directly with the list as parent, from the pending test read back
                       // from the database.
                       return new questions::TestReviewDialog(list, pendingTest(context));
                   }),
        listDialog("questions/send-back",
                   [](ScreenContext &context, TestListView *list) -> ui::ModalSheet * {
                       const PracticeTest test = pendingTest(context);
                       list->handleRejectTest(test.id, test.data);
                       // handleRejectTest opens its own dialog; the entry returns what
                       // ModalDialog::current reports for the list afterwards.
                       return ui::ModalDialog::current(list);
                   }),
        listDialog("questions/delete-test",
                   [](ScreenContext &context, TestListView *list) -> ui::ModalSheet * {
                       const PracticeTest test = pendingTest(context);
                       list->handleDeleteTest(test.id, test.displayTitle());
                       // The delete handler raises a confirmation; topmost finds the ConfirmSheet
                       // over the list.
                       return ui::ModalSheet::topmost<ui::ConfirmSheet>(list);
                   }),
        listDialog("questions/wipe-all",
                   [](ScreenContext &, TestListView *list) -> ui::ModalSheet * {
                       list->handleWipeAllTests();
                       // Wipe-all is read back the same way as send-back.
                       return ui::ModalDialog::current(list);
                   }),
        // Over a plain page: the question bank's own page grows the window at 1024 (above).
        plainDialog("questions/test-review-decisions",
                    [](ScreenContext &context, QWidget *page) -> ui::ModalSheet * {
                        // Builds the same review dialog over the bare page, with the extra true
                        // argument that the list entry does not pass.
                        return new questions::TestReviewDialog(page, pendingTest(context), true);
                    }),
        // A title longer than the dialog is wide: cut on one line before the close icon.
        plainDialog("questions/test-review-long-title",
                    [](ScreenContext &context, QWidget *page) -> ui::ModalSheet * {
                        PracticeTest test = pendingTest(context);
                        // Only the copy in memory is retitled. fromData then builds the test from
                        // the edited data, and the stored test keeps its title.
                        test.data.insert("title", "YKS Fizik - Işık ve Optik: Kırılma, Yansıma, "
                                                  "Mercekler, Aynalar, Renkler ve Görüntü "
                                                  "Oluşumu Üzerine Uzun Bir Deneme");
                        return new questions::TestReviewDialog(page,
                                                               PracticeTest::fromData(test.id,
                                                                                      test.data),
                                                               true);
                    }),
        plainDialog("questions/quick-edit",
                    [](ScreenContext &context, QWidget *page) -> ui::ModalSheet * {
                        const PracticeTest test = pendingTest(context);
                        // Edits question index 0 of the pending test; value(0) gives an empty
                        // value if the test has no questions.
                        return new questions::QuickEditDialog(page, test.id, 0,
                                                              test.data.value("questions")
                                                                  .toArray()
                                                                  .value(0));
                    }),
        plainDialog("questions/edit-test",
                    [](ScreenContext &context, QWidget *page) -> ui::ModalSheet * {
                        // The edit dialog gets the whole pending test as stored.
                        return new questions::EditTestDialog(page, pendingTest(context),
                                                             "ilker@veltora.test");
                    }),
        {.name = "questions/practice-exams-alone",
         .seed = seedExams,
         .page = [](ScreenContext &) -> QWidget * { return new questions::PracticeExamListView; },
         .prepare =
             [](ScreenContext &context, QWidget *page) {
                 // The page is the exam list itself, so no module is selected; two rows are the
                 // two seeded exams.
                 auto exams = static_cast<questions::PracticeExamListView *>(page);
                 return context.waitFor([&] { return exams->model()->rowCount() == 2; });
             }},
        {.name = "questions/reports",
         .seed = seedReports,
         .page = dashboardPage,
         .prepare = moduleShown(kReportsModule)},
        {.name = "questions/report-review",
         .seed = seedReports,
         .page = dashboardPage,
         .prepare = moduleShown(kReportsModule),
         .dialog = [](ScreenContext &context, QWidget *page) -> ui::ModalSheet * {
             // The report points at index 0 of the pending test, and locate gets that test's
             // stored data to find the question there.
             const questions::QuestionReport report = reportAbout(context, "question_report");
             const PracticeTest test = pendingTest(context);
             return new questions::ReportReviewDialog(reportsOf(page), report,
                                                      questions::ReportLocation::locate(report,
                                                                                        test.data),
                                                      "ilker@veltora.test", {});
         }},
        // The test holds another question at the reported index: the notice and the
        // reported text over the form, before any edit.
        {.name = "questions/report-review-changed",
         .seed = seedReports,
         .page = dashboardPage,
         .prepare = moduleShown(kReportsModule),
         .dialog = [](ScreenContext &context, QWidget *page) -> ui::ModalSheet * {
             questions::QuestionReport report = reportAbout(context, "question_report");
             // Only the report's copy changes, so its question text no longer matches what the
             // test holds at index 0.
             report.data.insert("questionText", "Işığın boşluktaki hızı yaklaşık kaç km/s'dir? "
                                                "(Sorunun önceki hâli)");
             const PracticeTest test = pendingTest(context);
             return new questions::ReportReviewDialog(reportsOf(page), report,
                                                      questions::ReportLocation::locate(report,
                                                                                        test.data),
                                                      "ilker@veltora.test", {});
         }},
        {.name = "questions/report-review-unlocated",
         .seed = seedReports,
         .page = dashboardPage,
         .prepare = moduleShown(kReportsModule),
         .dialog = [](ScreenContext &context, QWidget *page) -> ui::ModalSheet * {
             const questions::QuestionReport report = reportAbout(context, "soru_raporu");
             // locate gets no test data at all, since the report's testId names no stored test.
             return new questions::ReportReviewDialog(reportsOf(page), report,
                                                      questions::ReportLocation::locate(report,
                                                                                        std::nullopt),
                                                      "ilker@veltora.test", {});
         }},
        {.name = "questions/report-delete",
         .seed = seedReports,
         .page = dashboardPage,
         .prepare = moduleShown(kReportsModule),
         .dialog = [](ScreenContext &context, QWidget *page) -> ui::ModalSheet * {
             // deleteReport gets the shake report's id and raises a confirmation, which is looked
             // up as the topmost ConfirmSheet over the page.
             reportsOf(page)->deleteReport(reportAbout(context, "shake_report").id);
             return ui::ModalSheet::topmost<ui::ConfirmSheet>(page);
         }},
        {.name = "questions/practice-exams",
         .seed = seedExams,
         .page = dashboardPage,
         .prepare = moduleShown(kExamsModule)},
        {.name = "questions/practice-exam-delete",
         .seed = seedExams,
         .page = dashboardPage,
         .prepare = moduleShown(kExamsModule),
         .dialog = [](ScreenContext &, QWidget *page) -> ui::ModalSheet * {
             // deleteExam is called with the first seeded exam's title; the confirmation it raises
             // is looked up from the page.
             examsOf(page)->deleteExam("x", QStringLiteral("KPSS Genel Yetenek - Genel Kültür "
                                                           "Deneme Sınavı 1 (Güncel)"));
             return ui::ModalSheet::topmost<ui::ConfirmSheet>(page);
         }},
        // The editor covers the whole window: drawn here as the page itself.
        {.name = "questions/practice-exam-editor",
         .seed = seedExams,
         .page = [](ScreenContext &context) -> QWidget * {
             // The page is built from the stored exam, so the query runs here; durationMinutes 130
             // picks the first seeded exam.
             const QList<firestore::DocumentSnapshot> docs
                 = QCoro::waitFor(context.db()
                                      ->collection(questions::PracticeExam::collection)
                                      .where("durationMinutes", "==", 130)
                                      .get())
                       .docs();
             // docs.value(0) gives a default snapshot if nothing matched; the editor has no parent
             // because it is the page.
             return new questions::PracticeExamEditor(nullptr, docs.value(0).id());
         },
         .prepare =
             [](ScreenContext &context, QWidget *page) {
                 auto editor = static_cast<questions::PracticeExamEditor *>(page);
                 // Ready once the editor has finished loading the exam.
                 return context.waitFor([&] { return !editor->isLoading(); });
             }},
        {.name = "questions/practice-exam-new",
         .page = [](ScreenContext &) -> QWidget * {
             // std::nullopt as the id builds an editor for a new exam, which needs no seed or
             // prepare.
             return new questions::PracticeExamEditor(nullptr, std::nullopt);
         }},
        // The list with the sidebar open: 160 less for the chips and the wipe button.
        {.name = "questions/test-list-sidebar-open",
         .seed = seedTests,
         .page = dashboardPage,
         .prepare =
             [](ScreenContext &context, QWidget *page) {
                 // Reuses the list-tab preparation, and stops if it fails, before expanding the
                 // sidebar.
                 if (!bankOnTab(kListTab)(context, page))
                     return false;
                 dashboard::AdminSidebar *sidebar = static_cast<dashboard::AdminDashboard *>(page)
                                                        ->sidebar();
                 sidebar->setExpanded(true);
                 // Prepare completes only once polling finds the sidebar at exactly
                 // kExpandedWidth.
                 return context.waitFor([sidebar] {
                     return sidebar->width() == dashboard::AdminSidebar::kExpandedWidth;
                 });
             }},
    };
}

} // namespace veltora::test
