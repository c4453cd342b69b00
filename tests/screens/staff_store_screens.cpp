/*
 * Registers two screen entries for the promo-code screen of the staff dashboard. Both seed the
 * same two codes, build an AdminDashboard and wait until its promo module lists them; the second
 * then opens the create dialog on top. Each callback casts the page back to AdminDashboard, so it
 * expects the widget that dashboardPage returned.
 */
#include "screen_table.h"

#include "admin_dashboard.h"
#include "create_promo_dialog.h"
#include "live_list_model.h"
#include "promo_code_management_view.h"

namespace veltora::test {

namespace {

using staff::PromoCodeManagementView;

const QString kPromoModule = QStringLiteral("Promosyon Kodları");

/// Codes with long ids and both reward types.
void seedCodes(ScreenContext &context)
{
    // These two documents make exactly the two rows codesShown waits for; seeding a third code
    // would make that wait time out.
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

QWidget *dashboardPage(ScreenContext &)
{
    return new AdminDashboard;
}

PromoCodeManagementView *codesOf(QWidget *page)
{
    // qobject_cast yields null while the dashboard's content screen is anything other than the
    // promo view.
    return qobject_cast<PromoCodeManagementView *>(
        static_cast<AdminDashboard *>(page)->contentScreen());
}

bool codesShown(ScreenContext &context, QWidget *page)
{
    auto dashboard = static_cast<AdminDashboard *>(page);
    if (!context.dashboardShown(dashboard))
        return false;
    dashboard->selectModule(kPromoModule);
    // The promo view may appear only after the module switch settles, so the cast is polled until
    // it is non-null before its model is read.
    if (!context.waitFor([&] { return codesOf(page) != nullptr; }))
        return false;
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
         .dialog = [](ScreenContext &, QWidget *page) -> ModalSheet * {
             return codesOf(page)->showCreatePromoDialog();
         }},
    };
}

} // namespace veltora::test
