// Draws the question bank on a temporary embedded store with a few sample tests and
// writes pictures of it.
//   question_bank_screens FOLDER   writes questions_manual_form.png,
//                                  questions_test_list_manager.png and the spreadsheet
//                                  tab with warnings and previews
//                                  (questions_excel_import_*.png) into FOLDER

#include "auth.h"
#include "dark_theme.h"
#include "embedded_account_admin.h"
#include "embedded_auth_backend.h"
#include "embedded_backend.h"
#include "excel_import_page.h"
#include "firestore.h"
#include "labeled_field.h"
#include "manual_test_form.h"
#include "multi_exam_selector.h"
#include "question_tab_button.h"
#include "question_tab_selector.h"
#include "question_upload_view.h"
#include "test_list_view.h"
#include "test_settings_section.h"
#include "xlsx_writer.h"

#include "screenshot_kit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace veltora;
using firestore::Array;
using firestore::FieldValue;
using firestore::Map;

using tools::ScreenshotKit;

namespace {

// Builds a practice test with three multiple-choice questions. The state entries are inserted
// after the base fields, so they add fields such as status, isApproved or rejectionReason.
Map sampleTest(const QString &title, const QString &exam, const QString &subject,
               const QString &difficulty, const QString &author, const QString &authorUid,
               const Map &state)
{
    Array questions;
    // correctOptionIndex takes the values 0, 1 and 2, so the answers to questions 1 to 3 are
    // options A, B and C.
    for (int i = 0; i < 3; ++i) {
        questions.append(Map{{"questionText", QStringLiteral("Soru %1").arg(i + 1)},
                             {"solutionText", ""},
                             {"type", "multiple_choice"},
                             {"options", Array{"A", "B", "C", "D", "E"}},
                             {"correctOptionIndex", i}});
    }
    // examTypes repeats the single exam as a one-element array next to examType, and questionCount
    // comes from the array, which makes it 3.
    Map test{{"title", title},
             {"examType", exam},
             {"examTypes", Array{exam}},
             {"subject", subject},
             {"difficulty", difficulty},
             {"questions", questions},
             {"questionCount", int(questions.size())},
             {"createdAt", FieldValue::serverTimestamp()},
             {"createdBy", author},
             {"authorUid", authorUid}};
    for (auto it = state.begin(); it != state.end(); ++it)
        test.insert(it.key(), it.value());
    return test;
}

/// A workbook with usable rows and a few that the import warns about.
QByteArray sampleWorkbook()
{
    // The sheet has ten columns: a sequence number, the question, its type, options A to E, the
    // answer and a solution.
    xlsx::XlsxWriter writer;
    writer.addSheet(QStringLiteral("Sorular"));
    writer.appendRow({"Sıra No", "Soru Metni", "Soru Tipi", "A", "B", "C", "D", "E", "Cevap",
                      "Çözüm"});
    writer.appendRow({1, "Osmanlı Devleti'nin kurucusu kimdir?", "coktan_secmeli", "Osman Bey",
                      "Orhan Bey", "Ertuğrul Gazi", "I. Murat", "Yıldırım Bayezid", "A",
                      "Devlet, Osman Bey tarafından 1299'da kurulmuştur."});
    // A numeric question, so all five option cells are empty and the answer is the number itself.
    writer.appendRow({2, "Bursa hangi yıl fethedilmiştir?", "sayisal", "", "", "", "", "",
                      "1326", "Orhan Bey döneminde fethedilmiştir."});
    // Row 3 has no question text.
    writer.appendRow({3, "", "coktan_secmeli", "Söğüt", "Bilecik", "", "", "", "A", ""});
    // Row 4 leaves options B and D empty, yet its answer is B.
    writer.appendRow({4, "İlk Osmanlı parası hangi padişah döneminde basılmıştır?",
                      "coktan_secmeli", "Osman Bey", "", "Orhan Bey", "", "", "B", ""});
    // Row 5's answer, F, is not one of the five option letters.
    writer.appendRow({5, "Kosova Savaşı hangi padişah döneminde yapılmıştır?", "coktan_secmeli",
                      "I. Murat", "Orhan Bey", "", "", "", "F", ""});
    writer.appendRow({6, "Yeniçeri Ocağı hangi padişah döneminde kurulmuştur?",
                      "coktan_secmeli", "Orhan Bey", "I. Murat", "Osman Bey", "", "", "B",
                      "Pençik sistemiyle I. Murat döneminde kurulmuştur."});
    // If writing fails, an empty array is returned, and the page then receives 0 bytes and a size
    // of 0.
    return writer.toBytes().value_or(QByteArray());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Exit code 2 marks a missing argument and is kept apart from exit code 1 for a failed
    // picture.
    if (argc < 2) {
        std::fprintf(stderr, "usage: question_bank_screens FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates any missing parent folders.
    QDir().mkpath(folder);
    // The temporary folder and everything under it are deleted when home is destroyed at return.
    QTemporaryDir home;
    // Both variables are set before any view is created, so the views' settings and data files
    // land in the temporary folder.
    qputenv("VELTORA_SETTINGS_FILE", home.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("VELTORA_DATA_DIR", home.filePath(QStringLiteral("data")).toUtf8());
    DarkTheme::apply(app);

    const QString storePath = home.filePath(QStringLiteral("store.db"));
    // The store lives in store.db, and setInstance makes it the process-wide instance that the
    // views read. db must outlive that use, so it is reset at the end.
    firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(storePath));
    firestore::Firestore::setInstance(&db);
    // A password for this run only; the store is thrown away at the end.
    const QString password = QString::number(QRandomGenerator::system()->generate64(), 36)
                             + QStringLiteral("-Aa1!");
    // The account admin and the auth backend open the same store file, so the account created here
    // is the one signed in below.
    auth::EmbeddedAccountAdmin accounts(storePath);
    const auth::AuthUser manager = QCoro::waitFor(accounts.createUser(
        QStringLiteral("mehmet@veltora.test"), password, QStringLiteral("Mehmet Demir")));
    auth::Auth authClient(std::make_unique<auth::EmbeddedAuthBackend>(storePath));
    auth::Auth::setInstance(&authClient);
    // Blocks until the manager is signed in, before any view asks who the user is.
    QCoro::waitFor(authClient.signInWithEmailAndPassword(manager.email, password));

    // Gives one test in each state: pending_approval, approved and rejected. Two of the tests
    // share the same author uid.
    const QList<Map> samples{
        sampleTest("KPSS Tarih - İlk Türk Devletleri", "kpss_lisans", "tarih", "orta",
                   "Ayşe Yılmaz", "uid-ayse",
                   {{"status", "pending_approval"}, {"isApproved", false}}),
        sampleTest("YKS Fizik - Hareket ve Kuvvet", "yks_sayisal", "fizik", "zor", "Can Kaya",
                   "uid-can", {{"status", "approved"}, {"isApproved", true}}),
        sampleTest("KPSS Coğrafya - İklim", "kpss_onlisans", "cografya", "kolay", "Ayşe Yılmaz",
                   "uid-ayse",
                   {{"status", "rejected"},
                    {"isApproved", false},
                    {"rejectionReason", "4. sorunun cevabı hatalı"}}),
    };
    // add gives each test a generated id, and each write is awaited before the next.
    for (const Map &sample : samples)
        QCoro::waitFor(db.collection(QStringLiteral("practice_tests")).add(sample));

    questions::QuestionUploadView view(QStringLiteral("yonetici"));
    view.resize(1200, 1500);
    view.show();
    // Exactly one sample is pending_approval, so this waits for that test to be counted. The
    // result is ignored, so a timeout does not stop the run.
    ScreenshotKit::waitFor([&] { return view.tabSelector()->pendingCount() == 1; });

    questions::ManualTestForm *form = view.manualForm();
    form->settings()->titleField()->setText(QStringLiteral("KPSS Tarih - Osmanlı Kuruluş Dönemi"));
    // Clicking the chip selects the exam the way a user would.
    form->settings()->examSelector()->chip(QStringLiteral("kpss_onlisans"))->click();
    form->settings()->setSubject(QStringLiteral("tarih"));
    form->settings()->setDifficulty(QStringLiteral("orta"));
    form->questionField()->setText(QStringLiteral("Osmanlı Devleti'nin kurucusu kimdir?"));
    const QStringList options{"Osman Bey", "Orhan Bey", "Ertuğrul Gazi", "I. Murat",
                              "Yıldırım Bayezid"};
    for (int i = 0; i < options.size(); ++i)
        form->optionField(i)->setText(options.at(i));
    // The first question moves into the list. The form is then refilled with a second, numeric
    // question that is not added, so the picture shows both the list and a filled form.
    form->addQuestionToList();
    form->questionField()->setText(QStringLiteral("Bursa hangi yıl fethedilmiştir?"));
    form->setQuestionType(QStringLiteral("numeric"));
    form->numericAnswerField()->setText(QStringLiteral("1326"));
    // Lets pending layout and loading events run before the grab.
    ScreenshotKit::settle(300);
    bool ok = ScreenshotKit::grab(&view, QDir(folder).filePath(QStringLiteral("questions_manual_form.png")));

    // Shrinks the view and switches to tab 2, which holds the test list that is waited on next.
    view.resize(1200, 900);
    view.tabSelector()->tab(2)->click();
    ScreenshotKit::waitFor([&] { return !view.testList()->isLoading(); });
    ScreenshotKit::settle(300);
    // The grab sits on the left of &&, so it runs even after an earlier failure.
    ok = ScreenshotKit::grab(&view, QDir(folder).filePath(QStringLiteral("questions_test_list_manager.png")))
         && ok;

    // Tab 1 is the spreadsheet import page returned by excelImport().
    view.tabSelector()->tab(1)->click();
    questions::ExcelImportPage *page = view.excelImport();
    page->settings()->titleField()->setText(QStringLiteral("KPSS Tarih - Osmanlı Kuruluş Dönemi"));
    page->settings()->setSubject(QStringLiteral("tarih"));
    page->settings()->setDifficulty(QStringLiteral("orta"));
    const QByteArray workbook = sampleWorkbook();
    // The bytes are handed over with a file name and their size, as if a file had been picked.
    page->processExcelBytes(workbook, QStringLiteral("osmanli_kurulus.xlsx"), workbook.size());
    ScreenshotKit::waitFor([&] { return !page->isProcessing(); });
    // Grabs two sizes. A height over 1000 picks the full-page name, so 1280x1900 gives
    // questions_excel_import_full.png and 1280x720 gives questions_excel_import_1280x720.png.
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
    // Clears both process-wide instances before authClient and db, which they point at, are
    // destroyed.
    auth::Auth::setInstance(nullptr);
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
