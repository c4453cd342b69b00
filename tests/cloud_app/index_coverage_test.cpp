// The composite indexes of the cloud database that the stores' queries need, worked out
// from the queries themselves, against firestore.indexes.json: an index the file lacks
// would leave a screen on the cloud showing the missing-index view.
#include "app/content/blog/blog_article_store.h"
#include "app/content/broadcasts/broadcast_store.h"
#include "app/content/daily_cards/daily_content_store.h"
#include "app/content/decks/hap_deck_store.h"
#include "app/content/polls/poll_store.h"
#include "app/content/videos/video_store.h"
#include "app/members/members/member_store.h"
#include "app/members/ranking/ranking_rules.h"
#include "app/members/ranking/ranking_store.h"
#include "app/members/requests/admin_request.h"
#include "app/members/requests/collaboration_store.h"
#include "app/members/requests/request_store.h"
#include "app/members/summary/summary_store.h"
#include "app/questions/practice_test_store.h"
#include "app/questions/reports/question_report_store.h"
#include "app/staff/accounts/staff_store.h"
#include "app/staff/tasks/staff_task_store.h"
#include "platform/firestore/query.h"
#include "tests/stubs/embedded_test_app.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace veltora;
using firestore::Filter;
using firestore::QueryDefinition;

namespace {

/// One field of a composite index: "ASCENDING", "DESCENDING" or "CONTAINS".
struct IndexField
{
    // Field path as written in the query, or as fieldPath in firestore.indexes.json.
    QString path;
    // Declared fields take arrayConfig when present and the order value otherwise, so a declared
    // array field reads "CONTAINS" just as a needed one does.
    QString mode;
    // The defaulted comparison matches path and mode together, which serves() relies on through
    // contains() and ==.
    bool operator==(const IndexField &) const = default;
};

/// What a query needs of an index: its equality fields (in any order) and then its
/// order, field by field.
struct NeededIndex
{
    // The query's collectionId for a need, the collectionGroup for a declared index.
    QString collection;
    // Always left empty for declared indexes; their fields all go into order and are matched by
    // position.
    QList<IndexField> equalities;
    QList<IndexField> order;

    // Used only in failure messages, e.g. "decks: group ASCENDING, createdAt DESCENDING", with
    // equalities listed before the order.
    QString text() const
    {
        QStringList parts;
        for (const IndexField &f : equalities + order)
            parts.append(f.path + QLatin1Char(' ') + f.mode);
        return collection + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }
};

// In, ArrayContains and ArrayContainsAny count as equalities here; every other leaf operator is
// treated as an inequality by neededIndexes().
bool isEquality(Filter::Op op)
{
    return op == Filter::Op::Equal || op == Filter::Op::In || op == Filter::Op::ArrayContains
           || op == Filter::Op::ArrayContainsAny;
}

/// The AND-ed leaves of each way through the filter (an OR asks for one index a branch).
QList<QList<Filter>> branches(const std::optional<Filter> &filter)
{
    // With no filter there is one empty branch, so the query's orderBy alone is still checked.
    if (!filter)
        return {{}};
    // An OR concatenates its operands' branches: (a OR b) gives [[a], [b]], one index for each.
    if (filter->op == Filter::Op::Or) {
        QList<QList<Filter>> out;
        for (const Filter &operand : filter->filters)
            out += branches(operand);
        return out;
    }
    if (filter->op == Filter::Op::And) {
        // An AND takes the cross product of its operands' branches, starting from one empty
        // branch: a AND (b OR c) gives [[a, b], [a, c]].
        QList<QList<Filter>> out{{}};
        for (const Filter &operand : filter->filters) {
            QList<QList<Filter>> next;
            for (const QList<Filter> &left : out) {
                for (const QList<Filter> &right : branches(operand))
                    next.append(left + right);
            }
            out = next;
        }
        return out;
    }
    // Any other operator is a single leaf.
    return {{*filter}};
}

/// The composite indexes the query needs: none where single-field indexes serve it
/// (equalities alone, or one field in all).
QList<NeededIndex> neededIndexes(const QueryDefinition &query)
{
    QList<NeededIndex> needed;
    for (const QList<Filter> &leaves : branches(query.filter)) {
        NeededIndex index;
        index.collection = query.collectionId;
        // Distinct fields over filters and order; a need touching only one field is served by
        // single-field indexes.
        QSet<QString> fields;
        // Holds the last inequality field seen, so with several inequalities only that one is
        // prepended below.
        QString inequality;
        for (const Filter &leaf : leaves) {
            fields.insert(leaf.field);
            if (!isEquality(leaf.op)) {
                inequality = leaf.field;
                continue;
            }
            const bool contains = leaf.op == Filter::Op::ArrayContains
                                  || leaf.op == Filter::Op::ArrayContainsAny;
            // Equality fields keep the filter's order, but serves() accepts them in any order.
            index.equalities.append(
                {leaf.field, contains ? QStringLiteral("CONTAINS") : QStringLiteral("ASCENDING")});
        }
        // An inequality orders by its field first.
        QList<firestore::OrderBy> order = query.orderBy;
        // For example, status == x and date < t with no orderBy gives equalities [status
        // ASCENDING] and order [date ASCENDING].
        if (!inequality.isEmpty()
            && std::none_of(order.cbegin(), order.cend(),
                            [&](const firestore::OrderBy &o) { return o.field == inequality; }))
            order.prepend({inequality, false});
        for (const firestore::OrderBy &o : order) {
            fields.insert(o.field);
            index.order.append({o.field, o.descending ? QStringLiteral("DESCENDING")
                                                      : QStringLiteral("ASCENDING")});
        }
        // Dropped when there is no order (equalities alone) or when one field is used throughout,
        // e.g. date > t ordered by date descending.
        if (!index.order.isEmpty() && fields.size() > 1)
            needed.append(index);
    }
    return needed;
}

QList<NeededIndex> declaredIndexes()
{
    // If the file cannot be opened an empty list is returned, which the test's assertion reports
    // as missing or empty.
    QFile file(QStringLiteral(VELTORA_INDEXES_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<NeededIndex> declared;
    // Unparsable JSON gives a null document, whose object and "indexes" array are empty, so it
    // also yields no indexes.
    const QJsonArray indexes = QJsonDocument::fromJson(file.readAll())
                                   .object()
                                   .value(QStringLiteral("indexes"))
                                   .toArray();
    for (const QJsonValue &entry : indexes) {
        NeededIndex index;
        index.collection = entry[QStringLiteral("collectionGroup")].toString();
        // Declared fields stay in their file order; serves() splits them into the equality head
        // and the order tail.
        for (const QJsonValue &field : entry[QStringLiteral("fields")].toArray()) {
            const QString mode = field[QStringLiteral("arrayConfig")].toString(
                field[QStringLiteral("order")].toString());
            index.order.append({field[QStringLiteral("fieldPath")].toString(), mode});
        }
        declared.append(index);
    }
    return declared;
}

// CONTAINS and any other mode come back unchanged, so reversing an order never alters an array
// field.
QString flipped(const QString &mode)
{
    return mode == QLatin1String("ASCENDING")    ? QStringLiteral("DESCENDING")
           : mode == QLatin1String("DESCENDING") ? QStringLiteral("ASCENDING")
                                                 : mode;
}

/// Whether the declared index serves the need: the equality fields first in any order,
/// then the order as asked or all of it reversed, and at most the document name after.
bool serves(const NeededIndex &declared, const NeededIndex &need)
{
    const QList<IndexField> &fields = declared.order;
    const qsizetype head = need.equalities.size();
    // The declared index must hold at least the need's equality fields plus its order fields,
    // which also keeps tail.at(i) below in range.
    if (declared.collection != need.collection || fields.size() < head + need.order.size())
        return false;
    // The first head declared fields must each equal one of the needed equalities in path and
    // mode, in any order.
    for (qsizetype i = 0; i < head; ++i) {
        if (!need.equalities.contains(fields.at(i)))
            return false;
    }
    // What follows the equality head must match the needed order.
    const QList<IndexField> tail = fields.mid(head);
    // The first pass compares the order as asked; the second flips every mode, so a need of [score
    // DESCENDING, name ASCENDING] is also served by a tail of [score ASCENDING, name DESCENDING].
    for (bool reversed : {false, true}) {
        bool same = true;
        for (qsizetype i = 0; i < need.order.size() && same; ++i) {
            IndexField wanted = need.order.at(i);
            if (reversed)
                wanted.mode = flipped(wanted.mode);
            same = tail.at(i) == wanted;
        }
        // Beyond the order, the tail may hold nothing or a single trailing __name__ field; any
        // other extra field fails the match.
        const bool restIsName = tail.size() == need.order.size()
                                || (tail.size() == need.order.size() + 1
                                    && tail.last().path == QLatin1String("__name__"));
        if (same && restIsName)
            return true;
    }
    return false;
}

// A label for failure messages paired with a factory that builds the store's query.
struct StoreQuery
{
    const char *name;
    // Called once per test run; only the definition() of the returned query is inspected.
    std::function<firestore::Query()> make;
};

/// Every query a store builds, with arguments that take each of its roads.
QList<StoreQuery> storeQueries()
{
    using namespace veltora::content;
    using namespace veltora::members;
    using namespace veltora::questions;
    using namespace veltora::staff;
    // Passing RankingRules::all for the exam, the package or both lets the four ranking entries
    // cover every combination of the two filters.
    const QString all = RankingRules::all;
    return {
        {"decks of a group", [] { return HapDeckStore::decksOfGroup(QStringLiteral("kpss")); }},
        {"decks of every group", [] { return HapDeckStore::decksOfGroup(QStringLiteral("all")); }},
        {"decks of a lesson in a group",
         [] { return HapDeckStore::decksOf(QStringLiteral("kpss"), QStringLiteral("Tarih")); }},
        {"decks of a lesson",
         [] { return HapDeckStore::decksOf(QStringLiteral("all"), QStringLiteral("Tarih")); }},
        {"deck reports", [] { return HapDeckStore::pendingReports(); }},
        {"video library", [] { return VideoStore::library(); }},
        {"videos of an exam group", [] { return VideoStore::ofExamGroup(QStringLiteral("kpss")); }},
        {"daily cards", [] { return DailyContentStore::all(); }},
        {"daily cards newest first", [] { return DailyContentStore::newestFirst(); }},
        {"daily cards of a day",
         [] { return DailyContentStore::publishedOn(QStringLiteral("2026-01-02")); }},
        {"latest daily card", [] { return DailyContentStore::latest(); }},
        {"newest articles", [] { return BlogArticleStore::newestArticles(); }},
        {"newest comments", [] { return BlogArticleStore::newestComments(); }},
        {"newest subscribers", [] { return BlogArticleStore::newestSubscribers(); }},
        {"guidance questions", [] { return BlogArticleStore::guidanceQuestions(); }},
        {"polls", [] { return PollStore::newestFirst(); }},
        {"staff announcement", [] { return BroadcastStore::latestStaffAnnouncement(); }},
        {"urgent alerts", [] { return BroadcastStore::activeUrgentAlerts(); }},
        {"live announcements",
         [] { return BroadcastStore::liveAnnouncements(QDateTime::currentDateTimeUtc()); }},
        {"pending tasks", [] { return StaffTaskStore::pendingNewestFirst(); }},
        {"tasks of a member", [] { return StaffTaskStore::assignedTo(QStringLiteral("u1")); }},
        {"staff", [] { return StaffStore::staffQuery(); }},
        {"audit log", [] { return StaffStore::auditLogQuery(); }},
        {"ranking", [all] { return RankingStore::rankingQuery(all, all); }},
        {"ranking of an exam",
         [all] { return RankingStore::rankingQuery(QStringLiteral("kpss_lisans"), all); }},
        {"ranking of a package", [all] { return RankingStore::rankingQuery(all, "2"); }},
        {"ranking of both",
         [] { return RankingStore::rankingQuery(QStringLiteral("kpss_lisans"), "2"); }},
        {"summary requests", [] { return SummaryStore::pendingRequests(); }},
        {"requests", [] { return RequestStore::list(AdminRequest::profanityTypes()); }},
        {"pending requests", [] { return RequestStore::pending(AdminRequest::profanityTypes()); }},
        {"violations", [] { return RequestStore::violations(QStringLiteral("u1")); }},
        {"request history", [] { return RequestStore::history(QStringLiteral("u1")); }},
        {"collaborations", [] { return CollaborationStore::all(); }},
        {"pending collaborations", [] { return CollaborationStore::pending(); }},
        {"member search", [] { return MemberStore::searchQuery(QStringLiteral("ay")); }},
        {"tests to approve", [] { return PracticeTestStore::pendingApproval(); }},
        {"question reports", [] { return *QuestionReportStore::newestFirst(); }},
        {"question reports counted", [] { return QuestionReportStore::all(); }},
        {"decided question reports", [] { return QuestionReportStore::decided(); }},
        {"resolved question reports", [] { return QuestionReportStore::resolved(); }},
        {"shaken question reports", [] { return QuestionReportStore::shaken(); }},
    };
}

TEST(CloudIndexes, EveryStoreQueryHasItsCompositeIndex)
{
    // The embedded app stays alive for the whole test, so the store calls below run while it
    // exists.
    veltora::test::EmbeddedTestApp store;
    ASSERT_TRUE(store.isValid());
    const QList<NeededIndex> declared = declaredIndexes();
    // Without declared indexes every need would simply fail, so an absent or empty file stops the
    // test here with one clear message.
    ASSERT_FALSE(declared.isEmpty()) << "firestore.indexes.json is missing or empty";
    int needs = 0;
    for (const StoreQuery &q : storeQueries()) {
        // One store query can need several indexes, one for each OR branch of its filter.
        for (const NeededIndex &need : neededIndexes(q.make().definition())) {
            ++needs;
            // Any single declared index that serves the need is enough, and one declared index may
            // serve several needs.
            const bool found = std::any_of(declared.cbegin(), declared.cend(),
                                           [&](const NeededIndex &d) { return serves(d, need); });
            EXPECT_TRUE(found) << q.name << " needs " << need.text().toStdString();
        }
    }
    // Guards the analysis itself: if neededIndexes() found nothing at all, the loop above would
    // pass without checking anything.
    EXPECT_GT(needs, 0);
}

} // namespace
