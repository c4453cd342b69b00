/*
 * Tests PermissionCatalogue: its titles are checked against the dashboard's PanelModule titles,
 * and its helpers are checked against stored permission maps. The catalogue must offer each
 * non-reserved dashboard title exactly once and must keep the order of its five groups.
 * activeCount and workingCopy read only the boolean true. toggleAll picks between ticking and
 * clearing every title from the values the map already holds.
 */
#include "app/dashboard/panel_module.h"
#include "app/staff/accounts/permission_catalogue.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace veltora;
using staff::PermissionCatalogue;

namespace {

// Builds a firestore::Map from a brace list, so the cases can mix booleans, text, numbers and null
// as values.
firestore::Map stored(std::initializer_list<std::pair<QString, firestore::Value>> pairs)
{
    firestore::Map map;
    for (const auto &pair : pairs)
        map.insert(pair.first, pair.second);
    return map;
}

} // namespace

TEST(PermissionCatalogue, OffersEveryTitleTheDashboardGrantsByPermissionOnce)
{
    QStringList granted;
    for (const QString &title : dashboard::PanelModule::titles()) {
        // Reserved titles, such as kAdmins and kFeatures checked below, are left out of the set
        // that permissions grant.
        if (!dashboard::PanelModule::isReserved(title))
            granted << title;
    }
    const QStringList offered = PermissionCatalogue::titles();
    // Equal sizes for the set and the list mean no title is offered twice.
    EXPECT_EQ(QSet<QString>(offered.cbegin(), offered.cend()).size(), offered.size());
    EXPECT_EQ(QSet<QString>(offered.cbegin(), offered.cend()),
              QSet<QString>(granted.cbegin(), granted.cend()));
    EXPECT_FALSE(offered.contains(dashboard::PanelModule::kAdmins));
    EXPECT_FALSE(offered.contains(dashboard::PanelModule::kFeatures));

    // The groups keep their order; the added titles close their groups.
    QStringList labels;
    for (const PermissionCatalogue::Group &group : PermissionCatalogue::groups())
        labels << group.label;
    EXPECT_EQ(labels, (QStringList{"💊 HAP BİLGİLER", "⚙️ SİSTEM", "📚 İÇERİK", "📢 ETKİLEŞİM",
                                   "🛡️ DENETİM"}));
    // Index 1 ends with kTasks, 2 starts with kQuestions, 3 ends with "Kantin Yönetimi" and 4 ends
    // with "Sıralama".
    EXPECT_EQ(PermissionCatalogue::groups().at(1).titles.last(), dashboard::PanelModule::kTasks);
    EXPECT_EQ(PermissionCatalogue::groups().at(3).titles.last(), "Kantin Yönetimi");
    EXPECT_EQ(PermissionCatalogue::groups().at(4).titles.last(), "Sıralama");
    EXPECT_EQ(PermissionCatalogue::groups().at(2).titles.first(),
              dashboard::PanelModule::kQuestions);
}

TEST(PermissionCatalogue, WorkingCopyAndCountReadOnlyTheBooleanTrue)
{
    struct Case
    {
        const char *name;
        firestore::Value stored;
        int count;
        QMap<QString, bool> copy;
    };
    // A missing map or a non-map gives 0 and an empty copy. A key outside the catalogue ("Eski
    // Modül") is kept and counted, so that case gives 2. Text, a number and null all become false,
    // which leaves 1 in the last case.
    const QList<Case> cases{
        {"missing map", firestore::Value(), 0, {}},
        {"not a map", firestore::Value(QStringLiteral("Soru Bankası")), 0, {}},
        {"key outside the catalogue counts and stays",
         stored({{"Görevlerim", true}, {"Eski Modül", true}, {"Soru Bankası", false}}),
         2,
         {{"Görevlerim", true}, {"Eski Modül", true}, {"Soru Bankası", false}}},
        {"text, number and null are not true",
         stored({{"Genel Özet", "true"},
                 {"Anket Yönetimi", 1},
                 {"Sıralama", nullptr},
                 {"Duyuru Yönetimi", true}}),
         1,
         {{"Genel Özet", false},
          {"Anket Yönetimi", false},
          {"Sıralama", false},
          {"Duyuru Yönetimi", true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PermissionCatalogue::activeCount(c.stored), c.count);
        EXPECT_EQ(PermissionCatalogue::workingCopy(c.stored), c.copy);
    }
}

TEST(PermissionCatalogue, SelectAllLooksAtTheValuesHeld)
{
    const QStringList all = PermissionCatalogue::titles();
    // Sets every catalogue title to value on top of extra, so keys outside the catalogue survive.
    auto every = [&](bool value, QMap<QString, bool> extra = {}) {
        for (const QString &title : all)
            extra.insert(title, value);
        return extra;
    };
    struct Case
    {
        const char *name;
        QMap<QString, bool> before;
        QMap<QString, bool> after;
    };
    // When any held value is false, including one outside the catalogue, every title is ticked.
    // Otherwise every title is cleared, and a missing title counts as true. Keys outside the
    // catalogue keep their value: "Eski Modül" stays false.
    const QList<Case> cases{
        {"fresh invitation: all four true, so everything clears",
         PermissionCatalogue::invitationDefaults(), every(false)},
        {"empty map counts as all true", {}, every(false)},
        {"cleared map ticks every title", every(false), every(true)},
        {"one false ticks every title", {{"Genel Özet", true}, {"Sıralama", false}}, every(true)},
        {"a false key outside the catalogue stays false",
         {{"Eski Modül", false}, {"Genel Özet", true}},
         every(true, {{"Eski Modül", false}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PermissionCatalogue::toggleAll(c.before), c.after);
    }
}
