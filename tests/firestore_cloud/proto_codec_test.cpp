// Message-level encoding of the cloud backend: what goes into the RPCs for the forms
// that the emulator tests do not show one by one (field delete, merge masks, several transforms,
// unary filters, collection groups, error texts).
#include "platform/firestore/cloud/firestore_proto_codec.h"

#include <google/protobuf/util/message_differencer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace veltora::firestore;

namespace {

const FirestoreProtoCodec codec(QStringLiteral("demo-veltora"), QStringLiteral("(default)"));
const std::string kDocumentsRoot = "projects/demo-veltora/databases/(default)/documents";

// Collects the update mask's field paths into a set, so tests compare masks without depending on
// the order in which the codec emits them.
std::set<std::string> maskOf(const v1::Write &write)
{
    return {write.update_mask().field_paths().begin(), write.update_mask().field_paths().end()};
}

// Indexes the write's field transforms by field path. The pointers point into the write, so the
// write must outlive the map. If two transforms share a path, the later one replaces the earlier
// in the map.
std::map<std::string, const v1::DocumentTransform::FieldTransform *> transformsOf(
    const v1::Write &write)
{
    std::map<std::string, const v1::DocumentTransform::FieldTransform *> out;
    for (const auto &t : write.update_transforms())
        out[t.field_path()] = &t;
    return out;
}

// Every write targets the same document, users/u1. Merge defaults to false, so a Set is a
// whole-document set unless a test asks for merge.
Write makeWrite(Write::Kind kind, const Map &data, bool merge = false)
{
    Write w;
    w.kind = kind;
    w.path = QStringLiteral("users/u1");
    w.data = data;
    w.merge = merge;
    return w;
}

// Runs body and returns the code of the FirestoreException it throws, or "none" if it returns
// normally. Any other exception type escapes and fails the test.
QString errorCodeOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const FirestoreException &e) {
        return e.code();
    }
    return QStringLiteral("none");
}

TEST(ProtoCodec, ValuesRoundTripWithTheirTypes)
{
    // The values cover null, an integer beyond a double's exact range (1 << 60), a timestamp with
    // nanoseconds, non-ASCII text, bytes holding a zero byte, a reference, a geo point, nested
    // empty arrays and maps, and a map key "a.b" that must stay one key. Each must decode back
    // equal to itself.
    const Value values[] = {
        Value(),
        Value(true),
        Value(qint64(1) << 60),
        Value(2.5),
        Value(Timestamp{1700000000, 123456789}),
        Value(QStringLiteral("çğİış")),
        Value::bytes(QByteArray("\0\xff", 2)),
        Value::reference(QStringLiteral("users/u1/notes/n1")),
        Value(GeoPoint{41.0, 29.0}),
        Value(Array{Value(1), Value(QStringLiteral("a")), Value(Array{})}),
        Value(Map{{QStringLiteral("a.b"), Value(1)}, {QStringLiteral("m"), Value(Map{})}}),
    };
    for (const Value &value : values) {
        const v1::Value encoded = codec.encodeValue(value);
        EXPECT_EQ(codec.decodeValue(encoded), value) << value.debugString().toStdString();
    }
    // Integer 1 and double 1.0 must go out as different wire kinds, so a whole-number double is
    // never folded into an integer.
    EXPECT_EQ(codec.encodeValue(Value(1)).value_type_case(), v1::Value::kIntegerValue);
    EXPECT_EQ(codec.encodeValue(Value(1.0)).value_type_case(), v1::Value::kDoubleValue);
    // A reference goes out as a full resource name: "users/u1" becomes kDocumentsRoot +
    // "/users/u1".
    EXPECT_EQ(codec.encodeValue(Value::reference(QStringLiteral("users/u1"))).reference_value(),
              kDocumentsRoot + "/users/u1");
    // A server timestamp sentinel has no plain value form. Encoding it as a bare value is refused
    // with invalid-argument; it is only accepted inside a write, where it becomes a transform.
    EXPECT_EQ(errorCodeOf([] { codec.encodeValue(FieldValue::serverTimestamp()); }),
              QStringLiteral("invalid-argument"));
}

TEST(ProtoCodec, WholeSetHasNoMaskAndTransformsBeside)
{
    const Map data{{QStringLiteral("name"), Value(QStringLiteral("Ali"))},
                   {QStringLiteral("meta"),
                    Value(Map{{QStringLiteral("at"), FieldValue::serverTimestamp()},
                              {QStringLiteral("by"), Value(QStringLiteral("x"))}})}};
    // A plain set replaces the whole document. It therefore sends no update mask and no
    // precondition, and the sentinel at meta.at is lifted out of the map and sent beside it as a
    // transform.
    const v1::Write w = codec.encodeWrite(makeWrite(Write::Kind::Set, data));

    EXPECT_EQ(w.update().name(), kDocumentsRoot + "/users/u1");
    EXPECT_FALSE(w.has_update_mask());
    EXPECT_FALSE(w.has_current_document());
    EXPECT_EQ(w.update().fields().at("name").string_value(), "Ali");
    const auto &meta = w.update().fields().at("meta").map_value().fields();
    // meta keeps only "by"; the server timestamp is not among the field values and arrives through
    // the REQUEST_TIME transform instead.
    EXPECT_EQ(meta.size(), 1u);
    EXPECT_EQ(meta.at("by").string_value(), "x");
    ASSERT_EQ(w.update_transforms_size(), 1);
    EXPECT_EQ(w.update_transforms(0).field_path(), "meta.at");
    EXPECT_EQ(w.update_transforms(0).set_to_server_value(),
              v1::DocumentTransform::FieldTransform::REQUEST_TIME);
}

TEST(ProtoCodec, MergeMasksLeavesAndDeletes)
{
    const Map data{
        {QStringLiteral("profile"),
         Value(Map{{QStringLiteral("city"), Value(QStringLiteral("İzmir"))},
                   {QStringLiteral("old"), FieldValue::deleteField()},
                   {QStringLiteral("seen"), FieldValue::serverTimestamp()}})},
        {QStringLiteral("tags"), Value(Array{Value(QStringLiteral("a"))})},
        {QStringLiteral("empty"), Value(Map{})},
        {QStringLiteral("a.b"), Value(1)},
        {QStringLiteral("onlyTransforms"),
         Value(Map{{QStringLiteral("t"), FieldValue::serverTimestamp()}})},
    };
    // With merge, the mask names each leaf written. profile is descended into, giving profile.city
    // and profile.old; the delete is in the mask with no value, so the field is removed. tags and
    // the empty map are leaves set whole. The key "a.b" is one field, so its path is quoted as
    // `a.b`. onlyTransforms holds only a sentinel, so it gets neither a mask entry nor a value.
    const v1::Write w = codec.encodeWrite(makeWrite(Write::Kind::Set, data, true));

    EXPECT_EQ(maskOf(w),
              (std::set<std::string>{"profile.city", "profile.old", "tags", "empty", "`a.b`"}));
    const auto &fields = w.update().fields();
    // profile's sent map holds city alone: old is a delete and seen is a transform.
    EXPECT_EQ(fields.at("profile").map_value().fields().size(), 1u);
    EXPECT_TRUE(fields.at("empty").map_value().fields().empty());
    // The value's key stays the raw "a.b"; only its mask path is quoted.
    EXPECT_EQ(fields.at("a.b").integer_value(), 1);
    EXPECT_EQ(fields.count("onlyTransforms"), 0u);
    const auto transforms = transformsOf(w);
    EXPECT_EQ(transforms.size(), 2u);
    EXPECT_TRUE(transforms.count("profile.seen"));
    EXPECT_TRUE(transforms.count("onlyTransforms.t"));
    // A merge set carries no precondition, so it also creates a missing document.
    EXPECT_FALSE(w.has_current_document());
}

TEST(ProtoCodec, UpdateTakesDottedPathsSeveralTransformsAndNeedsTheDocument)
{
    const Map data{
        {QStringLiteral("gamificationData.xp"), Value(10)},
        {QStringLiteral("permissions"), Value(Map{{QStringLiteral("Testler"), Value(true)}})},
        {QStringLiteral("needs2faVerification"), FieldValue::deleteField()},
        {QStringLiteral("points"), FieldValue::increment(qint64(5))},
        {QStringLiteral("ratio"), FieldValue::increment(0.5)},
        {QStringLiteral("readBy"), FieldValue::arrayUnion({Value(QStringLiteral("u2"))})},
        {QStringLiteral("blocked"), FieldValue::arrayRemove({Value(QStringLiteral("u3"))})},
        {QStringLiteral("lastSeen"), FieldValue::serverTimestamp()},
    };
    // In an update, a dotted key is a path: "gamificationData.xp" becomes field xp inside map
    // gamificationData. This differs from the merge set above, where "a.b" stayed one field.
    const v1::Write w = codec.encodeWrite(makeWrite(Write::Kind::Update, data));

    // A map value replaces the whole map: its key is a leaf of the mask.
    EXPECT_EQ(maskOf(w), (std::set<std::string>{"gamificationData.xp", "permissions",
                                                "needs2faVerification"}));
    const auto &fields = w.update().fields();
    EXPECT_EQ(fields.at("gamificationData").map_value().fields().at("xp").integer_value(), 10);
    EXPECT_TRUE(fields.at("permissions").map_value().fields().at("Testler").boolean_value());
    // The deleted field is in the mask but has no value. Transformed fields such as points appear
    // in neither the values nor the mask.
    EXPECT_EQ(fields.count("needs2faVerification"), 0u);
    EXPECT_EQ(fields.count("points"), 0u);

    const auto t = transformsOf(w);
    // Five transforms result: an integer increment, a double increment, an array union, an array
    // removal and a server timestamp, each under its own path.
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t.at("points")->increment().integer_value(), 5);
    EXPECT_EQ(t.at("ratio")->increment().double_value(), 0.5);
    EXPECT_EQ(t.at("readBy")->append_missing_elements().values(0).string_value(), "u2");
    EXPECT_EQ(t.at("blocked")->remove_all_from_array().values(0).string_value(), "u3");
    EXPECT_EQ(t.at("lastSeen")->set_to_server_value(),
              v1::DocumentTransform::FieldTransform::REQUEST_TIME);
    // An update requires the document to exist, so it carries current_document.exists = true and
    // cannot create a document.
    ASSERT_TRUE(w.has_current_document());
    EXPECT_TRUE(w.current_document().exists());
}

TEST(ProtoCodec, NegativeIncrementsKeepTheirSignAndType)
{
    const Map data{
        {QStringLiteral("veltoraPoints"), FieldValue::increment(qint64(-250))},
        {QStringLiteral("gamificationData.xp"), FieldValue::increment(qint64(-1))},
        {QStringLiteral("ratio"), FieldValue::increment(-0.25)},
    };
    // An integer increment stays integer-kinded and a double one stays double-kinded, so -250 is
    // not sent as -250.0. A negative value is sent as it is, not turned into a different
    // transform.
    const v1::Write w = codec.encodeWrite(makeWrite(Write::Kind::Update, data));
    const auto t = transformsOf(w);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t.at("veltoraPoints")->increment().value_type_case(), v1::Value::kIntegerValue);
    EXPECT_EQ(t.at("veltoraPoints")->increment().integer_value(), -250);
    EXPECT_EQ(t.at("gamificationData.xp")->increment().integer_value(), -1);
    EXPECT_EQ(t.at("ratio")->increment().value_type_case(), v1::Value::kDoubleValue);
    EXPECT_EQ(t.at("ratio")->increment().double_value(), -0.25);
    // An increment alone writes no field values, only the transforms.
    EXPECT_TRUE(w.update().fields().empty());
}

TEST(ProtoCodec, EqualitiesWithANestedDescendingOrder)
{
    QueryDefinition query;
    query.collectionId = QStringLiteral("public_profiles");
    query.filter = Filter::andOf({
        Filter::where(QStringLiteral("examType"), QStringLiteral("=="),
                      Value(QStringLiteral("kpss_lisans"))),
        Filter::where(QStringLiteral("premiumTier"), QStringLiteral("=="), Value(2)),
        Filter::where(QStringLiteral("role"), QStringLiteral("=="), Value(QStringLiteral("user"))),
    });
    // The second member of an orderBy pair is true for descending. The nested path goes out
    // dotted, as a single field path.
    query.orderBy = {{QStringLiteral("gamificationData.xp"), true}};
    const v1::StructuredQuery q = codec.encodeQuery(query);
    const auto &all = q.where().composite_filter();
    EXPECT_EQ(all.op(), v1::StructuredQuery::CompositeFilter::AND);
    ASSERT_EQ(all.filters_size(), 3);
    // The filters keep the order they were given in, so index 1 is the premiumTier equality.
    EXPECT_EQ(all.filters(1).field_filter().field().field_path(), "premiumTier");
    EXPECT_EQ(all.filters(1).field_filter().value().integer_value(), 2);
    ASSERT_EQ(q.order_by_size(), 1);
    EXPECT_EQ(q.order_by(0).field().field_path(), "gamificationData.xp");
    EXPECT_EQ(q.order_by(0).direction(), v1::StructuredQuery::DESCENDING);
    // No limit was set, so none is sent.
    EXPECT_FALSE(q.has_limit());
}

TEST(ProtoCodec, DeletesAndPreconditions)
{
    Write remove = makeWrite(Write::Kind::Delete, {});
    // A delete carries no precondition.
    v1::Write w = codec.encodeWrite(remove);
    EXPECT_EQ(w.delete_(), kDocumentsRoot + "/users/u1");
    EXPECT_FALSE(w.has_current_document()) << "deleting a missing document succeeds";

    Write set = makeWrite(Write::Kind::Set, {{QStringLiteral("a"), Value(1)}});
    // NotExists becomes exists = false, and Exists becomes exists = true.
    set.precondition = Write::Precondition::NotExists;
    EXPECT_FALSE(codec.encodeWrite(set).current_document().exists());
    set.precondition = Write::Precondition::Exists;
    EXPECT_TRUE(codec.encodeWrite(set).current_document().exists());
    // An UpdateTime precondition with a zero timestamp goes out as exists = false, meaning the
    // document must be missing, rather than as a zero update time.
    set.precondition = Write::Precondition::UpdateTime;
    set.updateTime = Timestamp();
    w = codec.encodeWrite(set);
    EXPECT_EQ(w.current_document().condition_type_case(), v1::Precondition::kExists);
    EXPECT_FALSE(w.current_document().exists()) << "a zero time: read as missing";
    // A non-zero time goes out as update_time with both seconds and nanos intact.
    set.updateTime = Timestamp{1700000000, 5};
    w = codec.encodeWrite(set);
    EXPECT_EQ(w.current_document().update_time().seconds(), 1700000000);
    EXPECT_EQ(w.current_document().update_time().nanos(), 5);
}

// A document a transaction only read is checked at the commit by a write that changes
// nothing: an update with an empty mask (no field, the same update time), or, for one read
// as missing, a delete that must find nothing.
TEST(ProtoCodec, VerifyingChangesNothing)
{
    // Verifying a document read at a real update time is an update with no fields, an empty but
    // present mask and no transforms. It is guarded by that update time, so the commit fails if
    // the document changed since.
    Write verify = makeWrite(Write::Kind::Verify, {});
    verify.precondition = Write::Precondition::UpdateTime;
    verify.updateTime = Timestamp{1700000000, 7};
    v1::Write w = codec.encodeWrite(verify);
    ASSERT_TRUE(w.has_update());
    EXPECT_EQ(w.update().name(), kDocumentsRoot + "/users/u1");
    EXPECT_EQ(w.update().fields_size(), 0);
    ASSERT_TRUE(w.has_update_mask());
    EXPECT_EQ(w.update_mask().field_paths_size(), 0);
    EXPECT_EQ(w.update_transforms_size(), 0);
    EXPECT_EQ(w.current_document().update_time().seconds(), 1700000000);
    EXPECT_EQ(w.current_document().update_time().nanos(), 7);

    // A zero time means the transaction saw no document, so the check becomes a delete that
    // requires exists = false.
    verify.updateTime = Timestamp();
    w = codec.encodeWrite(verify);
    EXPECT_EQ(w.delete_(), kDocumentsRoot + "/users/u1");
    EXPECT_EQ(w.current_document().condition_type_case(), v1::Precondition::kExists);
    EXPECT_FALSE(w.current_document().exists());
}

TEST(ProtoCodec, MisplacedSentinelsAreRefused)
{
    // A delete sentinel in a plain, non-merge set is refused with invalid-argument.
    EXPECT_EQ(errorCodeOf([] {
                  codec.encodeWrite(makeWrite(Write::Kind::Set,
                                              {{QStringLiteral("x"), FieldValue::deleteField()}}));
              }),
              QStringLiteral("invalid-argument"));
    // A sentinel inside an array is refused as well, since no field path can address an array
    // element for a transform.
    EXPECT_EQ(errorCodeOf([] {
                  codec.encodeWrite(
                      makeWrite(Write::Kind::Set, {{QStringLiteral("x"),
                                                    Value(Array{FieldValue::serverTimestamp()})}}));
              }),
              QStringLiteral("invalid-argument"));
}

TEST(ProtoCodec, FieldPathsQuoteWhatIsNotAnIdentifier)
{
    // A segment stays bare only if it looks like an identifier: a letter or underscore, then
    // letters, digits or underscores, with only ASCII letters counting, as "Özellik" shows.
    // Anything else is backquoted, with backquote and backslash each escaped by a backslash; for
    // example a`b\c becomes `a\`b\\c`. Segments are joined with dots.
    const struct
    {
        QStringList segments;
        const char *encoded;
    } cases[] = {
        {{QStringLiteral("gamificationData"), QStringLiteral("xp")}, "gamificationData.xp"},
        {{QStringLiteral("_a1")}, "_a1"},
        {{QStringLiteral("1a")}, "`1a`"},
        {{QStringLiteral("a.b")}, "`a.b`"},
        {{QStringLiteral("Özellik")}, "`Özellik`"},
        {{QStringLiteral("a`b\\c")}, "`a\\`b\\\\c`"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirestoreProtoCodec::encodeFieldPath(c.segments).toStdString(), c.encoded);
}

TEST(ProtoCodec, QueriesWithEveryFilterForm)
{
    QueryDefinition query;
    query.parentPath = QStringLiteral("users/u1");
    query.collectionId = QStringLiteral("pomodoroSessions");
    query.filter = Filter::orOf({
        Filter::andOf(
            {Filter::where(QStringLiteral("gamificationData.xp"), QStringLiteral(">="), Value(100)),
             Filter::where(QStringLiteral("role"), QStringLiteral("in"),
                           Value(Array{Value(QStringLiteral("admin"))}))}),
        Filter::where(QStringLiteral("deletedAt"), QStringLiteral("=="), Value()),
        Filter::where(QStringLiteral("score"), QStringLiteral("!="), Value(std::nan(""))),
        Filter::where(QStringLiteral("__name__"), QStringLiteral("=="), Value(QStringLiteral("s1"))),
    });
    query.orderBy = {{QStringLiteral("gamificationData.xp"), true}, {QStringLiteral("name"), false}};
    query.limit = 20;

    // With a parentPath, the query parent is that document's full name, and from holds only the
    // collection id without all_descendants.
    EXPECT_EQ(codec.queryParent(query).toStdString(), kDocumentsRoot + "/users/u1");
    const v1::StructuredQuery q = codec.encodeQuery(query);
    ASSERT_EQ(q.from_size(), 1);
    EXPECT_EQ(q.from(0).collection_id(), "pomodoroSessions");
    EXPECT_FALSE(q.from(0).all_descendants());

    const auto &top = q.where().composite_filter();
    EXPECT_EQ(top.op(), v1::StructuredQuery::CompositeFilter::OR);
    // The OR keeps its four operands in order, the first being a nested AND.
    ASSERT_EQ(top.filters_size(), 4);
    const auto &both = top.filters(0).composite_filter();
    EXPECT_EQ(both.op(), v1::StructuredQuery::CompositeFilter::AND);
    EXPECT_EQ(both.filters(0).field_filter().field().field_path(), "gamificationData.xp");
    EXPECT_EQ(both.filters(0).field_filter().op(),
              v1::StructuredQuery::FieldFilter::GREATER_THAN_OR_EQUAL);
    EXPECT_EQ(both.filters(1).field_filter().op(), v1::StructuredQuery::FieldFilter::IN);
    EXPECT_EQ(both.filters(1).field_filter().value().array_value().values(0).string_value(),
              "admin");
    // An equality with null and an inequality with NaN go out as unary filters, IS_NULL and
    // IS_NOT_NAN, rather than as field filters with a value.
    EXPECT_EQ(top.filters(1).unary_filter().op(), v1::StructuredQuery::UnaryFilter::IS_NULL);
    EXPECT_EQ(top.filters(2).unary_filter().op(), v1::StructuredQuery::UnaryFilter::IS_NOT_NAN);
    // On __name__, a bare id is widened to a reference under the parent and collection: "s1"
    // becomes kDocumentsRoot/users/u1/pomodoroSessions/s1.
    EXPECT_EQ(top.filters(3).field_filter().field().field_path(), "__name__");
    EXPECT_EQ(top.filters(3).field_filter().value().reference_value(),
              kDocumentsRoot + "/users/u1/pomodoroSessions/s1");

    ASSERT_EQ(q.order_by_size(), 2);
    EXPECT_EQ(q.order_by(0).field().field_path(), "gamificationData.xp");
    EXPECT_EQ(q.order_by(0).direction(), v1::StructuredQuery::DESCENDING);
    EXPECT_EQ(q.order_by(1).direction(), v1::StructuredQuery::ASCENDING);
    // The limit is sent as a wrapped value, here 20.
    EXPECT_EQ(q.limit().value(), 20);
}

TEST(ProtoCodec, OperatorsMapOneToOne)
{
    using F = v1::StructuredQuery::FieldFilter;
    const struct
    {
        const char *op;
        F::Operator expected;
    } cases[] = {
        {"==", F::EQUAL},
        {"!=", F::NOT_EQUAL},
        {"<", F::LESS_THAN},
        {"<=", F::LESS_THAN_OR_EQUAL},
        {">", F::GREATER_THAN},
        {">=", F::GREATER_THAN_OR_EQUAL},
        {"in", F::IN},
        {"not-in", F::NOT_IN},
        {"array-contains", F::ARRAY_CONTAINS},
        {"array-contains-any", F::ARRAY_CONTAINS_ANY},
    };
    for (const auto &c : cases) {
        QueryDefinition query;
        query.collectionId = QStringLiteral("c");
        // The substring test matches every operator whose name holds "in" or "any", which includes
        // both array-contains forms. Those get the one-element array [1] and the rest get the
        // integer 1; only the operator mapping is checked.
        const bool list = QByteArray(c.op).contains("in") || QByteArray(c.op).contains("any");
        query.filter = Filter::where(QStringLiteral("f"), QString::fromLatin1(c.op),
                                     list ? Value(Array{Value(1)}) : Value(1));
        EXPECT_EQ(codec.encodeQuery(query).where().field_filter().op(), c.expected) << c.op;
    }
}

// A selection is the query's projection; no selection sends none, an empty one the name
// alone (an empty projection would answer every field); a count sends none.
TEST(ProtoCodec, SelectionsAreProjections)
{
    QueryDefinition query;
    query.collectionId = QStringLiteral("public_profiles");
    // With no selection at all, the query sends no projection.
    EXPECT_FALSE(codec.encodeQuery(query).has_select());
    const struct
    {
        QStringList select;
        std::vector<std::string> sent;
    } cases[] = {
        {{"displayName", "gamificationData.xp", "a-b.c"},
         {"displayName", "gamificationData.xp", "`a-b`.c"}},
        {{}, {"__name__"}},
    };
    for (const auto &c : cases) {
        query.select = c.select;
        const v1::StructuredQuery q = codec.encodeQuery(query);
        ASSERT_TRUE(q.has_select());
        std::vector<std::string> sent;
        for (const auto &field : q.select().fields())
            sent.push_back(field.field_path());
        EXPECT_EQ(sent, c.sent);
        // A count ignores the selection entirely.
        EXPECT_FALSE(codec.encodeCount(query).structured_query().has_select());
    }
}

TEST(ProtoCodec, CollectionGroupsAndCounts)
{
    QueryDefinition query;
    query.collectionId = QStringLiteral("pomodoroSessions");
    query.allDescendants = true;
    // With allDescendants the parent is the documents root itself, and from marks all descendants,
    // which covers every pomodoroSessions collection in the database.
    EXPECT_EQ(codec.queryParent(query).toStdString(), kDocumentsRoot);
    const v1::StructuredAggregationQuery count = codec.encodeCount(query);
    EXPECT_TRUE(count.structured_query().from(0).all_descendants());
    // The count query sends no limit, and holds a single count aggregation aliased "count".
    EXPECT_FALSE(count.structured_query().has_limit());
    ASSERT_EQ(count.aggregations_size(), 1);
    EXPECT_TRUE(count.aggregations(0).has_count());
    EXPECT_EQ(count.aggregations(0).alias(), "count");
}

TEST(ProtoCodec, TotalsAreTheCountAndASumPerField)
{
    QueryDefinition query;
    query.collectionId = QStringLiteral("academy_videos");
    // Totals put the count first under alias "count", then one sum per field in the given order,
    // aliased sum_0, sum_1 and so on by position.
    const v1::StructuredAggregationQuery totals = codec.encodeTotals(
        query, {QStringLiteral("viewsCount"), QStringLiteral("gamificationData.xp")});
    ASSERT_EQ(totals.aggregations_size(), 3);
    EXPECT_TRUE(totals.aggregations(0).has_count());
    EXPECT_EQ(totals.aggregations(0).alias(), "count");
    EXPECT_EQ(totals.aggregations(1).sum().field().field_path(), "viewsCount");
    EXPECT_EQ(totals.aggregations(1).alias(), "sum_0");
    EXPECT_EQ(totals.aggregations(2).sum().field().field_path(), "gamificationData.xp");
    EXPECT_EQ(totals.aggregations(2).alias(), "sum_1");
}

TEST(ProtoCodec, ErrorsKeepTheServerText)
{
    const std::string missingIndex = "The query requires an index. You can create it here: "
                                     "https://console.firebase.google.com/v1/r/project/"
                                     "demo-veltora/firestore/indexes?create_composite=Cl";
    // The server's message is kept verbatim, including any link it holds, while the gRPC code
    // becomes a lowercase hyphenated code.
    const FirestoreException error = FirestoreProtoCodec::errorFromStatus(
        grpc::Status(grpc::StatusCode::FAILED_PRECONDITION, missingIndex));
    EXPECT_EQ(error.code(), QStringLiteral("failed-precondition"));
    EXPECT_EQ(error.message().toStdString(), missingIndex);

    // Not every gRPC code keeps its own name: OUT_OF_RANGE maps to invalid-argument and
    // UNIMPLEMENTED to unknown.
    const struct
    {
        grpc::StatusCode status;
        const char *code;
    } cases[] = {
        {grpc::StatusCode::NOT_FOUND, "not-found"},
        {grpc::StatusCode::PERMISSION_DENIED, "permission-denied"},
        {grpc::StatusCode::UNAUTHENTICATED, "unauthenticated"},
        {grpc::StatusCode::UNAVAILABLE, "unavailable"},
        {grpc::StatusCode::ALREADY_EXISTS, "already-exists"},
        {grpc::StatusCode::ABORTED, "aborted"},
        {grpc::StatusCode::OUT_OF_RANGE, "invalid-argument"},
        {grpc::StatusCode::UNIMPLEMENTED, "unknown"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FirestoreProtoCodec::errorFromStatus(grpc::Status(c.status, "x"))
                      .code()
                      .toStdString(),
                  c.code);
    }
}

// Only the service's words for a project (or its database) that is not there name a
// missing project; a missing document or a rule's refusal does not.
TEST(ProtoCodec, AnUnknownProjectIsToldApartFromAMissingDocumentOrARefusal)
{
    const struct
    {
        grpc::StatusCode status;
        std::string text;
        bool missingProject;
    } cases[] = {
        {grpc::StatusCode::NOT_FOUND,
         "The project p-1 does not exist or it does not contain an active Cloud Datastore or "
         "Cloud Firestore database. Please visit http://console.cloud.google.com to create a "
         "project",
         true},
        {grpc::StatusCode::NOT_FOUND,
         "The database (default) does not exist for project p-1 Please visit "
         "https://console.cloud.google.com/datastore/setup?project=p-1",
         true},
        {grpc::StatusCode::PERMISSION_DENIED, "Permission denied on resource project p-1.", true},
        {grpc::StatusCode::PERMISSION_DENIED,
         "Cloud Firestore API has not been used in project 123 before or it is disabled. "
         "Enable it by visiting https://console.developers.google.com/apis/api/"
         "firestore.googleapis.com/overview?project=123 then retry.",
         true},
        {grpc::StatusCode::NOT_FOUND,
         "No document to update: projects/p-1/databases/(default)/documents/users/u1", false},
        {grpc::StatusCode::PERMISSION_DENIED, "Missing or insufficient permissions.", false},
        {grpc::StatusCode::UNAVAILABLE, "The project p-1 does not exist", false},
    };
    // The decision needs both the code and the text. The project wording under UNAVAILABLE is not
    // a missing project, and a NOT_FOUND or PERMISSION_DENIED about a document or a rule is not
    // one either.
    for (const auto &c : cases) {
        EXPECT_EQ(FirestoreProtoCodec::errorFromStatus(grpc::Status(c.status, c.text))
                      .isMissingProject(),
                  c.missingProject)
            << c.text;
    }
}

TEST(ProtoCodec, DocumentsFromAnotherDatabaseAreRefused)
{
    v1::Document document;
    document.set_name("projects/other/databases/(default)/documents/users/u1");
    // A document whose name lies under another project is refused with "internal" rather than
    // decoded with a wrong path.
    EXPECT_EQ(errorCodeOf([&] { codec.decodeDocument(document); }), QStringLiteral("internal"));
}

} // namespace
