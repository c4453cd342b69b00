// Draws the question bank on a temporary embedded store with a few sample tests and
// writes pictures of it.
//   question_bank_screens FOLDER   writes questions_manual_form.png,
//                                  questions_test_list_manager.png and the spreadsheet
//                                  tab with warnings and previews
//                                  (questions_excel_import_*.png), the review of a test
//                                  and its editors (questions_test_review.png,
//                                  questions_quick_edit.png, questions_edit_test.png),
//                                  the question reports (questions_reports.png,
//                                  questions_report_review.png) and the practice exams
//                                  (questions_practice_exams.png,
//                                  questions_practice_exam_editor.png) into FOLDER

#include "app/questions/bank/excel_import_page.h"
#include "app/questions/bank/manual_test_form.h"
#include "app/questions/bank/multi_exam_selector.h"
#include "app/questions/bank/question_tab_button.h"
#include "app/questions/bank/question_tab_selector.h"
#include "app/questions/bank/question_upload_view.h"
#include "app/questions/bank/test_list_view.h"
#include "app/questions/bank/test_settings_section.h"
#include "app/questions/reports/question_report_card.h"
#include "app/ui/labeled_field.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/auth/embedded_auth_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/xlsx/xlsx_writer.h"

#include "app/questions/bank/edit_test_dialog.h"
#include "app/questions/bank/quick_edit_dialog.h"
#include "app/questions/bank/test_approval_card.h"
#include "app/questions/bank/test_review_dialog.h"
#include "app/questions/practice_exams/practice_exam_editor.h"
#include "app/questions/practice_exams/practice_exam_list_view.h"
#include "app/questions/reports/question_reports_view.h"
#include "app/questions/reports/report_review_dialog.h"
#include "app/ui/modal_sheet.h"

#include "tools/demo_data/demo_data.h"
#include "tools/screenshot_kit/screenshot_kit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>

using namespace veltora;
using firestore::Map;

using tools::ScreenshotHome;
using tools::ScreenshotKit;

namespace {

/// A workbook with usable rows and a few that the import warns about.
QByteArray sampleWorkbook()
{
    // Same layout as the sheet's header: a number, the question, its type, options A to E, the
    // answer and a solution.
    xlsx::XlsxWriter writer;
    writer.addSheet(QStringLiteral("Sorular"));
    writer.appendRow(
        {"Sıra No", "Soru Metni", "Soru Tipi", "A", "B", "C", "D", "E", "Cevap", "Çözüm"});
    writer.appendRow({1, "Osmanlı Devleti'nin kurucusu kimdir?", "coktan_secmeli", "Osman Bey",
                      "Orhan Bey", "Ertuğrul Gazi", "I. Murat", "Yıldırım Bayezid", "A",
                      "Devlet, Osman Bey tarafından 1299'da kurulmuştur."});
    // A numeric row: the options stay empty and the answer cell holds the number.
    writer.appendRow({2, "Bursa hangi yıl fethedilmiştir?", "sayisal", "", "", "", "", "", "1326",
                      "Orhan Bey döneminde fethedilmiştir."});
    // Row 3 has no question text.
    writer.appendRow({3, "", "coktan_secmeli", "Söğüt", "Bilecik", "", "", "", "A", ""});
    // Row 4 leaves options B and D empty, yet its answer is B.
    writer.appendRow({4, "İlk Osmanlı parası hangi padişah döneminde basılmıştır?",
                      "coktan_secmeli", "Osman Bey", "", "Orhan Bey", "", "", "B", ""});
    // Row 5 answers F, a letter beyond the five options.
    writer.appendRow({5, "Kosova Savaşı hangi padişah döneminde yapılmıştır?", "coktan_secmeli",
                      "I. Murat", "Orhan Bey", "", "", "", "F", ""});
    writer.appendRow({6, "Yeniçeri Ocağı hangi padişah döneminde kurulmuştur?", "coktan_secmeli",
                      "Orhan Bey", "I. Murat", "Osman Bey", "", "", "B",
                      "Pençik sistemiyle I. Murat döneminde kurulmuştur."});
    // When writing fails, the page gets an empty array with a size of 0.
    return writer.toBytes().value_or(QByteArray());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // An empty folder means the argument was unusable; the run stops with code 2.
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "question_bank_screens");
    if (folder.isEmpty())
        return 2;
    // home supplies the temporary file paths and the sample writer used by the demo data below.
    ScreenshotHome home;
    ui::Theme::apply(app);

    // The account admin and the auth backend both open this file, so the account created here is
    // the one signed in below.
    const QString storePath = home.filePath(QStringLiteral("store.db"));
    // A password for this run only; the store is thrown away at the end.
    const QString password = QString::number(QRandomGenerator::system()->generate64(), 36)
                             + QStringLiteral("-Aa1!");
    auth::EmbeddedAccountAdmin accounts(storePath);
    const auth::AuthUser manager = QCoro::waitFor(
        accounts.createUser(QStringLiteral("mehmet@veltora.test"), password,
                            QStringLiteral("Mehmet Demir")));
    auth::Auth authClient(std::make_unique<auth::EmbeddedAuthBackend>(storePath));
    auth::Auth::setInstance(&authClient);
    QCoro::waitFor(authClient.signInWithEmailAndPassword(manager.email, password));

    // The seeded tests must include exactly one test waiting for approval, or the wait below times
    // out.
    tools::DemoData::practiceTests(home.samples());

    // The staff context is built from the signed-in manager and uses the same role text as the
    // view's first argument.
    const dashboard::StaffContext staff{manager.uid, manager.email, manager.displayName,
                                        QStringLiteral("yonetici"), manager.displayName};
    questions::QuestionUploadView view(QStringLiteral("yonetici"), nullptr, staff);
    view.resize(1200, 1500);
    view.show();
    // The result is ignored, so the run goes on after a timeout.
    ScreenshotKit::waitFor([&] { return view.tabSelector()->pendingCount() == 1; });

    questions::ManualTestForm *form = view.manualForm();
    form->settings()->titleField()->setText(QStringLiteral("KPSS Tarih - Osmanlı Kuruluş Dönemi"));
    form->settings()->examSelector()->chip(QStringLiteral("kpss_onlisans"))->click();
    form->settings()->setSubject(QStringLiteral("tarih"));
    form->settings()->setDifficulty(QStringLiteral("orta"));
    form->questionField()->setText(QStringLiteral("Osmanlı Devleti'nin kurucusu kimdir?"));
    const QStringList options{"Osman Bey", "Orhan Bey", "Ertuğrul Gazi", "I. Murat",
                              "Yıldırım Bayezid"};
    for (int i = 0; i < options.size(); ++i)
        form->optionField(i)->setText(options.at(i));
    // The first question is listed. The second, numeric question is left in the form so both show
    // in the picture.
    form->addQuestionToList();
    form->questionField()->setText(QStringLiteral("Bursa hangi yıl fethedilmiştir?"));
    form->setQuestionType(QStringLiteral("numeric"));
    form->numericAnswerField()->setText(QStringLiteral("1326"));
    // Lets layout and loading finish before the grab.
    ScreenshotKit::settle(300);
    // ok collects the result of every grab, and each later grab runs before the && so a failure
    // never skips it.
    bool ok = ScreenshotKit::grab(&view, QDir(folder).filePath(
                                             QStringLiteral("questions_manual_form.png")));

    view.resize(1200, 900);
    // Tab 2 is the test list. The wait below reads its loading flag.
    view.tabSelector()->tab(2)->click();
    ScreenshotKit::waitFor([&] { return !view.testList()->isLoading(); });
    ScreenshotKit::settle(300);
    ok = ScreenshotKit::grab(&view, QDir(folder).filePath(
                                        QStringLiteral("questions_test_list_manager.png")))
         && ok;

    // Tab 1 is the spreadsheet import page.
    view.tabSelector()->tab(1)->click();
    questions::ExcelImportPage *page = view.excelImport();
    page->settings()->titleField()->setText(QStringLiteral("KPSS Tarih - Osmanlı Kuruluş Dönemi"));
    page->settings()->setSubject(QStringLiteral("tarih"));
    page->settings()->setDifficulty(QStringLiteral("orta"));
    const QByteArray workbook = sampleWorkbook();
    page->processExcelBytes(workbook, QStringLiteral("osmanli_kurulus.xlsx"), workbook.size());
    ScreenshotKit::waitFor([&] { return !page->isProcessing(); });
    // 1280x720 gives questions_excel_import_1280x720.png, and 1280x1900, being taller than 1000,
    // gives questions_excel_import_full.png.
    for (const QSize &size : {QSize(1280, 720), QSize(1280, 1900)}) {
        view.resize(size);
        ScreenshotKit::settle(300);
        const QString name = size.height() > 1000
                                 ? QStringLiteral("questions_excel_import_full.png")
                                 : QStringLiteral("questions_excel_import_%1x%2.png")
                                       .arg(size.width())
                                       .arg(size.height());
        ok = ScreenshotKit::grab(&view, QDir(folder).filePath(name)) && ok;
    }
    // The review of the waiting test with its decisions, then its two editors.
    const auto shot = [&](QWidget *widget, const QString &name) {
        ScreenshotKit::settle(300);
        ok = ScreenshotKit::grab(widget, QDir(folder).filePath(name)) && ok;
    };
    // Dismisses every modal sheet open over the widget, so the next dialog opens on a bare view.
    const auto closeSheets = [&](QWidget *widget) {
        for (ui::ModalSheet *sheet : ui::ModalSheet::openSheets(widget))
            sheet->dismiss();
        ScreenshotKit::settle(100);
    };
    // Returns to 1280x720 after the 1280x1900 grab and reopens the test list.
    view.resize(1280, 720);
    view.tabSelector()->tab(2)->click();
    ScreenshotKit::waitFor([&] { return !view.testList()->cards().isEmpty(); });
    questions::TestApprovalCard *waiting = nullptr;
    // Keeps the last card whose derived status is pending_approval. If none matches, waiting stays
    // null and the review and report pictures are skipped.
    for (questions::TestApprovalCard *card : view.testList()->cards()) {
        if (card->test().derivedStatus() == QStringLiteral("pending_approval"))
            waiting = card;
    }
    if (waiting) {
        // The test is copied because it is used again for the edit modal and for matching report
        // cards after the dialogs close.
        const questions::PracticeTest test = waiting->test();
        questions::TestReviewDialog *review = view.testList()->showTestDetailAndReviewModal(test);
        shot(&view, QStringLiteral("questions_test_review.png"));
        // Opens the quick editor for question index 1 over the review.
        review->editQuestion(1);
        shot(&view, QStringLiteral("questions_quick_edit.png"));
        // The review and quick-edit sheets are closed first, so the edit modal is pictured alone.
        closeSheets(&view);
        view.testList()->showEditTestModal(test);
        shot(&view, QStringLiteral("questions_edit_test.png"));
        closeSheets(&view);

        // Question reports: one on the waiting test, a shake report, a resolved one.
        tools::DemoData::questionReports(home.samples());
        questions::QuestionReportsView reportsView(staff);
        reportsView.resize(1280, 720);
        reportsView.show();
        reportsView.setFilter(QStringLiteral("all"));
        // With the all filter, the view must show the three seeded reports.
        ScreenshotKit::waitFor([&] { return reportsView.cards().size() == 3; });
        shot(&reportsView, QStringLiteral("questions_reports.png"));
        questions::ReportReviewDialog *reviewDialog = nullptr;
        // Connected before any click, so the opened dialog is recorded. reviewDialog is a local
        // captured by reference and polled below.
        QObject::connect(&reportsView, &questions::QuestionReportsView::reviewOpened, &reportsView,
                         [&](questions::ReportReviewDialog *dialog) { reviewDialog = dialog; });
        // Clicks review on each card whose testId is the waiting test's id. If none matches, the
        // wait below times out and the picture is still taken.
        for (questions::QuestionReportCard *card : reportsView.cards()) {
            if (card->report().text(QStringLiteral("testId")) == test.id)
                card->reviewButton()->click();
        }
        ScreenshotKit::waitFor([&] { return reviewDialog != nullptr; });
        shot(&reportsView, QStringLiteral("questions_report_review.png"));
        closeSheets(&reportsView);
    }

    // Practice exams: the list and the editor over the window.
    tools::DemoData::practiceExams(home.samples());
    questions::PracticeExamListView examsView;
    examsView.resize(1280, 720);
    examsView.show();
    // Waits for the two seeded exams to appear as cards.
    ScreenshotKit::waitFor([&] { return examsView.cards().size() == 2; });
    shot(&examsView, QStringLiteral("questions_practice_exams.png"));
    // Takes the id of the model's first row, which openEditor then loads.
    const QString dated = examsView.model()->idAt(0);
    questions::PracticeExamEditor *editor = examsView.openEditor(dated);
    // The editor loads its exam after it opens, so the picture waits until loading ends.
    ScreenshotKit::waitFor([&] { return !editor->isLoading(); });
    shot(&examsView, QStringLiteral("questions_practice_exam_editor.png"));

    // Clears both process-wide instances before the locals they point at are destroyed on return.
    auth::Auth::setInstance(nullptr);
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
