/*
 * Drives the video library screen, its editor and bulk import dialogs, and its card and table
 * rows, against a temporary embedded store, with VideoSources answering detail fetches. The
 * fixture's makeBackend gives the base a GatedBackend, which can hold or fail commits and live
 * queries per collection, and keeps a raw pointer to it. Helpers write, read and check documents
 * under academy_videos, and read back the ids the grid model lists and the text of the message
 * bar. Tests click through the widgets' accessors, wait with waitFor for the asynchronous store
 * and fetches, and then check stored fields, shown texts or layout. A subclass swaps the gate for
 * the plain embedded backend to test paging and counting done by the store itself.
 */
#include "app/content/videos/bulk_video_import_dialog.h"
#include "app/content/videos/video_card.h"
#include "app/content/videos/video_editor_dialog.h"
#include "app/content/videos/video_grid_view.h"
#include "app/content/videos/video_management_view.h"
#include "app/content/videos/video_table_row.h"
#include "app/content/videos/youtube_scraper_service.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"
#include "tests/content/gated_backend.h"
#include "tests/content/videos/video_sources.h"
#include "tests/stubs/embedded_store_test.h"

#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_tab_bar.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/network_image.h"
#include "app/ui/search_field.h"
#include "app/ui/transient_message_bar.h"
#include "platform/firestore/decoded_documents.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/test_settings.h"
#include "tests/stubs/wait_for.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace veltora;
using content::BulkVideoImportDialog;
using content::VideoEditorDialog;
using content::VideoManagementView;
using firestore::Map;
using firestore::Value;
using test::VideoSources;
using Source = VideoSources::Source;

namespace {

using veltora::test::waitFor;

/// The library screen in a 1280x720 window on a temporary embedded store, with every
/// source of video details on 127.0.0.1.
class VideoScreensTest : public test::EmbeddedStoreTest
{
protected:
    // Ownership of the backend goes to the base class. The raw pointer lets tests hold or fail
    // commits later and stays valid for as long as the base keeps the backend.
    std::unique_ptr<firestore::FirestoreBackend> makeBackend(const QString &path) override
    {
        auto gated = std::make_unique<test::GatedBackend>(path);
        backend = gated.get();
        return gated;
    }

    // The view fills a fresh window with no margins. Waiting until its content leaves Loading
    // makes every test start from a settled library.
    VideoManagementView *openLibrary()
    {
        auto layout = newWindow();
        layout->setContentsMargins(0, 0, 0, 0);
        view = new VideoManagementView(window.get());
        layout->addWidget(view);
        window->show();
        EXPECT_TRUE(
            waitFor([this] { return view->content() != VideoManagementView::Content::Loading; }));
        return view;
    }

    // Writes fields to academy_videos/<id> and blocks until the write completes, so the library's
    // live query sees it next.
    void store(const QString &id, const Map &fields)
    {
        QCoro::waitFor(db->doc(QStringLiteral("academy_videos/") + id).set(fields));
    }

    /// A stored paid video titled "Eski" at `price`; answers its creation time.
    firestore::Timestamp storePaid(const QString &id, qint64 price, qint64 createdMs)
    {
        // The creation time is returned so tests can check that an import or save kept it.
        const firestore::Timestamp created = firestore::Timestamp::fromMillisecondsSinceEpoch(
            createdMs);
        store(id, {{QStringLiteral("title"), QStringLiteral("Eski")},
                   {QStringLiteral("isFree"), false},
                   {QStringLiteral("price"), price},
                   {QStringLiteral("createdAt"), created}});
        return created;
    }

    // Blocking read of the stored fields, used after a dialog has closed to check what was
    // written.
    Map stored(const QString &id) const
    {
        return QCoro::waitFor(db->doc(QStringLiteral("academy_videos/") + id).get()).data();
    }

    bool exists(const QString &id) const
    {
        return QCoro::waitFor(db->doc(QStringLiteral("academy_videos/") + id).get()).exists();
    }

    /// The document ids the grid shows, in order (all rows of the model).
    QStringList shownIds() const
    {
        // These are model rows, which can include rows whose card is not drawn.
        QStringList ids;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            ids.append(view->model()->idAt(row));
        return ids;
    }

    QString barText() const
    {
        // An empty string when no bar is showing, which lets tests assert that no message
        // appeared.
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
        return bar ? bar->text() : QString();
    }

    // createdAt orders the list newest first and is also required for a document to be listed or
    // counted, as the filter test shows. Every document built here has the same instructor, which
    // the search test uses.
    static Map video(const QString &title, const QString &exam, const QString &subject,
                     qint64 views, qint64 createdMs)
    {
        return {{QStringLiteral("title"), title},
                {QStringLiteral("instructor"), QStringLiteral("Ayşe Hoca")},
                {QStringLiteral("examType"), exam},
                {QStringLiteral("subject"), subject},
                {QStringLiteral("viewsCount"), views},
                {QStringLiteral("createdAt"),
                 firestore::Timestamp::fromMillisecondsSinceEpoch(createdMs)}};
    }

    // sources is built from settings, so settings must stay declared first.
    test::TestSettings settings;
    VideoSources sources{settings};
    VideoManagementView *view = nullptr;
    // Set by makeBackend. It stays null in VideoLibraryOnTheStoreTest, whose backend has no gate.
    test::GatedBackend *backend = nullptr;
};

/// Clicks the dimmed barrier beside the dialog's surface and presses Escape.
void clickBesideAndEscape(ui::ModalSheet *dialog)
{
    // Used only where a dialog is meant to stay open, so a later check that it is open shows
    // neither the click nor the key closed it.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(dialog, Qt::Key_Escape);
}

// Both ids are 11 characters. Some tests script answers for kKnown, while kUnknown is never
// scripted and resolves to the defaults.
const QString kKnown = QStringLiteral("knownVid_01");
const QString kUnknown = QStringLiteral("unknownVid2");

} // namespace

TEST_F(VideoScreensTest, BulkImportWritesEveryResolvedLineAndKeepsAStoredPrice)
{
    // A paid video with price 40 is stored first, so the import has to keep its price and creation
    // time.
    const firestore::Timestamp created = storePaid(kKnown, 40, 1700000000000);
    sources.answer(Source::Player, kKnown,
                   {QStringLiteral("YKS Geometri Kampı"),
                    QStringLiteral("Mert Hoca"),
                    QStringLiteral("• Üçgende açılar ve kenarlar"),
                    QStringLiteral("1500"),
                    QStringLiteral("2400"),
                    {}});
    openLibrary();

    view->bulkButton()->click();
    auto dialog = ui::ModalSheet::topmost<BulkVideoImportDialog>(view);
    ASSERT_NE(dialog, nullptr);
    QStringList statuses;
    QObject::connect(dialog, &BulkVideoImportDialog::statusChanged, dialog,
                     [&statuses](const QString &text) { statuses.append(text); });
    // CRLF, empty and space-only lines are dropped, which leaves 4 lines. Lines are trimmed, and
    // "bağlantı değil" holds no id.
    dialog->linksEdit()->setPlainText(QStringLiteral("https://youtu.be/") + kKnown
                                      + QStringLiteral("\r\n\r\n   \nbağlantı değil\n") + kUnknown
                                      + QStringLiteral("\n  https://www.youtube.com/"
                                                       "watch?v=")
                                      + kKnown + QStringLiteral("&t=5s  "));
    dialog->fetchButton()->click();
    // Only the final status starts with "✅", so this waits for the whole run.
    ASSERT_TRUE(waitFor([dialog] { return dialog->statusText().startsWith(QStringLiteral("✅")); }));

    // Status lines count the 4 kept lines and show each trimmed line. Index 3, the kUnknown line,
    // is not checked.
    EXPECT_EQ(statuses.value(0), QStringLiteral("4 adet link taranıyor..."));
    EXPECT_EQ(statuses.value(1), QStringLiteral("(1/4) Çekiliyor: https://youtu.be/") + kKnown);
    EXPECT_EQ(statuses.value(2), QStringLiteral("(2/4) Çekiliyor: bağlantı değil"));
    EXPECT_EQ(statuses.value(4), QStringLiteral("(4/4) Çekiliyor: https://www.youtube.com/"
                                                "watch?v=")
                                     + kKnown + QStringLiteral("&t=5s"));
    // 3 resolved: kKnown twice and kUnknown. The line without an id is skipped.
    EXPECT_EQ(dialog->statusText(),
              QStringLiteral("✅ 3 adet video başarıyla çözümlendi. Kaydetmek için 'Tümünü "
                             "Veritabanına Ekle' butonuna basın."));
    ASSERT_EQ(dialog->resolved().size(), 3);
    EXPECT_EQ(dialog->resolvedHeading()->text(), QStringLiteral("Çözümlenen Videolar (3)"));
    EXPECT_EQ(dialog->submitButton()->text(), QStringLiteral("Tümünü Ekle (3)"));

    // Saving closes the dialog and reports the count in the library's message bar.
    dialog->submitButton()->click();
    ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<BulkVideoImportDialog>(view); }));
    EXPECT_EQ(barText(), QStringLiteral("3 adet video başarıyla eklendi!"));

    const Map known = stored(kKnown);
    EXPECT_EQ(known.value("title").toString(), QStringLiteral("YKS Geometri Kampı"));
    EXPECT_EQ(known.value("instructor").toString(), QStringLiteral("Mert Hoca"));
    // 1500 s gives "25:00".
    EXPECT_EQ(known.value("durationText").toString(), QStringLiteral("25:00"));
    EXPECT_EQ(known.value("viewsCount").toInt(), 2400);
    // "Geometri" gives Matematik, and "YKS" gives yks.
    EXPECT_EQ(known.value("subject").toString(), QStringLiteral("Matematik"));
    EXPECT_EQ(known.value("examType").toString(), QStringLiteral("yks"));
    EXPECT_EQ(known.value("takeaways"),
              Value(firestore::Array{QStringLiteral("Üçgende açılar ve kenarlar")}));
    // Already stored and paid: the import keeps the price and the creation time.
    EXPECT_FALSE(known.value("isFree").toBool(true));
    EXPECT_EQ(known.value("price").toInt(), 40);
    EXPECT_EQ(known.value("createdAt").toTimestamp(), created);

    const Map unknown = stored(kUnknown);
    // The full document for a video no source knows: default texts and key points, free at price
    // 0, the platform's picture as cover, and sourceType "youtube".
    const Map expected{
        {QStringLiteral("id"), kUnknown},
        {QStringLiteral("youtubeVideoId"), kUnknown},
        {QStringLiteral("title"), QStringLiteral("Ders Videosu")},
        {QStringLiteral("instructor"), QStringLiteral("Veltora Eğitmeni")},
        {QStringLiteral("subject"), QStringLiteral("Genel")},
        {QStringLiteral("examType"), QStringLiteral("all")},
        {QStringLiteral("durationText"), QStringLiteral("15:00")},
        {QStringLiteral("viewsCount"), 0},
        {QStringLiteral("description"), QString()},
        {QStringLiteral("takeaways"),
         firestore::Array{QStringLiteral("Genel dersi sınav soru kalıpları ve taktikleri."),
                          QStringLiteral("ÖSYM sınav analizi ve kritik püf noktalar.")}},
        {QStringLiteral("isFree"), true},
        {QStringLiteral("price"), 0},
        {QStringLiteral("coverUrl"),
         sources.thumbnailBase() + QStringLiteral("/vi/") + kUnknown + "/hqdefault.jpg"},
        {QStringLiteral("sourceType"), QStringLiteral("youtube")},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(unknown.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(unknown.value("createdAt").type(), Value::Type::Timestamp);
    EXPECT_EQ(unknown.value("updatedAt").type(), Value::Type::Timestamp);
    // The two extra fields are createdAt and updatedAt, whose values are only checked for type.
    EXPECT_EQ(unknown.size(), expected.size() + 2);
    // The known document, written over an already stored one, ends up with the same set of fields
    // as a new one.
    EXPECT_EQ(stored(kKnown).size(), unknown.size());
}

TEST_F(VideoScreensTest, BulkImportRowsCanBeRemovedBeforeSaving)
{
    openLibrary();
    view->bulkButton()->click();
    auto dialog = ui::ModalSheet::topmost<BulkVideoImportDialog>(view);
    ASSERT_NE(dialog, nullptr);
    // The submit button stays hidden until something has been resolved.
    EXPECT_FALSE(dialog->submitButton()->isVisible());
    dialog->linksEdit()->setPlainText(kKnown + QStringLiteral("\n") + kUnknown);
    dialog->fetchButton()->click();
    ASSERT_TRUE(waitFor([dialog] { return dialog->statusText().startsWith(QStringLiteral("✅")); }));
    // Row 0 is kKnown, the first line. Removing it lowers the count on the submit button and keeps
    // it out of the save.
    dialog->removeButton(0)->click();
    ASSERT_EQ(dialog->resolved().size(), 1);
    EXPECT_EQ(dialog->submitButton()->text(), QStringLiteral("Tümünü Ekle (1)"));
    dialog->submitButton()->click();
    ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<BulkVideoImportDialog>(view); }));
    EXPECT_TRUE(exists(kUnknown));
    EXPECT_FALSE(exists(kKnown));
}

TEST_F(VideoScreensTest, ClosingTheBulkImportDuringAFetchStopsItAndWritesNothing)
{
    sources.answer(Source::Player, kKnown,
                   {QStringLiteral("KPSS Tarih"),
                    QStringLiteral("Ayşe Hoca"),
                    QString(),
                    QStringLiteral("600"),
                    QStringLiteral("10"),
                    {}});
    // A third id whose fetch, run by the test itself, marks the point after which the closed
    // dialog would already have moved on.
    const QString sentinel = QStringLiteral("sentinelV_3");
    sources.answer(Source::Player, sentinel,
                   {QStringLiteral("Son"),
                    QStringLiteral("Ayşe Hoca"),
                    QString(),
                    QStringLiteral("60"),
                    QStringLiteral("1"),
                    {}});
    openLibrary();
    view->bulkButton()->click();
    auto dialog = ui::ModalSheet::topmost<BulkVideoImportDialog>(view);
    ASSERT_NE(dialog, nullptr);
    dialog->linksEdit()->setPlainText(kKnown + QStringLiteral("\n") + kUnknown);
    dialog->fetchButton()->click();
    // The fetch has started by the time click() returns, so the close below happens in the middle
    // of it.
    ASSERT_TRUE(dialog->isFetching());
    dialog->cancelButton()->click();
    ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<BulkVideoImportDialog>(view); }));

    // The first line's request went out before this one; once this fetch has ended, the
    // closed dialog's fetch has had its answer too and would have gone on to the next line.
    ASSERT_TRUE(QCoro::waitFor(content::YouTubeScraperService::fetchVideoDetails(sentinel)));
    // No request for the second line means the run stopped once the dialog closed.
    EXPECT_TRUE(sources.asked(kUnknown).isEmpty());
    // The sentinel document is written after any write the closed dialog could have made, so
    // seeing it listed alone shows kKnown was never saved.
    store(sentinel, video(QStringLiteral("Son"), QStringLiteral("kpss"), QStringLiteral("Tarih"), 1,
                          1700000000000));
    ASSERT_TRUE(waitFor([this] { return shownIds().contains(QStringLiteral("sentinelV_3")); }));
    EXPECT_EQ(shownIds(), QStringList{sentinel});
}

TEST_F(VideoScreensTest, EditorFetchesTheDetailsAndSavesANewVideo)
{
    sources.answer(Source::Player, kKnown,
                   {QStringLiteral("KPSS Tarih - İslamiyet Öncesi"),
                    QStringLiteral("Ali Hoca"),
                    QStringLiteral("00:10 - Hun devleti ve teşkilatı\n01:20 Göktürk kitabeleri"),
                    QStringLiteral("754"),
                    QStringLiteral("15400"),
                    {}});
    openLibrary();
    view->addButton()->click();
    auto dialog = ui::ModalSheet::topmost<VideoEditorDialog>(view);
    ASSERT_NE(dialog, nullptr);
    // With no document given, the editor opens in add mode with an empty preview.
    EXPECT_EQ(dialog->title(), QStringLiteral("Yeni Ders Videosu Ekle"));
    EXPECT_TRUE(dialog->previewTexts().isEmpty());

    // The link may sit inside other text. The id is extracted from it.
    dialog->linkField()->setText(QStringLiteral("Şu video: https://youtu.be/") + kKnown);
    dialog->fetchButton()->click();
    ASSERT_TRUE(waitFor([dialog] { return !dialog->isFetching(); }));
    // The status shows the fetched length (754 s gives 12:34) and the raw view count.
    EXPECT_EQ(dialog->statusText(),
              QStringLiteral("✅ Video bilgileri çekildi! Süre: 12:34 | İzlenme: 15400"));
    EXPECT_EQ(dialog->previewTexts(),
              (QStringList{QStringLiteral("ID: ") + kKnown, QStringLiteral("⏱️ 12:34"),
                           QStringLiteral("👁️ 15400 izlenme"),
                           QStringLiteral("KPSS Tarih - İslamiyet Öncesi")}));
    // Subject and exam choices are set from detection on the fetched title: "Tarih" and "KPSS".
    EXPECT_EQ(dialog->subjectChoice()->value(), QStringLiteral("Tarih"));
    EXPECT_EQ(dialog->examChoice()->value(), QStringLiteral("kpss"));
    // The time stamps are stripped, and the points fill the field one per line.
    EXPECT_EQ(dialog->takeawaysField()->text(),
              QStringLiteral("Hun devleti ve teşkilatı\nGöktürk kitabeleri"));

    dialog->freeSwitch()->setChecked(false);
    ASSERT_TRUE(dialog->priceField()->isVisible());
    // Surrounding spaces are trimmed, so 35 is stored.
    dialog->priceField()->setText(QStringLiteral(" 35 "));
    // Each line is trimmed and blank lines are dropped, which leaves "Bir" and "İki".
    dialog->takeawaysField()->setText(QStringLiteral("  Bir  \n\n\n İki\n   "));
    dialog->viewsField()->setText(QStringLiteral("15.400"));
    // An empty cover field leads to the platform's hqdefault address.
    dialog->coverField()->setText(QString());
    dialog->submitButton()->click();
    ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<VideoEditorDialog>(view); }));
    EXPECT_EQ(barText(), QStringLiteral("Yeni video başarıyla eklendi!"));

    const Map data = stored(kKnown);
    // The document id and its id field are both the video id.
    EXPECT_EQ(data.value("id").toString(), kKnown);
    EXPECT_EQ(data.value("title").toString(), QStringLiteral("KPSS Tarih - İslamiyet Öncesi"));
    EXPECT_EQ(data.value("instructor").toString(), QStringLiteral("Ali Hoca"));
    EXPECT_EQ(data.value("durationText").toString(), QStringLiteral("12:34"));
    // A thousands separator is no integer.
    EXPECT_EQ(data.value("viewsCount").toInt(-1), 0);
    EXPECT_FALSE(data.value("isFree").toBool(true));
    EXPECT_EQ(data.value("price").toInt(), 35);
    EXPECT_EQ(data.value("takeaways"),
              Value(firestore::Array{QStringLiteral("Bir"), QStringLiteral("İki")}));
    EXPECT_EQ(data.value("coverUrl").toString(),
              sources.thumbnailBase() + QStringLiteral("/vi/") + kKnown + "/hqdefault.jpg");
    EXPECT_EQ(data.value("sourceType").toString(), QStringLiteral("youtube"));
    EXPECT_EQ(data.value("createdAt").type(), Value::Type::Timestamp);
    // The library lists it by itself.
    ASSERT_TRUE(waitFor([this] { return shownIds() == QStringList{kKnown}; }));
}

TEST_F(VideoScreensTest, EditorRefusesBadInputAndWritesNothing)
{
    openLibrary();
    const struct
    {
        const char *link;
        const char *title;
        bool free;
        const char *price;
        const char *message;
    } cases[] = {
        {"refusedVid1", "   ", true, "0", "Lütfen en azından bir video başlığı girin."},
        {"bağlantı yok", "Başlık", true, "0", "Geçerli bir YouTube Video ID tespit edilemedi."},
        {"refusedVid3", "Başlık", false, "-5",
         "Lütfen geçerli bir Veltora Puanı girin (0 veya daha büyük bir tam sayı)."},
    };
    // Each case opens a fresh editor and checks that the message appears both in the bar and in
    // the dialog, that the dialog stays open and that the typed title survives, and then cancels.
    for (const auto &c : cases) {
        view->addButton()->click();
        auto dialog = ui::ModalSheet::topmost<VideoEditorDialog>(view);
        ASSERT_NE(dialog, nullptr);
        dialog->linkField()->setText(QString::fromUtf8(c.link));
        dialog->titleField()->setText(QString::fromUtf8(c.title));
        dialog->freeSwitch()->setChecked(c.free);
        dialog->priceField()->setText(QString::fromUtf8(c.price));
        dialog->submitButton()->click();
        // The refusal arrives once the dialog is no longer busy.
        ASSERT_TRUE(waitFor([dialog] { return !dialog->isBusy(); }));
        EXPECT_EQ(barText(), QString::fromUtf8(c.message)) << c.link;
        EXPECT_EQ(dialog->errorText(), QString::fromUtf8(c.message)) << c.link;
        EXPECT_EQ(ui::ModalSheet::topmost<VideoEditorDialog>(view), dialog);
        EXPECT_EQ(dialog->titleField()->text(), QString::fromUtf8(c.title));
        dialog->cancelButton()->click();
        ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<VideoEditorDialog>(view); }));
    }
    // A valid save afterwards is the sentinel: once it is listed, the refused ones
    // would be too.
    view->addButton()->click();
    // This last dialog is saved with valid input, and its listing is the point after which any
    // refused write would be visible too.
    auto dialog = ui::ModalSheet::topmost<VideoEditorDialog>(view);
    dialog->linkField()->setText(QStringLiteral("sentinelVid"));
    dialog->titleField()->setText(QStringLiteral("Gözcü"));
    dialog->submitButton()->click();
    ASSERT_TRUE(
        waitFor([this] { return shownIds() == QStringList{QStringLiteral("sentinelVid")}; }));
    // "bağlantı yok" holds no id, so there is no document to look for.
    for (const char *id : {"refusedVid1", "refusedVid3"})
        EXPECT_FALSE(exists(QString::fromLatin1(id))) << id;
}

// A price that is not a whole number sells the video for 25 points.
TEST_F(VideoScreensTest, APriceThatIsNoWholeNumberIsStoredAs25)
{
    openLibrary();
    const struct
    {
        const char *id;
        const char *price;
    } cases[] = {{"priceVideo1", "abc"}, {"priceVideo2", "12.5"}, {"priceVideo3", "  "}};
    for (const auto &c : cases) {
        view->addButton()->click();
        // QPointer turns null when the dialog is deleted after a successful save. The wait below
        // polls for that.
        QPointer<VideoEditorDialog> dialog = ui::ModalSheet::topmost<VideoEditorDialog>(view);
        ASSERT_TRUE(dialog);
        dialog->linkField()->setText(QString::fromLatin1(c.id));
        dialog->titleField()->setText(QStringLiteral("Ücretli"));
        dialog->freeSwitch()->setChecked(false);
        dialog->priceField()->setText(QString::fromUtf8(c.price));
        dialog->submitButton()->click();
        ASSERT_TRUE(waitFor([&] { return !dialog; })) << c.price;
        const Map data = stored(QString::fromLatin1(c.id));
        EXPECT_FALSE(data.value("isFree").toBool(true)) << c.price;
        // The fallback of 25 holds for letters, a decimal and blank text alike.
        EXPECT_EQ(data.value("price"), Value(25)) << c.price;
    }
}

// "+ Yeni Video Ekle" with the id of a stored paid video, saved without fetching its
// details: the stored price stays, the video stays paid.
TEST_F(VideoScreensTest, AddingAStoredPaidVideoWithoutFetchingKeepsItsPrice)
{
    const firestore::Timestamp created = storePaid(kKnown, 60, 1650000000000);
    openLibrary();
    view->addButton()->click();
    QPointer<VideoEditorDialog> dialog = ui::ModalSheet::topmost<VideoEditorDialog>(view);
    ASSERT_TRUE(dialog);
    dialog->linkField()->setText(QStringLiteral("https://youtu.be/") + kKnown);
    dialog->titleField()->setText(QStringLiteral("Yeniden Eklendi"));
    // The switch starts on free. Saving it unchanged still keeps the stored paid state, price 60
    // and creation time.
    ASSERT_TRUE(dialog->freeSwitch()->isChecked());
    dialog->submitButton()->click();
    ASSERT_TRUE(waitFor([&] { return !dialog; }));
    const Map data = stored(kKnown);
    EXPECT_EQ(data.value("title").toString(), QStringLiteral("Yeniden Eklendi"));
    EXPECT_FALSE(data.value("isFree").toBool(true));
    EXPECT_EQ(data.value("price"), Value(60));
    EXPECT_EQ(data.value("createdAt").toTimestamp(), created);
}

// The editor's heading has a close icon that closes without saving; "Videoyu Sil" stands
// in the footer beside "İptal", in reach without scrolling the form, at the smallest
// window too.
TEST_F(VideoScreensTest, TheEditorClosesFromItsHeadingAndDeletesFromItsFooter)
{
    store(QStringLiteral("doc-id-2"),
          {{QStringLiteral("title"), QStringLiteral("Silinecek")},
           {QStringLiteral("createdAt"), firestore::Timestamp::fromMillisecondsSinceEpoch(1)}});
    openLibrary();
    // 1024x640 is the window size at which the footer has to stay within reach.
    window->resize(1024, 640);
    ASSERT_TRUE(waitFor([this] { return view->grid()->cardFor(QStringLiteral("doc-id-2")); }));
    view->grid()->cardFor(QStringLiteral("doc-id-2"))->editButton()->click();
    QPointer<VideoEditorDialog> dialog = ui::ModalSheet::topmost<VideoEditorDialog>(view);
    ASSERT_TRUE(dialog);
    // Lets the dialog lay out before positions are read.
    QCoreApplication::processEvents();
    QWidget *surface = dialog->surface();
    // Maps a widget's rectangle into surface coordinates, so widgets under different parents can
    // be compared.
    const auto within = [surface](QWidget *widget) {
        return QRect(widget->mapTo(surface, QPoint(0, 0)), widget->size());
    };
    QToolButton *close = dialog->closeIcon();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisibleTo(dialog));
    QLabel *heading = dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"));
    ASSERT_NE(heading, nullptr);
    // The close icon's centre lies within one heading height of the heading's centre, which puts
    // them on one row, with the icon to the right.
    EXPECT_LT(qAbs(within(close).center().y() - within(heading).center().y()),
              heading->height());
    EXPECT_GT(within(close).left(), within(heading).left());

    QPushButton *remove = dialog->deleteButton();
    ASSERT_NE(remove, nullptr);
    auto scroll = dialog->findChild<QScrollArea *>(QStringLiteral("editorScroll"));
    ASSERT_NE(scroll, nullptr);
    // Outside the scroll area, the delete button is visible without scrolling. It shares the
    // Cancel button's row, sits to its left and lies wholly inside the surface, and the form is
    // still scrolled to the top.
    EXPECT_FALSE(scroll->isAncestorOf(remove));
    EXPECT_TRUE(remove->isVisibleTo(dialog));
    EXPECT_EQ(within(remove).center().y(), within(dialog->cancelButton()).center().y());
    EXPECT_LT(within(remove).right(), within(dialog->cancelButton()).left());
    EXPECT_TRUE(surface->rect().contains(within(remove)));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);

    // An unsaved edit. After the close the stored title must be unchanged.
    dialog->titleField()->setText(QStringLiteral("Kaydedilmemeli"));
    close->click();
    ASSERT_TRUE(waitFor([&] { return !dialog; }));
    EXPECT_EQ(stored(QStringLiteral("doc-id-2")).value("title").toString(),
              QStringLiteral("Silinecek"));
}

// "Kapat" and the close icon stay active while "Tümünü Ekle" writes; closing then stops
// the run before its next write, with no message.
TEST_F(VideoScreensTest, ClosingTheBulkImportWhileSavingWritesNothingMore)
{
    const QString third = QStringLiteral("thirdVid_03");
    openLibrary();
    view->bulkButton()->click();
    QPointer<BulkVideoImportDialog> dialog = ui::ModalSheet::topmost<BulkVideoImportDialog>(view);
    ASSERT_TRUE(dialog);
    ASSERT_NE(dialog->closeIcon(), nullptr);
    // None of the three ids is scripted, so all resolve to defaults.
    dialog->linksEdit()->setPlainText(kKnown + QStringLiteral("\n") + kUnknown
                                      + QStringLiteral("\n") + third);
    dialog->fetchButton()->click();
    ASSERT_TRUE(waitFor([&] { return dialog->statusText().startsWith(QStringLiteral("✅")); }));
    ASSERT_EQ(dialog->resolved().size(), 3);

    // The first save to academy_videos now waits at the gate.
    backend->heldCommits.insert(QStringLiteral("academy_videos"));
    dialog->submitButton()->click();
    ASSERT_TRUE(dialog->isBusy());
    // Exactly one waiting commit shows the save writes one video at a time.
    ASSERT_TRUE(waitFor([this] { return backend->waitingCommits() == 1; }));
    // During the held write, closing stays possible while a second submit is blocked.
    EXPECT_TRUE(dialog->cancelButton()->isEnabled());
    EXPECT_TRUE(dialog->closeIcon()->isEnabled());
    EXPECT_FALSE(dialog->submitButton()->isEnabled());
    dialog->closeIcon()->click();
    ASSERT_TRUE(waitFor([&] { return !dialog; }));

    // The write under way goes through; any later one would wait at the gate again.
    backend->release(QStringLiteral("academy_videos"));
    ASSERT_TRUE(waitFor([this] { return backend->waitingCommits() == 0; }));
    // The gate is closed again right after the release, so any further write from the closed run
    // would be caught and counted.
    backend->heldCommits.insert(QStringLiteral("academy_videos"));
    // kKnown being listed shows that the first write committed.
    ASSERT_TRUE(waitFor([this] { return shownIds() == QStringList{kKnown}; }));
    // A read asked after the first write's answer returns after a next write's read.
    QCoro::waitFor(db->doc(QStringLiteral("academy_videos/") + third).get());
    // No commit is waiting after the read, so the closed run made no second write.
    EXPECT_EQ(backend->waitingCommits(), 0);
    EXPECT_FALSE(exists(kUnknown));
    EXPECT_FALSE(exists(third));
    // A run stopped by closing shows no message.
    EXPECT_TRUE(barText().isEmpty()) << barText().toStdString();
    // Releasing the gate keeps a late commit from waiting forever.
    backend->release(QStringLiteral("academy_videos"));
}

TEST_F(VideoScreensTest, ARefusedOrFailedSaveLeavesTheDialogsOpenToAClickBeside)
{
    openLibrary();
    // The editor: refused input, then a write the store refuses.
    view->addButton()->click();
    QPointer<VideoEditorDialog> editor = ui::ModalSheet::topmost<VideoEditorDialog>(view);
    ASSERT_NE(editor, nullptr);
    // Every commit to academy_videos now fails.
    backend->failingCommits = {QStringLiteral("academy_videos")};
    // The blank title is refused before any write. "Türev Kampı" passes the checks but fails at
    // the store. Both keep the dialog and its input.
    for (const char *title : {"   ", "Türev Kampı"}) {
        editor->linkField()->setText(QStringLiteral("failedVid01"));
        editor->titleField()->setText(QString::fromUtf8(title));
        editor->submitButton()->click();
        ASSERT_TRUE(waitFor([&] { return !editor->isBusy(); }));
        ASSERT_FALSE(editor->errorText().isEmpty()) << title;
        clickBesideAndEscape(editor);
        // The QPointer is still set, so the dialog was not deleted.
        ASSERT_FALSE(editor.isNull());
        EXPECT_TRUE(editor->isOpen()) << title;
        EXPECT_EQ(editor->titleField()->text(), QString::fromUtf8(title));
    }
    editor->cancelButton()->click();
    ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<VideoEditorDialog>(view); }));

    // The bulk import: a save that fails keeps the resolved list.
    view->bulkButton()->click();
    QPointer<BulkVideoImportDialog> bulk = ui::ModalSheet::topmost<BulkVideoImportDialog>(view);
    ASSERT_NE(bulk, nullptr);
    // kUnknown resolves to defaults, which gives one row to save.
    bulk->linksEdit()->setPlainText(kUnknown);
    bulk->fetchButton()->click();
    ASSERT_TRUE(waitFor([&] { return bulk->statusText().startsWith(QStringLiteral("✅")); }));
    bulk->submitButton()->click();
    // The store's error appears in the status with the "Kayıt hatası: " prefix.
    ASSERT_TRUE(
        waitFor([&] { return bulk->statusText().startsWith(QStringLiteral("Kayıt hatası: ")); }));
    ASSERT_TRUE(waitFor([&] { return !bulk->isBusy(); }));
    clickBesideAndEscape(bulk);
    ASSERT_FALSE(bulk.isNull());
    EXPECT_TRUE(bulk->isOpen());
    // The resolved list survives the failed save, so the save can be retried.
    EXPECT_EQ(bulk->resolved().size(), 1);
    EXPECT_FALSE(exists(kUnknown));
}

TEST_F(VideoScreensTest, AddingAStoredPaidVideoAgainShowsAndKeepsItsPrice)
{
    const firestore::Timestamp created = storePaid(kKnown, 60, 1650000000000);
    sources.answer(Source::Player, kKnown,
                   {QStringLiteral("Yeni Başlık"),
                    QStringLiteral("K"),
                    {},
                    QStringLiteral("60"),
                    QStringLiteral("9"),
                    {}});
    openLibrary();
    view->addButton()->click();
    auto dialog = ui::ModalSheet::topmost<VideoEditorDialog>(view);
    dialog->linkField()->setText(kKnown);
    // Return in the link field starts a fetch, just like the fetch button.
    QTest::keyClick(dialog->linkField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([dialog] { return dialog->statusText().startsWith(QStringLiteral("✅")); }));
    // After the fetch, the stored paid state and price 60 are shown in place of the editor's free
    // default.
    EXPECT_FALSE(dialog->freeSwitch()->isChecked());
    EXPECT_EQ(dialog->priceField()->text(), QStringLiteral("60"));
    dialog->submitButton()->click();
    ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<VideoEditorDialog>(view); }));
    const Map data = stored(kKnown);
    // The title comes from the fetch, while the price and creation time come from the stored
    // document.
    EXPECT_EQ(data.value("title").toString(), QStringLiteral("Yeni Başlık"));
    EXPECT_EQ(data.value("price").toInt(), 60);
    EXPECT_FALSE(data.value("isFree").toBool(true));
    EXPECT_EQ(data.value("createdAt").toTimestamp(), created);
}

TEST_F(VideoScreensTest, EditingUpdatesTheStoredVideoAndDeletingAsksFirst)
{
    store(QStringLiteral("doc-id-1"),
          {{QStringLiteral("youtubeVideoId"), kKnown},
           {QStringLiteral("title"), QStringLiteral("Düzenlenecek")},
           {QStringLiteral("subject"), QStringLiteral("Felsefe")},
           {QStringLiteral("isFree"), false},
           {QStringLiteral("createdAt"), firestore::Timestamp::fromMillisecondsSinceEpoch(1)}});
    openLibrary();
    ASSERT_TRUE(waitFor([this] { return view->grid()->cardFor(QStringLiteral("doc-id-1")); }));
    view->grid()->cardFor(QStringLiteral("doc-id-1"))->editButton()->click();
    auto dialog = ui::ModalSheet::topmost<VideoEditorDialog>(view);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Video Bilgilerini Düzenle"));
    // The link field is rebuilt from youtubeVideoId as the web base's watch address.
    EXPECT_EQ(dialog->linkField()->text(), sources.webBase() + QStringLiteral("/watch?v=") + kKnown);
    EXPECT_FALSE(dialog->freeSwitch()->isChecked());
    // A stored paid video with no price shows "0" here, while the cards show 25 for the same case.
    EXPECT_EQ(dialog->priceField()->text(), QStringLiteral("0"));
    dialog->titleField()->setText(QStringLiteral("Düzenlendi"));
    dialog->submitButton()->click();
    ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<VideoEditorDialog>(view); }));
    EXPECT_EQ(barText(), QStringLiteral("Video başarıyla güncellendi!"));
    Map data = stored(QStringLiteral("doc-id-1"));
    EXPECT_EQ(data.value("title").toString(), QStringLiteral("Düzenlendi"));
    // A subject outside the eight is written back as it was.
    EXPECT_EQ(data.value("subject").toString(), QStringLiteral("Felsefe"));
    // The id field is written from youtubeVideoId, not from the document id "doc-id-1".
    EXPECT_EQ(data.value("id").toString(), kKnown);
    // The creation time of 1 ms is kept through the update.
    EXPECT_EQ(data.value("createdAt").toTimestamp().toMillisecondsSinceEpoch(), 1);

    // The library's delete asks; "Vazgeç" keeps the video, yes removes it.
    ASSERT_TRUE(waitFor([this] { return view->grid()->cardFor(QStringLiteral("doc-id-1")); }));
    view->grid()->cardFor(QStringLiteral("doc-id-1"))->deleteButton()->click();
    auto question = ui::ModalSheet::topmost<ui::ConfirmSheet>(view);
    ASSERT_NE(question, nullptr);
    // Declining leaves the card in place, so its delete button can be clicked again.
    question->answer(false);
    view->grid()->cardFor(QStringLiteral("doc-id-1"))->deleteButton()->click();
    question = ui::ModalSheet::topmost<ui::ConfirmSheet>(view);
    ASSERT_NE(question, nullptr);
    question->answer(true);
    ASSERT_TRUE(waitFor([this] { return shownIds().isEmpty(); }));
    EXPECT_EQ(barText(), QStringLiteral("Video başarıyla silindi."));
    // Removing the last video switches the view to its empty state.
    EXPECT_EQ(view->content(), VideoManagementView::Content::NoVideos);
}

TEST_F(VideoScreensTest, TheLibraryCountsEveryVideoAndFiltersByExamSubjectAndSearch)
{
    // Creation times 1000, 2000 and 3000 ms make allTurkce01 the newest, so it is listed first.
    store(QStringLiteral("kpssTarih01"),
          video(QStringLiteral("İnkılap Tarihi"), QStringLiteral("kpss"), QStringLiteral("Tarih"),
                15400, 1000));
    store(QStringLiteral("yksMatemat1"), video(QStringLiteral("Problemler"), QStringLiteral("yks"),
                                               QStringLiteral("Matematik"), 999, 2000));
    store(QStringLiteral("allTurkce01"), video(QStringLiteral("Paragraf"), QStringLiteral("all"),
                                               QStringLiteral("Türkçe"), 2345678, 3000));
    // Without createdAt: neither listed nor counted.
    store(QStringLiteral("noCreation1"), {{QStringLiteral("title"), QStringLiteral("Yok")},
                                          {QStringLiteral("examType"), QStringLiteral("kpss")}});
    openLibrary();
    ASSERT_TRUE(waitFor([this] { return shownIds().size() == 3; }));
    EXPECT_EQ(shownIds(), (QStringList{QStringLiteral("allTurkce01"), QStringLiteral("yksMatemat1"),
                                       QStringLiteral("kpssTarih01")}));
    // The figures fill in as the store counts them.
    EXPECT_TRUE(waitFor([this] {
        // The figures are total, KPSS and YKS counts, and total views. "all" videos count only in
        // the total. 15400 + 999 + 2345678 = 2362077 views, shown as "2.4M".
        return view->statValues()
               == QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("1"),
                              QStringLiteral("2.4M")};
    }));

    // The store picks the videos that pass the filters; the list follows its pick.
    const auto shows = [this](const QStringList &ids) {
        return waitFor([&] {
            return view->model()->state() == ui::LiveListModel::State::Ready && shownIds() == ids;
        });
    };
    // Tab 1 lists "kpss" and "all" videos. Tab 2 lists "yks" and "all".
    QTest::mouseClick(view->examTabs(), Qt::LeftButton, {}, view->examTabs()->cellRect(1).center());
    EXPECT_TRUE(shows({QStringLiteral("allTurkce01"), QStringLiteral("kpssTarih01")}));
    QTest::mouseClick(view->examTabs(), Qt::LeftButton, {}, view->examTabs()->cellRect(2).center());
    EXPECT_TRUE(shows({QStringLiteral("allTurkce01"), QStringLiteral("yksMatemat1")}));
    // The subject chip narrows the list within the chosen tab.
    view->subjectChip(QStringLiteral("Matematik"))->click();
    EXPECT_TRUE(shows({QStringLiteral("yksMatemat1")}));
    // Unselecting the chosen chip goes back to every subject.
    view->subjectChip(QStringLiteral("Matematik"))->click();
    EXPECT_EQ(view->subjectFilter(), QStringLiteral("Tümü"));
    QTest::mouseClick(view->examTabs(), Qt::LeftButton, {}, view->examTabs()->cellRect(0).center());
    EXPECT_TRUE(shows({QStringLiteral("allTurkce01"), QStringLiteral("yksMatemat1"),
                       QStringLiteral("kpssTarih01")}));

    // The search is trimmed and case-insensitive, including the Turkish dotted capital İ.
    view->searchField()->setText(QStringLiteral("  TARİH "));
    ASSERT_TRUE(
        waitFor([this] { return shownIds() == QStringList{QStringLiteral("kpssTarih01")}; }));
    EXPECT_TRUE(view->clearSearchButton()->isVisible());
    // The instructor is matched too, and all three documents share the same one.
    view->searchField()->setText(QStringLiteral("ayşe hoca"));
    ASSERT_TRUE(waitFor([this] { return shownIds().size() == 3; }));
    view->searchField()->setText(QStringLiteral("kimya"));
    // NoMatches differs from NoVideos: the first-video button stays hidden, and the total still
    // counts all 3.
    ASSERT_TRUE(
        waitFor([this] { return view->content() == VideoManagementView::Content::NoMatches; }));
    EXPECT_FALSE(view->firstVideoButton()->isVisible());
    EXPECT_EQ(view->statValues().value(0), QStringLiteral("3"));
    // Clearing empties the field and brings the full list back.
    view->clearSearchButton()->click();
    EXPECT_TRUE(view->searchField()->text().isEmpty());
    EXPECT_TRUE(shows({QStringLiteral("allTurkce01"), QStringLiteral("yksMatemat1"),
                       QStringLiteral("kpssTarih01")}));
}

TEST_F(VideoScreensTest, ALongLibraryIsCountedAndShownWithoutDecodingEveryVideo)
{
    // Videos with long descriptions: the store keeps each one's text encoded until it is
    // read whole, as a card reads the video it shows.
    const int count = 80;
    const QString description(3000, QLatin1Char('a'));
    firestore::WriteBatch batch = db->batch();
    for (int i = 0; i < count; ++i) {
        // Odd i is "kpss" and even i is "yks", 40 each. Views total 80 * 10 = 800, which is shown
        // as is because it is under a thousand.
        Map fields = video(QStringLiteral("Ders %1").arg(i), i % 2 ? "kpss" : "yks",
                           QStringLiteral("Tarih"), 10, 1000 + i);
        fields.insert(QStringLiteral("description"), description);
        batch.set(db->doc(QStringLiteral("academy_videos/v%1").arg(i)), fields);
    }
    QCoro::waitFor(batch.commit());
    // The count of kept decoded documents is read before opening, so only the library's own reads
    // are measured.
    const qint64 before = firestore::keptDecodedDocuments();
    openLibrary();
    ASSERT_TRUE(waitFor([this] {
        return view->statValues()
               == QStringList{QStringLiteral("80"), QStringLiteral("40"), QStringLiteral("40"),
                              QStringLiteral("800")};
    }));
    // The figures and an empty search read no video whole; the cards in view do.
    EXPECT_LT(firestore::keptDecodedDocuments() - before, count / 2);
    // A search reads them all.
    view->searchField()->setText(QStringLiteral("ders 7"));
    // "ders 7" matches "Ders 7" and "Ders 70" to "Ders 79", 11 titles. Newest first (createdAt
    // 1000 + i) puts v79 to v70 ahead of v7.
    ASSERT_TRUE(waitFor([this] {
        return shownIds() == QStringList({QStringLiteral("v79"), QStringLiteral("v78"),
                                          QStringLiteral("v77"), QStringLiteral("v76"),
                                          QStringLiteral("v75"), QStringLiteral("v74"),
                                          QStringLiteral("v73"), QStringLiteral("v72"),
                                          QStringLiteral("v71"), QStringLiteral("v70"),
                                          QStringLiteral("v7")});
    }));
}

/// The library on the embedded store itself, which counts and picks on its worker.
class VideoLibraryOnTheStoreTest : public VideoScreensTest
{
protected:
    // The plain embedded backend leaves backend null, so the gate helpers are not used in this
    // fixture.
    std::unique_ptr<firestore::FirestoreBackend> makeBackend(const QString &path) override
    {
        auto store = std::make_unique<firestore::EmbeddedBackend>(path);
        embedded = store.get();
        return store;
    }

    firestore::EmbeddedBackend *embedded = nullptr;
};

TEST_F(VideoLibraryOnTheStoreTest, ALongLibraryIsReadAPageAtATimeAndItsFiguresFollowCommits)
{
    // 100 videos, oldest v0: a quarter each "kpss", "yks", "all" and "KPSS", which the
    // figures count as KPSS but the KPSS tab does not list (compared as stored).
    const int count = 100;
    // By i % 4: "kpss", "yks", "all", "KPSS", 25 of each.
    const char *exams[] = {"kpss", "yks", "all", "KPSS"};
    firestore::WriteBatch batch = db->batch();
    for (int i = 0; i < count; ++i) {
        Map fields = video(QStringLiteral("Ders %1").arg(i), exams[i % 4], QStringLiteral("Tarih"),
                           10, 1000 + i);
        fields.insert(QStringLiteral("description"), QString(2000, QLatin1Char('a')));
        batch.set(db->doc(QStringLiteral("academy_videos/v%1").arg(i)), fields);
    }
    QCoro::waitFor(batch.commit());
    const qint64 decodedBefore = firestore::keptDecodedDocuments();
    openLibrary();
    const auto figures = [this](const QStringList &values) {
        return waitFor([&] { return view->statValues() == values; });
    };
    // 100 in total, 50 KPSS ("kpss" and "KPSS"), 25 YKS, and 100 * 10 = 1000 views shown as
    // "1.0B".
    EXPECT_TRUE(figures({"100", "50", "25", "1.0B"}));
    // Counting decodes no document.
    EXPECT_EQ(firestore::keptDecodedDocuments(), decodedBefore);
    ui::LiveListModel *model = view->model();
    // The first page's size is kept to check that later commits and tab changes leave the paging
    // intact.
    const auto page = qsizetype(model->documents().size());
    EXPECT_LT(page, count);
    EXPECT_TRUE(model->canLoadMore());
    // The figures read no list: the only listener on the videos is the list's page.
    EXPECT_EQ(embedded->queryListenersOn(QStringLiteral("academy_videos")), 1);

    // The figures follow commits, counted by the store, and the page stays a page.
    store(QStringLiteral("newKpssVid"), video(QStringLiteral("Yeni"), QStringLiteral("kpss"),
                                             QStringLiteral("Tarih"), 5000, 5000));
    // The new kpss video adds 1 to the total and the KPSS count, and views become 1000 + 5000 =
    // 6000, shown as "6.0B".
    EXPECT_TRUE(figures({"101", "51", "25", "6.0B"}));
    // v1 is a "yks" video (1 % 4 == 1). Removing it gives 100 and 24, and 5990 views still round
    // to "6.0B".
    QCoro::waitFor(db->doc(QStringLiteral("academy_videos/v1")).remove());
    EXPECT_TRUE(figures({"100", "51", "24", "6.0B"}));
    // v3 was "KPSS" (3 % 4 == 3). Moving it to yks takes KPSS back to 50 and YKS to 25.
    QCoro::waitFor(db->doc(QStringLiteral("academy_videos/v3"))
                       .update({{QStringLiteral("examType"), QStringLiteral("yks")}}));
    EXPECT_TRUE(figures({"100", "50", "25", "6.0B"}));
    // newKpssVid has the latest creation time (5000 ms), so it leads the list, and the page keeps
    // its size.
    ASSERT_TRUE(waitFor([&] { return model->idAt(0) == QStringLiteral("newKpssVid"); }));
    EXPECT_EQ(model->documents().size(), page);

    // A tab is picked by the store from all of them.
    QTest::mouseClick(view->examTabs(), Qt::LeftButton, {}, view->examTabs()->cellRect(1).center());
    // 51 rows: 25 "kpss", 25 "all" and newKpssVid. v3 is now yks, and v7's "KPSS" does not match
    // the tab.
    ASSERT_TRUE(waitFor([&] {
        return model->state() == ui::LiveListModel::State::Ready && model->rowCount() == 51;
    }));
    EXPECT_EQ(model->idAt(0), QStringLiteral("newKpssVid"));
    EXPECT_EQ(model->rowOf(QStringLiteral("v3")), -1);
    EXPECT_EQ(model->rowOf(QStringLiteral("v7")), -1);
    // A picked row holds what its card shows; the editor still gets the whole video.
    view->openAddVideoDialog(QStringLiteral("v0"));
    VideoEditorDialog *editor = nullptr;
    ASSERT_TRUE(waitFor([&] { return (editor = ui::ModalSheet::topmost<VideoEditorDialog>(view)); }));
    EXPECT_EQ(editor->descriptionField()->text(), QString(2000, QLatin1Char('a')));
    editor->dismiss();
    ASSERT_TRUE(waitFor([&] { return !ui::ModalSheet::topmost<VideoEditorDialog>(view); }));

    // Back on every video, the library is read a page at a time again.
    QTest::mouseClick(view->examTabs(), Qt::LeftButton, {}, view->examTabs()->cellRect(0).center());
    ASSERT_TRUE(waitFor([&] {
        return model->state() == ui::LiveListModel::State::Ready
               && model->documents().size() == page;
    }));

    // Scrolling the page reads on, newest first, until every video is listed; the cards
    // read only what they draw.
    const qint64 decodedBeforeScrolling = firestore::keptDecodedDocuments();
    auto scroll = view->findChild<QScrollArea *>(QStringLiteral("videoPage"));
    ASSERT_NE(scroll, nullptr);
    // Each poll scrolls to the bottom so the next page loads. 100 rows remain after one add and
    // one removal, with v0, the oldest, last.
    ASSERT_TRUE(waitFor([&] {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        return model->rowCount() == count && !model->canLoadMore();
    }));
    EXPECT_EQ(model->idAt(count - 1), QStringLiteral("v0"));
    // Loading more pages while scrolling decodes no document whole.
    EXPECT_EQ(firestore::keptDecodedDocuments(), decodedBeforeScrolling);
}

TEST_F(VideoScreensTest, AnEmptyLibraryInvitesTheFirstVideo)
{
    openLibrary();
    EXPECT_EQ(view->content(), VideoManagementView::Content::NoVideos);
    // With no videos, all four figures are zero.
    EXPECT_EQ(view->statValues(), (QStringList{QStringLiteral("0"), QStringLiteral("0"),
                                               QStringLiteral("0"), QStringLiteral("0")}));
    ASSERT_TRUE(view->firstVideoButton()->isVisible());
    view->firstVideoButton()->click();
    EXPECT_NE(ui::ModalSheet::topmost<VideoEditorDialog>(view), nullptr);
}

// A library query that fails shows the library as empty: zero figures and the
// invitation to add the first video, also after earlier results, and no red line.
TEST_F(VideoScreensTest, AFailedLibraryQueryShowsAnEmptyLibrary)
{
    store(QStringLiteral("kpssTarih01"),
          video(QStringLiteral("İnkılap Tarihi"), QStringLiteral("kpss"), QStringLiteral("Tarih"),
                15400, 1000));
    store(QStringLiteral("yksMatemat1"), video(QStringLiteral("Problemler"), QStringLiteral("yks"),
                                               QStringLiteral("Matematik"), 999, 2000));
    openLibrary();
    ASSERT_TRUE(waitFor([this] { return shownIds().size() == 2; }));
    ASSERT_TRUE(waitFor([this] { return view->statValues().value(0) == QStringLiteral("2"); }));

    // Live queries on academy_videos now fail, after results have already been shown.
    backend->failLiveQueries(QStringLiteral("academy_videos"));
    ASSERT_TRUE(waitFor([this] { return view->content() == VideoManagementView::Content::NoVideos; }));
    EXPECT_EQ(view->statValues(), (QStringList{QStringLiteral("0"), QStringLiteral("0"),
                                               QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_TRUE(view->firstVideoButton()->isVisibleTo(view));
    // None of the visible labels reports a failed load.
    for (QLabel *label : view->findChildren<QLabel *>()) {
        if (label->isVisibleTo(view)) {
            EXPECT_FALSE(label->text().contains(QStringLiteral("yüklenemedi")))
                << label->text().toStdString();
        }
    }
}

// The table's columns line up with its header on every row, whatever the rows hold; a
// long title shows two whole lines cut with an ellipsis; only the table scrolls sideways.
TEST_F(VideoScreensTest, TheTableLinesUpItsColumnsAndScrollsSidewaysAlone)
{
    const QString longTitle = QStringLiteral(
        "KPSS Tarih Kampı: Osmanlı Devleti'nin Kuruluşundan Dağılışına Kadar Bütün "
        "Padişahlar, Antlaşmalar, Islahatlar ve Çok Uzun Bir Başlığın Sonu");
    Map first = video(longTitle, QStringLiteral("kpss"), QStringLiteral("Tarih"), 15400, 2000);
    first.insert(QStringLiteral("instructor"),
                 QStringLiteral("Prof. Dr. Ayşe Gülümser Karaosmanoğlu Yıldırımbeyazıt"));
    store(QStringLiteral("longTitle01"), first);
    store(QStringLiteral("shortTitle1"), video(QStringLiteral("Kısa"), QStringLiteral("yks"),
                                               QStringLiteral("Fizik"), 5, 1000));
    openLibrary();
    // Switching to the table rebuilds each item as a VideoTableRow, and the wait below waits for
    // that.
    view->tableModeButton()->click();
    ASSERT_TRUE(waitFor([this] {
        return qobject_cast<content::VideoTableRow *>(
                   view->grid()->cardFor(QStringLiteral("longTitle01")))
               && view->grid()->cardFor(QStringLiteral("shortTitle1"));
    }));
    // Lets the rows lay out before edges are read.
    QCoreApplication::processEvents();
    QWidget *header = view->tableHeader();
    ASSERT_TRUE(header->isVisibleTo(view));
    // Collects the left x of each visible child widget, in view coordinates and sorted, so header
    // and rows can be compared column by column.
    const auto cellEdges = [this](QWidget *row) {
        QList<int> edges;
        for (QObject *child : row->children()) {
            auto cell = qobject_cast<QWidget *>(child);
            if (cell && !cell->isWindow() && cell->isVisibleTo(row))
                edges.append(cell->mapTo(view, QPoint(0, 0)).x());
        }
        std::sort(edges.begin(), edges.end());
        return edges;
    };
    const QList<int> headerEdges = cellEdges(header);
    // The header has nine column cells.
    ASSERT_EQ(headerEdges.size(), 9);
    for (const char *id : {"longTitle01", "shortTitle1"})
        EXPECT_EQ(cellEdges(view->grid()->cardFor(QString::fromLatin1(id))), headerEdges) << id;

    auto row = qobject_cast<content::VideoTableRow *>(
        view->grid()->cardFor(QStringLiteral("longTitle01")));
    auto title = row->findChild<QLabel *>(QStringLiteral("tableTitle"));
    ASSERT_NE(title, nullptr);
    // The title is wrapped into two lines by inserted line breaks, with the second cut by an
    // ellipsis (U+2026). Each line fits the label's width, the label fits inside the row, and the
    // tooltip holds the full title.
    const QStringList lines = title->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 2) << title->text().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << title->text().toStdString();
    for (const QString &line : lines)
        EXPECT_LE(title->fontMetrics().horizontalAdvance(line), title->width());
    EXPECT_GE(title->height(), 2 * title->fontMetrics().lineSpacing());
    EXPECT_LE(title->mapTo(row, QPoint(0, title->height())).y(), row->height());
    EXPECT_EQ(title->toolTip(), longTitle);

    // The page never scrolls sideways; the table's own bar moves header and rows alone.
    QScrollArea *page = view->findChild<QScrollArea *>(QStringLiteral("videoPage"));
    ASSERT_NE(page, nullptr);
    // A maximum of 0 means the page itself cannot scroll sideways.
    EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0);
    QScrollBar *bar = view->tableScrollBar();
    ASSERT_TRUE(bar->isVisibleTo(view));
    ASSERT_GT(bar->maximum(), 0);
    // The exam tabs' position is recorded so it can be shown to stay put while the table scrolls.
    const QPoint statAt = view->examTabs()->mapTo(view, QPoint(0, 0));
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(view->examTabs()->mapTo(view, QPoint(0, 0)), statAt);
    const QList<int> moved = cellEdges(header);
    ASSERT_EQ(moved.size(), headerEdges.size());
    // The header moves left by exactly the bar's maximum, and the rows move with it.
    EXPECT_EQ(moved.first(), headerEdges.first() - bar->maximum());
    EXPECT_EQ(cellEdges(view->grid()->cardFor(QStringLiteral("shortTitle1"))), moved);
    // The last column's buttons come into the page's view.
    QPushButton *remove = row->deleteButton();
    // At full scroll the delete button's right edge lies within the view.
    EXPECT_LE(remove->mapTo(view, QPoint(remove->width(), 0)).x(), view->width());
}

TEST_F(VideoScreensTest, CardsShowTheReadersDefaults)
{
    // Only a creation time and a paid flag, which leaves every shown text to its default.
    store(QStringLiteral("bareVideo01"),
          {{QStringLiteral("createdAt"), firestore::Timestamp::fromMillisecondsSinceEpoch(5)},
           {QStringLiteral("isFree"), false}});
    // A title with markup, no isFree, and 999999 views.
    store(QStringLiteral("fullVideo01"),
          {{QStringLiteral("createdAt"), firestore::Timestamp::fromMillisecondsSinceEpoch(6)},
           {QStringLiteral("title"), QStringLiteral("<b>Kalın</b> başlık")},
           {QStringLiteral("examType"), QStringLiteral("yks")},
           {QStringLiteral("durationText"), QStringLiteral("24:15")},
           {QStringLiteral("viewsCount"), 999999}});
    openLibrary();
    ASSERT_TRUE(waitFor([this] {
        return view->grid()->cardFor(QStringLiteral("bareVideo01"))
               && view->grid()->cardFor(QStringLiteral("fullVideo01"));
    }));
    // Defaults: the exam is shown as "ALL", a paid video without a price as 25 points, subject
    // "Genel", a generic instructor and an untitled label. Without a length no length text is
    // shown.
    EXPECT_EQ(view->grid()->cardFor(QStringLiteral("bareVideo01"))->shownTexts(),
              (QStringList{QStringLiteral("ALL"), QStringLiteral("★ 25 VP"),
                           QStringLiteral("Genel"), QStringLiteral("👤 Eğitmen"),
                           QStringLiteral("Başlıksız Video"), QStringLiteral("0 izlenme")}));
    const content::VideoItemWidget *full = view->grid()->cardFor(QStringLiteral("fullVideo01"));
    // A missing isFree shows as free. 999999 views are 999.999 thousand, which rounds to
    // "1000.0B".
    EXPECT_EQ(full->shownTexts(),
              (QStringList{QStringLiteral("YKS"), QStringLiteral("ÜCRETSİZ"),
                           QStringLiteral("24:15"), QStringLiteral("Genel"),
                           QStringLiteral("👤 Eğitmen"), QStringLiteral("<b>Kalın</b> başlık"),
                           QStringLiteral("1000.0B izlenme")}));
    // Stored text is never read as markup.
    for (const QLabel *label : full->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    // No cover of its own: a placeholder on the card, the platform's picture in the table.
    auto bareCard = qobject_cast<content::VideoCard *>(
        view->grid()->cardFor(QStringLiteral("bareVideo01")));
    ASSERT_NE(bareCard, nullptr);
    // The card gets no address, so it shows a placeholder.
    EXPECT_TRUE(bareCard->cover()->url().isEmpty());

    view->tableModeButton()->click();
    ASSERT_TRUE(waitFor([this] {
        return qobject_cast<content::VideoTableRow *>(
            view->grid()->cardFor(QStringLiteral("bareVideo01")));
    }));
    auto bareRow = qobject_cast<content::VideoTableRow *>(
        view->grid()->cardFor(QStringLiteral("bareVideo01")));
    EXPECT_EQ(bareRow->shownTexts(),
              (QStringList{QStringLiteral("Başlıksız Video"), QStringLiteral("Eğitmen"),
                           QStringLiteral("Genel"), QStringLiteral("ALL"), QStringLiteral("-"),
                           QStringLiteral("0"), QStringLiteral("★ 25 Veltora Puanı")}));
    // The table row falls back to the platform's hqdefault picture for the document id.
    EXPECT_EQ(bareRow->cover()->url().toString(),
              sources.thumbnailBase() + QStringLiteral("/vi/bareVideo01/hqdefault.jpg"));
    // The picture loads from the thumbnail stub until the image reports Ready.
    ASSERT_TRUE(
        waitFor([bareRow] { return bareRow->cover()->state() == ui::NetworkImage::State::Ready; }));
    // Text 6 of the free row is its price column, which shows free.
    EXPECT_EQ(view->grid()->cardFor(QStringLiteral("fullVideo01"))->shownTexts().value(6),
              QStringLiteral("ÜCRETSİZ"));
}
