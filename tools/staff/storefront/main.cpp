// Draws the storefront screen on a temporary embedded store with one item of each type and
// writes pictures of it.
//   storefront_screens FOLDER   writes storefront.png (a picked picture waiting for the
//                      save), storefront_preview.png (the form scrolled to its preview),
//                      storefront_1024x640.png, storefront_editing.png and
//                      storefront_delete.png into FOLDER

#include "app/staff/storefront/market_management_view.h"
#include "app/staff/storefront/store_item_visual.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/demo_data/demo_data.h"
#include "tools/screenshot_kit/screenshot_kit.h"
#include "tools/screenshot_kit/screenshot_window.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>

using namespace veltora;
using firestore::Map;
using tools::ScreenshotHome;
using tools::ScreenshotKit;
using tools::ScreenshotWindow;

namespace {

/// A small sample picture for the picked-file state.
QString samplePicture(const ScreenshotHome &home)
{
    // Draws a 160 x 160 dark square with a 100-pixel circle at 30..130 on both axes, which centres
    // it. The file is saved inside the home folder, so it goes away with the temporary store.
    QImage image(160, 160, QImage::Format_ARGB32);
    image.fill(QColor(0x1E, 0x29, 0x3B));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xF5, 0x9E, 0x0B));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(30, 30, 100, 100));
    painter.end();
    const QString path = home.filePath(QStringLiteral("sample.png"));
    image.save(path);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "storefront_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    ui::Theme::apply(app);

    // Store items are written before the view, so its first read finds them.
    tools::DemoData::storeItems(home.samples());

    bool ok = true;
    {
        ScreenshotWindow window(folder);
        auto view = new staff::MarketManagementView(window.widget());
        window.show(view);
        // Pictures wait until the list reaches six rows.
        ScreenshotKit::waitFor([&] { return view->model()->rowCount() == 6; });
        // The form is filled and a file is picked without saving, so the first picture shows the
        // unsaved picked-file state.
        view->nameField()->setText(QStringLiteral("Güneş Çerçevesi"));
        view->priceField()->setText(QStringLiteral("400"));
        view->descField()->setText(QStringLiteral(
            "Yaz dönemine özel parlak çerçeve. Profilinde öne çıkmak ve arkadaşlarının "
            "arasında fark edilmek isteyenler için sınırlı sayıda üretildi."));
        view->pickFile(samplePicture(home));
        ok = window.picture(QStringLiteral("storefront.png"), 500) && ok;
        // The left column scrolled down to the preview card.
        if (auto scroll = view->findChild<QScrollArea *>())
            scroll->ensureWidgetVisible(view->previewVisual(), 0, 40);
        ok = window.picture(QStringLiteral("storefront_preview.png"), 300) && ok;
        ok = window.minimumSizePicture(QStringLiteral("storefront_1024x640.png"), 500) && ok;
        // The form is cleared so the typed values do not carry into the editing picture.
        view->clearForm();
        // The snapshot's data holds only the fields, so the document id is added into the map
        // given to editItem.
        const int row = view->model()->rowOf(QStringLiteral("title_master"));
        Map item = view->model()->snapshotAt(row).data();
        item.insert(QStringLiteral("id"), QStringLiteral("title_master"));
        view->editItem(item);
        ok = window.picture(QStringLiteral("storefront_editing.png"), 500) && ok;
        // Deleting opens a confirmation sheet. It is answered "no" afterwards, so the item stays,
        // and the null check covers a sheet that never opened.
        view->deleteItem(QStringLiteral("avatar_owl"));
        ok = window.picture(QStringLiteral("storefront_delete.png"), 600) && ok;
        if (auto question = ui::ModalSheet::topmost<ui::ConfirmSheet>(view))
            question->answer(false);
        ScreenshotKit::settle(100);
    }

    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
