// Draws the storefront screen on a temporary embedded store with one item of each type and
// writes pictures of it.
//   storefront_screens FOLDER   writes storefront.png (a picked picture waiting for the
//                      save), storefront_preview.png (the form scrolled to its preview),
//                      storefront_1024x640.png, storefront_editing.png and
//                      storefront_delete.png into FOLDER

#include "app/staff/market_management_view.h"
#include "app/staff/store_item_visual.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/screenshot_kit/screenshot_kit.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstdio>

using namespace veltora;
using firestore::Map;
using tools::ScreenshotHome;
using tools::ScreenshotKit;

namespace {

// Writes six store_items documents, one per row below, so the view opens with a known list. The
// row count must stay in step with the count of 6 that main waits for.
void seedItems(firestore::Firestore &db)
{
    // Each row holds the document id and the values for the name, type, price, icon and isPremium
    // fields. The rows cover the frame, avatar, color and title types, and mix premium and
    // non-premium items.
    const struct
    {
        const char *id;
        const char *name;
        const char *type;
        int price;
        const char *icon;
        bool premium;
    } items[] = {
        {"frame_gold", "Altın Çerçeve", "frame", 250, "🖼️", true},
        {"avatar_owl", "Bilge Baykuş", "avatar", 120, "🦉", false},
        {"color_cyan", "Camgöbeği İsim", "color", 90, "🎨", false},
        {"title_master", "Matematik Ustası", "title", 500, "🏆", true},
        {"frame_fire", "Ateş Çerçevesi", "frame", 300, "🔥", false},
        {"color_gold", "Altın İsim", "color", 150, "✨", true},
    };
    // Starting createdAt in epoch milliseconds. Each item is set one hour (3600000 ms) earlier
    // than the one before, so the sixth is five hours older than the first.
    qint64 created = 1765700000000;
    for (const auto &item : items) {
        // Every item shares the same description text, and each has an explicit null imageUrl.
        const Map fields{{"name", QString::fromUtf8(item.name)},
                         {"type", item.type},
                         {"price", item.price},
                         {"icon", QString::fromUtf8(item.icon)},
                         {"desc", QStringLiteral("Profilinde öne çıkman için özel ürün.")},
                         {"isPremium", item.premium},
                         {"imageUrl", firestore::Value()},
                         {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(created)}};
        created -= 3600000;
        // Blocks until this write finishes, so all six documents exist before main builds the
        // view.
        QCoro::waitFor(
            db.doc(QStringLiteral("store_items/") + QString::fromLatin1(item.id)).set(fields));
    }
}

/// A small sample picture for the picked-file state.
QString samplePicture(const ScreenshotHome &home)
{
    // The picture is a 160x160 dark square with an amber circle of diameter 100, inset 30 px from
    // each edge.
    QImage image(160, 160, QImage::Format_ARGB32);
    image.fill(QColor(0x1E, 0x29, 0x3B));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xF5, 0x9E, 0x0B));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(30, 30, 100, 100));
    // Painting is ended before the image is saved.
    painter.end();
    // The file goes in the temporary home, and the returned path is what main hands to pickFile.
    const QString path = home.filePath(QStringLiteral("sample.png"));
    image.save(path);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without a FOLDER argument the tool prints its usage and exits with 2, which keeps it apart
    // from the exit code 1 for a failed picture.
    if (argc < 2) {
        std::fprintf(stderr, "usage: storefront_screens FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    ScreenshotHome home;
    firestore::Firestore &db = home.db();
    // The theme is applied before any widget is built.
    ui::Theme::apply(app);

    seedItems(db);

    // Each grab is called before `&& ok`, so a failed picture sets the exit code to 1 but never
    // skips the pictures after it.
    bool ok = true;
    {
        // This block scope destroys the window and view before the shared store instance is
        // cleared below.
        QWidget window;
        auto layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto view = new staff::MarketManagementView(&window);
        layout->addWidget(view);
        window.resize(1280, 720);
        window.show();
        // Waits until the live model shows all six seeded items.
        ScreenshotKit::waitFor([&] { return view->model()->rowCount() == 6; });
        view->nameField()->setText(QStringLiteral("Güneş Çerçevesi"));
        view->priceField()->setText(QStringLiteral("400"));
        view->descField()->setText(QStringLiteral(
            "Yaz dönemine özel parlak çerçeve. Profilinde öne çıkmak ve arkadaşlarının "
            "arasında fark edilmek isteyenler için sınırlı sayıda üretildi."));
        view->pickFile(samplePicture(home));
        ScreenshotKit::settle(500);
        const QDir out(folder);
        ok = ScreenshotKit::grab(&window, out.filePath(QStringLiteral("storefront.png"))) && ok;
        // The left column scrolled down to the preview card.
        if (auto scroll = view->findChild<QScrollArea *>())
            scroll->ensureWidgetVisible(view->previewVisual(), 0, 40);
        // Gives the scroll a moment to be painted. ensureWidgetVisible is asked for a 40 px
        // vertical margin around the preview, and it runs only if a scroll area is found.
        ScreenshotKit::settle(300);
        ok = ScreenshotKit::grab(&window, out.filePath(QStringLiteral("storefront_preview.png")))
             && ok;
        // A smaller window shows how the layout adapts.
        window.resize(1024, 640);
        ScreenshotKit::settle(500);
        ok = ScreenshotKit::grab(&window, out.filePath(QStringLiteral("storefront_1024x640.png")))
             && ok;
        // Restores the full size and empties the form before the edit picture.
        window.resize(1280, 720);
        view->clearForm();
        // Reads the stored fields of title_master and adds its id under an "id" key before handing
        // them to editItem.
        const int row = view->model()->rowOf(QStringLiteral("title_master"));
        Map item = view->model()->snapshotAt(row).data();
        item.insert(QStringLiteral("id"), QStringLiteral("title_master"));
        view->editItem(item);
        ScreenshotKit::settle(500);
        ok = ScreenshotKit::grab(&window, out.filePath(QStringLiteral("storefront_editing.png")))
             && ok;
        // Asks to delete an item, which brings up a confirm sheet that is captured in the next
        // picture.
        view->deleteItem(QStringLiteral("avatar_owl"));
        ScreenshotKit::settle(600);
        ok = ScreenshotKit::grab(&window, out.filePath(QStringLiteral("storefront_delete.png")))
             && ok;
        // The sheet is answered with false before the window goes away.
        if (auto question = ui::ModalSheet::topmost<ui::ConfirmSheet>(view))
            question->answer(false);
        ScreenshotKit::settle(100);
    }

    firestore::Firestore::setInstance(nullptr);
    // Exits with 0 only if all five grabs returned true.
    return ok ? 0 : 1;
}
