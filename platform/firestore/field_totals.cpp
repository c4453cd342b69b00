/*
 * Works out figures over a list of documents: the sum of each requested field path, and the
 * documents highest in one ranking field, each cut down to the requested top-level fields.
 * totalsFields names the top-level fields that totalsOf reads, so a caller can load only those.
 * Equality of Totals compares the count, the sums and each ranked document's path and data.
 */
#include "platform/firestore/field_totals.h"

#include "platform/firestore/projection.h"
#include "platform/firestore/query_evaluator.h"

#include <algorithm>
#include <numeric>

namespace veltora::firestore {

namespace {

qint64 totalsValueOf(const DocumentSnapshot &doc, const QString &fieldPath)
{
    // A path the document lacks gives an empty Value, and toInt(0) turns that, or any non-number,
    // into 0, so such a document adds nothing to a sum and ranks as 0.
    return QueryEvaluator::fieldValue(doc, fieldPath).value_or(Value()).toInt(0);
}

} // namespace

bool Totals::operator==(const Totals &other) const
{
    // The sizes are checked first so the loop below can index other.ranked; create and update
    // times are not compared.
    if (documents != other.documents || sums != other.sums
        || ranked.size() != other.ranked.size())
        return false;
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        if (ranked.at(i).path() != other.ranked.at(i).path()
            || ranked.at(i).data() != other.ranked.at(i).data())
            return false;
    }
    return true;
}

QStringList totalsFields(const TotalsRequest &request)
{
    QStringList fields = request.rankedFields;
    // rankedBy joins the summed paths; when it is empty its top segment is empty and is skipped
    // below. For "stats.views" the top segment is "stats".
    for (const QString &path : request.summed + QStringList{request.rankedBy}) {
        const QString top = path.section(QLatin1Char('.'), 0, 0);
        if (!top.isEmpty() && !fields.contains(top))
            fields.append(top);
    }
    return fields;
}

Totals totalsOf(const QList<DocumentSnapshot> &documents, const TotalsRequest &request)
{
    Totals totals;
    totals.documents = documents.size();
    totals.sums.fill(0, request.summed.size());
    QList<qint64> rank(documents.size());
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const DocumentSnapshot &doc = documents.at(i);
        for (qsizetype s = 0; s < request.summed.size(); ++s)
            totals.sums[s] += totalsValueOf(doc, request.summed.at(s));
        if (request.ranked > 0)
            rank[i] = totalsValueOf(doc, request.rankedBy);
    }
    if (request.ranked <= 0)
        return totals;
    QList<qsizetype> order(documents.size());
    // Sorts document indices, not documents, by ranking value, highest first; stable_sort keeps
    // the input order among equal values, so the query's order breaks ties. Ranks [5, 9, 5] give
    // order [1, 0, 2].
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&rank](qsizetype a, qsizetype b) { return rank.at(a) > rank.at(b); });
    // The min keeps a request for more documents than there are within range: ranked 10 over 3
    // documents keeps 3.
    for (qsizetype i = 0; i < std::min<qsizetype>(request.ranked, order.size()); ++i) {
        const DocumentSnapshot &doc = documents.at(order.at(i));
        // The kept copy is marked as existing and holds only rankedFields, with the original path
        // and times.
        totals.ranked.append(DocumentSnapshot(doc.path(), true,
                                              projected(doc, request.rankedFields),
                                              doc.createTime(), doc.updateTime()));
    }
    return totals;
}

} // namespace veltora::firestore
