#pragma once

#include "platform/firestore/query.h"

#include <QString>
#include <QStringList>

namespace veltora::members {

/// The leaderboard's read of `public_profiles` in the default database.
class RankingStore
{
public:
    /// Members (`role` "user") by `gamificationData.xp`, highest first; `exam` and
    /// `package` are the filter values ("all" for no filter; a package is a tier number).
    /// Each document comes with the fields a row shows alone, and with the address too
    /// `forSearch` (the search compares it).
    static firestore::Query rankingQuery(const QString &exam, const QString &package,
                                         bool forSearch = false);

    /// The fields a leaderboard row shows.
    static const QStringList &rowFields();
};

} // namespace veltora::members
