/*
 * Lists the rendered screens of the storefront staff module: the item list, the form editing one
 * item, and the delete confirmation. Each entry seeds four store items, opens a dashboard, selects
 * the storefront module and waits until all four items are listed. The editing and delete entries
 * then act on an item by its id through the view's own methods.
 */
#include "tests/screens/screen_table.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/staff/storefront/market_management_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"

namespace veltora::test {

namespace {

using staff::MarketManagementView;

/// One item of each type, with long Turkish names and descriptions.
void seedItems(ScreenContext &context)
{
    // Covers one item of each type. The title item's price of 1000000 is the widest number the
    // list has to fit.
    const struct
    {
        const char *id;
        const char *name;
        const char *type;
        int price;
        bool premium;
    } items[] = {
        {"frame_gold", "Altın Çerçeve Işıltısı", "frame", 250, true},
        {"avatar_owl", "Bilge Baykuş Avatarı", "avatar", 120, false},
        {"color_cyan", "Camgöbeği İsim Rengi", "color", 90, false},
        {"title_master", "Matematik Ustası Şampiyonu", "title", 1000000, true},
    };
    // Each item is dated one hour (3600000 ms) before the one before it, so frame_gold is the
    // newest.
    qint64 created = 1765700000000;
    for (const auto &item : items) {
        // The names are UTF-8 literals, so they are read with fromUtf8. The ids are plain ASCII.
        context.set(QStringLiteral("store_items/") + QString::fromLatin1(item.id),
                    {{"name", QString::fromUtf8(item.name)},
                     {"type", item.type},
                     {"price", item.price},
                     {"icon", "🦉"},
                     {"desc", QStringLiteral("Profilinde öne çıkman için özel olarak "
                                             "hazırlanmış, uzun açıklamalı bir ürün.")},
                     {"isPremium", item.premium},
                     {"imageUrl", firestore::Value()},
                     {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(created)}});
        created -= 3600000;
    }
}

MarketManagementView *storefrontOf(QWidget *page)
{
    return qobject_cast<MarketManagementView *>(
        static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

bool storefrontShown(ScreenContext &context, QWidget *page)
{
    auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
    if (!context.dashboardShown(dashboard))
        return false;
    dashboard->selectModule(dashboard::PanelModule::kStorefront);
    if (!context.waitFor([&] { return storefrontOf(page) != nullptr; }))
        return false;
    // Waits until all four seeded items are in the model.
    return context.waitFor([&] { return storefrontOf(page)->model()->rowCount() == 4; });
}

/// The form holding the title item for editing.
bool editingShown(ScreenContext &context, QWidget *page)
{
    if (!storefrontShown(context, page))
        return false;
    MarketManagementView *view = storefrontOf(page);
    // rowOf gives a negative row when the item is missing, and the entry then fails instead of
    // editing nothing.
    const int row = view->model()->rowOf(QStringLiteral("title_master"));
    if (row < 0)
        return false;
    firestore::Map item = view->model()->snapshotAt(row).data();
    // The id is added to the map given to editItem. The check below expects editingId to match it
    // once editing has started.
    item.insert(QStringLiteral("id"), QStringLiteral("title_master"));
    view->editItem(item);
    return view->editingId() == QLatin1String("title_master");
}

} // namespace

QList<ScreenEntry> storefrontScreens()
{
    return {
        {.name = "storefront/items",
         .seed = seedItems,
         .page = dashboardPage,
         .prepare = storefrontShown},
        {.name = "storefront/editing",
         .seed = seedItems,
         .page = dashboardPage,
         .prepare = editingShown},
        {.name = "storefront/delete-item",
         .seed = seedItems,
         .page = dashboardPage,
         .prepare = storefrontShown,
         .dialog = [](ScreenContext &, QWidget *page) -> ui::ModalSheet * {
             MarketManagementView *view = storefrontOf(page);
             // Starting the delete opens a confirmation sheet, and that topmost ConfirmSheet over
             // the view is the dialog drawn.
             view->deleteItem(QStringLiteral("avatar_owl"));
             return ui::ModalSheet::topmost<ui::ConfirmSheet>(view);
         }},
    };
}

} // namespace veltora::test
