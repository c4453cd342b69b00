// Draws the lesson video library and the video editor on a temporary embedded store
// with a few sample videos and writes pictures of them.
//   video_screens FOLDER   writes videos_library.png, videos_library_1024x640.png and
//                          videos_editor.png into FOLDER

#include "app/content/video_card.h"
#include "app/content/video_grid_view.h"
#include "app/content/video_management_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"
#include "platform/settings/settings.h"

#include "tools/screenshot_kit/screenshot_kit.h"
#include "tools/screenshot_kit/screenshot_window.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QUrl>

using namespace veltora;
using firestore::Array;
using firestore::Map;

using tools::ScreenshotHome;
using tools::ScreenshotKit;
using tools::ScreenshotWindow;

namespace {

/// A cover picture in the temporary folder, as the thumbnail host would serve it.
void writeCover(const QString &folder, const QString &id, const QColor &color)
{
    // Each cover is a 480x270 image in the sample's color, with a lighter circle of radius 120
    // centred at (360, 70) and a darker 70 px band along the bottom.
    QImage image(480, 270, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color.lighter(135));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(360, 70), 120, 120);
    painter.setBrush(color.darker(140));
    painter.drawRect(0, 200, 480, 70);
    painter.end();
    // The folder is created first because saving an image does not create directories. The file
    // lands at folder/vi/<id>/hqdefault.jpg.
    QDir().mkpath(folder + QStringLiteral("/vi/") + id);
    image.save(folder + QStringLiteral("/vi/") + id + QStringLiteral("/hqdefault.jpg"), "JPG");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // An empty result means the folder argument was unusable, and the tool exits with 2.
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "video_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    firestore::Firestore &db = home.db();
    // Covers live in the temporary home.
    const QString covers = home.filePath(QStringLiteral("covers"));
    // thumbnailBaseUrl is set to the file URL of the covers folder, the same base that each
    // coverUrl below is built from.
    settings::Settings::setValue(QStringLiteral("videos/thumbnailBaseUrl"),
                                 QUrl::fromLocalFile(covers).toString());
    ui::Theme::apply(app);

    // Each sample becomes one academy_videos document. views ranges from 999 to 2345678, and paid
    // samples carry a nonzero price while free ones have 0.
    const struct
    {
        const char *id;
        const char *title;
        const char *instructor;
        const char *subject;
        const char *exam;
        const char *duration;
        qint64 views;
        bool isFree;
        int price;
        QColor color;
    } samples[] = {
        {"kpssTarih01", "KPSS Tarih - İslamiyet Öncesi Türk Tarihi", "Ayşe Yılmaz", "Tarih", "kpss",
         "48:12", 15400, true, 0, QColor(0x1e, 0x3a, 0x8a)},
        {"yksMatemat1", "TYT Matematik - Problemler Kampı 1. Ders", "Mert Kaya", "Matematik", "yks",
         "1:02:03", 2345678, false, 40, QColor(0x6d, 0x28, 0xd9)},
        {"allTurkce01", "Paragrafta Anlam ve Yorum Teknikleri", "Veltora Eğitmeni", "Türkçe", "all",
         "24:15", 999, true, 0, QColor(0x0f, 0x76, 0x6e)},
        {"kpssCograf1", "Türkiye'nin İklimi ve Bitki Örtüsü", "Deniz Ak", "Coğrafya", "kpss",
         "35:40", 48210, false, 25, QColor(0x9a, 0x34, 0x12)},
        {"kpssVatand1", "Anayasa Hukukuna Giriş", "Selin Öz", "Vatandaşlık", "kpss", "29:05", 7300,
         true, 0, QColor(0x1f, 0x29, 0x37)},
        {"allGuncel01", "Ekim Ayı Güncel Bilgiler Özeti", "Veltora Eğitmeni", "Güncel Bilgiler",
         "all", "18:30", 126000, true, 0, QColor(0xb4, 0x53, 0x09)},
    };
    // Epoch milliseconds for the first sample. Each later one is one hour older, so the six span
    // five hours.
    qint64 created = 1760000000000;
    for (const auto &sample : samples) {
        const QString id = QString::fromLatin1(sample.id);
        writeCover(covers, id, sample.color);
        // Built from the same covers base plus /vi/<id>/hqdefault.jpg, this matches the file
        // writeCover just saved.
        const QString cover = QUrl::fromLocalFile(covers).toString() + QStringLiteral("/vi/") + id
                              + QStringLiteral("/hqdefault.jpg");
        // The sample id serves as the document id, the "id" field and youtubeVideoId.
        const Map video{{"id", id},
                        {"youtubeVideoId", id},
                        {"title", QString::fromUtf8(sample.title)},
                        {"instructor", QString::fromUtf8(sample.instructor)},
                        {"subject", QString::fromUtf8(sample.subject)},
                        {"examType", QString::fromLatin1(sample.exam)},
                        {"durationText", QString::fromLatin1(sample.duration)},
                        {"viewsCount", sample.views},
                        {"description", QStringLiteral("Konu anlatımı ve soru çözümü.")},
                        {"takeaways",
                         Array{QStringLiteral("Konu özeti"), QStringLiteral("Çıkmış sorular")}},
                        {"isFree", sample.isFree},
                        {"price", sample.price},
                        {"coverUrl", cover},
                        {"sourceType", "youtube"},
                        {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(created)}};
        created -= 3600000;
        // Each write is awaited so every document exists before the view starts listening.
        QCoro::waitFor(db.doc(QStringLiteral("academy_videos/") + id).set(video));
    }

    ScreenshotWindow window(folder);
    auto view = new content::VideoManagementView(window.widget());
    window.show(view);
    // Proceeds only once the model holds one row per sample, six in all.
    ScreenshotKit::waitFor([&] { return view->model()->rowCount() == int(std::size(samples)); });
    // The results are ANDed with each picture call first, so every picture is still attempted
    // after a failure.
    bool ok = window.picture(QStringLiteral("videos_library.png"), 600);
    ok = window.minimumSizePicture(QStringLiteral("videos_library_1024x640.png"), 600) && ok;

    // Settles the event loop before the editor is opened.
    ScreenshotKit::settle(300);
    // Opens the video editor with the id of the second sample.
    view->openAddVideoDialog(QStringLiteral("yksMatemat1"));
    ok = window.picture(QStringLiteral("videos_editor.png"), 800) && ok;

    // Clears the shared store instance before returning.
    firestore::Firestore::setInstance(nullptr);
    // Exits with 0 only if all three pictures succeeded.
    return ok ? 0 : 1;
}
