/*
 * Checks WriteApplier::apply, which takes an optional current document, one Write and a server
 * time, and returns the optional document after the write. A std::nullopt result means the write
 * left no document, as in both Delete cases. The first table runs each case and compares the whole
 * result as a Value, and any exception counts as a failure for that case. The second table expects
 * a FirestoreException with a given code for bad field paths, misplaced sentinels, excess nesting
 * and failed preconditions. The last test calls splitFieldPath directly.
 */
#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/write_applier.h"

#include <gtest/gtest.h>

using namespace veltora::firestore;

namespace {

// Fixed server time passed to both apply calls in this file, so every server-timestamp sentinel
// resolves to exactly this value and expected maps can spell it out.
const Timestamp serverTime{1700000000, 5};

// Builds a Set on path c/d. With merge false the data replaces the whole document; with merge true
// it is merged into the stored one, as the merge rows show.
Write setWrite(const Map &data, bool merge = false)
{
    Write w;
    w.kind = Write::Kind::Set;
    w.path = "c/d";
    w.data = data;
    w.merge = merge;
    return w;
}

// Builds an Update on c/d with an Exists precondition, so updating a missing document fails with
// not-found. Keys in data are field paths that may contain dots.
Write updateWrite(const Map &data)
{
    Write w;
    w.kind = Write::Kind::Update;
    w.path = "c/d";
    w.data = data;
    w.precondition = Write::Precondition::Exists;
    return w;
}

// Renders a result for failure output; a missing document prints as <deleted> instead of a map.
QString show(const std::optional<Map> &m)
{
    return m ? Value(*m).debugString() : QStringLiteral("<deleted>");
}

} // namespace

TEST(WriteApplier, Table)
{
    // Shared starting document. n is an integer and d a double, for increment typing. arr holds
    // duplicate integer 1s beside a double 2.0, so union and remove must compare by type as well
    // as value. m nests maps two levels deep for the merge and dotted-path rows.
    const Map current{{"n", Value(5)},
                      {"d", Value(1.5)},
                      {"s", Value("text")},
                      {"arr", Value(Array{Value(1), Value("a"), Value(1), Value(2.0)})},
                      {"m", Value(Map{{"a", Value(1)}, {"b", Value(Map{{"c", Value(2)}})}})}};
    // One row: the document before the write (nullopt if absent), the write, and the document
    // expected after it (nullopt if none remains).
    struct Case
    {
        const char *name;
        std::optional<Map> current;
        Write write;
        std::optional<Map> expected;
    };
    // Most expectations copy current and change only the touched keys, so untouched fields are
    // checked too. The saturation row expects max-1 + 10 to clamp at the qint64 maximum rather
    // than wrap.
    const QList<Case> cases = {
        {"set replaces", current, setWrite({{"x", Value(1)}}), Map{{"x", Value(1)}}},
        {"set creates", std::nullopt, setWrite({{"x", Value()}}), Map{{"x", Value()}}},
        {"set with server timestamp", std::nullopt, setWrite({{"t", FieldValue::serverTimestamp()}}),
         Map{{"t", Value(serverTime)}}},
        {"set with nested server timestamp", current,
         setWrite({{"m", Value(Map{{"t", FieldValue::serverTimestamp()}})}}),
         Map{{"m", Value(Map{{"t", Value(serverTime)}})}}},
        {"set with increment starts from nothing", current,
         setWrite({{"n", FieldValue::increment(qint64(2))}}), Map{{"n", Value(2)}}},
        {"merge deep-merges maps",
         current,
         setWrite({{"m", Value(Map{{"b", Value(Map{{"z", Value(9)}})}})}}, true),
         [&] {
             Map m = current;
             // Merge recurses into maps: b keeps c and gains z, and a stays, instead of m becoming
             // just {b:{z:9}}.
             m["m"] = Value(Map{{"a", Value(1)},
                                {"b", Value(Map{{"c", Value(2)}, {"z", Value(9)}})}});
             return m;
         }()},
        {"merge replaces arrays", current, setWrite({{"arr", Value(Array{Value(7)})}}, true),
         [&] {
             Map m = current;
             // Arrays are not merged element by element; [7] replaces the whole stored array.
             m["arr"] = Value(Array{Value(7)});
             return m;
         }()},
        {"merge with an empty map replaces the map", current,
         setWrite({{"m", Value(Map{})}}, true),
         [&] {
             Map m = current;
             // An empty map in merge data does not leave m alone; it replaces m with an empty map.
             m["m"] = Value(Map{});
             return m;
         }()},
        {"merge replaces a scalar with a map", current,
         setWrite({{"s", Value(Map{{"k", Value(1)}})}}, true),
         [&] {
             Map m = current;
             // A map meeting a stored scalar replaces the scalar rather than failing.
             m["s"] = Value(Map{{"k", Value(1)}});
             return m;
         }()},
        {"merge creates a missing document", std::nullopt,
         setWrite({{"m", Value(Map{{"a", Value(1)}})}}, true),
         Map{{"m", Value(Map{{"a", Value(1)}})}}},
        {"merge with server timestamp inside a map", current,
         setWrite({{"m", Value(Map{{"t", FieldValue::serverTimestamp()}})}}, true),
         [&] {
             Map m = current;
             // Merge descends into m, so t lands beside the existing a and b.
             m["m"] = Value(Map{{"a", Value(1)},
                                {"b", Value(Map{{"c", Value(2)}})},
                                {"t", Value(serverTime)}});
             return m;
         }()},
        {"merge with field delete", current,
         setWrite({{"s", FieldValue::deleteField()},
                   {"m", Value(Map{{"a", FieldValue::deleteField()}})}},
                  true),
         [&] {
             Map m = current;
             // In merge data, deleteField removes s entirely, and nested inside m it removes only
             // a, leaving b.
             m.remove("s");
             m["m"] = Value(Map{{"b", Value(Map{{"c", Value(2)}})}});
             return m;
         }()},
        {"merge increment adds to the stored value", current,
         setWrite({{"n", FieldValue::increment(qint64(3))}}, true),
         [&] {
             Map m = current;
             // Merge increment reads the stored 5 and adds 3, giving 8. The plain set row above
             // starts from nothing and yields just the operand 2.
             m["n"] = Value(8);
             return m;
         }()},
        {"update dotted path", current, updateWrite({{"m.b.c", Value(3)}}),
         [&] {
             Map m = current;
             // The dotted path m.b.c walks through existing maps and changes only c, from 2 to 3.
             m["m"] = Value(Map{{"a", Value(1)}, {"b", Value(Map{{"c", Value(3)}})}});
             return m;
         }()},
        {"update creates intermediate maps", current, updateWrite({{"p.q.r", Value(true)}}),
         [&] {
             Map m = current;
             // The missing segments p and q are created as maps on the way down to r.
             m["p"] = Value(Map{{"q", Value(Map{{"r", Value(true)}})}});
             return m;
         }()},
        {"update: a map value replaces the whole map", current,
         updateWrite({{"m", Value(Map{{"only", Value(1)}})}}),
         [&] {
             Map m = current;
             // Unlike merge, an update value that is a map replaces m wholesale, so the old a and
             // b are gone.
             m["m"] = Value(Map{{"only", Value(1)}});
             return m;
         }()},
        {"update explicit null", current, updateWrite({{"s", Value()}}),
         [&] {
             Map m = current;
             // A null Value is stored as a field holding null, not treated as a delete.
             m["s"] = Value();
             return m;
         }()},
        {"update field delete, nested", current,
         updateWrite({{"m.b", FieldValue::deleteField()}, {"missing.x", FieldValue::deleteField()}}),
         [&] {
             Map m = current;
             // m.b is removed from m. Deleting missing.x, whose parent does not exist, changes
             // nothing and creates no key named missing.
             m["m"] = Value(Map{{"a", Value(1)}});
             return m;
         }()},
        {"update backticked segment", current, updateWrite({{"`a.b`", Value(1)}}),
         [&] {
             Map m = current;
             // Backticks quote the segment, so the key is the literal top-level a.b, not b inside
             // a.
             m["a.b"] = Value(1);
             return m;
         }()},
        {"increment int stays int", current, updateWrite({{"n", FieldValue::increment(qint64(2))}}),
         [&] {
             Map m = current;
             // 5 + 2 with an integer operand is expected as an integer 7.
             m["n"] = Value(7);
             return m;
         }()},
        {"increment int by double gives double", current,
         updateWrite({{"n", FieldValue::increment(0.5)}}),
         [&] {
             Map m = current;
             // An integer field incremented by a double becomes the double 5 + 0.5 = 5.5.
             m["n"] = Value(5.5);
             return m;
         }()},
        {"increment double by int gives double", current,
         updateWrite({{"d", FieldValue::increment(qint64(1))}}),
         [&] {
             Map m = current;
             // A double field incremented by an integer gives the double 1.5 + 1 = 2.5.
             m["d"] = Value(2.5);
             return m;
         }()},
        {"increment of a non-number replaces it", current,
         updateWrite({{"s", FieldValue::increment(qint64(4))}}),
         [&] {
             Map m = current;
             // s holds text, so the increment acts as on an absent field and stores the operand 4.
             m["s"] = Value(4);
             return m;
         }()},
        {"increment of a missing field", current,
         updateWrite({{"m.new", FieldValue::increment(1.25)}}),
         [&] {
             Map m = current;
             // m.new does not exist, so it takes the operand 1.25, and m keeps a and b.
             m["m"] = Value(Map{{"a", Value(1)},
                                {"b", Value(Map{{"c", Value(2)}})},
                                {"new", Value(1.25)}});
             return m;
         }()},
        {"increment saturates", Map{{"n", Value(std::numeric_limits<qint64>::max() - 1)}},
         updateWrite({{"n", FieldValue::increment(qint64(10))}}),
         Map{{"n", Value(std::numeric_limits<qint64>::max())}}},
        {"arrayUnion adds only what is missing", current,
         updateWrite({{"arr", FieldValue::arrayUnion({Value("a"), Value("b"), Value("b"),
                                                      Value(2.0), Value(2)})}}),
         [&] {
             Map m = current;
             // Union appends, in operand order, only values neither stored nor already appended.
             // "a" and 2.0 exist, and the second "b" repeats the first. Integer 2 is kept because
             // it differs from double 2.0. The stored duplicate 1s are left as they are.
             m["arr"] = Value(Array{Value(1), Value("a"), Value(1), Value(2.0), Value("b"),
                                    Value(2)});
             return m;
         }()},
        {"arrayUnion on a missing field", current,
         updateWrite({{"new", FieldValue::arrayUnion({Value(1), Value(1)})}}),
         [&] {
             Map m = current;
             // On a missing field the union starts from an empty array, and the duplicate operand
             // 1 is added once.
             m["new"] = Value(Array{Value(1)});
             return m;
         }()},
        {"arrayRemove removes every equal element", current,
         updateWrite({{"arr", FieldValue::arrayRemove({Value(1), Value("zz")})}}),
         [&] {
             Map m = current;
             // Remove drops both stored 1s; "zz" is absent and ignored, and "a" and 2.0 keep their
             // order.
             m["arr"] = Value(Array{Value("a"), Value(2.0)});
             return m;
         }()},
        {"arrayRemove on a non-array gives an empty array", current,
         updateWrite({{"s", FieldValue::arrayRemove({Value(1)})}}),
         [&] {
             Map m = current;
             // Remove on a non-array field leaves an empty array, not the original text.
             m["s"] = Value(Array{});
             return m;
         }()},
        {"server timestamp in update", current, updateWrite({{"m.t", FieldValue::serverTimestamp()}}),
         [&] {
             Map m = current;
             // A dotted server timestamp in an update adds t inside m, next to a and b.
             m["m"] = Value(Map{{"a", Value(1)},
                                {"b", Value(Map{{"c", Value(2)}})},
                                {"t", Value(serverTime)}});
             return m;
         }()},
        {"delete", current, [] {
             // A Delete needs only kind and path; the expected result is nullopt whether or not
             // the document existed.
             Write w;
             w.kind = Write::Kind::Delete;
             w.path = "c/d";
             return w;
         }(),
         std::nullopt},
        {"delete of a missing document", std::nullopt, [] {
             Write w;
             w.kind = Write::Kind::Delete;
             w.path = "c/d";
             return w;
         }(),
         std::nullopt},
    };
    // Cases run one after another; an exception fails only the case that threw, and the loop goes
    // on.
    for (const Case &c : cases) {
        try {
            const std::optional<Map> got = WriteApplier::apply(c.current, c.write, serverTime);
            // Existence is compared first; contents are compared only when both sides hold a map,
            // by wrapping each in a Value.
            EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.name;
            if (got && c.expected)
                EXPECT_TRUE(Value(*got) == Value(*c.expected))
                    << c.name << "\n got " << qPrintable(show(got)) << "\n want "
                    << qPrintable(show(c.expected));
        } catch (const FirestoreException &e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
}

TEST(WriteApplier, Errors)
{
    // Minimal stored document for the error rows; only field a exists.
    const Map current{{"a", Value(1)}};
    struct Case
    {
        const char *name;
        std::optional<Map> current;
        Write write;
        const char *code;
    };
    // Preconditions are also set on an otherwise valid Set, to show they are enforced for set
    // writes too.
    Write notExists = setWrite({{"x", Value(1)}});
    notExists.precondition = Write::Precondition::NotExists;
    Write exists = setWrite({{"x", Value(1)}});
    exists.precondition = Write::Precondition::Exists;
    // invalid-argument covers path syntax, one path being a prefix of another in the same write,
    // deleteField outside merge data or a top-level update key, a transform inside an array, an
    // empty field name, and too much nesting.
    const QList<Case> cases = {
        {"update of a missing document", std::nullopt, updateWrite({{"a", Value(2)}}), "not-found"},
        {"empty field path segment", current, updateWrite({{"a..b", Value(2)}}), "invalid-argument"},
        {"trailing dot", current, updateWrite({{"a.", Value(2)}}), "invalid-argument"},
        {"conflicting paths", current, updateWrite({{"a", Value(2)}, {"a.b", Value(3)}}),
         "invalid-argument"},
        {"delete in a plain set", current, setWrite({{"a", FieldValue::deleteField()}}),
         "invalid-argument"},
        {"delete nested in an update value", current,
         updateWrite({{"m", Value(Map{{"x", FieldValue::deleteField()}})}}), "invalid-argument"},
        {"transform inside an array", current,
         setWrite({{"a", Value(Array{FieldValue::serverTimestamp()})}}), "invalid-argument"},
        {"empty field name", current, setWrite({{"", Value(1)}}), "invalid-argument"},
        {"too deep", current, setWrite([] {
             Value v(1);
             // Wraps 1 in 21 maps, each under key n, so the data handed to set is 21 maps deep.
             for (int i = 0; i < 21; ++i)
                 v = Value(Map{{"n", v}});
             return v.toMap();
         }()),
         "invalid-argument"},
        {"exists precondition", std::nullopt, exists, "failed-precondition"},
        {"not-exists precondition", current, notExists, "failed-precondition"},
    };
    // Any normal return from apply is a failure; a thrown code is compared as text with the
    // expected one.
    for (const Case &c : cases) {
        try {
            WriteApplier::apply(c.current, c.write, serverTime);
            ADD_FAILURE() << "accepted: " << c.name;
        } catch (const FirestoreException &e) {
            EXPECT_EQ(e.code(), QLatin1String(c.code)) << c.name << ": " << e.what();
        }
    }
}

TEST(WriteApplier, SplitFieldPath)
{
    // A path without dots comes back as a single segment.
    EXPECT_EQ(WriteApplier::splitFieldPath("a"), QStringList({"a"}));
    EXPECT_EQ(WriteApplier::splitFieldPath("gamificationData.xp"),
              QStringList({"gamificationData", "xp"}));
    // Backticks quote a segment containing dots, and inside quotes a backslash escapes a backtick,
    // so `a\`b` yields a`b.
    EXPECT_EQ(WriteApplier::splitFieldPath("`a.b`.c"), QStringList({"a.b", "c"}));
    EXPECT_EQ(WriteApplier::splitFieldPath("`a\\`b`"), QStringList({"a`b"}));
    // Rejected inputs: empty, a lone dot, an empty segment at either end or in the middle, an
    // unclosed quote, and an empty quoted segment.
    for (const char *bad : {"", ".", "a.", ".a", "a..b", "`a", "``"})
        EXPECT_THROW(WriteApplier::splitFieldPath(bad), FirestoreException) << bad;
}
