/*
 * Runs one parameterized suite against every backend the test parameter can create. The same
 * expected answers cover ids and paths, value limits, writes and transforms, batches and
 * transactions, queries and counts, and live listeners. SetUp skips a backend that reports a
 * reason, then builds a fresh client and draws a random suffix; TearDown drops the client. The
 * helpers turn thrown errors into codes and snapshots into id lists, seed collections in one
 * batch, and spin the event loop until a condition holds. markerArrives writes a fresh document
 * and waits to hear it, so a test can then check that an unrelated write caused no delivery.
 */
#include "tests/firestore/conformance_suite.h"

#include "platform/firestore/live_count.h"

#include <QObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <vector>

namespace veltora::firestore::conformance {

// Skips before any client is built when the parameter gives a reason, so an unavailable backend
// never gets one. The suffix is an underscore plus eight letters, each drawn from 26. That makes
// it one of 26^8, about 2.1·10^11, tags, drawn again for every test.
void FirestoreConformance::SetUp()
{
    if (const QString reason = GetParam().unavailable(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    m_db = std::make_unique<Firestore>(GetParam().create());
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    m_suffix = QStringLiteral("_");
    for (int i = 0; i < 8; ++i)
        m_suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(26)]);
}

void FirestoreConformance::TearDown()
{
    // Drops the client after every test so none outlives it into the next test's SetUp.
    m_db.reset();
}

// Checks a server timestamp against the commit time of the write that set it. A backend with
// commit-time stamps must match exactly. Otherwise the stamp is the request's time, so it may come
// before the commit by less than ten seconds.
void FirestoreConformance::expectServerTime(const Timestamp &stamped,
                                            const Timestamp &commit) const
{
    if (!lacks(Capability::CommitTimeStamps)) {
        EXPECT_EQ(stamped, commit);
        return;
    }
    // The request's time in whole milliseconds, taken before its commit.
    EXPECT_EQ(stamped.nanoseconds % 1000000, 0);
    EXPECT_LE(stamped, commit);
    // Difference in whole milliseconds; the nanosecond part may be negative and is truncated
    // toward zero. Example: stamped {100 s, 5 000 000 ns} and commit {101 s, 2 000 000 ns} give
    // 1000 + (-3) = 997 ms.
    const qint64 aheadMs = (commit.seconds - stamped.seconds) * 1000
                           + (commit.nanoseconds - stamped.nanoseconds) / 1000000;
    EXPECT_LT(aheadMs, 10000);
}

// Runs body and returns the code of any FirestoreException it throws, or the text "none" when it
// finishes, so one comparison can assert either failure or success. Every such error must also
// carry a message. Other exception types are not caught here.
QString FirestoreConformance::errorCode(const std::function<void()> &body)
{
    try {
        body();
    } catch (const FirestoreException &e) {
        EXPECT_FALSE(e.message().isEmpty()) << "error without text: " << e.code().toStdString();
        return e.code();
    }
    return QStringLiteral("none");
}

// Ids in the snapshot's own order, so comparisons check ordering as well as membership.
QStringList FirestoreConformance::ids(const QuerySnapshot &snapshot)
{
    QStringList out;
    for (const DocumentSnapshot &d : snapshot.docs())
        out << d.id();
    return out;
}

// Stages every given document as a set in one batch and waits for that single commit, joining each
// id to the collection path with a slash.
void FirestoreConformance::seed(const QString &collectionPath,
                                const QList<QPair<QString, Map>> &docs)
{
    WriteBatch batch = db().batch();
    for (const auto &[id, fields] : docs)
        batch.set(db().doc(collectionPath + QLatin1Char('/') + id), fields);
    await(batch.commit());
}

// QTest::qWaitFor keeps processing events while it polls, which lets listener callbacks run on
// this thread. It returns false when the time runs out with the condition still false.
bool FirestoreConformance::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Gives tests a point by which deliveries for earlier writes are taken to have come. A test makes
// a write that should not notify, calls this, then checks that its own listener saw nothing more.
// Returns false if either wait times out. The marker gets a freshly generated id, so an earlier
// call cannot satisfy a later one.
bool FirestoreConformance::markerArrives()
{
    const DocumentReference marker = db().collection(coll("markers")).doc();
    QObject context;
    bool heard = false;
    bool arrived = false;
    // heard turns true on the first delivery, even one that reports the marker missing; arrived
    // stays true once any snapshot shows the marker existing.
    ListenerRegistration reg = marker.addSnapshotListener(&context,
                                                          [&](const DocumentSnapshot &s) {
                                                              heard = true;
                                                              arrived = arrived || s.exists();
                                                          });
    // The marker is written once its listener stands: the database's emulator may lose a
    // write that lands while a listener is being set up.
    if (!waitUntil([&heard] { return heard; }))
        return false;
    await(marker.set({{"at", 1}}));
    return waitUntil([&arrived] { return arrived; });
}

namespace {

// Joins with commas so an expected result reads as one literal such as "a,b"; an empty list gives
// the empty string.
std::string str(const QStringList &list)
{
    return list.join(QLatin1Char(',')).toStdString();
}

// Reads the document, lets someone else change it, then writes: never commits.
// (Its maps are made by a plain function: GCC 12 fails on braced string literals in
// a coroutine.)
Map numbered(qint64 n)
{
    // Builds the one-field map {n: value} used for both writes in loseEveryTime.
    return Map{{QStringLiteral("n"), n}};
}

// A transaction body that can never commit. Each attempt reads ref inside the transaction and then
// writes ref from outside it, so the version it read is stale by commit time. The outside write
// stores the negated attempt number, so after three attempts the document holds n = -3, and tries
// counts how often the body ran.
QCoro::Task<void> loseEveryTime(Transaction &t, DocumentReference ref, int *tries)
{
    ++*tries;
    const Map theirs = numbered(-*tries);
    const Map ours = numbered(0);
    co_await t.get(ref);
    co_await ref.set(theirs);
    t.set(ref, ours);
}

// Nests maps to the given depth with the leaf at the bottom: depth 1 gives {leaf: 1}, and depth 3
// gives {a: {a: {leaf: 1}}}. Any depth below 2 gives the single level. The limits test expects 20
// levels to be accepted and 21 to be refused.
Map nested(int depth)
{
    Map m{{QStringLiteral("leaf"), 1}};
    for (int i = 1; i < depth; ++i)
        m = Map{{QStringLiteral("a"), m}};
    return m;
}

} // namespace

// ---- paths and ids --------------------------------------------------------------

TEST_P(FirestoreConformance, GeneratedIdsAreTwentySafeCharactersAndDistinct)
{
    // All 200 generated ids must match the 20-character alphanumeric shape, and the set must keep
    // all 200, which shows there were no repeats.
    QSet<QString> seen;
    const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9]{20}$"));
    for (int i = 0; i < 200; ++i) {
        const QString id = db().collection(coll("c")).doc().id();
        EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200);

    // add() must use the same id shape, and its field must read back.
    const DocumentReference added = await(db().collection(coll("c")).add({{"n", 1}}));
    EXPECT_TRUE(shape.match(added.id()).hasMatch());
    const DocumentSnapshot snap = await(added.get());
    EXPECT_TRUE(snap.exists());
    EXPECT_EQ(snap.get("n"), Value(1));
}

TEST_P(FirestoreConformance, BadIdsAreRefusedAndNothingIsWritten)
{
    const QString c = coll("c");
    // 0xD800 is a high surrogate with no low surrogate after it, so any string holding it alone is
    // not valid UTF-16.
    const QString loneSurrogate(QChar(0xd800));
    // Covers empty, dot and double-dot ids, empty segments, a path that names a collection where a
    // document is needed, and a leading slash. It also covers ids with double underscores on both
    // sides and lone surrogates in a document id or a sub-collection id.
    const QStringList badPaths = {c + "/",
                                  c + "/.",
                                  c + "/..",
                                  c + "//x",
                                  c + "/a/b",
                                  "/" + c + "/x",
                                  c,
                                  c + "/__x__",
                                  c + "/____",
                                  "__" + c + "__/x",
                                  c + "/x" + loneSurrogate,
                                  c + "/x/sub" + loneSurrogate + "/y"};
    // The data is made beforehand: GCC 12 destroys braced temporaries twice when the
    // call that takes them raises.
    const Map data{{"n", 1}};
    // Each bad path goes through an awaited set, so a refusal when the reference is made and a
    // refusal when it is written yield the same code.
    for (const QString &path : badPaths) {
        EXPECT_EQ(errorCode([&] { await(db().doc(path).set(data)); }), "invalid-argument")
            << path.toStdString();
    }
    // These two fail without any write: a ".." id passed to doc(), and a collection path with an
    // even number of segments.
    EXPECT_EQ(errorCode([&] { db().collection(c).doc(QStringLiteral("..")); }), "invalid-argument");
    EXPECT_EQ(errorCode([&] { db().collection(c + "/x"); }), "invalid-argument");
    // The collection must still be empty, showing that no refused write got through.
    EXPECT_TRUE(idsOf(db().collection(c)).isEmpty());
    // Not reserved: underscores on one side only.
    await(db().doc(c + "/__x").set(data));
    await(db().doc(c + "/x__").set(data));
    // Listed in id order: '_' sorts before 'x', so "__x" comes first.
    EXPECT_EQ(str(idsOf(db().collection(c))), "__x,x__");
}

TEST_P(FirestoreConformance, BadValuesAreRefusedAndNothingIsWritten)
{
    const QString c = coll("c");
    // 0xDC00 is a low surrogate with nothing before it, invalid on its own like 0xD800 in the
    // previous test.
    const QString lone(QChar(0xdc00));
    struct Case
    {
        const char *name;
        Map data;
    };
    // Each case sits one step outside a range whose edge the second half accepts. The ranges are
    // latitude ±90, longitude ±180, seconds from -62135596800 through 253402300799, and
    // nanoseconds from 0 through 999999999. The list adds arrays placed directly inside arrays and
    // lone surrogates in text, in a field name and in a nested name.
    const QList<Case> cases = {
        {"latitude 91", {{"at", GeoPoint{91, 0}}}},
        {"latitude -90.5", {{"at", GeoPoint{-90.5, 0}}}},
        {"longitude 181", {{"at", GeoPoint{0, 181}}}},
        {"timestamp before year 1", {{"t", Timestamp{-62135596801LL, 0}}}},
        {"timestamp after year 9999", {{"t", Timestamp{253402300800LL, 0}}}},
        {"nanoseconds 1e9", {{"t", Timestamp{0, 1000000000}}}},
        {"negative nanoseconds", {{"t", Timestamp{0, -1}}}},
        {"reference with an empty id", {{"r", Value::reference(c + "//x")}}},
        {"array in an array", {{"a", Array{1, Array{2}}}}},
        {"array in an array in a map", {{"m", Map{{"a", Array{Array{}}}}}}},
        {"lone surrogate in text", {{"s", "x" + lone}}},
        {"lone surrogate in a field name", {{"x" + lone, 1}}},
        {"lone surrogate in a nested name", {{"m", Map{{lone, 1}}}}},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(errorCode([&] { await(db().doc(c + "/d").set(k.data)); }), "invalid-argument")
            << k.name;
    }
    // After every refusal the document must still be missing.
    EXPECT_FALSE(await(db().doc(c + "/d").get()).exists());

    // The edges themselves are fine, and so is an array in a map in an array.
    Map edges{{"at", GeoPoint{-90, 180}},
              {"first", Timestamp{-62135596800LL, 0}},
              {"last", Timestamp{253402300799LL, 999999999}},
              {"a", Array{Map{{"inner", Array{1}}}}},
              {"pair", QStringLiteral("\U0001F600")}};
    // Writes the edge values: latitude -90 with longitude 180, the first and last allowed seconds,
    // an array reached through a map inside an array, and a valid surrogate pair.
    await(db().doc(c + "/d").set(edges));
    // A backend without nanosecond times keeps whole microseconds, so the expected value drops
    // from 999999999 to 999999000.
    if (lacks(Capability::NanosecondTimes))
        edges["last"] = Timestamp{253402300799LL, 999999000};
    EXPECT_EQ(await(db().doc(c + "/d").get()).data(), edges);
}

TEST_P(FirestoreConformance, SubCollectionsAreSeparateFromTheirParents)
{
    // Paths alternate collection and document segments, so the note's path is users/u1/notes/n1
    // with the suffixed names.
    const QString users = coll("users");
    await(db().doc(users + "/u1").set({{"name", "Ada"}}));
    const DocumentReference note = db().doc(users + "/u1").collection(coll("notes")).doc("n1");
    await(note.set({{"text", "hi"}}));

    EXPECT_EQ(note.path(), users + "/u1/" + coll("notes") + "/n1");
    EXPECT_EQ(note.parent().path(), users + "/u1/" + coll("notes"));
    // Listing the parent collection shows only u1; the note is not one of its documents.
    EXPECT_EQ(str(idsOf(db().collection(users))), "u1");
    EXPECT_EQ(str(idsOf(db().collection(users + "/u1/" + coll("notes")))), "n1");
    // Deleting the parent leaves the sub-collection's documents.
    await(db().doc(users + "/u1").remove());
    EXPECT_TRUE(await(note.get()).exists());
}

// ---- writes ---------------------------------------------------------------------

TEST_P(FirestoreConformance, SetReplacesMergeMergesDeeply)
{
    const DocumentReference ref = db().doc(coll("c") + "/d");
    await(ref.set({{"a", Map{{"x", 1}, {"y", 2}}}, {"arr", Array{1, 2}}, {"keep", true}}));
    // The second argument true asks for a merge. Maps merge key by key, so {x:1, y:2} with {y:3,
    // z:4} gives {x:1, y:3, z:4}. keep, absent from the merge data, survives.
    await(ref.set({{"a", Map{{"y", 3}, {"z", 4}}}, {"arr", Array{9}}}, true));
    DocumentSnapshot snap = await(ref.get());
    EXPECT_EQ(snap.get("a"), Value(Map{{"x", 1}, {"y", 3}, {"z", 4}}));
    EXPECT_EQ(snap.get("arr"), Value(Array{9})); // arrays are replaced, not merged
    EXPECT_EQ(snap.get("keep"), Value(true));

    // A plain set replaces the whole document, dropping a, arr and keep.
    await(ref.set({{"only", 1}}));
    snap = await(ref.get());
    EXPECT_EQ(snap.data(), (Map{{"only", 1}}));

    // Merge into a missing document creates it.
    const DocumentReference fresh = db().doc(coll("c") + "/fresh");
    await(fresh.set({{"n", 1}}, true));
    EXPECT_EQ(await(fresh.get()).data(), (Map{{"n", 1}}));
}

TEST_P(FirestoreConformance, UpdateTakesDottedPathsAndNeedsTheDocument)
{
    const DocumentReference ref = db().doc(coll("c") + "/d");
    await(ref.set({{"a", Map{{"x", 1}, {"y", 2}}}, {"b", 1}}));
    // Dotted keys address nested fields: a.x changes one key of a, and c.d creates a map c holding
    // d, since c did not exist.
    await(ref.update({{"a.x", 10}, {"c.d", "new"}}));
    DocumentSnapshot snap = await(ref.get());
    EXPECT_EQ(snap.get("a"), Value(Map{{"x", 10}, {"y", 2}}));
    EXPECT_EQ(snap.get("c.d"), Value("new"));
    EXPECT_EQ(snap.get("b"), Value(1));

    // A map value replaces the whole map.
    await(ref.update({{"a", Map{{"w", 1}}}}));
    EXPECT_EQ(await(ref.get()).get("a"), Value(Map{{"w", 1}}));

    const DocumentReference missing = db().doc(coll("c") + "/missing");
    const Map change{{"n", 1}};
    // update() needs an existing document: it fails with not-found and must not create one.
    EXPECT_EQ(errorCode([&] { await(missing.update(change)); }), "not-found");
    EXPECT_FALSE(await(missing.get()).exists());
}

TEST_P(FirestoreConformance, DeleteAndExplicitNull)
{
    const DocumentReference ref = db().doc(coll("c") + "/d");
    EXPECT_EQ(errorCode([&] { await(ref.remove()); }), "none"); // missing is fine
    // An explicit null is stored as a field: the document exists, contains x, and x reads back as
    // null, unlike a field that is absent.
    await(ref.set({{"x", nullptr}}));
    DocumentSnapshot snap = await(ref.get());
    EXPECT_TRUE(snap.exists());
    EXPECT_TRUE(snap.contains("x"));
    EXPECT_TRUE(snap.get("x").isNull());
    await(ref.remove());
    EXPECT_FALSE(await(ref.get()).exists());
}

TEST_P(FirestoreConformance, ServerTimeIsTheCommitTimeAndGrows)
{
    const DocumentReference ref = db().doc(coll("c") + "/d");
    // The first write creates the document, so its create and update times come from the same
    // commit.
    await(ref.set({{"at", FieldValue::serverTimestamp()}}));
    DocumentSnapshot first = await(ref.get());
    EXPECT_EQ(first.get("at").type(), Value::Type::Timestamp);
    expectServerTime(first.get("at").toTimestamp(), first.updateTime());
    EXPECT_EQ(first.createTime(), first.updateTime());

    // A merge that stamps a nested field: updateTime advances, createTime stays the same, and the
    // top-level at written before is untouched.
    await(ref.set({{"inner", Map{{"at", FieldValue::serverTimestamp()}}}}, true));
    DocumentSnapshot second = await(ref.get());
    expectServerTime(second.get("inner.at").toTimestamp(), second.updateTime());
    EXPECT_GT(second.updateTime(), first.updateTime());
    EXPECT_GE(second.get("inner.at").toTimestamp(), first.get("at").toTimestamp());
    EXPECT_EQ(second.createTime(), first.createTime());
    EXPECT_EQ(second.get("at"), first.get("at"));

    // update() also takes the sentinel and stamps a new top-level field.
    await(ref.update({{"later", FieldValue::serverTimestamp()}}));
    DocumentSnapshot third = await(ref.get());
    expectServerTime(third.get("later").toTimestamp(), third.updateTime());
    EXPECT_GT(third.updateTime(), second.updateTime());
    EXPECT_GE(third.get("later").toTimestamp(), second.get("inner.at").toTimestamp());
}

TEST_P(FirestoreConformance, IncrementAndArrayTransforms)
{
    const DocumentReference ref = db().doc(coll("c") + "/d");
    // Each step applies one transform by update and checks both value and type, so an integer that
    // turned into an equal double would fail the type check.
    await(ref.set({{"i", 1}, {"d", 1.5}, {"arr", Array{1, 2, 2, 3}}}));

    struct Step
    {
        const char *field;
        Value transform;
        Value expected;
    };
    // Worked: i becomes 1+2 = 3 and stays an integer, d becomes 1.5+1.0 = 2.5, then i becomes
    // 3+0.5 = 3.5, now a double. A missing field starts from the increment itself. arrayUnion adds
    // only elements not yet present, once each, and keeps duplicates already there: [1,2,2,3] with
    // {3,4,4} gives [1,2,2,3,4]. arrayRemove drops every copy, so removing {2,9} leaves [1,3,4].
    // On a missing field, union creates the array and remove creates an empty one.
    const QList<Step> steps = {
        {"i", FieldValue::increment(qint64(2)), Value(qint64(3))},
        {"d", FieldValue::increment(1.0), Value(2.5)},
        {"i", FieldValue::increment(0.5), Value(3.5)}, // an int plus a double is a double
        {"missing", FieldValue::increment(qint64(4)), Value(qint64(4))},
        {"arr", FieldValue::arrayUnion({3, 4, 4}), Value(Array{1, 2, 2, 3, 4})},
        {"arr", FieldValue::arrayRemove({2, 9}), Value(Array{1, 3, 4})},
        {"newArr", FieldValue::arrayUnion({"a"}), Value(Array{"a"})},
        {"other", FieldValue::arrayRemove({"a"}), Value(Array{})},
    };
    for (const Step &s : steps) {
        await(ref.update({{QString::fromLatin1(s.field), s.transform}}));
        const Value got = await(ref.get()).get(QString::fromLatin1(s.field));
        EXPECT_EQ(got, s.expected) << s.field << ": " << got.debugString().toStdString();
        EXPECT_EQ(got.type(), s.expected.type()) << s.field;
    }

    // Transforms inside a merge.
    await(ref.set({{"m", Map{{"count", FieldValue::increment(qint64(5))}}}}, true));
    EXPECT_EQ(await(ref.get()).get("m.count"), Value(qint64(5)));
}

TEST_P(FirestoreConformance, NegativeIncrementsSubtractBelowZero)
{
    const DocumentReference ref = db().doc(coll("c") + "/d");
    await(ref.set({{"points", 30}, {"ratio", 0.5}, {"m", Map{{"n", 1}, {"keep", true}}}}));

    struct Step
    {
        const char *field;
        Value transform;
        Value expected;
    };
    // Worked: 30-20 = 10, then 10-50 = -40, with no floor at zero. 0.5-2.0 = -1.5. A missing field
    // becomes the increment, -7. The nested m.n becomes 1-3 = -2. A text field is replaced by the
    // increment, -5.
    const QList<Step> steps = {
        {"points", FieldValue::increment(qint64(-20)), Value(qint64(10))},
        {"points", FieldValue::increment(qint64(-50)), Value(qint64(-40))}, // no floor
        {"ratio", FieldValue::increment(-2.0), Value(-1.5)},
        {"absent", FieldValue::increment(qint64(-7)), Value(qint64(-7))},
        {"m.n", FieldValue::increment(qint64(-3)), Value(qint64(-2))},
        {"text", FieldValue::increment(qint64(-5)), Value(qint64(-5))},
    };
    // Puts text in a field so the last step increments a non-number; this must run before the
    // loop.
    await(ref.update({{"text", "not a number"}}));
    for (const Step &s : steps) {
        await(ref.update({{QString::fromLatin1(s.field), s.transform}}));
        const Value got = await(ref.get()).get(QString::fromLatin1(s.field));
        EXPECT_EQ(got, s.expected) << s.field << ": " << got.debugString().toStdString();
        EXPECT_EQ(got.type(), s.expected.type()) << s.field;
    }
    // The other keys of the map stay beside a dotted increment.
    EXPECT_EQ(await(ref.get()).get("m.keep"), Value(true));
}

TEST_P(FirestoreConformance, FieldDeleteInUpdateAndMerge)
{
    VELTORA_REQUIRE(FieldDelete);
    const DocumentReference ref = db().doc(coll("c") + "/d");
    await(ref.set({{"a", 1}, {"b", 2}, {"m", Map{{"x", 1}, {"y", 2}}}}));
    // The delete sentinel works in an update, also through a dotted path, and in a merge set. a,
    // m.x and b vanish, leaving only m with y.
    await(ref.update({{"a", FieldValue::deleteField()}, {"m.x", FieldValue::deleteField()}}));
    await(ref.set({{"b", FieldValue::deleteField()}}, true));
    EXPECT_EQ(await(ref.get()).data(), (Map{{"m", Map{{"y", 2}}}}));
}

TEST_P(FirestoreConformance, SeveralTransformsInOneWrite)
{
    VELTORA_REQUIRE(SeveralTransforms);
    const DocumentReference ref = db().doc(coll("c") + "/d");
    await(ref.set({{"n", 1}, {"tags", Array{"a"}}}));
    // Three transforms on three fields in one update must all apply in that single write, so the
    // stamp is compared with that write's update time.
    await(ref.update({{"n", FieldValue::increment(qint64(1))},
                      {"tags", FieldValue::arrayUnion({"b"})},
                      {"at", FieldValue::serverTimestamp()}}));
    const DocumentSnapshot snap = await(ref.get());
    EXPECT_EQ(snap.get("n"), Value(qint64(2)));
    EXPECT_EQ(snap.get("tags"), Value(Array{"a", "b"}));
    expectServerTime(snap.get("at").toTimestamp(), snap.updateTime());
}

// ---- batches and transactions ------------------------------------------------------

TEST_P(FirestoreConformance, BatchIsAllOrNothing)
{
    const QString c = coll("c");
    // Two sets and a remove of a missing document commit together. Removing something absent is
    // not an error, and both written documents share one update time because they come from one
    // commit.
    WriteBatch good = db().batch();
    good.set(db().doc(c + "/a"), {{"n", 1}});
    good.set(db().doc(c + "/b"), {{"n", 2}});
    good.remove(db().doc(c + "/none"));
    await(good.commit());
    EXPECT_EQ(await(db().doc(c + "/a").get()).updateTime(),
              await(db().doc(c + "/b").get()).updateTime());

    // The failing write is in the middle: the ones before and after are not written.
    WriteBatch bad = db().batch();
    bad.set(db().doc(c + "/x"), {{"n", 1}});
    bad.update(db().doc(c + "/a"), {{"n", 10}});
    bad.update(db().doc(c + "/missing"), {{"n", 1}});
    bad.set(db().doc(c + "/y"), {{"n", 1}});
    // The update of the missing document fails the whole batch with not-found: x and y stay
    // absent, and a keeps n = 1.
    EXPECT_EQ(errorCode([&] { await(bad.commit()); }), "not-found");
    EXPECT_EQ(str(idsOf(db().collection(c))), "a,b");
    EXPECT_EQ(await(db().doc(c + "/a").get()).get("n"), Value(1));

    // 501 writes, one more than a batch may hold, are refused; the collection still counts only a
    // and b.
    WriteBatch tooBig = db().batch();
    for (int i = 0; i < 501; ++i)
        tooBig.set(db().doc(c + "/big" + QString::number(i)), {{"n", i}});
    EXPECT_EQ(errorCode([&] { await(tooBig.commit()); }), "invalid-argument");
    EXPECT_EQ(await(db().collection(c).count()), 2);
}

TEST_P(FirestoreConformance, ConflictingTransactionIsRetried)
{
    const DocumentReference ref = db().doc(coll("c") + "/counter");
    await(ref.set({{"n", 1}}));
    int attempts = 0;
    // Maps are made outside the coroutine bodies (GCC 12 mishandles braced string
    // literals inside them).
    const QString n = QStringLiteral("n");
    const Map hundred{{n, 100}};
    // Worked: attempt 1 reads n = 1, another writer sets 100 after that read, and the staged n = 2
    // cannot commit. Attempt 2 reads 100 and commits 101. So the body runs twice and n ends at
    // 101, not 2.
    await(db().runTransaction([&](Transaction &t) -> QCoro::Task<void> {
        ++attempts;
        const DocumentSnapshot snap = co_await t.get(ref);
        if (attempts == 1)
            co_await ref.set(hundred); // someone else writes after our read
        t.set(ref, Map{{n, snap.get(n).toInt() + 1}});
    }));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(await(ref.get()).get("n"), Value(qint64(101)));

    // A transaction that keeps losing gives up with an error and writes nothing.
    int tries = 0;
    // Wraps the free coroutine so runTransaction gets a callable that takes only the transaction;
    // ref and tries are captured by reference and outlive the call.
    auto losing = [&ref, &tries](Transaction &t) {
        return loseEveryTime(t, ref, &tries);
    };
    // The second argument caps the attempts at 3. After three losses the run fails with either
    // code and writes nothing it staged. The final n = -3 comes from the outside write of the
    // third attempt.
    const QString code = errorCode([&] { await(db().runTransaction(losing, 3)); });
    EXPECT_TRUE(code == "failed-precondition" || code == "aborted") << code.toStdString();
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(await(ref.get()).get("n"), Value(-3));
}

TEST_P(FirestoreConformance, TransactionCreatesWhatItReadAsMissing)
{
    const DocumentReference ref = db().doc(coll("c") + "/new");
    const Map one{{"n", 1}};
    // A read that finds the document missing still counts as a read the commit depends on; the
    // body creates the document only in that case.
    await(db().runTransaction([&](Transaction &t) -> QCoro::Task<void> {
        const DocumentSnapshot snap = co_await t.get(ref);
        if (!snap.exists())
            t.set(ref, one);
    }));
    EXPECT_EQ(await(ref.get()).get("n"), Value(1));
}

TEST_P(FirestoreConformance, TransactionChecksWhatItOnlyRead)
{
    // The write depends on two documents it does not write: a flag, and a document that
    // must stay missing. Changing either between the read and the commit retries the
    // body; a commit leaves both as they were.
    const QString c = coll("c");
    const DocumentReference flag = db().doc(c + "/flag");
    const DocumentReference absent = db().doc(c + "/absent");
    const DocumentReference target = db().doc(c + "/target");
    const Map open{{"open", true}};
    const Map closed{{"open", false}};
    const Map written{{"n", 1}};
    struct Interference
    {
        const char *name;
        std::function<QCoro::Task<void>()> change; ///< none: nothing changes
    };
    const QList<Interference> cases{
        {"read flag changed",
         [&] {
             return flag.set(closed);
         }},
        {"missing document created",
         [&] {
             return absent.set(written);
         }},
        {"nothing changed", {}},
    };
    // Each case first resets the flag to open and both other documents to missing, so no case sees
    // another's results.
    for (const Interference &interference : cases) {
        SCOPED_TRACE(interference.name);
        await(flag.set(open));
        await(absent.remove());
        await(target.remove());
        int attempts = 0;
        await(db().runTransaction([&](Transaction &t) -> QCoro::Task<void> {
            ++attempts;
            const DocumentSnapshot rule = co_await t.get(flag);
            const DocumentSnapshot none = co_await t.get(absent);
            // The interference runs only during the first attempt. The retry then rereads a closed
            // flag or an existing absent document and stages nothing, so target stays missing and
            // the body has run twice. With no interference, one attempt commits target.
            if (attempts == 1 && interference.change)
                co_await interference.change();
            if (rule.get("open") == Value(true) && !none.exists())
                t.set(target, written);
        }));
        // An empty std::function converts to false, which marks the case with no change.
        const bool changed = bool(interference.change);
        EXPECT_EQ(attempts, changed ? 2 : 1);
        EXPECT_EQ(await(target.get()).exists(), !changed);
    }

    // Checking changes nothing: the flag keeps its version, the missing one stays missing.
    await(flag.set(open));
    await(absent.remove());
    await(target.remove());
    // The flag's update time before a transaction that only reads it; the same time afterwards
    // shows that checking the read did not rewrite the flag.
    const Timestamp before = await(flag.get()).updateTime();
    await(db().runTransaction([&](Transaction &t) -> QCoro::Task<void> {
        co_await t.get(flag);
        co_await t.get(absent);
        t.set(target, written);
    }));
    EXPECT_EQ(await(flag.get()).updateTime(), before);
    EXPECT_FALSE(await(absent.get()).exists());
    EXPECT_TRUE(await(target.get()).exists());
}

// ---- queries --------------------------------------------------------------------------

struct QueryCase
{
    // Expected ids are comma-joined in result order; an empty string means no match.
    const char *name;
    Filter filter;
    const char *expected;
};

TEST_P(FirestoreConformance, EveryFilterOperator)
{
    const QString c = coll("items");
    // n mixes an int, a double, another int and the string "3", is missing in e and is 2 in f, so
    // the filters must respect type order. opt is an explicit null, and only in a.
    seed(c, {
                {"a",
                 {{"n", 1},
                  {"s", "apple"},
                  {"tags", Array{"x", "y"}},
                  {"g", Map{{"xp", 10}}},
                  {"opt", nullptr}}},
                {"b", {{"n", 2.5}, {"s", "banana"}, {"tags", Array{"y"}}, {"g", Map{{"xp", 30}}}}},
                {"c", {{"n", 3}, {"s", "cherry"}, {"tags", Array{}}, {"g", Map{{"xp", 20}}}}},
                {"d", {{"n", "3"}, {"s", "date"}, {"tags", Array{"z"}}}},
                {"e", {{"s", "elder"}, {"g", Map{{"xp", 5}}}}},
                {"f", {{"n", 2}, {"s", "fig"}, {"tags", Array{"x"}}, {"g", Map{{"xp", 30}}}}},
            });
    using F = Filter;
    // Worked: != 2 excludes f and also e, which lacks n, and orders by n, so the numbers 1, 2.5
    // and 3 come before the string "3". > 2 takes b and c but not d's string. Nested > 15 orders
    // by g.xp with ties broken by id: c 20, b 30, f 30. In the or with an inequality, e matches
    // its equality branch but is left out because it has no n.
    const QList<QueryCase> cases = {
        {"== int", F::where("n", "==", 2), "f"},
        {"== double equal to int", F::where("n", "==", 2.0), "f"},
        {"== string", F::where("n", "==", "3"), "d"},
        {"== null", F::where("opt", "==", nullptr), "a"},
        {"!= orders by the field", F::where("n", "!=", 2), "a,b,c,d"},
        {"<", F::where("n", "<", 2.5), "a,f"},
        {"<=", F::where("n", "<=", 2.5), "a,f,b"},
        {"> stays within numbers", F::where("n", ">", 2), "b,c"},
        {">=", F::where("n", ">=", 2), "f,b,c"},
        {"in", F::where("n", "in", Array{1, "3"}), "a,d"},
        {"not-in", F::where("n", "not-in", Array{1, 2}), "b,c,d"},
        {"array-contains", F::where("tags", "array-contains", "y"), "a,b"},
        {"array-contains-any", F::where("tags", "array-contains-any", Array{"x", "z"}), "a,d,f"},
        {"nested ==", F::where("g.xp", "==", 30), "b,f"},
        {"nested >", F::where("g.xp", ">", 15), "c,b,f"},
        {"string range", F::andOf({F::where("s", ">=", "b"), F::where("s", "<", "d")}), "b,c"},
        {"and", F::andOf({F::where("n", ">=", 2), F::where("tags", "array-contains", "y")}), "b"},
        {"or", F::orOf({F::where("n", "==", 1), F::where("s", "==", "cherry")}), "a,c"},
        {"or of and",
         F::orOf({F::andOf({F::where("n", "==", 3), F::where("g.xp", "==", 20)}),
                  F::where("s", "==", "elder")}),
         "c,e"},
        {"an inequality in an or still needs its field",
         F::orOf({F::andOf({F::where("n", ">", 2), F::where("g.xp", "==", 20)}),
                  F::where("s", "==", "elder")}),
         "c"},
        {"and of or",
         F::andOf({F::orOf({F::where("g.xp", "==", 30), F::where("g.xp", "==", 10)}),
                   F::where("tags", "array-contains", "x")}),
         "a,f"},
        {"nothing", F::where("s", "==", "kiwi"), ""},
    };
    // The count must equal the number of expected ids; SkipEmptyParts makes "" count as 0 rather
    // than 1.
    for (const QueryCase &qc : cases) {
        const Query q = db().collection(c).where(qc.filter);
        EXPECT_EQ(str(idsOf(q)), qc.expected) << qc.name;
        EXPECT_EQ(await(q.count()),
                  QString::fromLatin1(qc.expected).split(',', Qt::SkipEmptyParts).size())
            << qc.name;
    }
}

TEST_P(FirestoreConformance, OrOfTwoFieldsWithAnInListAndLive)
{
    // A member's reports name the member in `uid` or, from older clients, in `targetUid`.
    const QString c = coll("requests");
    // Turns whole seconds into a Timestamp by way of milliseconds.
    const auto at = [](qint64 s) {
        return Timestamp::fromMillisecondsSinceEpoch(s * 1000);
    };
    // f holds a text createdAt and names the member in both fields; d has no createdAt.
    seed(c, {
                {"a", {{"uid", "m1"}, {"type", "profanity"}, {"createdAt", at(10)}}},
                {"b", {{"targetUid", "m1"}, {"type", "report_msg"}, {"createdAt", at(30)}}},
                {"c", {{"uid", "m1"}, {"type", "bug"}, {"createdAt", at(20)}}},
                {"d", {{"uid", "m2"}, {"targetUid", "m1"}, {"type", "profanity_report"}}},
                {"e", {{"uid", "m2"}, {"type", "profanity"}, {"createdAt", at(40)}}},
                {"f",
                 {{"uid", "m1"}, {"targetUid", "m1"}, {"type", "profanity"}, {"createdAt", "dün"}}},
            });
    using F = Filter;
    const Array profanity{"profanity", "profanity_report", "report_msg"};
    const F either = F::orOf({F::where("uid", "==", "m1"), F::where("targetUid", "==", "m1")});
    const Query col = db().collection(c);
    // Worked: the or yields f once, even though both of its fields match. Ordering by createdAt
    // descending leaves out d, which lacks it, and puts f first because text sorts after every
    // timestamp: f, e 40, b 30, a 10.
    const struct
    {
        const char *name;
        Query query;
        const char *expected;
    } cases[] = {
        {"either field, once per document", col.where(either), "a,b,c,d,f"},
        {"either field and a type in the list",
         col.where(F::andOf({either, F::where("type", "in", profanity)})), "a,b,d,f"},
        {"a type in the list, newest first; a text sorts after every time",
         col.where("type", "in", profanity).orderBy("createdAt", true), "f,e,b,a"},
        {"a type in the list and an equality",
         col.where(F::andOf(
             {F::where("type", "in", Array{"bug", "report"}), F::where("uid", "==", "m1")})),
         "c"},
    };
    for (const auto &qc : cases) {
        EXPECT_EQ(str(idsOf(qc.query)), qc.expected) << qc.name;
        EXPECT_EQ(await(qc.query.count()),
                  QString::fromLatin1(qc.expected).split(',', Qt::SkipEmptyParts).size())
            << qc.name;
    }

    // The same query as the second case, now followed live; the first delivery is the initial
    // result.
    const Query counted = col.where(F::andOf({either, F::where("type", "in", profanity)}));
    QObject context;
    QList<QStringList> seen;
    ListenerRegistration reg = counted.addSnapshotListener(&context, [&](const QuerySnapshot &s) {
        seen.append(ids(s));
    });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    const struct
    {
        const char *name;
        std::function<QCoro::Task<void>()> write;
        const char *expected;
    } steps[] = {
        {"joins through targetUid",
         [&] {
             return db().doc(c + "/g").set({{"targetUid", "m1"}, {"type", "profanity"}});
         },
         "a,b,d,f,g"},
        {"leaves when its type leaves the list",
         [&] {
             return db().doc(c + "/a").update({{"type", "bug"}});
         },
         "b,d,f,g"},
        {"leaves when neither field names the member",
         [&] {
             return db().doc(c + "/d").update({{"targetUid", "m3"}});
         },
         "b,f,g"},
    };
    // Each step waits for at least one new delivery and checks the latest. g joins through
    // targetUid alone, a leaves when its type becomes bug, and d leaves when targetUid becomes m3
    // while its uid is m2.
    for (const auto &step : steps) {
        const int before = int(seen.size());
        await(step.write());
        ASSERT_TRUE(waitUntil([&] { return seen.size() > before; })) << step.name;
        EXPECT_EQ(str(seen.last()), step.expected) << step.name;
    }
}

TEST_P(FirestoreConformance, TypeOrderAcrossAllTypes)
{
    const QString c = coll("types");
    // Ids run against the value order, so id order cannot pass for it.
    seed(c, {
                {"z", {{"v", nullptr}}},
                {"y", {{"v", false}}},
                {"x", {{"v", true}}},
                {"w", {{"v", -5}}},
                {"v", {{"v", 1.5}}},
                {"u", {{"v", 2}}},
                {"t", {{"v", Timestamp{100, 5}}}},
                {"s", {{"v", "A"}}},
                {"r", {{"v", "a"}}},
                {"q", {{"v", Value::bytes(QByteArray("\x00\x01", 2))}}},
                {"p", {{"v", Value::reference(c + "/other")}}},
                {"o", {{"v", GeoPoint{1, 2}}}},
                {"n", {{"v", Array{1}}}},
                {"m", {{"v", Map{{"k", 1}}}}},
                {"none", {{"other", 1}}},
            });
    // Ascending type order: null, then false and true, then numbers with ints and doubles
    // interleaved by value (-5, 1.5, 2), then the timestamp, strings by bytes ("A" before "a"),
    // bytes, reference, geopoint, array and map. "none" is left out because it lacks v. Descending
    // reverses the order exactly.
    EXPECT_EQ(str(idsOf(db().collection(c).orderBy("v"))), "z,y,x,w,v,u,t,s,r,q,p,o,n,m");
    EXPECT_EQ(str(idsOf(db().collection(c).orderBy("v", true))), "m,n,o,p,q,r,s,t,u,v,w,x,y,z");
}

TEST_P(FirestoreConformance, NumbersCompareAcrossIntAndDouble)
{
    const QString c = coll("nums");
    // big is 2^53 = 9007199254740992, the point past which not every integer has an exact double.
    seed(c, {{"i1", {{"v", 1}}},
             {"d1", {{"v", 1.0}}},
             {"half", {{"v", 0.5}}},
             {"big", {{"v", qint64(1) << 53}}},
             {"neg", {{"v", -2.5}}}});
    // d1 and i1 hold 1.0 and 1, which compare equal, so they tie and fall back to id order with
    // "d1" before "i1". The == 1 filter and the range match both for the same reason.
    EXPECT_EQ(str(idsOf(db().collection(c).orderBy("v"))), "neg,half,d1,i1,big");
    EXPECT_EQ(str(idsOf(db().collection(c).where("v", "==", 1))), "d1,i1");
    EXPECT_EQ(str(idsOf(db().collection(c).where("v", ">", 0.9).where("v", "<", 2))), "d1,i1");
}

TEST_P(FirestoreConformance, StringsOrderByUtf8Bytes)
{
    const QString c = coll("strings");
    // The leading UTF-8 bytes set the order: Z 0x5A, a 0x61, é 0xC3, U+FF5E 0xEF, the emoji 0xF0.
    seed(c, {{"emoji", {{"s", QString::fromUtf8("\xF0\x9F\x98\x80")}}}, // U+1F600
             {"tilde", {{"s", QString::fromUtf8("\xEF\xBD\x9E")}}},     // U+FF5E
             {"eacute", {{"s", QString::fromUtf8("\xC3\xA9")}}},
             {"upper", {{"s", "Z"}}},
             {"lower", {{"s", "a"}}}});
    // UTF-16 would put the emoji before U+FF5E.
    EXPECT_EQ(str(idsOf(db().collection(c).orderBy("s"))), "upper,lower,eacute,tilde,emoji");
    // A prefix range: the strings from é up to é followed by U+F8FF, a high code point in the
    // basic plane, catch only strings that start with é.
    EXPECT_EQ(str(idsOf(db().collection(c)
                            .where("s", ">=", QString::fromUtf8("\xC3\xA9"))
                            .where("s", "<", QString::fromUtf8("\xC3\xA9") + QChar(0xf8ff)))),
              "eacute");
}

TEST_P(FirestoreConformance, OrderingLimitsAndMissingFields)
{
    const QString c = coll("scores");
    seed(c, {{"p1", {{"team", "a"}, {"score", 5}}},
             {"p2", {{"team", "b"}, {"score", 7}}},
             {"p3", {{"team", "a"}, {"score", 9}}},
             {"p4", {{"team", "b"}, {"score", 7}}},
             {"p5", {{"team", "a"}}}});
    const CollectionReference col = db().collection(c);
    struct Case
    {
        const char *name;
        Query query;
        const char *expected;
    };
    // Worked: p5 has no score, so every order on score leaves it out. Descending score gives p3 9,
    // then p4 and p2 tied at 7 broken by id descending, then p1 5. A limit applies after ordering,
    // so team descending with score ascending and limit 1 keeps p2 of the tied b pair. An
    // inequality orders by its own field first, so score >= 5 with limit 2 gives p1 5 and p2 7.
    // Equality filters keep id order and include p5.
    const QList<Case> cases = {
        {"no orderBy: document-id order", col, "p1,p2,p3,p4,p5"},
        {"missing orderBy field left out", col.orderBy("score"), "p1,p2,p4,p3"},
        {"desc, ties by name desc", col.orderBy("score", true), "p3,p4,p2,p1"},
        {"asc then desc", col.orderBy("team").orderBy("score", true), "p3,p1,p4,p2"},
        {"asc then desc, limit", col.orderBy("team").orderBy("score", true).limit(3), "p3,p1,p4"},
        {"desc then asc, limit cuts a tie", col.orderBy("team", true).orderBy("score").limit(1),
         "p2"},
        {"single field desc", col.orderBy("team", true), "p4,p2,p5,p3,p1"},
        {"limit", col.orderBy("score").limit(2), "p1,p2"},
        {"equality keeps id order", col.where("team", "==", "a"), "p1,p3,p5"},
        {"equality with limit", col.where("team", "==", "a").limit(2), "p1,p3"},
        {"inequality orders by its field first", col.where("score", ">", 5), "p2,p4,p3"},
        {"inequality then limit", col.where("score", ">=", 5).limit(2), "p1,p2"},
        {"equality and order", col.where("team", "==", "b").orderBy("score", true), "p4,p2"},
        {"equality, order desc, limit 1",
         col.where("team", "==", "a").orderBy("score", true).limit(1), "p3"},
        {"no match, with limit", col.where("team", "==", "c").limit(5), ""},
        {"in, then desc on another field",
         col.where("team", "in", Array{"a", "b"}).orderBy("score", true), "p3,p4,p2,p1"},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(str(idsOf(k.query)), k.expected) << k.name;
        EXPECT_EQ(await(k.query.count()),
                  QString::fromLatin1(k.expected).split(',', Qt::SkipEmptyParts).size())
            << k.name;
    }
}

TEST_P(FirestoreConformance, OrderByANestedFieldPath)
{
    const QString c = coll("ranks");
    // Ids run against the xp order, so id order cannot pass for it.
    seed(c, {{"a", {{"role", "user"}, {"exam", "kpss"}, {"g", Map{{"xp", 10}, {"level", 2}}}}},
             {"b", {{"role", "user"}, {"exam", "yks"}, {"g", Map{{"xp", 250}}}}},
             {"c", {{"role", "admin"}, {"exam", "kpss"}, {"g", Map{{"xp", 900}}}}},
             {"d", {{"role", "user"}, {"exam", "kpss"}, {"g", Map{{"xp", -5}}}}},
             {"e", {{"role", "user"}, {"exam", "kpss"}, {"g", Map{{"level", 3}}}}},
             {"f", {{"role", "user"}, {"exam", "kpss"}, {"g", 7}}},
             {"g", {{"role", "user"}, {"exam", "kpss"}, {"g", Map{{"xp", 99.5}}}}},
             {"h", {{"role", "user"}, {"exam", "yks"}, {"g", Map{{"xp", 250}}}}}});
    const CollectionReference col = db().collection(c);
    struct Case
    {
        const char *name;
        Query query;
        const char *expected;
    };
    // f's g is a number and e has no g.xp, so both drop out of every order on g.xp. Ascending: d
    // -5, a 10, g 99.5, b and h at 250, c 900. Descending, the b and h tie breaks by id
    // descending. The range on g.xp orders by it and drops d at -5 and the admin c.
    const QList<Case> cases = {
        {"asc; documents without the nested field left out", col.orderBy("g.xp"), "d,a,g,b,h,c"},
        {"desc; ties by id desc", col.orderBy("g.xp", true), "c,h,b,g,a,d"},
        {"desc with limit", col.orderBy("g.xp", true).limit(2), "c,h"},
        {"equality filters with a nested desc order",
         col.where("role", "==", "user").where("exam", "==", "kpss").orderBy("g.xp", true), "g,a,d"},
        {"range on the nested field orders by it",
         col.where("g.xp", ">=", 0).where("role", "==", "user"), "a,g,b,h"},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(str(idsOf(k.query)), k.expected) << k.name;
        EXPECT_EQ(await(k.query.count()),
                  QString::fromLatin1(k.expected).split(',', Qt::SkipEmptyParts).size())
            << k.name;
    }

    // A listener on the nested order follows a change of the order key.
    const Query live = col.where("role", "==", "user").orderBy("g.xp", true).limit(3);
    QObject context;
    QList<QStringList> seen;
    ListenerRegistration reg = live.addSnapshotListener(&context, [&](const QuerySnapshot &s) {
        seen.append(ids(s));
    });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(str(seen.last()), "h,b,g");
    await(db().doc(c + "/d").update({{"g.xp", 1000}}));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(str(seen.last()), "d,h,b");
}

// A selection answers the selected fields alone, nested ones under their maps, in the
// query's order even when that order's field is not selected; a listener delivers the
// same documents and places a change by the field it did not select.
TEST_P(FirestoreConformance, ASelectionAnswersTheSelectedFieldsAlone)
{
    const QString c = coll("picked");
    seed(c, {{"a", {{"name", "Ali"},
                    {"mail", "a@x.test"},
                    {"bio", QString(3000, QLatin1Char('x'))},
                    {"g", Map{{"xp", 10}, {"level", 2}, {"badges", Array{1, 2}}}}}},
             {"b", {{"name", "Banu"}, {"g", Map{{"xp", 30}}}}},
             {"c", {{"mail", "c@x.test"}, {"g", 5}}}});
    const CollectionReference col = db().collection(c);
    // Renders each document as id:fields, showing a map field with its keys in braces, as in
    // a:g{level} name; field and key order follow the Map's own iteration.
    const auto fieldsOf = [](const QuerySnapshot &s) {
        QStringList out;
        for (const DocumentSnapshot &d : s.docs()) {
            QStringList fields;
            const Map data = d.data();
            for (auto it = data.cbegin(); it != data.cend(); ++it) {
                fields << (it->type() == Value::Type::Map
                               ? it.key() + "{" + it->toMap().keys().join(' ') + "}"
                               : it.key());
            }
            out << d.id() + ":" + fields.join(' ');
        }
        return out.join(',').toStdString();
    };
    struct Case
    {
        const char *name;
        Query query;
        const char *expected;
    };
    // Worked: ordering by g.xp descending leaves out c, whose g is a number, and gives b 30 then a
    // 10, even though g.xp is not selected. b has no g.level, so only its name comes back.
    // Selecting a field that a document lacks still lists the document with no fields, and an
    // empty selection returns the ids alone.
    const QList<Case> cases = {
        {"top-level and nested, ordered by a field not selected",
         col.orderBy("g.xp", true).select({"name", "g.level"}), "b:name,a:g{level} name"},
        {"a field only some have", col.select({"mail"}), "a:mail,b:,c:mail"},
        {"a map whole", col.where("name", "==", "Ali").select({"g"}), "a:g{badges level xp}"},
        {"nothing selected: the names alone", col.select({}), "a:,b:,c:"},
        {"no selection: every field", col.where("name", "==", "Banu"), "b:g{xp} name"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(fieldsOf(await(k.query.get())), k.expected) << k.name;
    // With only g.level selected, a gets g holding just level, so g.xp reads back as an empty
    // Value; b has neither field and comes back with no data.
    const QuerySnapshot nested = await(col.orderBy("g.xp").select({"g.level"}).get());
    ASSERT_EQ(nested.size(), 2);
    EXPECT_EQ(nested.docs().at(0).get("g.level"), Value(2));
    EXPECT_EQ(nested.docs().at(0).get("g.xp"), Value());
    EXPECT_TRUE(nested.docs().at(1).data().isEmpty());

    // The listener selects only name but orders by g.xp. Raising a to 50 moves it ahead of b, and
    // c, newly given g.xp 40, falls between them.
    const Query live = col.orderBy("g.xp", true).select({"name"});
    QObject context;
    QList<QuerySnapshot> seen;
    ListenerRegistration reg = live.addSnapshotListener(&context, [&](const QuerySnapshot &s) {
        seen.append(s);
    });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(fieldsOf(seen.last()), "b:name,a:name");
    await(db().doc(c + "/a").update({{"g.xp", 50}, {"name", "Ayla"}}));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(fieldsOf(seen.last()), "a:name,b:name");
    EXPECT_EQ(seen.last().docs().first().get("name"), Value("Ayla"));
    await(db().doc(c + "/c").set({{"g", Map{{"xp", 40}}}, {"name", "Cem"}, {"mail", "c@x"}}));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(fieldsOf(seen.last()), "a:name,c:name,b:name");
}

TEST_P(FirestoreConformance, LongValuesOrderAndMatchExactly)
{
    // Values longer than any index key a backend may cut.
    const QString c = coll("long");
    // 600 repeated letters, so the values differ only after a long shared prefix; the bare prefix
    // sorts before any longer string that starts with it.
    const QString prefix(600, QLatin1Char('p'));
    seed(c, {{"l1", {{"s", prefix + "b"}}},
             {"l2", {{"s", prefix + "a"}}},
             {"l3", {{"s", prefix + "c"}}},
             {"l4", {{"s", prefix}}}});
    const CollectionReference col = db().collection(c);
    EXPECT_EQ(str(idsOf(col.orderBy("s").limit(2))), "l4,l2");
    EXPECT_EQ(str(idsOf(col.orderBy("s", true).limit(2))), "l3,l1");
    EXPECT_EQ(str(idsOf(col.where("s", "==", prefix + "c"))), "l3");
    EXPECT_EQ(str(idsOf(col.where("s", ">", prefix + "a"))), "l1,l3");
    EXPECT_EQ(await(col.where("s", "==", prefix + "a").count()), 1);
    // The range from the prefix up to the prefix plus "b" holds l4 and l2.
    EXPECT_EQ(await(col.where("s", ">=", prefix).where("s", "<", prefix + "b").count()), 2);
}

TEST_P(FirestoreConformance, CountAggregation)
{
    const QString c = coll("count");
    // Thirty ids from d00 to d29, zero-padded so id order matches i. Worked counts: even gives 15;
    // i from 10 to 19 gives 10; i % 3 == 0 holds for 0, 3, ..., 27, giving 10; tags 0 or 1 gives
    // 20; in {1, 2, 99} gives 2; != 3 gives 29.
    QList<QPair<QString, Map>> docs;
    for (int i = 0; i < 30; ++i)
        docs.append({QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0')),
                     {{"i", i}, {"even", i % 2 == 0}, {"tags", Array{i % 3}}}});
    seed(c, docs);
    const CollectionReference col = db().collection(c);
    EXPECT_EQ(await(col.count()), 30);
    EXPECT_EQ(await(col.where("even", "==", true).count()), 15);
    EXPECT_EQ(await(col.where("i", ">=", 10).where("i", "<", 20).count()), 10);
    EXPECT_EQ(await(col.where("tags", "array-contains", 0).count()), 10);
    EXPECT_EQ(await(col.where("tags", "array-contains-any", Array{0, 1}).count()), 20);
    EXPECT_EQ(await(col.where("i", "in", Array{1, 2, 99}).count()), 2);
    EXPECT_EQ(await(col.where("i", "!=", 3).count()), 29);
    // A limit caps a one-shot count: 7 of 30.
    EXPECT_EQ(await(col.limit(7).count()), 7);
    // A collection that holds no documents counts 0.
    EXPECT_EQ(await(db().collection(coll("empty")).count()), 0);
}

TEST_P(FirestoreConformance, CollectionGroupQueries)
{
    VELTORA_REQUIRE(CollectionGroups);
    // A collection group spans every collection with this id at any depth. The towns collection
    // under regions is left out, so x, y and z give a count of 3.
    const QString cities = coll("cities");
    await(db().doc(coll("regions") + "/r1/" + cities + "/x").set({{"pop", 5}}));
    await(db().doc(coll("regions") + "/r2/" + cities + "/y").set({{"pop", 10}}));
    await(db().doc(cities + "/z").set({{"pop", 1}}));
    await(db().doc(coll("regions") + "/r3/" + coll("towns") + "/w").set({{"pop", 100}}));
    const Query group = db().collectionGroup(cities);
    EXPECT_EQ(await(group.get()).size(), 3);
    EXPECT_EQ(str(idsOf(group.where("pop", ">=", 5))), "x,y");
    EXPECT_EQ(str(idsOf(group.orderBy("pop", true).limit(2))), "y,x");
    EXPECT_EQ(await(group.count()), 3);
    EXPECT_EQ(await(group.where("pop", "<", 10).count()), 2);
}

TEST_P(FirestoreConformance, CollectionGroupListenerFollowsTheNewestAcrossParents)
{
    VELTORA_REQUIRE(CollectionGroups);
    // The shape of a live list of the newest comments of every article: one collection id
    // under many parents, newest first, with a limit.
    const QString comments = coll("comments");
    const QString articles = coll("articles");
    // A reference to comment id under the given article, so the same id can exist under several
    // articles.
    const auto at = [&](const QString &article, const QString &id) {
        return db().doc(articles + "/" + article + "/" + comments + "/" + id);
    };
    await(at("a1", "x").set({{"at", 1}}));
    await(at("a2", "x").set({{"at", 2}}));
    await(at("a1", "y").set({{"at", 3}}));
    const Query newest = db().collectionGroup(comments).orderBy("at", true).limit(3);
    QObject context;
    QList<QStringList> seen;
    // Shows each row as the parent document's id, a slash and the comment id. Section -3 of
    // articles/a1/comments/x is a1, and of other/o/articles/d/comments/w it is d.
    const auto paths = [&](const QuerySnapshot &s) {
        QStringList shown;
        for (const DocumentSnapshot &d : s.docs())
            shown << d.path().section('/', -3, -3) + "/" + d.id();
        return shown;
    };
    ListenerRegistration reg = newest.addSnapshotListener(&context, [&](const QuerySnapshot &s) {
        seen.append(paths(s));
    });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(str(seen[0]), "a1/y,a2/x,a1/x") << "the same id under two parents is two rows";

    struct Step
    {
        const char *name;
        std::function<QCoro::Task<void>()> write;
        const char *expected;
    };
    // Worked: a3/z at 9 takes the top and drops a1/x. Deleting a1/y, at 3, lets a1/x at 1 back in.
    // w, at 8 under a deeper path with the same id, enters second and drops a1/x again.
    const QList<Step> steps = {
        {"a new parent's newest comes first",
         [&] {
             return at("a3", "z").set({{"at", 9}});
         },
         "a3/z,a1/y,a2/x"},
        {"a deletion lets an older one back", [&] { return at("a1", "y").remove(); },
         "a3/z,a2/x,a1/x"},
        {"a deeper collection of the same id counts",
         [&] {
             return db()
                 .doc(coll("other") + "/o/" + articles + "/d/" + comments + "/w")
                 .set({{"at", 8}});
         },
         "a3/z,d/w,a2/x"},
    };
    for (const Step &step : steps) {
        const int before = int(seen.size());
        await(step.write());
        ASSERT_TRUE(waitUntil([&] { return seen.size() > before; })) << step.name;
        EXPECT_EQ(str(seen.last()), step.expected) << step.name;
    }

    // Another collection id is not news: the marker after it is the next delivery.
    const int before = int(seen.size());
    // The likes write, at 99, would top the list if it counted. It must cause no delivery, so the
    // next delivery is the marker's, at 50, and exactly one arrives.
    await(db().doc(articles + "/a4/" + coll("likes") + "/l").set({{"at", 99}}));
    await(at("a4", "marker").set({{"at", 50}}));
    ASSERT_TRUE(waitUntil([&] { return seen.size() > before; }));
    EXPECT_EQ(seen.size(), before + 1);
    EXPECT_EQ(str(seen.last()), "a4/marker,a3/z,d/w");
}

TEST_P(FirestoreConformance, InvalidQueriesAreRefused)
{
    const CollectionReference col = db().collection(coll("c"));
    // An inequality on a with a first order on b is refused when run, and so is an empty in list.
    // An unknown operator is refused while the query is built, with no await.
    EXPECT_EQ(errorCode([&] { await(col.where("a", ">", 1).orderBy("b").get()); }),
              "invalid-argument");
    EXPECT_EQ(errorCode([&] { await(col.where("a", "in", Array{}).get()); }), "invalid-argument");
    EXPECT_EQ(errorCode([&] { col.where("a", "like", 1); }), "invalid-argument");
}

// ---- limits -------------------------------------------------------------------------

TEST_P(FirestoreConformance, SizeAndDepthLimitsWriteNothing)
{
    const QString c = coll("c");
    const DocumentReference big = db().doc(c + "/big");
    // 1024·1024 characters is over the document size limit; the 1000·1000 used below is just under
    // it.
    const QString megabyte(1024 * 1024, QLatin1Char('x'));
    QString message;
    const Map tooLarge{{"text", megabyte}};
    // Catches directly rather than through errorCode, so the message itself can be checked to be
    // non-empty; a non-empty message also proves that the write threw.
    try {
        await(big.set(tooLarge));
    } catch (const FirestoreException &e) {
        EXPECT_EQ(e.code(), "invalid-argument");
        message = e.message();
    }
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(await(big.get()).exists());

    // Just under the limit is fine.
    await(big.set({{"text", QString(1000 * 1000, QLatin1Char('x'))}}));
    EXPECT_TRUE(await(big.get()).exists());
    // Growing past it by an update is refused and keeps the old content.
    const Map more{{"more", megabyte}};
    // An update that adds another megabyte to the near-limit document is refused as a whole.
    EXPECT_EQ(errorCode([&] { await(big.update(more)); }), "invalid-argument");
    EXPECT_FALSE(await(big.get()).contains("more"));

    const DocumentReference deep = db().doc(c + "/deep");
    // 20 nested maps are accepted; one more level is refused.
    await(deep.set(nested(20)));
    EXPECT_TRUE(await(deep.get()).exists());
    const DocumentReference deeper = db().doc(c + "/deeper");
    EXPECT_EQ(errorCode([&] { await(deeper.set(nested(21))); }), "invalid-argument");
    EXPECT_FALSE(await(deeper.get()).exists());

    // A batch with one oversized write writes nothing (refused when added or committed).
    const Map fine{{"n", 1}};
    const Map tooDeep = nested(21);
    // The valid write is staged first, so a refusal, whether at batch.set or at commit, must stop
    // it too: fine must not exist afterwards.
    EXPECT_EQ(errorCode([&] {
                  WriteBatch batch = db().batch();
                  batch.set(db().doc(c + "/fine"), fine);
                  batch.set(db().doc(c + "/deeper"), tooDeep);
                  await(batch.commit());
              }),
              "invalid-argument");
    EXPECT_FALSE(await(db().doc(c + "/fine").get()).exists());
}

// ---- live listeners ----------------------------------------------------------------

TEST_P(FirestoreConformance, DocumentListenerSeesEveryChangeInOrder)
{
    const DocumentReference ref = db().doc(coll("c") + "/d");
    QObject context;
    QList<DocumentSnapshot> seen;
    QList<FirestoreException> errors;
    // Errors are collected so the end of the test can check that none arrived.
    ListenerRegistration reg = ref.addSnapshotListener(
        &context, [&](const DocumentSnapshot &s) { seen.append(s); },
        [&](const FirestoreException &e) { errors.append(e); });
    // Adding a listener does not call back synchronously.
    EXPECT_TRUE(seen.isEmpty()); // nothing yet: the first state comes later

    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_FALSE(seen[0].exists());
    await(ref.set({{"n", 1}}));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1].get("n"), Value(1));
    await(ref.update({{"n", 2}}));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen[2].get("n"), Value(2));
    await(ref.remove());
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 4; }));
    EXPECT_FALSE(seen[3].exists());

    // Commits in a row arrive in commit order.
    for (int i = 1; i <= 5; ++i)
        await(ref.set({{"n", 10 + i}}));
    // Waits for n = 15 rather than for a count, since deliveries may skip intermediate states. The
    // deliveries from index 4, where these five sets begin, must strictly increase.
    ASSERT_TRUE(waitUntil([&] { return seen.last().get("n") == Value(15); }));
    qint64 previous = 0;
    // previous starts at 0, below the first value of 11.
    for (int i = 4; i < seen.size(); ++i) {
        EXPECT_GT(seen[i].get("n").toInt(), previous);
        previous = seen[i].get("n").toInt();
    }

    // Writes elsewhere are not news; after remove() nothing more comes.
    const int count = int(seen.size());
    await(db().doc(coll("c") + "/other").set({{"n", 1}}));
    ASSERT_TRUE(markerArrives());
    EXPECT_EQ(seen.size(), count);
    // After remove(), a write to the watched document must bring nothing, which the marker
    // confirms.
    reg.remove();
    await(ref.set({{"n", 99}}));
    ASSERT_TRUE(markerArrives());
    EXPECT_EQ(seen.size(), count);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_P(FirestoreConformance, QueryListenerFollowsTheResult)
{
    const QString c = coll("live");
    seed(c, {{"a", {{"n", 1}}}, {"b", {{"n", 3}}}});
    const Query q = db().collection(c).where("n", ">=", 2);
    QObject context;
    QList<QStringList> seen;
    ListenerRegistration reg = q.addSnapshotListener(&context, [&](const QuerySnapshot &s) {
        seen.append(ids(s));
    });
    EXPECT_TRUE(seen.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(str(seen[0]), "b");

    struct Step
    {
        const char *name;
        std::function<QCoro::Task<void>()> write;
        const char *expected;
    };
    // Worked: the filter n >= 2 orders by n, so c (2) comes before b (3). b leaves when set to 0,
    // a comes back at 5 after c, and the two deletions empty the result.
    const QList<Step> steps = {
        {"a document joins",
         [&] {
             return db().doc(c + "/c").set({{"n", 2}});
         },
         "c,b"},
        {"it leaves by update",
         [&] {
             return db().doc(c + "/b").update({{"n", 0}});
         },
         "c"},
        {"an old one joins",
         [&] {
             return db().doc(c + "/a").update({{"n", 5}});
         },
         "c,a"},
        {"deleted", [&] { return db().doc(c + "/c").remove(); }, "a"},
        {"everything goes", [&] { return db().doc(c + "/a").remove(); }, ""},
    };
    for (const Step &s : steps) {
        const int before = int(seen.size());
        await(s.write());
        ASSERT_TRUE(waitUntil([&] { return seen.size() > before; })) << s.name;
        EXPECT_EQ(str(seen.last()), s.expected) << s.name;
    }

    // A change outside the result, or in another collection, is not news.
    const int count = int(seen.size());
    // b at -1 was already outside the result, and the second write is in another collection.
    await(db().doc(c + "/b").update({{"n", -1}}));
    await(db().doc(coll("elsewhere") + "/x").set({{"n", 10}}));
    ASSERT_TRUE(markerArrives());
    EXPECT_EQ(seen.size(), count);

    // A batch is one change.
    WriteBatch batch = db().batch();
    batch.set(db().doc(c + "/p"), {{"n", 7}});
    batch.set(db().doc(c + "/q"), {{"n", 8}});
    // The two documents of one batch arrive in one delivery; the marker confirms that no second
    // one follows.
    await(batch.commit());
    ASSERT_TRUE(waitUntil([&] { return seen.size() > count; }));
    EXPECT_EQ(str(seen.last()), "p,q");
    ASSERT_TRUE(markerArrives());
    EXPECT_EQ(seen.size(), count + 1);
}

TEST_P(FirestoreConformance, LiveCountFollowsTheResultAndTellsOnlyChanges)
{
    const QString c = coll("counted");
    seed(c, {{"a", {{"n", 1}}}, {"b", {{"n", 3}}}});
    // The limit is not part of a count.
    const Query q = db().collection(c).where("n", ">=", 2).limit(1);
    QObject context;
    QList<qint64> seen;
    // Worked: only b (3) matches n >= 2 at first, giving 1. c joining makes 2 even though the
    // query has limit 1, unlike the one-shot count in CountAggregation, which honours its limit.
    // The callback receives the matching count, and the marker checks below require no call while
    // the number stays the same.
    ListenerRegistration reg = addCountListener(q, &context, [&](qint64 n) { seen.append(n); });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.at(0), 1);

    struct Step
    {
        const char *name;
        std::function<QCoro::Task<void>()> write;
        qint64 expected;
    };
    const QList<Step> steps = {
        {"a document joins", [&] { return db().doc(c + "/c").set({{"n", 2}}); }, 2},
        {"it leaves by update", [&] { return db().doc(c + "/b").update({{"n", 0}}); }, 1},
        {"an old one joins", [&] { return db().doc(c + "/a").update({{"n", 5}}); }, 2},
        {"deleted", [&] { return db().doc(c + "/c").remove(); }, 1},
        {"the last goes", [&] { return db().doc(c + "/a").remove(); }, 0},
    };
    for (const Step &s : steps) {
        const int before = int(seen.size());
        await(s.write());
        ASSERT_TRUE(waitUntil([&] { return seen.size() > before; })) << s.name;
        EXPECT_EQ(seen.last(), s.expected) << s.name;
    }

    // Writes that leave the count as it is, or touch another collection, are not news.
    const int count = int(seen.size());
    // b moving from 0 to -1 and d joining at 1 both stay outside n >= 2, so the count stays 0.
    await(db().doc(c + "/b").update({{"n", -1}}));
    await(db().doc(c + "/d").set({{"n", 1}}));
    await(db().doc(coll("elsewhere") + "/x").set({{"n", 10}}));
    ASSERT_TRUE(markerArrives());
    EXPECT_EQ(seen.size(), count);

    // A batch is one change; a removal stops the deliveries.
    WriteBatch batch = db().batch();
    batch.set(db().doc(c + "/p"), {{"n", 7}});
    batch.set(db().doc(c + "/q"), {{"n", 8}});
    await(batch.commit());
    ASSERT_TRUE(waitUntil([&] { return seen.size() > count; }));
    EXPECT_EQ(seen.last(), 2);
    reg.remove();
    await(db().doc(c + "/r").set({{"n", 9}}));
    ASSERT_TRUE(markerArrives());
    EXPECT_EQ(seen.size(), count + 1);
}

TEST_P(FirestoreConformance, RandomWritesKeepEveryListenerEqualToAFreshQuery)
{
    const QString c = coll("mixed");
    const CollectionReference col = db().collection(c);
    // The seed goes into the trace so a failure can be replayed; every later draw depends only on
    // the seed and on earlier results.
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);

    // Queries of random shape: a filter on n or none, an ordering, a limit or none.
    QList<Query> queries;
    // Filters: 0 none, 1 n >= k, 2 n < k, 3 tag equal to x or y. Orders: n alone when order is 1,
    // or 3 with an inequality; s then n when 2 without one; tag then n descending when 3 without
    // one; none otherwise. Inequality queries thus never order first by another field, which
    // InvalidQueriesAreRefused expects to be refused. Two times in three a limit of 1 to 4 is
    // added.
    for (int i = 0; i < 6; ++i) {
        Query q = col;
        const int filter = random.bounded(4);
        const qint64 k = random.bounded(10);
        if (filter == 1)
            q = q.where("n", ">=", k);
        else if (filter == 2)
            q = q.where("n", "<", k);
        else if (filter == 3)
            q = q.where("tag", "==", random.bounded(2) ? "x" : "y");
        const bool inequality = filter == 1 || filter == 2;
        const int order = random.bounded(4);
        if (order == 1 || (inequality && order == 3))
            q = q.orderBy("n", random.bounded(2));
        else if (order == 2 && !inequality)
            q = q.orderBy("s", random.bounded(2)).orderBy("n");
        else if (order == 3)
            q = q.orderBy("tag").orderBy("n", true);
        if (random.bounded(3) != 0)
            q = q.limit(1 + random.bounded(4));
        queries << q;
    }
    // Renders id:n pairs, so a delivery with the right ids but stale values still differs from a
    // fresh read.
    const auto render = [](const QuerySnapshot &s) {
        QStringList out;
        for (const DocumentSnapshot &d : s.docs())
            out << d.id() + QLatin1Char(':') + QString::number(d.get("n").toInt());
        return out.join(QLatin1Char(','));
    };

    QObject context;
    // Slots start empty and at zero so the first wait can tell when every listener has had its
    // first delivery.
    QList<QString> delivered(queries.size());
    QList<int> counts(queries.size(), 0);
    std::vector<ListenerRegistration> listeners;
    for (int i = 0; i < queries.size(); ++i) {
        // i is captured by value because the loop variable changes; everything else is captured by
        // reference.
        const auto follow = [&, i](const QuerySnapshot &s) {
            delivered[i] = render(s);
            ++counts[i];
        };
        listeners.push_back(queries[i].addSnapshotListener(&context, follow));
    }
    ASSERT_TRUE(waitUntil([&] { return !counts.contains(0); }));

    // Forty random writes over ids d0 to d9. One time in five it removes the document; when kind
    // is 1 and the document exists it updates n alone; otherwise it sets the whole document, with
    // s present two times in three.
    for (int step = 0; step < 40; ++step) {
        const DocumentReference ref = col.doc(QStringLiteral("d%1").arg(random.bounded(10)));
        const int kind = random.bounded(5);
        Map fields{{"n", qint64(random.bounded(10))}, {"tag", random.bounded(2) ? "x" : "y"}};
        if (random.bounded(3) != 0)
            fields.insert("s", QString(QLatin1Char('a' + random.bounded(4))));
        if (kind == 0) {
            await(ref.remove());
        } else if (kind == 1 && await(ref.get()).exists()) {
            const Map change{{"n", qint64(random.bounded(10))}};
            await(ref.update(change));
        } else {
            await(ref.set(fields));
        }
        for (int i = 0; i < queries.size(); ++i) {
            // After each write, every listener's latest delivery must come to match a fresh get of
            // its query; the wait allows for delivery lag.
            const QString fresh = render(await(queries[i].get()));
            EXPECT_TRUE(waitUntil([&] { return delivered[i] == fresh; }))
                << "step " << step << ", query " << i << ": delivered "
                << delivered[i].toStdString() << ", fresh " << fresh.toStdString();
        }
    }
}

TEST_P(FirestoreConformance, ListenerStopsWithItsContext)
{
    const DocumentReference ref = db().doc(coll("c") + "/d");
    int calls = 0;
    // The context is held on the heap so it can be destroyed partway through while reg stays
    // alive.
    auto context = std::make_unique<QObject>();
    ListenerRegistration reg = ref.addSnapshotListener(context.get(),
                                                       [&](const DocumentSnapshot &) { ++calls; });
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    // Destroying the context must stop callbacks even though reg is never removed.
    context.reset();
    await(ref.set({{"n", 1}}));
    ASSERT_TRUE(markerArrives());
    EXPECT_EQ(calls, 1);
}

TEST_P(FirestoreConformance, InvalidListenerQueryReportsAnError)
{
    QObject context;
    int snapshots = 0;
    QList<FirestoreException> errors;
    ListenerRegistration reg;
    // Building the bad query or adding the listener may throw; either way the error ends up in
    // errors.
    try {
        // Refusing it at once is as good as reporting it to onError.
        const Query bad = db().collection(coll("c")).where("a", ">", 1).orderBy("b");
        reg = bad.addSnapshotListener(
            &context, [&](const QuerySnapshot &) { ++snapshots; },
            [&](const FirestoreException &e) { errors.append(e); });
    } catch (const FirestoreException &e) {
        errors.append(e);
    }
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors.first().code(), "invalid-argument");
    // No snapshot may arrive for a refused query.
    EXPECT_EQ(snapshots, 0);
}

} // namespace veltora::firestore::conformance
