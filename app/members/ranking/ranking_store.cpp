/*
 * Builds the leaderboard's live query on public_profiles. Equality filters on exam and tier are
 * added only when they are not all, then the query keeps members only and sorts them by
 * experience. The result is limited to the fields a row needs, plus the e-mail field when a search
 * will run on the rows.
 */
#include "app/members/ranking/ranking_store.h"

#include "app/members/ranking/ranking_rules.h"
#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

namespace veltora::members {

using firestore::Value;

firestore::Query RankingStore::rankingQuery(const QString &exam, const QString &package,
                                            bool forSearch)
{
    const QString equal = QStringLiteral("==");
    firestore::Query query = services::Backends::database().collection(
        QStringLiteral("public_profiles"));
    if (exam != RankingRules::all)
        query = query.where(QStringLiteral("examType"), equal, exam);
    if (package != RankingRules::all)
        query = query.where(QStringLiteral("premiumTier"), equal, Value(package.toLongLong()));
    QStringList fields = rowFields();
    if (forSearch)
        fields.append(QStringLiteral("email"));
    return query.where(QStringLiteral("role"), equal, QStringLiteral("user"))
        .orderBy(QStringLiteral("gamificationData.xp"), true)
        .select(fields);
}

const QStringList &RankingStore::rowFields()
{
    // The dotted paths select the nested figures that xpOf and levelOf read.
    static const QStringList fields = {QStringLiteral("displayName"), QStringLiteral("examType"),
                                       QStringLiteral("premiumTier"),
                                       QStringLiteral("gamificationData.xp"),
                                       QStringLiteral("gamificationData.level"),
                                       QStringLiteral("photoURL")};
    return fields;
}

} // namespace veltora::members
