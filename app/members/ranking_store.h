#pragma once

#include "platform/firestore/query.h"

#include <QString>

namespace veltora::members {

/// The leaderboard's read of `public_profiles` in the default database.
class RankingStore
{
public:
    /// Members (`role` "user") by `gamificationData.xp`, highest first; `exam` and
    /// `package` are the filter values ("all" for no filter; a package is a tier number).
    static firestore::Query rankingQuery(const QString &exam, const QString &package);
};

} // namespace veltora::members
