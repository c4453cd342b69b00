/*
 * Checks DocumentCodec, which turns documents and single values into tagged JSON text and back. It
 * also covers decodeDeferring, whose skipped fields a DocumentSnapshot decodes only when they are
 * read, and the storage-size, depth and checkLimits rules that refuse bad documents. everyType
 * supplies one document holding each value kind and its edge values, and the round-trip and
 * deferring tests share it. Decode failures are expected as FirestoreException with code
 * "internal". Limit failures are expected as "invalid-argument", with a message fragment that
 * names what was refused.
 */
#include "platform/firestore/document_codec.h"
#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/firestore_exception.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace veltora::firestore;

namespace {

// Holds each value kind with its edge values: the qint64 extremes, 2^53+1 (which no double holds
// exactly), negative zero, the smallest subnormal and the largest finite double, NaN and both
// infinities. It also has strings with non-ASCII letters, a character outside the BMP, escapes and
// an embedded NUL, bytes with 0x00 and 0xff, and keys that are empty or contain a dot. Routing
// integers through double or cutting strings at a NUL would break the round trip.
Map everyType()
{
    // The bytes entry passes its length, 7, because the literal starts with a NUL and QByteArray
    // would otherwise stop reading there.
    return Map{
        {"null", Value()},
        {"bool", Value(true)},
        {"int", Value(qint64(42))},
        {"intMax", Value(std::numeric_limits<qint64>::max())},
        {"intMin", Value(std::numeric_limits<qint64>::min())},
        {"beyond2p53", Value(qint64(9007199254740993))},
        {"double", Value(0.1)},
        {"doubleWhole", Value(3.0)},
        {"negZero", Value(-0.0)},
        {"tiny", Value(5e-324)},
        {"huge", Value(1.7976931348623157e308)},
        {"nan", Value(std::nan(""))},
        {"inf", Value(std::numeric_limits<double>::infinity())},
        {"negInf", Value(-std::numeric_limits<double>::infinity())},
        {"ts", Value(Timestamp{1700000000, 123456789})},
        {"tsNegative", Value(Timestamp{-62135596800, 1})},
        {"str", Value(QString::fromUtf16(u"İstanbul ılık \U0001F600 \"quoted\" \\ /"))},
        {"strWithNul", Value(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))},
        {"bytes", Value::bytes(QByteArray("\x00\xff\x01 bin", 7))},
        {"emptyBytes", Value::bytes(QByteArray())},
        {"ref", Value::reference("users/u1/posts/p1")},
        {"geo", Value(GeoPoint{41.0082, 28.9784})},
        {"array", Value(Array{Value(1), Value(1.0), Value("1"), Value::reference("a/1"),
                              Value(Array{}), Value(Map{})})},
        {"map", Value(Map{{"nested", Value(Map{{"deeper", Value(Array{Value(false)})}})},
                          {"dotted.key", Value("x")},
                          {"", Value("empty key")}})},
    };
}

} // namespace

// Type is compared apart from value, so an integer that comes back as a double fails under its own
// key name.
TEST(DocumentCodec, RoundTripsEveryTypeExactly)
{
    const Map doc = everyType();
    const QByteArray text = DocumentCodec::encode(doc);
    // Plain JSON that any parser reads, e.g. a tool looking into the file.
    QJsonParseError error;
    // The parsed document is thrown away and only the parse error counts. So the encoder must
    // write NaN and the infinities in a form that standard JSON accepts.
    QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << qPrintable(error.errorString());
    const Map back = DocumentCodec::decode(text);
    // With equal sizes and every original key present, no key can have been lost or added.
    ASSERT_EQ(back.size(), doc.size());
    for (auto it = doc.cbegin(); it != doc.cend(); ++it) {
        ASSERT_TRUE(back.contains(it.key())) << qPrintable(it.key());
        const Value &got = back.value(it.key());
        EXPECT_EQ(got.type(), it.value().type()) << qPrintable(it.key());
        // For the "nan" entry to pass, Value's == must count NaN equal to NaN, which plain double
        // comparison does not.
        EXPECT_TRUE(got == it.value())
            << qPrintable(it.key()) << ": " << qPrintable(got.debugString())
            << " != " << qPrintable(it.value().debugString());
    }
    // Comparing doubles with == treats -0.0 and 0.0 as equal, so the sign of the decoded negative
    // zero is checked separately.
    EXPECT_TRUE(std::signbit(back.value("negZero").toDouble()));
}

// Each value is sent through encodeValue and decodeValue with no document around it. An arrayUnion
// sentinel, which everyType lacks, must survive the same trip.
TEST(DocumentCodec, RoundTripsSingleValues)
{
    const Map doc = everyType();
    for (const Value &v : doc) {
        const Value back = DocumentCodec::decodeValue(DocumentCodec::encodeValue(v));
        EXPECT_TRUE(back == v) << qPrintable(v.debugString());
    }
    const Value sentinel = FieldValue::arrayUnion({Value(1), Value("a")});
    EXPECT_TRUE(DocumentCodec::decodeValue(DocumentCodec::encodeValue(sentinel)) == sentinel);
}

// Each text must make decode raise "internal". The cases are: empty input, an unclosed object, a
// top-level array, an untagged value, an unknown tag and an unparsable integer. Inside maps and
// arrays they are: an untagged entry, a second key beside the map tag, a missing closing brace, a
// map given as an array, a trailing or lone comma, a missing comma between elements, an untagged
// element, and a str tag holding a number.
TEST(DocumentCodec, BadTextRaisesInternal)
{
    // Maps and arrays are read without the JSON parser: broken ones inside them as well.
    const QByteArray cases[]
        = {"", "{", "[]", "{\"a\": 1}", "{\"a\": {\"what\": 1}}", "{\"a\": {\"int\": \"x\"}}",
           "{\"m\":{\"map\":{\"b\":1}}}", "{\"m\":{\"map\":{\"b\":{\"int\":\"1\"}},\"x\":1}}",
           "{\"m\":{\"map\":{\"b\":{\"int\":\"1\"}}}", "{\"m\":{\"map\":[]}}",
           "{\"a\":{\"arr\":[{\"int\":\"1\"},]}}", "{\"a\":{\"arr\":[,]}}",
           "{\"a\":{\"arr\":[{\"int\":\"1\"} {\"int\":\"2\"}]}}", "{\"a\":{\"arr\":[1]}}",
           "{\"a\":{\"arr\":[{\"map\":{\"s\":{\"str\":1}}}]}}"};
    for (const QByteArray &text : cases) {
        try {
            DocumentCodec::decode(text);
            // This line runs only when decode returned normally. An exception of another type
            // escapes the catch, and gtest reports it.
            ADD_FAILURE() << "no error for " << text.constData();
        } catch (const FirestoreException &e) {
            EXPECT_EQ(e.code(), QStringLiteral("internal")) << text.constData();
        }
    }
}

TEST(DocumentCodec, ReadsTextsOfOtherWritersAsTheJsonParserDoes)
{
    // Spaces, escapes in names and texts, letters beyond ASCII, empty and nested maps
    // and arrays: the forms another writer of the same JSON may leave.
    const QByteArray text = R"( { "m" :{"map":{ "a\"b" : {"str":"\u00e7ay \"x\""} ,
"e":{"map":{ }}, "l":{"arr":[ {"int":"-7"} , {"map":{"k":{"arr":[]}}} ,{"double":2.5}]}}} , "t":{"str":"şu"},"n":{"null":null} } )";
    const Map expected{
        {"m", Map{{"a\"b", Value(QStringLiteral("çay \"x\""))},
                  {"e", Map{}},
                  {"l", Array{Value(-7), Value(Map{{"k", Array{}}}), Value(2.5)}}}},
        {"t", Value(QStringLiteral("şu"))},
        {"n", Value()}};
    const Map decoded = DocumentCodec::decode(text);
    EXPECT_TRUE(Value(decoded) == Value(expected)) << qPrintable(Value(decoded).debugString());
    // Value == alone might accept -7 decoded as a double, so the element written as {"int":"-7"}
    // must also report Integer as its type.
    EXPECT_EQ(decoded.value("m").toMap().value("l").toArray().at(0).type(), Value::Type::Integer);
}

TEST(DocumentCodec, DocumentSizeFollowsTheStorageRules)
{
    // The database's documented example: 147 bytes.
    const Map task{{"type", Value("Personal")},
                   {"done", Value(false)},
                   {"priority", Value(1)},
                   {"description", Value("Learn Cloud Firestore")}};
    // Segments cost their UTF-8 length plus one: users 6, jeff 5, tasks 6, my_task_id 11, plus 16,
    // gives 44. The fields give type 5+9, done 5+1, priority 9+8 and description 12+22, which is
    // 71. The total is 44+71+32 = 147.
    EXPECT_EQ(DocumentCodec::documentSize("users/jeff/tasks/my_task_id", task), 147);

    // Each case pairs a value with the bytes it adds by itself, without its field name.
    struct Case
    {
        Value value;
        qint64 size; // of the value alone
    };
    // Strings cost their UTF-8 bytes plus one, so "abc" is 4 and the two-byte "ğ" is 3. Bytes cost
    // only their length. A reference costs like a document name. An array sums its elements, and a
    // map adds each key: "k" 2 + 8, "kk" 3 + 1.
    const Case cases[] = {
        {Value(), 1},
        {Value(true), 1},
        {Value(7), 8},
        {Value(7.5), 8},
        {Value(Timestamp{1, 2}), 8},
        {Value(GeoPoint{1, 2}), 16},
        {Value("abc"), 4},
        {Value(QString::fromUtf16(u"ğ")), 3},
        {Value::bytes("abcd"), 4},
        {Value::reference("a/b"), 2 + 2 + 16},
        {Value(Array{Value(1), Value("x")}), 8 + 2},
        {Value(Map{{"k", Value(1)}, {"kk", Value(true)}}), 2 + 8 + 3 + 1},
    };
    const qint64 base = DocumentCodec::documentSize("c/d", {});
    // The empty "c/d" document costs its name, 2+2+16, plus a fixed 32, which makes 52.
    EXPECT_EQ(base, 2 + 2 + 16 + 32);
    for (const Case &c : cases) {
        // Each value sits under the field "f", whose name costs 2. So the difference from base is
        // 2 plus the value's own size.
        EXPECT_EQ(DocumentCodec::documentSize("c/d", Map{{"f", c.value}}) - base, 2 + c.size)
            << qPrintable(c.value.debugString());
    }
}

TEST(DocumentCodec, Depth)
{
    // The top map counts as level 1 even when empty. Arrays count as a level just as maps do, so a
    // map inside an array inside the document is depth 3.
    EXPECT_EQ(DocumentCodec::depth({}), 1);
    EXPECT_EQ(DocumentCodec::depth(Map{{"a", Value(1)}}), 1);
    EXPECT_EQ(DocumentCodec::depth(Map{{"a", Value(Map{{"b", Value(1)}})}}), 2);
    EXPECT_EQ(DocumentCodec::depth(Map{{"a", Value(Array{Value(Map{})})}}), 3);
}

namespace {

// A document whose nesting depth is exactly `levels`.
Map nested(int levels)
{
    // Starting from a plain 1, each pass wraps the current value in {"n": v}. So nested(2) is
    // {"n":{"n":1}}, which has depth 2.
    Value v(1);
    for (int i = 0; i < levels; ++i)
        v = Value(Map{{"n", v}});
    return v.toMap();
}

// Expects checkLimits to throw invalid-argument with a message containing needle. A normal return
// is recorded as a failure.
void expectInvalid(const QString &path, const Map &doc, const char *needle)
{
    try {
        DocumentCodec::checkLimits(path, doc);
        ADD_FAILURE() << "no error";
    } catch (const FirestoreException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("invalid-argument"));
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(needle))) << qPrintable(e.message());
    }
}

} // namespace

TEST(DocumentCodec, LimitsOnDepth)
{
    // Depth 20 is accepted and 21 is refused, so 20 is the deepest nesting allowed.
    EXPECT_EQ(DocumentCodec::depth(nested(20)), 20);
    EXPECT_NO_THROW(DocumentCodec::checkLimits("c/d", nested(20)));
    EXPECT_EQ(DocumentCodec::depth(nested(21)), 21);
    expectInvalid("c/d", nested(21), "düzey");
}

// A refused timestamp names what is wrong with it: its nanoseconds or its year.
TEST(DocumentCodec, RefusedTimestampsNameTheirFault)
{
    const struct
    {
        const char *name;
        Timestamp t;
        const char *reason;
    } cases[] = {
        {"2e9 nanoseconds", Timestamp{0, 2000000000},
         "nanosaniyesi 0 ile 999999999 arasında değil"},
        {"negative nanoseconds", Timestamp{0, -1}, "nanosaniyesi 0 ile 999999999 arasında değil"},
        {"after the year 9999", Timestamp{253402300800LL, 0}, "1 ile 9999 yılları arasında değil"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectInvalid("c/d", Map{{"t", Value(c.t)}}, c.reason);
    }
    EXPECT_NO_THROW(DocumentCodec::checkLimits("c/d", Map{{"t", Value(Timestamp{0, 999999999})}}));
}

TEST(DocumentCodec, LimitsOnSize)
{
    const qint64 limit = 1'048'576;
    // The overhead of {"s":""} is the name (2+2+16), "s" (2), the empty string (1) and the fixed
    // 32, so 55. Each 'x' adds one byte, so 1048521 of them reach exactly 1048576, which passes.
    // One more is refused with a message naming the limit.
    const qint64 overhead = DocumentCodec::documentSize("c/d", Map{{"s", Value("")}});
    const Map exact{{"s", Value(QString(int(limit - overhead), QLatin1Char('x')))}};
    EXPECT_EQ(DocumentCodec::documentSize("c/d", exact), limit);
    EXPECT_NO_THROW(DocumentCodec::checkLimits("c/d", exact));
    const Map over{{"s", Value(QString(int(limit - overhead + 1), QLatin1Char('x')))}};
    expectInvalid("c/d", over, "1048576");
}

TEST(DocumentCodec, LimitsOnSentinelsInArrays)
{
    // A serverTimestamp sentinel is refused inside an array but accepted as a plain field value.
    expectInvalid("c/d", Map{{"a", Value(Array{FieldValue::serverTimestamp()})}}, "dizinin içinde");
    EXPECT_NO_THROW(DocumentCodec::checkLimits("c/d", Map{{"t", FieldValue::serverTimestamp()}}));
}

TEST(DocumentCodec, DeferredFieldsReadLikeDecodedOnes)
{
    Map doc = everyType();
    // The key with a quote and a backslash, and the string full of brackets and escaped quotes,
    // make sure that finding field boundaries without a full parse skips string contents
    // correctly.
    doc.insert("quo\"te\\key", Value("escaped name"));
    doc.insert("text", Value("brackets } ] { [ and \\\" in a string"));
    const QByteArray text = DocumentCodec::encode(doc);
    // Only "int" and "ts" are decoded now into fields. The other 24 of the 26 fields stay in spans
    // until they are asked for.
    const DocumentCodec::Deferring read = DocumentCodec::decodeDeferring(text, {"int", "ts"});
    EXPECT_EQ(read.fields.keys(), QStringList({"int", "ts"}));
    EXPECT_EQ(read.spans.size(), doc.size() - 2);

    // Field by field, each decoded alone; then all of them at once.
    const DocumentSnapshot snapshot("items/a", read, {}, {});
    for (auto it = doc.cbegin(); it != doc.cend(); ++it) {
        const std::optional<Value> got = snapshot.field(it.key());
        ASSERT_TRUE(got.has_value()) << qPrintable(it.key());
        EXPECT_TRUE(*got == it.value()) << qPrintable(it.key());
    }
    EXPECT_FALSE(snapshot.field("missing").has_value());
    // A copy must still be able to decode the deferred fields. Its data() must hold every field,
    // eager and deferred, under the original keys.
    const DocumentSnapshot copy = snapshot;
    EXPECT_EQ(copy.data().keys(), doc.keys());
    EXPECT_TRUE(copy.data().value("map") == doc.value("map"));
    EXPECT_TRUE(snapshot.field("text") == std::optional<Value>(doc.value("text")));

    // Spaces between the parts, as another writer may leave them.
    const DocumentCodec::Deferring spaced = DocumentCodec::decodeDeferring(
        " { \"a\" : {\"int\":\"1\"} ,\n\"b\"\t:\t{\"arr\":[{\"str\":\"]\"}]} } ", {"a"});
    // The "]" inside the string must not be taken as the end of the array.
    EXPECT_TRUE(spaced.fields.value("a") == Value(1));
    EXPECT_TRUE(DocumentSnapshot("items/b", spaced, {}, {}).field("b")
                == std::optional<Value>(Value(Array{Value("]")})));
}

TEST(DocumentCodec, DeferringRefusesBrokenTextAndLeavesOutUnreadableValues)
{
    // Even without decoding values, decodeDeferring checks the overall shape. It refuses a missing
    // or mismatched bracket, non-JSON text, trailing text, a missing colon, an unterminated string
    // and a missing comma between fields.
    const QByteArray broken[] = {"",
                                 "{",
                                 "[]",
                                 "not a document",
                                 "{\"a\":{\"str\":\"x\"}",
                                 "{\"a\":[{\"str\":\"x\"}}",
                                 "{\"a\":{\"int\":\"1\"}} tail",
                                 "{\"a\" {\"int\":\"1\"}}",
                                 "{\"a\":{\"str\":\"x}}",
                                 "{\"a\":{\"int\":\"1\"}\"b\":{\"int\":\"2\"}}",
                                 "{\"a\":[{\"str\":\"x\"]},\"b\":{\"int\":\"1\"}}"};
    for (const QByteArray &text : broken) {
        try {
            DocumentCodec::decodeDeferring(text, {});
            ADD_FAILURE() << "no error for " << text.constData();
        } catch (const FirestoreException &e) {
            EXPECT_EQ(e.code(), QStringLiteral("internal")) << text.constData();
        }
    }
    // Well-formed, but no value: the field is missing, the others are read.
    const DocumentSnapshot
        snapshot("items/c",
                 DocumentCodec::decodeDeferring("{\"a\":{\"what\":1},\"b\":{\"int\":\"2\"}}", {}),
                 {}, {});
    // decode raises "internal" for this same unknown "what" tag. Here the field is only absent.
    EXPECT_FALSE(snapshot.field("a").has_value());
    EXPECT_TRUE(snapshot.field("b") == std::optional<Value>(Value(2)));
    // data() leaves the unreadable field out as well, so only "b" remains.
    EXPECT_EQ(snapshot.data().keys(), QStringList({"b"}));
}
