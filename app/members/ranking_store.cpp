/*
 * Builds the leaderboard query on public_profiles. Equality filters on exam and tier are added
 * only when they are not all; then the query keeps members only and sorts by gamificationData.xp,
 * highest first. No field selection is applied.
 */
#include "app/members/ranking_store.h"

#include "app/members/ranking_rules.h"
#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

namespace veltora::members {

using firestore::Firestore;
using firestore::FirestoreException;
using firestore::Value;

firestore::Query RankingStore::rankingQuery(const QString &exam, const QString &package)
{
    firestore::Query query = services::Backends::database().collection(
        QStringLiteral("public_profiles"));
    const QString equal = QStringLiteral("==");
    if (exam != RankingRules::all)
        query = query.where(QStringLiteral("examType"), equal, exam);
    if (package != RankingRules::all)
        query = query.where(QStringLiteral("premiumTier"), equal, Value(package.toLongLong()));
    return query.where(QStringLiteral("role"), equal, QStringLiteral("user"))
        .orderBy(QStringLiteral("gamificationData.xp"), true);
}

} // namespace veltora::members
