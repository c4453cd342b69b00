// Draws the storefront-settings screens on a temporary embedded store with a few sample
// documents and writes pictures of them.
//   store_settings_screens FOLDER   writes promo_codes.png, promo_codes_1024x640.png and
//                          promo_codes_create.png, features.png, features_1024x640.png and
//                          features_edit.png into FOLDER

#include "app/staff/features/feature_management_view.h"
#include "app/staff/promo_codes/promo_code_management_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/demo_data/demo_data.h"
#include "tools/screenshot_kit/screenshot_kit.h"
#include "tools/screenshot_kit/screenshot_window.h"

#include <QApplication>

using namespace veltora;
using firestore::Map;

using tools::ScreenshotHome;
using tools::ScreenshotKit;
using tools::ScreenshotWindow;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "store_settings_screens");
    if (folder.isEmpty())
        return 2;
    // `home` holds the temporary store that the promo samples and the features document are
    // written into.
    ScreenshotHome home;
    firestore::Firestore &db = home.db();
    ui::Theme::apply(app);

    tools::DemoData::promoCodes(home.samples());

    bool ok = true;
    {
        // Each ScreenshotWindow lives only in its block, so the feature screen starts in a fresh
        // window.
        ScreenshotWindow window(folder);
        auto view = new staff::PromoCodeManagementView(window.widget());
        window.show(view);
        // Pictures are taken only after the list reaches four rows.
        ScreenshotKit::waitFor([&] { return view->model()->rowCount() == 4; });
        ok = window.picture(QStringLiteral("promo_codes.png"), 500) && ok;
        ok = window.minimumSizePicture(QStringLiteral("promo_codes_1024x640.png"), 500) && ok;
        ScreenshotKit::settle(300);
        // The create dialog is opened after the plain and minimum-size pictures, so those two show
        // no sheet.
        view->showCreatePromoDialog();
        ok = window.picture(QStringLiteral("promo_codes_create.png"), 600) && ok;
    }

    // The features document is written before the feature view is built. It gives chat a
    // maintenance entry with note, time and count, and gives ranking a coming_soon entry.
    QCoro::waitFor(
        db.doc(QStringLiteral("system_config/features"))
            .set({{"chat", Map{{"status", "maintenance"},
                               {"customNote",
                                QStringLiteral("Sunucu altyapımızı güncelliyoruz. Çok yakında "
                                               "daha hızlı şekilde geri dönecektir!")},
                               {"estimatedTime", "Bu akşam 22:00"},
                               {"supportCount", 148}}},
                  {"ranking", Map{{"status", "coming_soon"}}}}));
    {
        ScreenshotWindow window(folder);
        // Designated initialisers set only uid, email and role. Every other StaffContext field
        // keeps its default.
        auto view = new staff::FeatureManagementView({.uid = "uid",
                                                      .email = "mudur@veltora.test",
                                                      .role = "yonetici"},
                                                     window.widget());
        window.show(view);
        // Pictures wait until the view reports an answer, so the list is not pictured while it is
        // still loading.
        ScreenshotKit::waitFor([&] { return view->hasAnswer(); });
        ok = window.picture(QStringLiteral("features.png"), 500) && ok;
        ok = window.minimumSizePicture(QStringLiteral("features_1024x640.png"), 500) && ok;
        ScreenshotKit::settle(300);
        // Edits "chat", the entry written above with the most fields, so the dialog shows all of
        // them filled.
        view->openEditDialog(QStringLiteral("chat"));
        ok = window.picture(QStringLiteral("features_edit.png"), 600) && ok;
    }

    // Clears the global store instance before `home` is destroyed.
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
