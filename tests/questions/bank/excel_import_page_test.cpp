// The spreadsheet tab of the question bank, offscreen on a temporary embedded store.

#include "app/questions/bank/excel_import_page.h"
#include "app/questions/bank/excel_pick_area.h"
#include "app/questions/bank/excel_question_import.h"
#include "app/questions/bank/import_preview_list.h"
#include "app/questions/bank/question_upload_view.h"
#include "app/questions/bank/test_settings_section.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/labeled_field.h"
#include "app/ui/transient_message_bar.h"
#include "tests/questions/question_bank_fixture.h"
#include "tests/xlsx/xlsx_fixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace veltora;
using namespace veltora::questions;
using firestore::Map;
using firestore::Value;
using test::XlsxFixture;

namespace {

// The fixture drives the spreadsheet tab of a QuestionUploadView through the page's accessors. It
// replaces the page's file dialogs with hooks that return the nextOpen and nextSave fields, so a
// test decides what each dialog yields by setting a field before the click.
class ExcelImportPageTest : public test::QuestionBankFixture
{
protected:
    void open(const auth::AuthUser &account, const QString &role)
    {
        signIn(account);
        const dashboard::StaffContext staff = signedInStaff(role);
        // The view is built for the given role, because the role decides the upload button's text
        // and whether an upload is published or waits for approval (compare the admin and
        // "yonetici" tests).
        view = std::make_unique<QuestionUploadView>(role, nullptr, staff);
        view->resize(1280, 720);
        view->show();
        // Tab 1 is the spreadsheet tab. The upload tests later wait for tab 2 as the sign that an
        // upload succeeded, and a failed upload leaves the view on 1.
        view->setSelectedTab(1);
        page = view->excelImport();
        // Both hooks ignore the parent widget and capture this, so they read nextOpen and nextSave
        // when the dialog is requested. Changing a field later changes the next dialog's answer
        // without calling setDialogs again.
        page->setDialogs([this](QWidget *) { return nextOpen; },
                         [this](QWidget *) { return nextSave; });
    }

    // The file is written under the fixture's temporary directory and its full path is returned.
    // QFile's destructor closes the file after the path has been taken, so the bytes are on disk
    // before the caller picks it.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        // A failed open is recorded as a test failure, but the helper goes on and still returns
        // the path, which then leads to a pick error.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    /// Picks the file at `path` through the pick area and waits for its examination.
    void pick(const QString &path)
    {
        // The open hook hands this path back when the pick area is clicked. An empty path is what
        // CancelledPickChangesNothing feeds in to leave the page as it was.
        nextOpen = path;
        QTest::mouseClick(page->pickArea(), Qt::LeftButton);
        // A fatal assertion inside this void helper only returns from the helper, so callers go on
        // after a timeout. Their own later checks then fail instead.
        ASSERT_TRUE(waitFor([this] { return !page->isProcessing(); }));
    }

    // Only a base name without extension is handed to the save hook. The returned path expects
    // ".xlsx" to be appended, as QuestionTemplate::savePath does for "/tmp/sablon".
    QString saveTemplate()
    {
        nextSave = dir.filePath("sablon");
        page->templateButton()->click();
        return dir.filePath("sablon.xlsx");
    }

    void fillSettings()
    {
        // The title is padded with spaces on purpose. Successful uploads must store it trimmed,
        // while a failed upload must leave the field untouched (FailedWriteKeepsEverything
        // compares the padded text).
        page->settings()->titleField()->setText("  Tarih Denemesi 1 ");
        page->settings()->setExamTypes({"kpss_lisans", "kpss_onlisans"});
        auto subjects = static_cast<QComboBox *>(page->settings()->subjectField()->editor());
        // The choice reaches the page through the combo box's activated signal, the same path a
        // user's selection takes, with the index looked up by item data rather than by visible
        // text.
        emit subjects->activated(subjects->findData("tarih"));
        auto difficulties = static_cast<QComboBox *>(page->settings()->difficultyField()->editor());
        emit difficulties->activated(difficulties->findData("zor"));
    }

    QString message() const
    {
        // When no message bar is attached to the view, an empty string is returned, so an equality
        // check fails with a readable difference instead of dereferencing null.
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view.get());
        return bar ? bar->text() : QString();
    }

    QList<Map> notifications() const
    {
        QList<Map> found;
        // Every document in "manager_notifications" is collected with no filter, so a count of 1
        // means exactly one note was written during the test.
        for (const firestore::DocumentSnapshot &doc : all("manager_notifications"))
            found.append(doc.data());
        return found;
    }

    QString nextOpen;
    QString nextSave;
    std::unique_ptr<QuestionUploadView> view;
    ExcelImportPage *page = nullptr;
};

TEST_F(ExcelImportPageTest, TemplateRoundTripGivesThreeQuestions)
{
    open(admin, "admin");
    // saveTemplate clicks the template button and returns the expected path. The existence check
    // comes first so a missing file is reported before the message text.
    const QString path = saveTemplate();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(message(), "✅ Örnek şablon başarıyla kaydedildi: " + path);

    pick(path);
    EXPECT_TRUE(page->warnings().isEmpty());
    EXPECT_TRUE(page->warningsPanel()->isHidden());
    ASSERT_EQ(page->parsedQuestions().size(), 3);
    // correctOptionIndex is zero-based: 3 marks the fourth option of the first example row,
    // matching the template test's value(3) of "1923".
    EXPECT_EQ(page->parsedQuestions().at(0).question.correctOptionIndex, 3);
    EXPECT_EQ(page->parsedQuestions().at(1).question.options.size(), 5);
    EXPECT_EQ(page->parsedQuestions().at(2).question.correctAnswer, "42");
    EXPECT_EQ(page->questionsHeading()->text(), "AYRIŞTIRILAN SORULAR (3 ADET)");
    EXPECT_EQ(page->uploadButton()->text(), "YÖNETİCİ ONAYINA GÖNDER (3 SORU)");
    // The pick area shows the file name followed by its size, converted by
    // ExcelPickArea::kilobytes from the byte count on disk.
    EXPECT_EQ(page->pickArea()->titleText(), "Seçilen Dosya: sablon.xlsx ("
                                                 + ExcelPickArea::kilobytes(QFile(path).size())
                                                 + " KB)");
    EXPECT_TRUE(page->previewList()->isVisible());
    EXPECT_EQ(page->previewList()->count(), 3);
}

TEST_F(ExcelImportPageTest, BrokenFilesGiveOneWarningAndThePageStaysUsable)
{
    open(admin, "admin");
    const QString good = saveTemplate();
    int n = 0;
    for (const XlsxFixture::BadInput &input : XlsxFixture::badInputs()) {
        SCOPED_TRACE(input.name.toStdString());
        // Picking the good template before each broken file gives the page three questions to
        // lose. An empty list afterwards shows that a parse error clears earlier results rather
        // than keeping them.
        pick(good); // a usable file first: the broken one must empty its questions
        ASSERT_EQ(page->parsedQuestions().size(), 3);
        // Each broken input gets its own numbered file name (bozuk1.xlsx, bozuk2.xlsx, and so on).
        pick(writeFile(QStringLiteral("bozuk%1.xlsx").arg(++n), input.bytes));
        EXPECT_TRUE(page->parsedQuestions().isEmpty());
        ASSERT_EQ(page->warnings().size(), 1);
        EXPECT_TRUE(
            page->warnings().first().startsWith("Excel ayrıştırma sırasında hata oluştu: "));
        EXPECT_TRUE(page->warnings().first().contains(input.reason));
        EXPECT_TRUE(page->warningsPanel()->isVisible());
        EXPECT_FALSE(page->uploadButton()->isVisible());
        // A file whose contents fail to parse still counts as picked, unlike a file that cannot be
        // read at all (UnreadableFileIsAPickError).
        EXPECT_TRUE(page->pickArea()->hasFile());
    }
    pick(good);
    EXPECT_EQ(page->parsedQuestions().size(), 3);
    EXPECT_TRUE(page->warningsPanel()->isHidden());
    // A formatting-only row at the sheet's very end is no row of questions.
    pick(writeFile(QStringLiteral("bicimli.xlsx"), XlsxFixture::formattingRowAtTheEnd()));
    // The fixture's formatting-only final row is not counted, leaving its two question rows and no
    // warning.
    EXPECT_EQ(page->parsedQuestions().size(), 2);
    EXPECT_TRUE(page->warnings().isEmpty());
}

TEST_F(ExcelImportPageTest, CancelledPickChangesNothing)
{
    open(admin, "admin");
    pick(saveTemplate());
    // The open hook returns an empty path here, which the page must treat as a cancelled dialog:
    // questions and the picked file stay as they were.
    pick(QString());
    EXPECT_EQ(page->parsedQuestions().size(), 3);
    EXPECT_TRUE(page->pickArea()->hasFile());
}

TEST_F(ExcelImportPageTest, UnreadableFileIsAPickError)
{
    open(admin, "admin");
    // "yok.xlsx" is never written, so reading fails. This surfaces as a pick error in the message
    // bar, with no file kept, rather than as a parse warning.
    pick(dir.filePath("yok.xlsx"));
    EXPECT_TRUE(message().startsWith("Excel seçim hatası: ")) << message().toStdString();
    EXPECT_FALSE(page->pickArea()->hasFile());
}

TEST_F(ExcelImportPageTest, AdminUploadWaitsForApprovalAndNotifies)
{
    open(admin, "admin");
    pick(saveTemplate());
    fillSettings();
    page->uploadButton()->click();
    // The upload is asynchronous, so the test polls for the switch to tab 2, which happens only
    // after a successful write.
    ASSERT_TRUE(waitFor([this] { return view->selectedTab() == 2; }));

    const QList<firestore::DocumentSnapshot> tests = all("practice_tests");
    ASSERT_EQ(tests.size(), 1);
    const Map data = tests.first().data();
    EXPECT_EQ(data.value("title").toString(), "Tarih Denemesi 1");
    EXPECT_EQ(data.value("status").toString(), "pending_approval");
    EXPECT_FALSE(data.value("isApproved").toBool());
    EXPECT_EQ(data.value("source").toString(), "excel_import");
    // The stored examType holds only the first chosen type, "kpss_lisans", while the notification
    // below joins both with ", ".
    EXPECT_EQ(data.value("examType").toString(), "kpss_lisans");
    EXPECT_EQ(data.value("subject").toString(), "tarih");
    EXPECT_EQ(data.value("difficulty").toString(), "zor");
    EXPECT_EQ(data.value("questionCount").toInt(), 3);
    EXPECT_EQ(data.value("createdBy").toString(), "Ayşe Yılmaz");
    EXPECT_EQ(data.value("authorUid").toString(), admin.uid);
    const firestore::Array questions = data.value("questions").toArray();
    ASSERT_EQ(questions.size(), 3);
    const Map first = questions.at(0).toMap();
    // The keys are sorted so the comparison does not depend on map order. A multiple-choice
    // question stores exactly these five fields, so empty ones such as a picture address are left
    // out.
    QStringList keys = first.keys();
    keys.sort();
    EXPECT_EQ(keys, QStringList(
                        {"correctOptionIndex", "options", "questionText", "solutionText", "type"}));
    EXPECT_EQ(first.value("correctOptionIndex").toInt(), 3);
    EXPECT_EQ(questions.at(2).toMap().value("correctAnswer").toString(), "42");

    // The notification is awaited on its own because it may be written after the tab has already
    // changed.
    ASSERT_TRUE(waitFor([this] { return notifications().size() == 1; }));
    EXPECT_EQ(notifications().first().value("examType").toString(), "kpss_lisans, kpss_onlisans");
    // The message uses the untrimmed field text: "🚀 " + "  Tarih Denemesi 1 " + " (3 soru)" gives
    // three spaces before the title and two after it.
    EXPECT_EQ(message(), "🚀   Tarih Denemesi 1  (3 soru) yönetici onayına sunuldu!");

    // The page starts over but keeps the shared settings.
    EXPECT_TRUE(page->parsedQuestions().isEmpty());
    EXPECT_TRUE(page->warnings().isEmpty());
    EXPECT_FALSE(page->pickArea()->hasFile());
    // After a successful upload only the title is cleared. Exam types, subject and difficulty
    // persist for the next file.
    EXPECT_EQ(page->settings()->titleField()->text(), "");
    EXPECT_EQ(page->settings()->examTypes(), QStringList({"kpss_lisans", "kpss_onlisans"}));
    EXPECT_EQ(page->settings()->subject(), QString("tarih"));
    EXPECT_EQ(page->settings()->difficulty(), QString("zor"));
}

TEST_F(ExcelImportPageTest, HeadManagerUploadPublishesWithoutNotifying)
{
    open(manager, "yonetici");
    pick(saveTemplate());
    fillSettings();
    // For the "yonetici" role the button offers to publish rather than to send for approval, with
    // the same question count.
    EXPECT_EQ(page->uploadButton()->text(), "TOPLU TESTİ YAYINA AL (3 SORU)");
    page->uploadButton()->click();
    // The note to the head managers is awaited before the list is shown.
    ASSERT_TRUE(waitFor([this] { return view->selectedTab() == 2; }));
    const QList<firestore::DocumentSnapshot> tests = all("practice_tests");
    ASSERT_EQ(tests.size(), 1);
    EXPECT_EQ(tests.first().data().value("status").toString(), "approved");
    EXPECT_TRUE(tests.first().data().value("isApproved").toBool());
    EXPECT_TRUE(notifications().isEmpty());
    // Neither a manager notification nor a push target is produced when the test is published
    // directly.
    EXPECT_TRUE(pushTargets().isEmpty());
    EXPECT_TRUE(message().startsWith("🎉 ")) << message().toStdString();
}

TEST_F(ExcelImportPageTest, UploadChecksTheSettingsInOrder)
{
    open(admin, "admin");
    // Each step adds one setting to the page state the earlier steps left behind. Each expected
    // message therefore names the next check in order: title, exam types, subject, difficulty, and
    // finally the absence of questions, since no file is picked.
    const struct
    {
        std::function<void(ExcelImportPage *)> step;
        const char *message;
    } steps[] = {
        {[](ExcelImportPage *) {}, "Lütfen test başlığını girin."},
        {[](ExcelImportPage *p) {
             p->settings()->titleField()->setText("Deneme");
             // Exam types are cleared explicitly, so this check fails whatever the page
             // preselects.
             p->settings()->setExamTypes({});
         },
         "Lütfen en az bir sınav türü seçin (Örn: KPSS Lisans, Önlisans...)."},
        {[](ExcelImportPage *p) { p->settings()->setExamTypes({"yks_sayisal"}); },
         "Lütfen dersi seçin."},
        {[](ExcelImportPage *p) { p->settings()->setSubject("fizik"); },
         "Lütfen zorluk seviyesini seçin."},
        {[](ExcelImportPage *p) { p->settings()->setDifficulty("kolay"); },
         "Yüklenecek geçerli soru bulunamadı. Lütfen önce geçerli bir Excel dosyası seçin."},
    };
    for (const auto &s : steps) {
        s.step(page);
        // The upload coroutine is called directly and awaited synchronously. With no questions the
        // upload button is hidden, as the broken-file test shows, so clicking it would not reach
        // these checks.
        QCoro::waitFor(page->uploadExcelTestToFirestore());
        EXPECT_EQ(message(), QString::fromUtf8(s.message));
    }
    // None of the refused attempts may have written a test document.
    EXPECT_TRUE(all("practice_tests").isEmpty());
}

TEST_F(ExcelImportPageTest, FailedWriteKeepsEverything)
{
    open(admin, "admin");
    // Two questions of 600 KB each: the test is larger than one document may be.
    const QString big(600 * 1024, QChar(u'x'));
    const QByteArray rows = XlsxFixture::questionRow(1, {"Sıra No"})
                            + XlsxFixture::questionRow(2, {"1", big, "", "a", "b", "", "", "", "A"})
                            + XlsxFixture::questionRow(3,
                                                       {"2", big, "sayi", "", "", "", "", "", "7"});
    // Stored, not deflated: text this repetitive would pass for a compression bomb.
    pick(writeFile("buyuk.xlsx", XlsxFixture::zip(XlsxFixture::package({{"S", rows}}), true)));
    ASSERT_EQ(page->parsedQuestions().size(), 2);
    fillSettings();
    page->uploadButton()->click();
    // The test waits for the upload to end rather than for tab 2, because a failed write never
    // switches the tab.
    ASSERT_TRUE(waitFor([this] { return !page->isUploading(); }));
    EXPECT_TRUE(message().startsWith("Toplu test yükleme hatası: ")) << message().toStdString();
    EXPECT_EQ(page->parsedQuestions().size(), 2);
    EXPECT_TRUE(page->pickArea()->hasFile());
    // The padded title, the picked file and the two questions all survive, so the user can retry
    // without starting over.
    EXPECT_EQ(page->settings()->titleField()->text(), "  Tarih Denemesi 1 ");
    EXPECT_EQ(view->selectedTab(), 1);
    EXPECT_TRUE(page->uploadButton()->isEnabled());
    EXPECT_TRUE(all("practice_tests").isEmpty());
    EXPECT_TRUE(notifications().isEmpty());
}

TEST_F(ExcelImportPageTest, NewerPickSupersedesARunningExamination)
{
    open(admin, "admin");
    // The first file is large, so that its examination ends after the second one's.
    QByteArray rows = XlsxFixture::questionRow(1, {"h"});
    // A header plus 19,999 question rows makes the first file slow enough to still be running when
    // the second is picked.
    for (int r = 2; r <= 20000; ++r)
        rows += XlsxFixture::questionRow(r, {"1", "Eski", "", "a", "b", "", "", "", "A"});
    const QByteArray first = XlsxFixture::zip(XlsxFixture::package({{"S", rows}}), true);
    // The second file has one valid question and a row 3 with an option but no text, which yields
    // the single warning checked below.
    const QByteArray second = XlsxFixture::workbook(
        {{"S", XlsxFixture::questionRow(1, {"h"})
                   + XlsxFixture::questionRow(2, {"1", "Yeni", "", "a", "b", "", "", "", "B"})
                   + XlsxFixture::questionRow(3, {"2", "", "", "a"})}});
    QSignalSpy examined(page, &ExcelImportPage::examined);
    page->processExcelBytes(first, "eski.xlsx", first.size());
    page->processExcelBytes(second, "yeni.xlsx", second.size());
    // Both calls return at once: the examination runs asynchronously, with the progress row
    // visible while it does.
    EXPECT_TRUE(page->isProcessing());
    EXPECT_TRUE(page->progressRow()->isVisible());
    // The generous 30,000 ms timeout allows for the large file in case it is examined in full.
    ASSERT_TRUE(waitFor([this] { return !page->isProcessing(); }, 30000));
    // Exactly one examined signal means the superseded examination's result is dropped and never
    // reported.
    EXPECT_EQ(examined.count(), 1);
    ASSERT_EQ(page->parsedQuestions().size(), 1);
    EXPECT_EQ(page->parsedQuestions().first().question.questionText, "Yeni");
    EXPECT_EQ(page->warnings(), QStringList{"Satır 3: Soru metni boş bırakılamaz."});
    EXPECT_TRUE(page->progressRow()->isHidden());
}

// A newer pick stops the running examination instead of letting it run on beside the new
// one: the page is idle long before the first file could have been examined whole.
TEST_F(ExcelImportPageTest, ANewerPickStopsTheRunningExamination)
{
    open(admin, "admin");
    QByteArray rows = XlsxFixture::questionRow(1, {"h"});
    // A header plus 59,999 rows; the same count is asserted from a synchronous examination of the
    // whole file.
    for (int r = 2; r <= 60000; ++r)
        rows += XlsxFixture::questionRow(r, {"1", "Eski", "", "a", "b", "", "", "", "A"});
    const QByteArray large = XlsxFixture::zip(XlsxFixture::package({{"S", rows}}), true);
    const QByteArray small = XlsxFixture::workbook(
        {{"S", XlsxFixture::questionRow(1, {"h"})
                   + XlsxFixture::questionRow(2, {"1", "Yeni", "", "a", "b", "", "", "", "B"})}});
    QElapsedTimer whole;
    whole.start();
    // Examining the large file synchronously gives a baseline time for a full run on this machine.
    ASSERT_EQ(ExcelQuestionImport::examine(large).questions.size(), 59999);
    const qint64 wholeMs = whole.elapsed();

    page->processExcelBytes(large, "buyuk.xlsx", large.size());
    QElapsedTimer stopping;
    stopping.start();
    page->processExcelBytes(small, "yeni.xlsx", small.size());
    ASSERT_TRUE(waitFor([this] { return !page->isProcessing(); }));
    // Finishing in under half that baseline shows the large examination was stopped rather than
    // allowed to run to its end.
    EXPECT_LT(stopping.elapsed(), wholeMs / 2) << "whole examination: " << wholeMs << " ms";
    ASSERT_EQ(page->parsedQuestions().size(), 1);
    EXPECT_EQ(page->parsedQuestions().first().question.questionText, "Yeni");
}

TEST_F(ExcelImportPageTest, PickDuringUploadLeavesTheUploadedQuestions)
{
    open(admin, "admin");
    pick(saveTemplate());
    fillSettings();
    page->uploadButton()->click();
    // Uploading is already true right after the click, so the pick below happens while the write
    // is in progress.
    ASSERT_TRUE(page->isUploading());
    const QByteArray other = XlsxFixture::workbook(
        {{"S", XlsxFixture::questionRow(1, {"h"})
                   + XlsxFixture::questionRow(2, {"1", "Başka", "", "a", "b", "", "", "", "A"})}});
    page->processExcelBytes(other, "baska.xlsx", other.size());
    // The test waits for both the upload (tab 2) and the new examination to end, since either may
    // finish first.
    ASSERT_TRUE(waitFor([this] { return view->selectedTab() == 2 && !page->isProcessing(); }));
    const QList<firestore::DocumentSnapshot> tests = all("practice_tests");
    ASSERT_EQ(tests.size(), 1);
    // The uploaded test holds the three questions present at the click, not the file picked during
    // the upload.
    EXPECT_EQ(tests.first().data().value("questionCount").toInt(), 3);
    // The file picked meanwhile stays picked, with its own previews under it, whichever
    // of the upload and its examination ended first.
    view->setSelectedTab(1);
    EXPECT_EQ(page->pickArea()->titleText(),
              "Seçilen Dosya: baska.xlsx (" + ExcelPickArea::kilobytes(other.size()) + " KB)");
    ASSERT_EQ(page->parsedQuestions().size(), 1);
    EXPECT_EQ(page->parsedQuestions().first().question.questionText, "Başka");
    EXPECT_TRUE(page->previewList()->isVisible());
    EXPECT_EQ(page->previewList()->count(), 1);
    EXPECT_EQ(page->uploadButton()->text(), "YÖNETİCİ ONAYINA GÖNDER (1 SORU)");
    // The title is still cleared by the finished upload, even though the newly picked file and its
    // question stay.
    EXPECT_TRUE(page->settings()->titleField()->text().isEmpty());
}

TEST_F(ExcelImportPageTest, RemovingCardsRenumbersThem)
{
    open(admin, "admin");
    pick(saveTemplate());
    ImportPreviewList *list = page->previewList();
    // The click lands at the centre of the first card's remove area. The template's rows 2–4
    // become rows 3–4, so the new first card reads "Soru 1 (Excel Satır 3)".
    QTest::mouseClick(list, Qt::LeftButton, {}, list->removeRect(0).center());
    ASSERT_EQ(page->parsedQuestions().size(), 2);
    EXPECT_EQ(list->badgeText(0), "Soru 1 (Excel Satır 3)");
    EXPECT_EQ(page->uploadButton()->text(), "YÖNETİCİ ONAYINA GÖNDER (2 SORU)");
    // A click beside the icon removes nothing.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->cardRect(0).center());
    EXPECT_EQ(page->parsedQuestions().size(), 2);
    // Removing index 1 and then index 0 empties the list. With no questions left, the upload
    // button is hidden.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->removeRect(1).center());
    QTest::mouseClick(list, Qt::LeftButton, {}, list->removeRect(0).center());
    EXPECT_TRUE(page->parsedQuestions().isEmpty());
    EXPECT_FALSE(page->uploadButton()->isVisible());
}

TEST(ExcelImportWarnings, ShowsFiveAndCountsTheRest)
{
    QStringList warnings;
    for (int i = 1; i <= 8; ++i)
        warnings.append(QStringLiteral("uyarı %1").arg(i));
    // With eight warnings, the result is a heading, the first five bullets and a count line for
    // the remaining three, 1 + 5 + 1 = 7 lines. With exactly five warnings there is no count line,
    // which gives six.
    const QStringList lines = ExcelImportPage::warningLines(warnings);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.first(), "Ayrıştırma Uyarıları (8 Tespit)");
    EXPECT_EQ(lines.at(5), "• uyarı 5");
    EXPECT_EQ(lines.last(), "... ve 3 uyarı daha.");
    EXPECT_EQ(ExcelImportPage::warningLines(warnings.mid(0, 5)).size(), 6);
}

} // namespace
