/*
 * Checks query definitions against the query rules and evaluates them locally over document
 * snapshots. validate walks every leaf filter, counts operators and raises invalid-argument on the
 * first broken rule. effectiveOrder derives the full sort order by putting the inequality field in
 * front and "__name__" at the end. apply keeps existing, in-scope documents that pass the filter
 * and have every ordered field, sorts them by the compiled order unless they are already sorted,
 * and cuts the result to the limit. FieldRef splits each path once per query, so many documents
 * are compared without parsing the path again.
 */
#include "platform/firestore/query_evaluator.h"

#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/write_applier.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace veltora::firestore {

namespace {

const QString nameField = QStringLiteral("__name__");
// The most values one in, not-in or array-contains-any filter may list; 31 values raise
// invalid-argument.
constexpr int maxDisjunctionValues = 30;

[[noreturn]] void invalid(const QString &message)
{
    throw FirestoreException(QStringLiteral("invalid-argument"), message);
}

QString opName(Filter::Op op)
{
    switch (op) {
    case Filter::Op::Equal:
        return QStringLiteral("==");
    case Filter::Op::NotEqual:
        return QStringLiteral("!=");
    case Filter::Op::Less:
        return QStringLiteral("<");
    case Filter::Op::LessOrEqual:
        return QStringLiteral("<=");
    case Filter::Op::Greater:
        return QStringLiteral(">");
    case Filter::Op::GreaterOrEqual:
        return QStringLiteral(">=");
    case Filter::Op::In:
        return QStringLiteral("in");
    case Filter::Op::NotIn:
        return QStringLiteral("not-in");
    case Filter::Op::ArrayContains:
        return QStringLiteral("array-contains");
    case Filter::Op::ArrayContainsAny:
        return QStringLiteral("array-contains-any");
    case Filter::Op::And:
        return QStringLiteral("and");
    case Filter::Op::Or:
        return QStringLiteral("or");
    }
    return {};
}

bool isInequality(Filter::Op op)
{
    return op == Filter::Op::NotEqual || op == Filter::Op::Less || op == Filter::Op::LessOrEqual
           || op == Filter::Op::Greater || op == Filter::Op::GreaterOrEqual
           || op == Filter::Op::NotIn;
}

bool isNaN(const Value &v)
{
    return v.type() == Value::Type::Double && std::isnan(v.toDouble());
}

// The type class of a value: integers and doubles are one class.
int typeClass(const Value &v)
{
    // Integers and doubles share one class, so 1 can equal 1.0 and range filters compare them; any
    // other type mismatch makes a comparison fail.
    return v.type() == Value::Type::Double ? int(Value::Type::Integer) : int(v.type());
}

// Flattens And/Or trees into their leaf comparisons in depth-first order; the pointers refer into
// f and are valid only while f is.
void collectFieldFilters(const Filter &f, QList<const Filter *> &out)
{
    if (f.op == Filter::Op::And || f.op == Filter::Op::Or) {
        for (const Filter &sub : f.filters)
            collectFieldFilters(sub, out);
    } else {
        out.append(&f);
    }
}

bool containsOr(const Filter &f)
{
    // Descends only through And nodes; a leaf filter never counts as containing an Or.
    if (f.op == Filter::Op::Or)
        return true;
    if (f.op == Filter::Op::And)
        return std::any_of(f.filters.cbegin(), f.filters.cend(), containsOr);
    return false;
}

QString inequalityField(const QueryDefinition &query)
{
    if (!query.filter)
        return {};
    QList<const Filter *> filters;
    collectFieldFilters(*query.filter, filters);
    // Returns the field of the first inequality in depth-first order; validate requires every
    // inequality to use one field, so for a valid query this is that field.
    for (const Filter *f : filters) {
        if (isInequality(f->op))
            return f->field;
    }
    return {};
}

std::optional<Value> lookup(const DocumentSnapshot &doc, const QStringList &segments)
{
    if (segments.isEmpty())
        return std::nullopt;
    // The top-level field alone: a document's other fields may still be encoded.
    const std::optional<Value> top = doc.field(segments.first());
    // A missing top-level field, or a path of one segment, returns the top value as it is.
    if (!top || segments.size() == 1)
        return top;
    if (top->type() != Value::Type::Map)
        return std::nullopt;
    // Each level's map is copied into holder so that current never points into a temporary; for
    // "a.b.c" the map of a, then the map of b, is held before c is returned.
    Map holder = top->toMap();
    const Map *current = &holder;
    for (qsizetype i = 1; i < segments.size(); ++i) {
        auto it = current->constFind(segments[i]);
        if (it == current->cend())
            return std::nullopt;
        if (i + 1 == segments.size())
            return *it;
        if (it->type() != Value::Type::Map)
            return std::nullopt;
        holder = it->toMap();
        current = &holder;
    }
    return std::nullopt;
}

// A field path split once, for evaluating many documents.
struct FieldRef
{
    QString path;
    QStringList segments;
    bool isName = false;

    // Splitting happens once, here; "__name__" is never split and resolves to the document's path
    // as a reference.
    explicit FieldRef(const QString &p)
        : path(p)
        , isName(p == nameField)
    {
        if (!isName)
            segments = WriteApplier::splitFieldPath(p);
    }

    std::optional<Value> get(const DocumentSnapshot &doc) const
    {
        if (isName)
            return Value::reference(doc.path());
        // A single segment reads the top-level field directly, skipping the map copies that lookup
        // makes.
        if (segments.size() == 1)
            return doc.field(segments.first());
        return lookup(doc, segments);
    }
};

bool equalValues(const Value &a, const Value &b)
{
    // Values match only within one type class: the integer 1 equals the double 1.0 but not the
    // string "1".
    return typeClass(a) == typeClass(b) && Value::compare(a, b) == 0;
}

bool arrayHas(const Array &array, const Value &v)
{
    return std::any_of(array.cbegin(), array.cend(),
                       [&](const Value &e) { return equalValues(e, v); });
}

bool matchesFilter(const Filter &f, const DocumentSnapshot &doc)
{
    switch (f.op) {
    case Filter::Op::And:
        return std::all_of(f.filters.cbegin(), f.filters.cend(),
                           [&](const Filter &sub) { return matchesFilter(sub, doc); });
    case Filter::Op::Or:
        // An Or with no operands matches every document; std::any_of alone would give false.
        if (f.filters.isEmpty())
            return true;
        return std::any_of(f.filters.cbegin(), f.filters.cend(),
                           [&](const Filter &sub) { return matchesFilter(sub, doc); });
    default:
        break;
    }

    const std::optional<Value> field = QueryEvaluator::fieldValue(doc, f.field);
    // A document that lacks the field never matches, not even for != or not-in.
    if (!field)
        return false;
    const Value &v = *field;
    switch (f.op) {
    case Filter::Op::Equal:
        return equalValues(v, f.value);
    case Filter::Op::NotEqual:
        // != also rejects documents whose field is null.
        return !v.isNull() && !equalValues(v, f.value);
    case Filter::Op::Less:
    case Filter::Op::LessOrEqual:
    case Filter::Op::Greater:
    case Filter::Op::GreaterOrEqual: {
        // Comparing across type classes gives false rather than an order by type, so a string
        // field never passes a numeric < filter.
        if (typeClass(v) != typeClass(f.value))
            return false;
        const int c = Value::compare(v, f.value);
        switch (f.op) {
        case Filter::Op::Less:
            return c < 0;
        case Filter::Op::LessOrEqual:
            return c <= 0;
        case Filter::Op::Greater:
            return c > 0;
        default:
            return c >= 0;
        }
    }
    case Filter::Op::In:
        return arrayHas(f.value.toArray(), v);
    case Filter::Op::NotIn:
        // not-in, like !=, also rejects a null field.
        return !v.isNull() && !arrayHas(f.value.toArray(), v);
    case Filter::Op::ArrayContains:
        return v.type() == Value::Type::Array && arrayHas(v.toArray(), f.value);
    case Filter::Op::ArrayContainsAny: {
        if (v.type() != Value::Type::Array)
            return false;
        const Array have = v.toArray();
        const Array wanted = f.value.toArray();
        // Matches when any wanted value is in the field's array: [1, 2] against wanted [2, 5]
        // gives true.
        return std::any_of(wanted.cbegin(), wanted.cend(),
                           [&](const Value &w) { return arrayHas(have, w); });
    }
    default:
        return false;
    }
}

void validateFieldFilter(const Filter &f)
{
    if (f.field.isEmpty())
        invalid(QStringLiteral("Geçersiz sorgu: bir süzgeç için alan yolu gerekir."));
    // splitFieldPath is called only for the checks it makes; its result is not used.
    if (f.field != nameField)
        WriteApplier::splitFieldPath(f.field);
    // Sentinel values cannot be compared, so they are refused as filter operands.
    if (f.value.isSentinel())
        invalid(QStringLiteral("Geçersiz sorgu: %1 süzgeçte kullanılabilecek bir değer değil.")
                    .arg(f.value.debugString()));

    const bool isRange = f.op == Filter::Op::Less || f.op == Filter::Op::LessOrEqual
                         || f.op == Filter::Op::Greater || f.op == Filter::Op::GreaterOrEqual;
    // Null and NaN are refused for <, <=, > and >= only; == and != accept them.
    if (isRange && (f.value.isNull() || isNaN(f.value)))
        invalid(QStringLiteral("Geçersiz sorgu: null ve NaN yalnızca == ve != ile "
                               "karşılaştırılabilir (\"%1\" alanı).")
                    .arg(f.field));

    if (f.op == Filter::Op::In || f.op == Filter::Op::NotIn
        || f.op == Filter::Op::ArrayContainsAny) {
        if (f.value.type() != Value::Type::Array)
            invalid(QStringLiteral("Geçersiz sorgu: '%1' süzgeci bir değer dizisi ister "
                                   "(\"%2\" alanı).")
                        .arg(opName(f.op), f.field));
        // The array must hold 1 to maxDisjunctionValues elements: both [] and a 31-element array
        // raise.
        const qsizetype n = f.value.toArray().size();
        if (n == 0)
            invalid(QStringLiteral("Geçersiz sorgu: '%1' süzgeci boş olmayan bir dizi ister "
                                   "(\"%2\" alanı).")
                        .arg(opName(f.op), f.field));
        if (n > maxDisjunctionValues)
            invalid(QStringLiteral("Geçersiz sorgu: '%1' süzgeci en fazla %2 değer alır; "
                                   "%3 değer verildi (\"%4\" alanı).")
                        .arg(opName(f.op))
                        .arg(maxDisjunctionValues)
                        .arg(n)
                        .arg(f.field));
        // Each element is checked for sentinels as well, because the check above saw only the
        // array itself.
        for (const Value &e : f.value.toArray()) {
            if (e.isSentinel())
                invalid(
                    QStringLiteral("Geçersiz sorgu: %1 süzgeçte kullanılabilecek bir değer değil.")
                        .arg(e.debugString()));
        }
    }
}

struct CompiledOrder
{
    FieldRef field;
    bool descending;
};

QList<CompiledOrder> compileOrder(const QueryDefinition &query)
{
    QList<CompiledOrder> out;
    for (const OrderBy &o : QueryEvaluator::effectiveOrder(query))
        out.append({FieldRef(o.field), o.descending});
    return out;
}

// Compares field by field and returns at the first difference. A missing value sorts before a
// present one: va absent and vb present gives -1. descending flips the sign, including for missing
// values.
int compareCompiled(const QList<CompiledOrder> &order, const DocumentSnapshot &a,
                    const DocumentSnapshot &b)
{
    for (const CompiledOrder &o : order) {
        int c = 0;
        if (o.field.isName) {
            c = Value::compare(Value::reference(a.path()), Value::reference(b.path()));
        } else {
            const std::optional<Value> va = o.field.get(a), vb = o.field.get(b);
            if (!va || !vb)
                c = int(bool(va)) - int(bool(vb));
            else
                c = Value::compare(*va, *vb);
        }
        if (c != 0)
            return o.descending ? -c : c;
    }
    return 0;
}

} // namespace

void QueryEvaluator::validate(const QueryDefinition &query)
{
    if (query.collectionId.isEmpty() || query.collectionId.contains(QLatin1Char('/')))
        invalid(QStringLiteral("Geçersiz sorgu: \"%1\" bir koleksiyon kimliği değil.")
                    .arg(query.collectionId));
    // -1 means no limit; 0 and anything below -1 raise, so limit(0) is an error rather than an
    // empty answer.
    if (query.limit == 0 || query.limit < -1)
        invalid(QStringLiteral("Geçersiz sorgu: sınır pozitif bir sayı olmalı, %1 değil.")
                    .arg(query.limit));

    QString inequality;
    if (query.filter) {
        QList<const Filter *> filters;
        collectFieldFilters(*query.filter, filters);
        int notIn = 0, arrayContains = 0, arrayContainsAny = 0, in = 0, notEqual = 0;
        for (const Filter *f : filters) {
            validateFieldFilter(*f);
            switch (f->op) {
            case Filter::Op::NotIn:
                ++notIn;
                break;
            case Filter::Op::NotEqual:
                ++notEqual;
                break;
            case Filter::Op::ArrayContains:
                ++arrayContains;
                break;
            case Filter::Op::ArrayContainsAny:
                ++arrayContainsAny;
                break;
            case Filter::Op::In:
                ++in;
                break;
            default:
                break;
            }
            // The first inequality fixes the field; a later one on another field raises, as with a
            // > 1 together with b != 2.
            if (isInequality(f->op)) {
                if (inequality.isEmpty())
                    inequality = f->field;
                else if (inequality != f->field)
                    invalid(QStringLiteral("Geçersiz sorgu: \"%1\" ve \"%2\" alanlarında "
                                           "eşitsizlik süzgeci var; eşitsizlikler tek alanda "
                                           "olmalı.")
                                .arg(inequality, f->field));
            }
        }
        if (notIn > 1)
            invalid(QStringLiteral("Geçersiz sorgu: en fazla bir 'not-in' süzgeci olabilir."));
        // not-in excludes !=, in, array-contains-any and any Or; a repeated array-contains or
        // array-contains-any is refused only when no Or is present.
        if (notIn > 0 && notEqual > 0)
            invalid(QStringLiteral("Geçersiz sorgu: 'not-in', '!=' ile birlikte kullanılamaz."));
        if (notIn > 0 && (in > 0 || arrayContainsAny > 0 || containsOr(*query.filter)))
            invalid(QStringLiteral("Geçersiz sorgu: 'not-in'; 'in', 'array-contains-any' "
                                   "ya da 'or' ile birlikte kullanılamaz."));
        if (arrayContains > 1 && !containsOr(*query.filter))
            invalid(QStringLiteral("Geçersiz sorgu: en fazla bir 'array-contains' süzgeci "
                                   "olabilir."));
        if (arrayContainsAny > 1 && !containsOr(*query.filter))
            invalid(QStringLiteral("Geçersiz sorgu: en fazla bir 'array-contains-any' süzgeci "
                                   "olabilir."));
    }

    for (const OrderBy &o : query.orderBy) {
        if (o.field.isEmpty())
            invalid(QStringLiteral("Geçersiz sorgu: orderBy için alan yolu gerekir."));
        if (o.field != nameField)
            WriteApplier::splitFieldPath(o.field);
    }
    if (query.select) {
        for (const QString &field : *query.select) {
            if (field.isEmpty())
                invalid(QStringLiteral("Geçersiz sorgu: seçilen alanın yolu boş olamaz."));
            if (field != nameField)
                WriteApplier::splitFieldPath(field);
        }
    }
    // An explicit order must begin with the inequality field; when orderBy is empty,
    // effectiveOrder supplies that field.
    if (!inequality.isEmpty() && !query.orderBy.isEmpty()
        && query.orderBy.first().field != inequality)
        invalid(QStringLiteral("Geçersiz sorgu: \"%1\" alanındaki eşitsizlik süzgeci ilk "
                               "orderBy alanı olarak \"%1\" ister, ilki ise \"%2\".")
                    .arg(inequality, query.orderBy.first().field));
}

QList<OrderBy> QueryEvaluator::effectiveOrder(const QueryDefinition &query)
{
    QList<OrderBy> order = query.orderBy;
    const QString inequality = inequalityField(query);
    if (!inequality.isEmpty()) {
        const bool ordered = std::any_of(order.cbegin(), order.cend(),
                                         [&](const OrderBy &o) { return o.field == inequality; });
        if (!ordered)
            order.prepend(OrderBy{inequality, false});
    }
    const bool hasName = std::any_of(order.cbegin(), order.cend(),
                                     [](const OrderBy &o) { return o.field == nameField; });
    // "__name__" is appended as the final tiebreaker in the last field's direction: after [age
    // desc] comes __name__ desc, and an empty order gets __name__ ascending.
    if (!hasName)
        order.append(OrderBy{nameField, order.isEmpty() ? false : order.last().descending});
    return order;
}

bool QueryEvaluator::inScope(const QueryDefinition &query, const QString &documentPath)
{
    const qsizetype slash = documentPath.lastIndexOf(QLatin1Char('/'));
    // A path with no slash, or one whose only slash is at the start, has no collection part and is
    // out of scope.
    if (slash <= 0)
        return false;
    const QStringView collectionPath = QStringView(documentPath).left(slash);
    // A plain collection query matches only documents directly in that collection.
    if (!query.allDescendants)
        return collectionPath == query.collectionPath();

    // For a collection group, only the id of the document's own collection counts: "a/b/posts/p1"
    // has the id "posts".
    const qsizetype prev = collectionPath.lastIndexOf(QLatin1Char('/'));
    const QStringView collectionId = prev < 0 ? collectionPath : collectionPath.mid(prev + 1);
    if (collectionId != query.collectionId)
        return false;
    if (query.parentPath.isEmpty())
        return true;
    // Under a parent path the document must lie strictly beneath it, with the parent followed by a
    // slash, so a parent of "users/u1" does not take "users/u10/posts/p".
    return documentPath.size() > query.parentPath.size() + 1
           && documentPath.startsWith(query.parentPath)
           && documentPath.at(query.parentPath.size()) == QLatin1Char('/');
}

bool QueryEvaluator::matches(const QueryDefinition &query, const DocumentSnapshot &doc)
{
    if (!doc.exists())
        return false;
    if (query.filter && !matchesFilter(*query.filter, doc))
        return false;
    // A document that lacks any ordered field does not match, including the inequality field that
    // effectiveOrder adds; "__name__" is skipped because every document has a path.
    for (const OrderBy &o : effectiveOrder(query)) {
        if (o.field != nameField && !fieldValue(doc, o.field))
            return false;
    }
    return true;
}

int QueryEvaluator::compare(const QueryDefinition &query, const DocumentSnapshot &a,
                            const DocumentSnapshot &b)
{
    // The order is compiled again on each call; apply compiles it once for a whole list.
    return compareCompiled(compileOrder(query), a, b);
}

QList<DocumentSnapshot> QueryEvaluator::apply(const QueryDefinition &query,
                                              QList<DocumentSnapshot> docs)
{
    const QList<CompiledOrder> order = compileOrder(query);
    QList<DocumentSnapshot> out;
    out.reserve(docs.size());
    for (DocumentSnapshot &doc : docs) {
        // Scope is checked here, so apply accepts documents from outside the queried collection
        // and drops them.
        if (!doc.exists() || !inScope(query, doc.path()))
            continue;
        if (query.filter && !matchesFilter(*query.filter, doc))
            continue;
        const bool hasAll = std::all_of(order.cbegin(), order.cend(), [&](const CompiledOrder &o) {
            return o.field.isName || o.field.get(doc).has_value();
        });
        if (hasAll)
            out.append(std::move(doc));
    }
    const auto before = [&](const DocumentSnapshot &a, const DocumentSnapshot &b) {
        return compareCompiled(order, a, b) < 0;
    };
    // A store that walked an index hands the documents over in order already.
    if (!std::is_sorted(out.cbegin(), out.cend(), before))
        std::stable_sort(out.begin(), out.end(), before);
    // The limit applies after sorting, so the first limit documents in query order are kept; -1
    // keeps all of them.
    if (query.limit >= 0 && out.size() > query.limit)
        out.resize(query.limit);
    return out;
}

std::optional<Value> QueryEvaluator::fieldValue(const DocumentSnapshot &doc,
                                                const QString &fieldPath)
{
    if (fieldPath == nameField)
        return Value::reference(doc.path());
    // A path with neither a dot nor a backtick is a plain top-level name and needs no splitting.
    if (!fieldPath.contains(QLatin1Char('.')) && !fieldPath.contains(QLatin1Char('`')))
        return doc.field(fieldPath);
    return lookup(doc, WriteApplier::splitFieldPath(fieldPath));
}

} // namespace veltora::firestore
