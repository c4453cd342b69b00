// Draws the lesson video library and the video editor on a temporary embedded store
// with a few sample videos and writes pictures of them.
//   video_screens FOLDER   writes videos_library.png, videos_library_1024x640.png and
//                          videos_editor.png into FOLDER

#include "app/content/videos/video_card.h"
#include "app/content/videos/video_grid_view.h"
#include "app/content/videos/video_management_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"
#include "platform/settings/settings.h"

#include "tools/demo_data/demo_data.h"
#include "tools/screenshot_kit/screenshot_kit.h"
#include "tools/screenshot_kit/screenshot_window.h"

#include <QApplication>
#include <QDir>
#include <QHash>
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
    // A 480x270 (16:9) cover: a lighter circle of radius 120 centred at (360, 70) and a darker
    // 70-pixel band along the bottom.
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
    // mkpath creates folder/vi/<id> first, since QImage::save does not create folders; save's
    // result is not checked.
    QDir().mkpath(folder + QStringLiteral("/vi/") + id);
    image.save(folder + QStringLiteral("/vi/") + id + QStringLiteral("/hqdefault.jpg"), "JPG");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "video_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    // The covers live in the temporary home, and thumbnailBaseUrl points at that folder's file
    // URL.
    const QString covers = home.filePath(QStringLiteral("covers"));
    settings::Settings::setValue(QStringLiteral("videos/thumbnailBaseUrl"),
                                 QUrl::fromLocalFile(covers).toString());
    ui::Theme::apply(app);

    // Each sample video's cover in a colour of its own, served from the temporary folder.
    const QHash<QString, QColor> colours{
        {QStringLiteral("kpssTarih01"), QColor(0x1e, 0x3a, 0x8a)},
        {QStringLiteral("yksMatemat1"), QColor(0x6d, 0x28, 0xd9)},
        {QStringLiteral("allTurkce01"), QColor(0x0f, 0x76, 0x6e)},
        {QStringLiteral("kpssCograf1"), QColor(0x9a, 0x34, 0x12)},
        {QStringLiteral("kpssVatand1"), QColor(0x1f, 0x29, 0x37)},
        {QStringLiteral("allGuncel01"), QColor(0xb4, 0x53, 0x09)},
    };
    // For each video id the callback writes a cover (ids missing from colours get 0x334155) and
    // returns that file's URL, base + /vi/<id>/hqdefault.jpg.
    tools::DemoData::videos(home.samples(), [&](const QString &id) {
        writeCover(covers, id, colours.value(id, QColor(0x33, 0x41, 0x55)));
        return QUrl::fromLocalFile(covers).toString() + QStringLiteral("/vi/") + id
               + QStringLiteral("/hqdefault.jpg");
    });

    ScreenshotWindow window(folder);
    auto view = new content::VideoManagementView(window.widget());
    window.show(view);
    // The wait compares the row count with colours.size(), which is 6.
    ScreenshotKit::waitFor([&] { return view->model()->rowCount() == colours.size(); });
    bool ok = window.picture(QStringLiteral("videos_library.png"), 600);
    ok = window.minimumSizePicture(QStringLiteral("videos_library_1024x640.png"), 600) && ok;

    // settle(300) before the editor opens for video yksMatemat1; its picture waits up to 800.
    ScreenshotKit::settle(300);
    view->openAddVideoDialog(QStringLiteral("yksMatemat1"));
    ok = window.picture(QStringLiteral("videos_editor.png"), 800) && ok;

    // Clears the global store instance; the exit code is 1 if either picture failed.
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
