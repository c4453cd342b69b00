/*
 * Registers screenshot entries for the video library module: the list and table layouts, plus four
 * sheets opened from the library. seedVideos writes four documents. libraryShown selects the
 * module and waits until the library has four rows and its figures counted. libraryDialog wraps
 * each sheet-opening lambda into an entry that starts from the list layout, and each lambda
 * returns the topmost sheet of the expected type, or null.
 */
#include "tests/screens/screen_table.h"

#include "app/content/videos/bulk_video_import_dialog.h"
#include "app/content/videos/video_editor_dialog.h"
#include "app/content/videos/video_management_view.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"

#include <QPushButton>

namespace veltora::test {

namespace {

using content::VideoManagementView;
using firestore::Array;
using firestore::Map;

const QString kVideoModule = QStringLiteral("Video Yönetimi");

/// Four videos with long Turkish titles, free and paid, every exam key.
void seedVideos(ScreenContext &context)
{
    const struct
    {
        const char *id;
        const char *title;
        const char *exam;
        const char *subject;
        bool isFree;
    } videos[] = {
        {"kpssTarih01", "KPSS Tarih - İslamiyet Öncesi Türk Tarihi ve Kültür Medeniyet Özeti",
         "kpss", "Tarih", true},
        {"yksMatemat1", "TYT Matematik - Problemler Kampı: Yaş, İşçi, Havuz ve Hız Soruları", "yks",
         "Matematik", false},
        {"allTurkce01", "Paragrafta Anlam ve Yorum Teknikleri", "all", "Türkçe", true},
        {"kpssEgitim1", "ÖABT Eğitim Bilimleri - Öğrenme Psikolojisi", "kpss", "Eğitim Bilimleri",
         false},
    };
    // Each id serves as the document id, the id field and youtubeVideoId. Paid videos get a price
    // of 40 and free ones 0, and every document asks the server to set createdAt.
    for (const auto &video : videos) {
        context.set(QStringLiteral("academy_videos/") + QString::fromLatin1(video.id),
                    {{"id", video.id},
                     {"youtubeVideoId", video.id},
                     {"title", QString::fromUtf8(video.title)},
                     {"instructor", QStringLiteral("İlker Şahin Güçlü")},
                     {"subject", QString::fromUtf8(video.subject)},
                     {"examType", video.exam},
                     {"durationText", "1:02:03"},
                     {"viewsCount", 2345678},
                     {"description", "Ders özeti"},
                     {"takeaways", Array{"Birinci madde", "İkinci madde"}},
                     {"isFree", video.isFree},
                     {"price", video.isFree ? 0 : 40},
                     {"coverUrl", ""},
                     {"sourceType", "youtube"},
                     {"createdAt", firestore::FieldValue::serverTimestamp()}});
    }
}

// qobject_cast yields null while the dashboard's content screen is not the video library, which
// lets the waits below poll until the module has switched.
VideoManagementView *libraryOf(QWidget *page)
{
    return qobject_cast<VideoManagementView *>(
        static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

/// The library in the dashboard's content card with its four videos.
std::function<bool(ScreenContext &, QWidget *)> libraryShown(bool table)
{
    return [table](ScreenContext &context, QWidget *page) {
        auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
        if (!context.dashboardShown(dashboard))
            return false;
        dashboard->selectModule(kVideoModule);
        if (!context.waitFor([&] { return libraryOf(page) != nullptr; }))
            return false;
        // Both the four seeded rows and the counted figures must be in before capture, and the
        // table-mode click comes after them, so it acts on a loaded list.
        if (!context.waitFor([&] {
                return libraryOf(page)->model()->rowCount() == 4
                       && libraryOf(page)->figuresCounted();
            }))
            return false;
        if (table)
            libraryOf(page)->tableModeButton()->click();
        return true;
    };
}

// Every dialog entry starts from the list layout, not the table one.
ScreenEntry libraryDialog(const QString &name,
                          std::function<ui::ModalSheet *(VideoManagementView *)> open)
{
    return {.name = name,
            .seed = seedVideos,
            .page = dashboardPage,
            .prepare = libraryShown(false),
            .dialog = [open](ScreenContext &, QWidget *page) {
                return open(libraryOf(page));
            }};
}

} // namespace

QList<ScreenEntry> videoScreens()
{
    return {
        {.name = "videos/library",
         .seed = seedVideos,
         .page = dashboardPage,
         .prepare = libraryShown(false)},
        {.name = "videos/library-table",
         .seed = seedVideos,
         .page = dashboardPage,
         .prepare = libraryShown(true)},
        libraryDialog("videos/new-video",
                      [](VideoManagementView *library) -> ui::ModalSheet * {
                          library->openAddVideoDialog();
                          return ui::ModalSheet::topmost<content::VideoEditorDialog>(library);
                      }),
        libraryDialog("videos/edit-video",
                      [](VideoManagementView *library) -> ui::ModalSheet * {
                          // Same call as the new-video entry but with the id of the seeded paid
                          // video.
                          library->openAddVideoDialog(QStringLiteral("yksMatemat1"));
                          return ui::ModalSheet::topmost<content::VideoEditorDialog>(library);
                      }),
        libraryDialog("videos/bulk-import",
                      [](VideoManagementView *library) -> ui::ModalSheet * {
                          library->openBulkAddDialog();
                          return ui::ModalSheet::topmost<content::BulkVideoImportDialog>(library);
                      }),
        libraryDialog("videos/delete-video",
                      [](VideoManagementView *library) -> ui::ModalSheet * {
                          // The title passed with the id is a shortened form of the seeded title.
                          library->deleteVideo(QStringLiteral("kpssTarih01"),
                                               QStringLiteral("KPSS Tarih - İslamiyet Öncesi "
                                                              "Türk Tarihi"));
                          return ui::ModalSheet::topmost<ui::ConfirmSheet>(library);
                      }),
    };
}

} // namespace veltora::test
