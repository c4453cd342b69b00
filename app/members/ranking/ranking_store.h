#pragma once

#include "platform/firestore/query.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace veltora::members {

/// The leaderboard's read of `public_profiles` in the default database.
class RankingStore
{
public:
    /// Members (`role` "user") by `gamificationData.xp`, highest first; `exam` and
    /// `package` are the filter values ("all" for no filter; a package is a tier number).
    static firestore::Query rankingQuery(const QString &exam, const QString &package);

    /// The fields a leaderboard row shows.
    static const QStringList &rowFields();

    struct Search
    {
        /// The profiles that pass, in ranking order, each with `rowFields()` alone.
        QList<firestore::DocumentSnapshot> matches;
        /// Whether the ranking held any profile at all (passing or not).
        bool rankedAny = false;
    };
    /// Every ranked profile of `rankingQuery(exam, package)` whose lower-cased name or
    /// e-mail address contains `lowerSearch`, read `pageSize` documents at a time: of the
    /// others only the two searched fields are read, and no page is kept. Pages follow
    /// each other by the xp of the last one read, and through a tie by document name.
    /// `wanted` is asked after every page; once it answers false the scan stops early
    /// with what it has. Raises FirestoreException when a page cannot be read.
    static QCoro::Task<Search> search(QString exam, QString package, QString lowerSearch,
                                      std::function<bool()> wanted, int pageSize = 2000);
};

} // namespace veltora::members
