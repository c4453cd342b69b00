#include "app/members/ranking/ranking_store.h"

#include "app/members/ranking/ranking_rules.h"
#include "app/services/backends.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/projection.h"

namespace veltora::members {

using firestore::DocumentSnapshot;
using firestore::Firestore;
using firestore::FirestoreException;
using firestore::QuerySnapshot;
using firestore::Value;

namespace {

const QString xpField = QStringLiteral("gamificationData.xp");
const QString nameField = QStringLiteral("__name__");
const QString equal = QStringLiteral("==");

/// The members that pass the filters, in no order.
firestore::Query filtered(const QString &exam, const QString &package)
{
    firestore::Query query = services::Backends::database().collection(
        QStringLiteral("public_profiles"));
    if (exam != RankingRules::all)
        query = query.where(QStringLiteral("examType"), equal, exam);
    if (package != RankingRules::all)
        query = query.where(QStringLiteral("premiumTier"), equal, Value(package.toLongLong()));
    return query.where(QStringLiteral("role"), equal, QStringLiteral("user"));
}

/// Keeps of `page` the profiles that pass the search, each with the row's fields alone.
void keepMatches(const QList<DocumentSnapshot> &page, const QString &lowerSearch,
                 QList<DocumentSnapshot> &matches)
{
    static const QStringList searched = {QStringLiteral("displayName"), QStringLiteral("email")};
    for (const DocumentSnapshot &doc : page) {
        if (!RankingRules::matchesSearch(firestore::projected(doc, searched), lowerSearch))
            continue;
        matches.append(DocumentSnapshot(doc.path(), true,
                                        firestore::projected(doc, RankingStore::rowFields()),
                                        doc.createTime(), doc.updateTime()));
    }
}

} // namespace

firestore::Query RankingStore::rankingQuery(const QString &exam, const QString &package)
{
    return filtered(exam, package).orderBy(xpField, true);
}

const QStringList &RankingStore::rowFields()
{
    static const QStringList fields = {QStringLiteral("displayName"), QStringLiteral("examType"),
                                       QStringLiteral("premiumTier"),
                                       QStringLiteral("gamificationData"),
                                       QStringLiteral("photoURL")};
    return fields;
}

QCoro::Task<RankingStore::Search> RankingStore::search(QString exam, QString package,
                                                       QString lowerSearch,
                                                       std::function<bool()> wanted, int pageSize)
{
    Search result;
    const firestore::Query members = filtered(exam, package);
    const firestore::Query ranked = rankingQuery(exam, package);
    std::optional<Value> below; // the xp of the last page read: the next reads under it
    for (;;) {
        const firestore::Query page = below ? ranked.where(xpField, QStringLiteral("<"), *below)
                                            : ranked;
        const QuerySnapshot read = co_await page.limit(pageSize).get();
        if (!wanted())
            co_return result;
        result.rankedAny = result.rankedAny || !read.empty();
        keepMatches(read.docs(), lowerSearch, result.matches);
        if (read.size() < pageSize)
            co_return result;
        // The members tied with the last one read follow it by name, highest first, as
        // the ranking orders them.
        const Value xp = read.docs().last().get(xpField);
        QString after = read.docs().last().path();
        for (;;) {
            const QuerySnapshot tie = co_await members.where(xpField, equal, xp)
                                          .where(nameField, QStringLiteral("<"),
                                                 Value::reference(after))
                                          .orderBy(nameField, true)
                                          .limit(pageSize)
                                          .get();
            if (!wanted())
                co_return result;
            keepMatches(tie.docs(), lowerSearch, result.matches);
            if (tie.size() < pageSize)
                break;
            after = tie.docs().last().path();
        }
        below = xp;
    }
}

} // namespace veltora::members
