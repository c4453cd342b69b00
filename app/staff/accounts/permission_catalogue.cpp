/*
 * Serves the fixed permission catalogue and converts between a stored `permissions` value, the
 * editable map of booleans and the map written back. groups() builds its list once and returns it
 * by reference. titles() and toggleAll() read that list, so every title list follows the same
 * group order. workingCopy() and activeCount() count only the exact boolean true as granted.
 * toMap() writes every key of the editable map, including keys outside the catalogue and false
 * entries.
 */
#include "app/staff/accounts/permission_catalogue.h"

#include <utility>

namespace veltora::staff {

// The function-local static is built on the first call and lives until the program ends, so the
// returned reference stays valid for every caller.
const QList<PermissionCatalogue::Group> &PermissionCatalogue::groups()
{
    // Every title the dashboard grants by permission is offered, so that an admin can be
    // given his own tasks and each of the other modules.
    static const QList<Group> catalogue{
        {QStringLiteral("💊 HAP BİLGİLER"), {QStringLiteral("Hap Bilgi Yönetimi")}},
        {QStringLiteral("⚙️ SİSTEM"),
         {QStringLiteral("Genel Özet"), QStringLiteral("Yönetici Sohbeti"),
          QStringLiteral("Yönetici Kılavuzu"), QStringLiteral("Görevlerim")}},
        {QStringLiteral("📚 İÇERİK"),
         {QStringLiteral("Soru Bankası"), QStringLiteral("Ders Programı"),
          QStringLiteral("Güncel Bilgi Radarı"), QStringLiteral("Makale ve Blog"),
          QStringLiteral("Deneme Sınavı Yönetimi"), QStringLiteral("Video Yönetimi"),
          QStringLiteral("Soru Raporları")}},
        {QStringLiteral("📢 ETKİLEŞİM"),
         {QStringLiteral("Duyuru Yönetimi"), QStringLiteral("Anket Yönetimi"),
          QStringLiteral("Promosyon Kodları"), QStringLiteral("Kantin Yönetimi")}},
        {QStringLiteral("🛡️ DENETİM"),
         {QStringLiteral("Kullanıcı Yönetimi"), QStringLiteral("Canlı Sohbet Denetimi"),
          QStringLiteral("Raporlar ve Şikayetler"), QStringLiteral("Sıralama")}},
    };
    return catalogue;
}

QStringList PermissionCatalogue::titles()
{
    QStringList all;
    // Group order is kept: one title, then four, seven, four and four, so the list holds 20
    // titles.
    for (const Group &group : groups())
        all += group.titles;
    return all;
}

QMap<QString, bool> PermissionCatalogue::workingCopy(const firestore::Value &stored)
{
    QMap<QString, bool> copy;
    // A null, string or other non-map value gives an empty map, so the editor starts with every
    // box unticked.
    if (stored.type() != firestore::Value::Type::Map)
        return copy;
    const firestore::Map map = stored.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        copy.insert(it.key(), it.value() == firestore::Value(true));
    return copy;
}

int PermissionCatalogue::activeCount(const firestore::Value &stored)
{
    if (stored.type() != firestore::Value::Type::Map)
        return 0;
    int count = 0;
    const firestore::Map map = stored.toMap();
    for (const firestore::Value &value : map)
        count += value == firestore::Value(true) ? 1 : 0;
    return count;
}

QMap<QString, bool> PermissionCatalogue::toggleAll(QMap<QString, bool> permissions)
{
    bool allTrue = true;
    // An empty map leaves allTrue true, so toggling it writes false for all 20 catalogue titles.
    // Any false key counts, even one outside the catalogue, so such a key makes every press set
    // the titles true.
    for (bool value : std::as_const(permissions))
        allTrue = allTrue && value;
    for (const QString &title : titles())
        permissions.insert(title, !allTrue);
    return permissions;
}

QMap<QString, bool> PermissionCatalogue::invitationDefaults()
{
    // Only these four titles start ticked; the checklist treats every absent title as false.
    return {{QStringLiteral("Soru Bankası"), true},
            {QStringLiteral("Genel Özet"), true},
            {QStringLiteral("Yönetici Sohbeti"), true},
            {QStringLiteral("Duyuru Yönetimi"), true}};
}

firestore::Map PermissionCatalogue::toMap(const QMap<QString, bool> &permissions)
{
    firestore::Map map;
    // False entries are written too, not dropped.
    for (auto it = permissions.cbegin(); it != permissions.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace veltora::staff
