#pragma once

#include "platform/firestore/document_snapshot.h"

#include <QMap>
#include <QString>

namespace veltora::staff {

/// A staff account as its card shows it, with the card's defaults for missing fields.
struct StaffMember
{
    QString uid;
    QString displayName;          ///< "İsimsiz" when missing
    QString email;                ///< "E-posta yok" when missing
    QString role;                 ///< `admin` when missing
    firestore::Value permissions; ///< as stored; an empty map when missing
    firestore::Value lastSuccessfulLogin;

    static StaffMember fromSnapshot(const firestore::DocumentSnapshot &snapshot);

    bool isHeadManager() const { return role == QLatin1String("yonetici"); }
    /// "A" for an empty name, else the first character in upper case.
    QString initial() const;
    /// The address, " • " and "Tam Yetkili" or the count of granted permissions.
    QString subtitle() const;
};

} // namespace veltora::staff
