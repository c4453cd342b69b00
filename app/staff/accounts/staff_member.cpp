/*
 * Turns a profile document into a StaffMember, filling in the card's defaults for missing fields,
 * and derives the card's initial and subtitle from it.
 */
#include "app/staff/accounts/staff_member.h"

#include "app/staff/accounts/permission_catalogue.h"
#include "app/ui/turkish_text.h"

namespace veltora::staff {

namespace {

// Any non-string value gets the fallback, not only a missing one; for example, a number stored as
// displayName shows "İsimsiz".
QString snapshotTextOr(const firestore::DocumentSnapshot &snapshot, const QString &field,
               const QString &fallback)
{
    const firestore::Value value = snapshot.get(field);
    return value.type() == firestore::Value::Type::String ? value.toString() : fallback;
}

} // namespace

StaffMember StaffMember::fromSnapshot(const firestore::DocumentSnapshot &snapshot)
{
    StaffMember member;
    member.uid = snapshot.id();
    member.displayName = snapshotTextOr(snapshot, QStringLiteral("displayName"), QStringLiteral("İsimsiz"));
    member.email = snapshotTextOr(snapshot, QStringLiteral("email"), QStringLiteral("E-posta yok"));
    member.role = snapshotTextOr(snapshot, QStringLiteral("role"), QStringLiteral("admin"));
    // Unlike the text fields, a present permissions field is kept whatever its type; only a
    // missing one becomes an empty map.
    member.permissions = snapshot.contains(QStringLiteral("permissions"))
                             ? snapshot.get(QStringLiteral("permissions"))
                             : firestore::Value(firestore::Map());
    member.lastSuccessfulLogin = snapshot.get(QStringLiteral("lastSuccessfulLogin"));
    return member;
}

QString StaffMember::initial() const
{
    if (displayName.isEmpty())
        return QStringLiteral("A");
    // A character outside the basic plane is two UTF-16 units and stays whole.
    const int length = displayName.at(0).isHighSurrogate() && displayName.size() > 1 ? 2 : 1;
    return ui::TurkishText::toUpper(displayName.left(length));
}

QString StaffMember::subtitle() const
{
    // Example: an account that is not a head manager, with three granted permissions, gives the
    // address, " • " and "3 Aktif Yetki".
    const QString level = isHeadManager()
                              ? QStringLiteral("Tam Yetkili")
                              : QString::number(PermissionCatalogue::activeCount(permissions))
                                    + QStringLiteral(" Aktif Yetki");
    return email + QStringLiteral(" • ") + level;
}

} // namespace veltora::staff
