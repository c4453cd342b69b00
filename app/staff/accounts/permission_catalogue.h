#pragma once

#include "platform/firestore/value.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace veltora::staff {

/// The module titles a head manager may grant an admin, in groups, in the order the
/// permission editor and the invitation form show them. The titles are the dashboard's
/// module titles, which are also the keys of a profile's `permissions`. The two modules
/// of head managers are never offered.
class PermissionCatalogue
{
public:
    struct Group
    {
        QString label;
        QStringList titles;
    };

    static const QList<Group> &groups();
    /// Every title of every group, in order.
    static QStringList titles();

    /// A stored `permissions` value as the editor works on it: every key kept, each value
    /// true only when it was exactly the boolean true. Anything but a map gives none.
    static QMap<QString, bool> workingCopy(const firestore::Value &stored);
    /// How many values of a stored map are exactly the boolean true, whatever their keys.
    static int activeCount(const firestore::Value &stored);
    /// "Tümünü Seç / Kaldır": when every value held is true (also when none is held), every
    /// catalogue title becomes false; otherwise every catalogue title becomes true. Keys
    /// outside the catalogue stay as they are.
    static QMap<QString, bool> toggleAll(QMap<QString, bool> permissions);
    /// The invitation form's map at start.
    static QMap<QString, bool> invitationDefaults();
    /// The map as a stored value.
    static firestore::Map toMap(const QMap<QString, bool> &permissions);
};

} // namespace veltora::staff
