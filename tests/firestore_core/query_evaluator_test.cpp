/*
 * Checks QueryEvaluator against a fixed set of documents in collection c: filter matching,
 * ordering and limits, the implicit order fields, collection scope, field-path lookup and the
 * refusal of invalid queries. The filter table runs each case through validate, apply and a
 * per-document matches call, so all three must agree on which documents pass. Filter expectations
 * compare sorted ids, while the ordering tests compare ids in the order apply returns them.
 */
#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/query_evaluator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltora::firestore;

namespace {

// Mixes types under field x to probe type boundaries: 1 as int and as double, 3 as a number and as
// the string "3", an explicit null, a document without x, NaN, two arrays, a map and a timestamp;
// g1 and g2 lack x and carry a nested g.xp instead.
QList<DocumentSnapshot> corpus()
{
    const auto doc = [](const char *id, const Map &data) {
        return DocumentSnapshot(QStringLiteral("c/") + QLatin1String(id), true, data);
    };
    return {
        doc("n1", {{"x", Value(1)}}),
        doc("d1", {{"x", Value(1.0)}}),
        doc("n2", {{"x", Value(2.5)}}),
        doc("n3", {{"x", Value(3)}}),
        doc("s", {{"x", Value("3")}}),
        doc("nul", {{"x", Value()}}),
        doc("none", {{"y", Value(1)}}),
        doc("nan", {{"x", Value(std::nan(""))}}),
        doc("arr", {{"x", Value(Array{Value(1), Value("a")})}}),
        doc("arr2", {{"x", Value(Array{Value(2), Value(3.0)})}}),
        doc("mp", {{"x", Value(Map{{"a", Value(1)}})}}),
        doc("ts", {{"x", Value(Timestamp{5, 0})}}),
        doc("g1", {{"g", Value(Map{{"xp", Value(10)}})}}),
        doc("g2", {{"g", Value(Map{{"xp", Value(5)}})}}),
    };
}

/// The query of collection "c" with the filter `f`.
QueryDefinition filteredQueryOfC(const Filter &f)
{
    QueryDefinition definition;
    definition.collectionId = QStringLiteral("c");
    definition.filter = f;
    return definition;
}

QStringList ids(const QList<DocumentSnapshot> &docs)
{
    QStringList out;
    for (const auto &d : docs)
        out << d.id();
    return out;
}

// Filter expectations are written in ascending id order, so results are sorted before comparing;
// the order apply itself returns is checked by the ordering tests.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

TEST(QueryEvaluator, FilterTable)
{
    const Value nan(std::nan(""));
    struct Case
    {
        const char *name;
        Filter filter;
        QStringList expected;
    };
    // The cases pin down the semantics: == compares numbers by value across int and double but
    // never across types, and it matches null and NaN; != and not-in skip documents where x is
    // missing or null; range filters only match values of the operand's own type, and NaN sorts
    // below every number, so x < 3 includes nan; array-contains and array-contains-any match
    // elements by numeric value, as 3 finding 3.0 in arr2 shows.
    const QList<Case> cases = {
        {"== int matches int and double", Filter::where("x", "==", Value(1)), {"d1", "n1"}},
        {"== double matches int and double", Filter::where("x", "==", Value(1.0)), {"d1", "n1"}},
        {"== string keeps types apart", Filter::where("x", "==", Value("3")), {"s"}},
        {"== null", Filter::where("x", "==", Value()), {"nul"}},
        {"== NaN", Filter::where("x", "==", nan), {"nan"}},
        {"== map", Filter::where("x", "==", Value(Map{{"a", Value(1.0)}})), {"mp"}},
        {"!= leaves out missing and null",
         Filter::where("x", "!=", Value(1)),
         {"arr", "arr2", "mp", "n2", "n3", "nan", "s", "ts"}},
        {"!= null",
         Filter::where("x", "!=", Value()),
         {"arr", "arr2", "d1", "mp", "n1", "n2", "n3", "nan", "s", "ts"}},
        {"< only numbers; NaN sorts first",
         Filter::where("x", "<", Value(3)),
         {"d1", "n1", "n2", "nan"}},
        {"<=", Filter::where("x", "<=", Value(2.5)), {"d1", "n1", "n2", "nan"}},
        {">", Filter::where("x", ">", Value(1)), {"n2", "n3"}},
        {">= double", Filter::where("x", ">=", Value(2.5)), {"n2", "n3"}},
        {"> string only strings", Filter::where("x", ">", Value("2")), {"s"}},
        {"> timestamp only timestamps", Filter::where("x", ">", Value(Timestamp{0, 0})), {"ts"}},
        {"in", Filter::where("x", "in", Value(Array{Value(1), Value("3")})), {"d1", "n1", "s"}},
        {"in with null", Filter::where("x", "in", Value(Array{Value()})), {"nul"}},
        {"not-in leaves out missing and null",
         Filter::where("x", "not-in", Value(Array{Value(1), Value("3")})),
         {"arr", "arr2", "mp", "n2", "n3", "nan", "ts"}},
        {"array-contains", Filter::where("x", "array-contains", Value(1)), {"arr"}},
        {"array-contains across int and double",
         Filter::where("x", "array-contains", Value(3)),
         {"arr2"}},
        {"array-contains-any",
         Filter::where("x", "array-contains-any", Value(Array{Value(3), Value("a")})),
         {"arr", "arr2"}},
        {"nested field path", Filter::where("g.xp", ">", Value(6)), {"g1"}},
        {"nested field path missing", Filter::where("g.nope", "==", Value(1)), {}},
        {"OR",
         Filter::orOf({Filter::where("x", "==", Value(1)), Filter::where("g.xp", "==", Value(5))}),
         {"d1", "g2", "n1"}},
        {"AND range",
         Filter::andOf({Filter::where("x", ">=", Value(1)), Filter::where("x", "<", Value(3))}),
         {"d1", "n1", "n2"}},
        {"AND of OR",
         Filter::andOf({Filter::orOf({Filter::where("x", "==", Value(1)),
                                      Filter::where("x", "==", Value(3))}),
                        Filter::where("x", "!=", Value(1.0))}),
         {"n3"}},
        {"__name__", Filter::where("__name__", "==", Value::reference("c/n1")), {"n1"}},
    };
    for (const Case &c : cases) {
        const QueryDefinition definition = filteredQueryOfC(c.filter);
        EXPECT_NO_THROW(QueryEvaluator::validate(definition)) << c.name;
        const QStringList got = sorted(ids(QueryEvaluator::apply(definition, corpus())));
        EXPECT_EQ(got, c.expected) << c.name << ": got " << qPrintable(got.join(','));
        for (const DocumentSnapshot &d : corpus()) {
            // matches must agree with apply for every document, including the ones apply left out.
            EXPECT_EQ(QueryEvaluator::matches(definition, d), c.expected.contains(d.id()))
                << c.name << " / " << qPrintable(d.id());
        }
    }
}

TEST(QueryEvaluator, OrderByTypeOrderThenName)
{
    QueryDefinition definition;
    definition.collectionId = "c";
    definition.orderBy = {OrderBy{"x", false}};
    // Ascending by x: null first, then NaN below every number; d1 and n1 tie on the value 1 and
    // fall back to id order; timestamps come before strings, arrays and the map; none, g1 and g2
    // lack x and are left out.
    EXPECT_EQ(ids(QueryEvaluator::apply(definition, corpus())),
              QStringList({"nul", "nan", "d1", "n1", "n2", "n3", "ts", "s", "arr", "arr2", "mp"}));
    definition.orderBy = {OrderBy{"x", true}};
    // Descending reverses the id tie-break too, so n1 now comes before d1.
    EXPECT_EQ(ids(QueryEvaluator::apply(definition, corpus())),
              QStringList({"mp", "arr2", "arr", "s", "ts", "n3", "n2", "n1", "d1", "nan", "nul"}));
    definition.limit = 2;
    // The limit is taken after sorting, keeping the first two of the descending list.
    EXPECT_EQ(ids(QueryEvaluator::apply(definition, corpus())), QStringList({"mp", "arr2"}));
}

TEST(QueryEvaluator, WithoutOrderByResultsAreInIdOrder)
{
    QueryDefinition definition;
    definition.collectionId = "c";
    const QStringList got = ids(QueryEvaluator::apply(definition, corpus()));
    // With neither filter nor orderBy, apply drops nothing and returns the documents in ascending
    // id order.
    EXPECT_EQ(got, sorted(got));
    EXPECT_EQ(got.size(), corpus().size());
}

TEST(QueryEvaluator, SeveralOrderByFields)
{
    QList<DocumentSnapshot> docs = {
        DocumentSnapshot("u/a", true, {{"team", Value("red")}, {"xp", Value(5)}}),
        DocumentSnapshot("u/b", true, {{"team", Value("blue")}, {"xp", Value(7)}}),
        DocumentSnapshot("u/c", true, {{"team", Value("red")}, {"xp", Value(9.5)}}),
        DocumentSnapshot("u/d", true, {{"team", Value("blue")}, {"xp", Value(7.0)}}),
        DocumentSnapshot("u/e", true, {{"xp", Value(1)}}),
    };
    QueryDefinition definition;
    definition.collectionId = "u";
    definition.orderBy = {OrderBy{"team", false}, OrderBy{"xp", true}};
    // team ascending puts blue (b, d) before red (a, c); b and d tie on xp 7 and 7.0, and the id
    // tie-break follows the last order's descending direction, giving d before b; in red, c with
    // 9.5 precedes a with 5; e has no team and is left out.
    EXPECT_EQ(ids(QueryEvaluator::apply(definition, docs)), QStringList({"d", "b", "c", "a"}));
}

TEST(QueryEvaluator, EffectiveOrder)
{
    const auto fields = [](const QList<OrderBy> &order) {
        QStringList out;
        for (const auto &o : order)
            out << o.field + (o.descending ? " desc" : " asc");
        return out;
    };
    QueryDefinition definition;
    definition.collectionId = "c";
    // Without a filter or orderBy, the only order is by __name__ ascending.
    EXPECT_EQ(fields(QueryEvaluator::effectiveOrder(definition)), QStringList({"__name__ asc"}));

    definition.filter = Filter::where("x", ">", Value(1));
    // An inequality filter with no orderBy puts its field first, ascending.
    EXPECT_EQ(fields(QueryEvaluator::effectiveOrder(definition)),
              QStringList({"x asc", "__name__ asc"}));

    definition.orderBy = {OrderBy{"x", true}, OrderBy{"y", true}};
    // __name__ takes the direction of the last explicit order, here descending.
    EXPECT_EQ(fields(QueryEvaluator::effectiveOrder(definition)),
              QStringList({"x desc", "y desc", "__name__ desc"}));

    definition.filter = Filter::where("x", "not-in", Value(Array{Value(1)}));
    definition.orderBy = {};
    // not-in counts as an inequality for this purpose, just as > does.
    EXPECT_EQ(fields(QueryEvaluator::effectiveOrder(definition)),
              QStringList({"x asc", "__name__ asc"}));

    definition.filter = Filter::where("x", "==", Value(1));
    definition.orderBy = {OrderBy{"__name__", true}};
    // An equality filter adds no order field, and an explicit __name__ order is not repeated.
    EXPECT_EQ(fields(QueryEvaluator::effectiveOrder(definition)), QStringList({"__name__ desc"}));
}

TEST(QueryEvaluator, MissingOrderByFieldLeavesDocumentOut)
{
    QueryDefinition definition;
    definition.collectionId = "c";
    definition.orderBy = {OrderBy{"g.xp", false}};
    // Only g1 and g2 have g.xp, so every other document is dropped rather than sorted as missing;
    // ascending puts 5 before 10.
    EXPECT_EQ(ids(QueryEvaluator::apply(definition, corpus())), QStringList({"g2", "g1"}));
}

TEST(QueryEvaluator, Scope)
{
    QueryDefinition top;
    top.collectionId = "c";
    EXPECT_TRUE(QueryEvaluator::inScope(top, "c/x"));
    // The collection must match as a whole segment, so cc/x fails, and c/x/c/y is in a
    // subcollection rather than being a direct child.
    EXPECT_FALSE(QueryEvaluator::inScope(top, "cc/x"));
    EXPECT_FALSE(QueryEvaluator::inScope(top, "c/x/c/y"));
    EXPECT_FALSE(QueryEvaluator::inScope(top, "d/c"));

    QueryDefinition sub;
    sub.parentPath = "u/1";
    sub.collectionId = "posts";
    EXPECT_TRUE(QueryEvaluator::inScope(sub, "u/1/posts/p"));
    EXPECT_FALSE(QueryEvaluator::inScope(sub, "u/2/posts/p"));
    EXPECT_FALSE(QueryEvaluator::inScope(sub, "u/1/posts/p/posts/q"));

    QueryDefinition group;
    group.collectionId = "posts";
    group.allDescendants = true;
    EXPECT_TRUE(QueryEvaluator::inScope(group, "posts/p"));
    EXPECT_TRUE(QueryEvaluator::inScope(group, "u/1/posts/p"));
    // A collection group takes any collection named exactly posts at any depth, including posts
    // nested under another posts document.
    EXPECT_TRUE(QueryEvaluator::inScope(group, "u/1/posts/p/posts/q"));
    EXPECT_FALSE(QueryEvaluator::inScope(group, "u/1/postsx/p"));
    // Only the document's own collection counts, so comments under a posts document falls outside
    // the group.
    EXPECT_FALSE(QueryEvaluator::inScope(group, "posts/p/comments/c"));

    group.parentPath = "u/1";
    EXPECT_TRUE(QueryEvaluator::inScope(group, "u/1/posts/p"));
    // parentPath must match whole segments, so u/10 is not under u/1, and a top-level posts lies
    // outside it.
    EXPECT_FALSE(QueryEvaluator::inScope(group, "u/10/posts/p"));
    EXPECT_FALSE(QueryEvaluator::inScope(group, "posts/p"));
}

TEST(QueryEvaluator, FieldValue)
{
    const DocumentSnapshot d("c/d", true,
                             {{"a", Value(Map{{"b", Value(Map{{"c", Value(3)}})}})},
                              {"x.y", Value("literal")},
                              {"n", Value()}});
    EXPECT_EQ(QueryEvaluator::fieldValue(d, "a.b.c"), Value(3));
    // Backquotes make a dotted name a single segment; the unquoted x.y below looks for a key y
    // inside x and finds nothing.
    EXPECT_EQ(QueryEvaluator::fieldValue(d, "`x.y`"), Value("literal"));
    // An explicit null is present and yields Value(), unlike a missing field, which yields an
    // empty optional.
    EXPECT_EQ(QueryEvaluator::fieldValue(d, "n"), Value());
    // The path cannot go past the number 3, so the longer path counts as missing.
    EXPECT_FALSE(QueryEvaluator::fieldValue(d, "a.b.c.d").has_value());
    EXPECT_FALSE(QueryEvaluator::fieldValue(d, "x.y").has_value());
    EXPECT_EQ(QueryEvaluator::fieldValue(d, "__name__"), Value::reference("c/d"));
    EXPECT_EQ(d.get("a.b.c"), Value(3));
    EXPECT_TRUE(d.contains("n"));
    EXPECT_FALSE(d.contains("m"));
}

TEST(QueryEvaluator, RefusedQueries)
{
    // 31 elements, more than in and array-contains-any accept.
    const Value many = [] {
        Array a;
        for (int i = 0; i < 31; ++i)
            a << Value(i);
        return Value(a);
    }();
    struct Case
    {
        const char *name;
        std::optional<Filter> filter;
        QList<OrderBy> orderBy;
        int limit = -1;
    };
    // Each case breaks one rule: an inequality field must lead the orderBy list, inequalities may
    // cover only one field, not-in may appear once and not alongside !=, in needs a non-empty
    // array within the size limit, range operators reject null and NaN operands, field paths need
    // non-empty segments, sentinels cannot be compared against, and a limit must be positive.
    const QList<Case> cases = {
        {"inequality not first orderBy", Filter::where("x", ">", Value(1)), {{"y", false}}},
        {"inequalities on two fields",
         Filter::andOf({Filter::where("x", ">", Value(1)), Filter::where("y", "<", Value(1))}),
         {}},
        {"two not-in",
         Filter::andOf({Filter::where("x", "not-in", Value(Array{Value(1)})),
                        Filter::where("x", "not-in", Value(Array{Value(2)}))}),
         {}},
        {"not-in with !=",
         Filter::andOf({Filter::where("x", "not-in", Value(Array{Value(1)})),
                        Filter::where("x", "!=", Value(2))}),
         {}},
        {"empty in", Filter::where("x", "in", Value(Array{})), {}},
        {"in without array", Filter::where("x", "in", Value(1)), {}},
        {"over-long in", Filter::where("x", "in", many), {}},
        {"over-long array-contains-any", Filter::where("x", "array-contains-any", many), {}},
        {"range on null", Filter::where("x", "<", Value()), {}},
        {"range on NaN", Filter::where("x", ">", Value(std::nan(""))), {}},
        {"empty field path segment", Filter::where("a..b", "==", Value(1)), {}},
        {"sentinel as value", Filter::where("x", "==", FieldValue::serverTimestamp()), {}},
        {"zero limit", std::nullopt, {}, 0},
        {"negative limit", std::nullopt, {}, -5},
    };
    for (const Case &c : cases) {
        QueryDefinition definition;
        definition.collectionId = "c";
        definition.filter = c.filter;
        definition.orderBy = c.orderBy;
        definition.limit = c.limit;
        try {
            QueryEvaluator::validate(definition);
            ADD_FAILURE() << "accepted: " << c.name;
        } catch (const FirestoreException &e) {
            EXPECT_EQ(e.code(), QStringLiteral("invalid-argument")) << c.name;
        }
    }
    // Operator spellings are checked when the filter is built, before validate is ever called.
    EXPECT_THROW(Filter::where("x", "=", Value(1)), FirestoreException);
    EXPECT_THROW(Filter::where("x", "array_contains", Value(1)), FirestoreException);
}
