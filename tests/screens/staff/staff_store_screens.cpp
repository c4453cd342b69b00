/*
 * Lists the rendered screens of the staff store: the promo code list and its create dialog, and
 * the feature switch page and its edit dialog. Each entry opens a dashboard and selects a module
 * by its title. The entry then waits until the matching view has the seeded data: both promo
 * codes, or the feature answer with a maintenance status in its list. The dialog entries then ask
 * that view to open its own sheet and return that sheet.
 */
#include "tests/screens/screen_table.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/staff/features/feature_edit_dialog.h"
#include "app/staff/features/feature_management_view.h"
#include "app/staff/promo_codes/create_promo_dialog.h"
#include "app/staff/promo_codes/promo_code_management_view.h"
#include "app/ui/live_list_model.h"

namespace veltora::test {

namespace {

using staff::FeatureManagementView;
using staff::PromoCodeManagementView;

// These titles are passed straight to selectModule. The waits below succeed only if they select
// the promo code and feature views.
const QString kPromoModule = QStringLiteral("Promosyon Kodları");
const QString kFeatureModule = QStringLiteral("Özellik & Modül Kontrolü");

/// Two features with long notes, one in maintenance with supporters.
void seedFeatures(ScreenContext &context)
{
    // Writes every feature into one document, keyed by feature name. The chat feature has a long
    // note and a supporter count; the podcast feature has a short note.
    context.set(QStringLiteral("system_config/features"),
                {{"chat",
                  firestore::Map{{"status", "maintenance"},
                                 {"customNote", QStringLiteral("Teknik bir aksaklık nedeniyle bu "
                                                               "modülde kısa süreli bir bakım "
                                                               "çalışması yapıyoruz. Ekiplerimiz "
                                                               "düzeltme üzerinde çalışıyor.")},
                                 {"supportCount", 1234}}},
                 {"podcast", firestore::Map{{"status", "coming_soon"},
                                            {"customNote", "Stüdyo kayıtları sürüyor."}}}});
}

FeatureManagementView *featuresOf(QWidget *page)
{
    return qobject_cast<FeatureManagementView *>(
        static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

bool featuresShown(ScreenContext &context, QWidget *page)
{
    auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
    if (!context.dashboardShown(dashboard))
        return false;
    dashboard->selectModule(kFeatureModule);
    if (!context.waitFor([&] { return featuresOf(page) != nullptr; }))
        return false;
    return context.waitFor([&] {
        // Also waits for hasAnswer and for the seeded maintenance status to reach the list.
        // QList::value gives an empty item for a missing index, so the wait continues until the
        // list is long enough and holds that status.
        return featuresOf(page)->hasAnswer()
               && featuresOf(page)->items().value(14).status == QLatin1String("maintenance");
    });
}

/// Codes with long ids and both reward types.
void seedCodes(ScreenContext &context)
{
    // One code has a long id and a title reward with some uses taken; the other has a short id and
    // a points reward with none used. Both reward types are drawn.
    context.set(QStringLiteral("promo_codes/OGRETMENLERGUNUHEDIYESI2026"),
                {{"type", "title"},
                 {"value", QStringLiteral("Kantin Şampiyonu ve Çalışkan Öğrenci")},
                 {"maxUses", 100},
                 {"currentUses", 37},
                 {"status", "active"},
                 {"createdAt", firestore::FieldValue::serverTimestamp()}});
    context.set(QStringLiteral("promo_codes/YAZ2026"),
                {{"type", "points"},
                 {"value", 250},
                 {"maxUses", 100},
                 {"currentUses", 0},
                 {"status", "active"},
                 {"createdAt", firestore::FieldValue::serverTimestamp()}});
}

PromoCodeManagementView *codesOf(QWidget *page)
{
    return qobject_cast<PromoCodeManagementView *>(
        static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

bool codesShown(ScreenContext &context, QWidget *page)
{
    auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
    if (!context.dashboardShown(dashboard))
        return false;
    dashboard->selectModule(kPromoModule);
    if (!context.waitFor([&] { return codesOf(page) != nullptr; }))
        return false;
    // Waits for both seeded codes to be listed before the screen is drawn.
    return context.waitFor([&] { return codesOf(page)->model()->rowCount() == 2; });
}

} // namespace

QList<ScreenEntry> staffStoreScreens()
{
    return {
        {.name = "staff-store/promo-codes",
         .seed = seedCodes,
         .page = dashboardPage,
         .prepare = codesShown},
        {.name = "staff-store/create-promo-code",
         .seed = seedCodes,
         .page = dashboardPage,
         .prepare = codesShown,
         .dialog = [](ScreenContext &, QWidget *page) -> ui::ModalSheet * {
             // The view opens the create dialog itself and hands back the sheet for the check to
             // draw.
             return codesOf(page)->showCreatePromoDialog();
         }},
        {.name = "staff-store/feature-switches",
         .seed = seedFeatures,
         .page = dashboardPage,
         .prepare = featuresShown},
        {.name = "staff-store/edit-feature",
         .seed = seedFeatures,
         .page = dashboardPage,
         .prepare = featuresShown,
         .dialog = [](ScreenContext &, QWidget *page) -> ui::ModalSheet * {
             // Edits "chat", the feature seeded with the long note and the supporter count, so the
             // dialog shows the longest content.
             return featuresOf(page)->openEditDialog(QStringLiteral("chat"));
         }},
    };
}

} // namespace veltora::test
