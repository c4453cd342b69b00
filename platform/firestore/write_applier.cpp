/*
 * Computes a document's fields after one write, so every backend resolves writes the same way.
 * apply() checks the precondition, then builds the result: a plain set resolves its data alone, a
 * merging set deep-merges it into the current fields, and an update splits each key into a field
 * path and sets or removes the value there. Transforms are resolved by transformed() against the
 * value found at their place, or against nothing for new data. Every result that is kept goes
 * through DocumentCodec::checkLimits, and check() runs the same path on an empty document so
 * malformed writes raise invalid-argument before they are sent.
 */
#include "platform/firestore/write_applier.h"

#include "platform/firestore/document_codec.h"
#include "platform/firestore/firestore_exception.h"

#include <algorithm>
#include <limits>

namespace veltora::firestore {

namespace {

// Marked noreturn so transformed() may end on a call to it without a return.
[[noreturn]] void invalid(const QString &message)
{
    throw FirestoreException(QStringLiteral("invalid-argument"), message);
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 r = 0;
    // Saturates instead of wrapping: max + 1 gives max, min + (-1) gives min; overflow needs a and
    // b of the same sign, so the sign of b picks the end.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

bool arrayHas(const Array &array, const Value &v)
{
    // A linear scan with Value's operator==, so union and remove cost one scan per element.
    return std::any_of(array.cbegin(), array.cend(), [&](const Value &e) { return e == v; });
}

// The value a transform leaves, given the field's value before it (nullopt: missing).
Value transformed(const FieldValue &f, const std::optional<Value> &prior,
                  const Timestamp &serverTime)
{
    switch (f.kind) {
    case FieldValue::Kind::ServerTimestamp:
        return Value(serverTime);
    case FieldValue::Kind::Increment: {
        // A transform without an operand increments by zero.
        const Value by = f.operand ? *f.operand : Value(qint64(0));
        if (!by.isNumber())
            invalid(
                QStringLiteral("Artırma için bir sayı gerekir, %1 değil.").arg(by.debugString()));
        // A missing or non-number field takes the amount itself: a string field incremented by 5
        // becomes 5.
        if (!prior || !prior->isNumber())
            return by;
        // Two integers stay an integer; any double makes a double: 2 incremented by 0.5 gives 2.5.
        if (prior->type() == Value::Type::Integer && by.type() == Value::Type::Integer)
            return Value(saturatingAdd(prior->toInt(), by.toInt()));
        return Value(prior->toDouble() + by.toDouble());
    }
    case FieldValue::Kind::ArrayUnion: {
        // A field that is not an array is replaced; duplicates among the new elements are added
        // once, since result grows as it goes: union [1, 1] on nothing gives [1], while duplicates
        // already in the prior array stay.
        Array result = prior && prior->type() == Value::Type::Array ? prior->toArray() : Array();
        if (f.elements) {
            for (const Value &e : *f.elements) {
                if (!arrayHas(result, e))
                    result.append(e);
            }
        }
        return Value(result);
    }
    case FieldValue::Kind::ArrayRemove: {
        Array result = prior && prior->type() == Value::Type::Array ? prior->toArray() : Array();
        if (f.elements) {
            // Removes every occurrence: [1, 2, 1] less [1] gives [2].
            result.removeIf([&](const Value &e) { return arrayHas(*f.elements, e); });
        }
        return Value(result);
    }
    case FieldValue::Kind::Delete:
        // Delete falls through to the error; callers that allow it handle it before calling here.
        break;
    }
    invalid(QStringLiteral("FieldValue.delete() yalnızca update() içinde ve birleştiren set() "
                           "içinde kullanılabilir."));
}

void checkFieldName(const QString &name, const QString &where)
{
    // `where` names the enclosing field path in the message, or nothing at the top level.
    if (name.isEmpty())
        invalid(
            QStringLiteral("Belge alanlarının adı boş olamaz%1.")
                .arg(where.isEmpty() ? QString() : QStringLiteral(" (\"%1\" içinde)").arg(where)));
}

QString joined(const QString &prefix, const QString &key)
{
    // joined("", "a") is "a"; joined("a", "b") is "a.b".
    return prefix.isEmpty() ? key : prefix + QLatin1Char('.') + key;
}

// A new value with its transforms resolved against nothing (the field did not exist before).
Value resolvedNew(const Value &v, const Timestamp &serverTime, const QString &where)
{
    // A transform here sees a missing field: increment 3 gives 3, arrayRemove gives an empty
    // array.
    if (const FieldValue *f = v.fieldValue()) {
        if (f->kind == FieldValue::Kind::Delete)
            invalid(QStringLiteral("FieldValue.delete() \"%1\" konumunda olamaz; yalnızca update() "
                                   "içinde en üst düzeyde ya da birleştiren set() içinde "
                                   "kullanılabilir.")
                        .arg(where));
        return transformed(*f, std::nullopt, serverTime);
    }
    // Maps are rebuilt so nested transforms resolve and nested names are checked, each with its
    // full dotted path.
    if (v.type() == Value::Type::Map) {
        const Map m = v.toMap();
        Map out;
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            checkFieldName(it.key(), where);
            out.insert(it.key(), resolvedNew(it.value(), serverTime, joined(where, it.key())));
        }
        return Value(out);
    }
    if (v.type() == Value::Type::Array) {
        // Elements are kept as they are; only a sentinel directly inside the array is refused.
        for (const Value &e : v.toArray()) {
            if (e.isSentinel())
                invalid(QStringLiteral("\"%1\" alanında bir dizinin içinde %2 var; dönüşümler "
                                       "dizilerin içinde kullanılamaz.")
                            .arg(where, e.debugString()));
        }
    }
    return v;
}

Map resolvedNewMap(const Map &m, const Timestamp &serverTime)
{
    Map out;
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        checkFieldName(it.key(), QString());
        out.insert(it.key(), resolvedNew(it.value(), serverTime, it.key()));
    }
    return out;
}

// Deep merge of `source` into `target`: maps merge, everything else replaces.
void mergeInto(Map &target, const Map &source, const Timestamp &serverTime, const QString &where)
{
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        const QString &key = it.key();
        const Value &v = it.value();
        const QString path = joined(where, key);
        checkFieldName(key, where);
        // A delete removes the key outright; other transforms read the value the target already
        // holds at that key.
        if (const FieldValue *f = v.fieldValue()) {
            if (f->kind == FieldValue::Kind::Delete) {
                target.remove(key);
            } else {
                auto prior = target.constFind(key);
                target.insert(key, transformed(*f,
                                               prior == target.cend() ? std::nullopt
                                                                      : std::optional<Value>(*prior),
                                               serverTime));
            }
        } else if (v.type() == Value::Type::Map && !v.toMap().isEmpty()) {
            auto prior = target.constFind(key);
            const bool hadMap = prior != target.cend() && prior->type() == Value::Type::Map;
            Map sub = hadMap ? prior->toMap() : Map();
            mergeInto(sub, v.toMap(), serverTime, path);
            // A map of nothing but field deletes does not create the map.
            if (hadMap || !sub.isEmpty())
                target.insert(key, Value(sub));
        } else {
            target.insert(key, resolvedNew(v, serverTime, path));
        }
    }
}

std::optional<Value> valueAt(const Map &m, const QStringList &segments, qsizetype i = 0)
{
    auto it = m.constFind(segments[i]);
    if (it == m.cend())
        return std::nullopt;
    if (i + 1 == segments.size())
        return *it;
    if (it->type() != Value::Type::Map)
        return std::nullopt;
    return valueAt(it->toMap(), segments, i + 1);
}

// Missing or non-map steps become new maps: setting a.b to 1 in {a: 5} gives {a: {b: 1}}; each
// level takes a Map by value from toMap() and is inserted back after the change.
void setAt(Map &m, const QStringList &segments, const Value &v, qsizetype i = 0)
{
    if (i + 1 == segments.size()) {
        m.insert(segments[i], v);
        return;
    }
    auto it = m.constFind(segments[i]);
    Map child = it != m.cend() && it->type() == Value::Type::Map ? it->toMap() : Map();
    setAt(child, segments, v, i + 1);
    m.insert(segments[i], Value(child));
}

// A path through a missing or non-map step leaves the fields alone, and emptied parents are kept:
// removing a.b from {a: {b: 1}} gives {a: {}}.
void removeAt(Map &m, const QStringList &segments, qsizetype i = 0)
{
    if (i + 1 == segments.size()) {
        m.remove(segments[i]);
        return;
    }
    auto it = m.constFind(segments[i]);
    if (it == m.cend() || it->type() != Value::Type::Map)
        return;
    Map child = it->toMap();
    removeAt(child, segments, i + 1);
    m.insert(segments[i], Value(child));
}

// Equal lists count as prefixes, so two keys that split to the same segments, such as "a.b" and
// "`a`.b", conflict as well.
bool isPrefix(const QStringList &a, const QStringList &b)
{
    if (a.size() > b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

void checkPrecondition(const std::optional<Map> &current, const Write &write)
{
    switch (write.precondition) {
    case Write::Precondition::Exists:
        // The same missing document is not-found for an update and failed-precondition for any
        // other write.
        if (!current) {
            if (write.kind == Write::Kind::Update)
                throw FirestoreException(QStringLiteral("not-found"),
                                         QStringLiteral("Güncellenecek belge yok: %1")
                                             .arg(write.path));
            throw FirestoreException(QStringLiteral("failed-precondition"),
                                     QStringLiteral("\"%1\" belgesi yok.").arg(write.path));
        }
        break;
    case Write::Precondition::NotExists:
        if (current)
            throw FirestoreException(QStringLiteral("failed-precondition"),
                                     QStringLiteral("\"%1\" belgesi zaten var.").arg(write.path));
        break;
    case Write::Precondition::None:
    case Write::Precondition::UpdateTime: // needs the stored version: the backend's part
        break;
    }
}

} // namespace

std::optional<Map> WriteApplier::apply(const std::optional<Map> &current, const Write &write,
                                       const Timestamp &serverTime)
{
    // Checked before any data is resolved, so a failed precondition raises ahead of data errors.
    checkPrecondition(current, write);

    Map result;
    switch (write.kind) {
    case Write::Kind::Verify:
        // Answers the current state, missing or not, with no limit check.
        return current;
    case Write::Kind::Delete:
        return std::nullopt;
    case Write::Kind::Set:
        if (write.merge) {
            // A merge onto a missing document starts from no fields.
            result = current.value_or(Map());
            mergeInto(result, write.data, serverTime, QString());
        } else {
            result = resolvedNewMap(write.data, serverTime);
        }
        break;
    case Write::Kind::Update: {
        // Repeated here because an update may arrive with a precondition other than Exists.
        if (!current)
            throw FirestoreException(QStringLiteral("not-found"),
                                     QStringLiteral("Güncellenecek belge yok: %1").arg(write.path));
        QList<QStringList> paths;
        paths.reserve(write.data.size());
        for (auto it = write.data.cbegin(); it != write.data.cend(); ++it)
            paths.append(splitFieldPath(it.key()));
        // Every pair is compared both ways, so "a" and "a.b" conflict whichever comes first.
        for (qsizetype i = 0; i < paths.size(); ++i) {
            for (qsizetype j = 0; j < paths.size(); ++j) {
                if (i != j && isPrefix(paths[i], paths[j]))
                    invalid(
                        QStringLiteral("\"%1\" alan yolu aynı güncellemedeki \"%2\" ile "
                                       "çakışıyor.")
                            .arg(paths[i].join(QLatin1Char('.')), paths[j].join(QLatin1Char('.'))));
            }
        }
        // Paths are applied in the map's key order; as no path is a prefix of another, no step
        // reads or overwrites another's place, and the order does not change the result.
        result = *current;
        qsizetype i = 0;
        for (auto it = write.data.cbegin(); it != write.data.cend(); ++it, ++i) {
            const QStringList &segments = paths[i];
            const Value &v = it.value();
            if (const FieldValue *f = v.fieldValue()) {
                if (f->kind == FieldValue::Kind::Delete)
                    removeAt(result, segments);
                else
                    setAt(result, segments, transformed(*f, valueAt(result, segments), serverTime));
            } else {
                // The raw key, dots and all, names the place in error messages.
                setAt(result, segments, resolvedNew(v, serverTime, it.key()));
            }
        }
        break;
    }
    }
    // Deletes and verifies have already returned, so only kept fields are measured.
    DocumentCodec::checkLimits(write.path, result);
    return result;
}

void WriteApplier::check(const Write &write)
{
    // Deletes and verifies carry no data to check.
    if (write.kind == Write::Kind::Delete || write.kind == Write::Kind::Verify)
        return;
    // The probe runs on an existing empty document; the precondition is dropped so NotExists does
    // not fail on it, and Timestamp::now() only fills server-time fields for the size check.
    Write probe = write;
    probe.precondition = Write::Precondition::None;
    apply(std::optional<Map>(Map()), probe, Timestamp::now());
}

QStringList WriteApplier::splitFieldPath(const QString &fieldPath)
{
    if (fieldPath.isEmpty())
        invalid(QStringLiteral("Alan yolu boş olamaz."));
    // Without backticks a plain split suffices: "a.b" gives ["a", "b"], and "a..b" raises.
    if (!fieldPath.contains(QLatin1Char('`'))) { // the common case, on every query's hot path
        const QStringList segments = fieldPath.split(QLatin1Char('.'));
        for (const QString &segment : segments) {
            if (segment.isEmpty())
                invalid(QStringLiteral("Geçersiz alan yolu \"%1\": boş parça var.").arg(fieldPath));
        }
        return segments;
    }
    QStringList segments;
    QString segment;
    bool quoted = false; // inside `...`
    for (qsizetype i = 0; i < fieldPath.size(); ++i) {
        const QChar c = fieldPath.at(i);
        if (quoted) {
            // A backslash inside backticks takes the next character as it stands: `a\`b` gives the
            // segment a`b; a backslash at the very end is kept as itself.
            if (c == QLatin1Char('\\') && i + 1 < fieldPath.size()) {
                segment += fieldPath.at(++i);
            } else if (c == QLatin1Char('`')) {
                quoted = false;
            } else {
                segment += c;
            }
        } else if (c == QLatin1Char('`')) {
            // Backticks may open mid-segment and hide dots: a.`b.c` gives ["a", "b.c"].
            quoted = true;
        } else if (c == QLatin1Char('.')) {
            if (segment.isEmpty())
                invalid(QStringLiteral("Geçersiz alan yolu \"%1\": boş parça var.").arg(fieldPath));
            segments.append(segment);
            segment.clear();
        } else {
            segment += c;
        }
    }
    if (quoted)
        invalid(
            QStringLiteral("Geçersiz alan yolu \"%1\": kapatılmamış ters tırnak.").arg(fieldPath));
    // A trailing dot or an empty quoted segment such as `` raises here.
    if (segment.isEmpty())
        invalid(QStringLiteral("Geçersiz alan yolu \"%1\": boş parça var.").arg(fieldPath));
    segments.append(segment);
    return segments;
}

} // namespace veltora::firestore
