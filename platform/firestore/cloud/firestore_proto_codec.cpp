/*
 * Translates between the app's document model and Firestore v1 protobuf messages. It builds
 * resource names from the project and database ids given at construction, converts values and
 * documents in both directions, turns writes into v1::Write with field transforms, update masks
 * and preconditions, encodes queries, filters, counts and sum aggregations, and maps gRPC statuses
 * to FirestoreException codes. A process-wide atomic counter records how many full documents have
 * been decoded.
 */
#include "platform/firestore/cloud/firestore_proto_codec.h"

#include <QRegularExpression>

#include <atomic>
#include <cmath>

namespace veltora::firestore {

namespace {

std::string utf8(const QString &s)
{
    return s.toStdString();
}

QString qstr(const std::string &s)
{
    return QString::fromStdString(s);
}

FirestoreException invalid(const QString &message)
{
    return FirestoreException(QStringLiteral("invalid-argument"), message);
}

/// A sentinel found while splitting written data into fields and transforms.
struct SentinelAt
{
    QStringList path;
    FieldValue fieldValue;
};

/// Copies `data` without sentinels; appends each sentinel with its path.
/// With `maskPaths`, also collects the leaf paths of a merge (maps recurse, other
/// values and empty maps are leaves; deletes are leaves without a value).
Map splitSentinels(const Map &data, const QStringList &prefix, QList<SentinelAt> &sentinels,
                   QList<QStringList> *maskPaths)
{
    Map plain;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const QStringList path = prefix + QStringList{it.key()};
        const Value &value = it.value();
        if (const FieldValue *sentinel = value.fieldValue()) {
            sentinels.append({path, *sentinel});
            continue;
        }
        // Only non-empty maps recurse in merge mode; an empty map is itself a leaf, so merging it
        // writes an empty map at its path.
        if (value.type() == Value::Type::Map && maskPaths && !value.toMap().isEmpty()) {
            // A map of only transforms leaves nothing to merge at its own path.
            const Map child = splitSentinels(value.toMap(), path, sentinels, maskPaths);
            if (!child.isEmpty())
                plain.insert(it.key(), child);
            continue;
        }
        // Outside merge mode a nested map is kept even if removing its sentinels leaves it empty.
        if (value.type() == Value::Type::Map) {
            plain.insert(it.key(), splitSentinels(value.toMap(), path, sentinels, nullptr));
        } else {
            plain.insert(it.key(), value);
        }
        if (maskPaths)
            maskPaths->append(path);
    }
    return plain;
}

/// Puts `value` at a path of nested maps inside `root`.
void insertAt(Map &root, const QStringList &path, const Value &value)
{
    // Keys "a.b" and "a.c" of one update both land under the same map "a", because the existing
    // child map is read, extended and stored back.
    if (path.size() == 1) {
        root.insert(path.first(), value);
        return;
    }
    Map child = root.value(path.first()).toMap();
    insertAt(child, path.mid(1), value);
    root.insert(path.first(), child);
}

// And and Or have no field operator; encodeFilter handles them as composite filters before calling
// this.
v1::StructuredQuery::FieldFilter::Operator fieldOperator(Filter::Op op)
{
    using F = v1::StructuredQuery::FieldFilter;
    switch (op) {
    case Filter::Op::Equal:
        return F::EQUAL;
    case Filter::Op::NotEqual:
        return F::NOT_EQUAL;
    case Filter::Op::Less:
        return F::LESS_THAN;
    case Filter::Op::LessOrEqual:
        return F::LESS_THAN_OR_EQUAL;
    case Filter::Op::Greater:
        return F::GREATER_THAN;
    case Filter::Op::GreaterOrEqual:
        return F::GREATER_THAN_OR_EQUAL;
    case Filter::Op::In:
        return F::IN;
    case Filter::Op::NotIn:
        return F::NOT_IN;
    case Filter::Op::ArrayContains:
        return F::ARRAY_CONTAINS;
    case Filter::Op::ArrayContainsAny:
        return F::ARRAY_CONTAINS_ANY;
    case Filter::Op::And:
    case Filter::Op::Or:
        break;
    }
    return F::OPERATOR_UNSPECIFIED;
}

bool isNaN(const Value &value)
{
    return value.type() == Value::Type::Double && std::isnan(value.toDouble());
}

} // namespace

FirestoreProtoCodec::FirestoreProtoCodec(const QString &projectId, const QString &databaseId)
    : m_database(QStringLiteral("projects/%1/databases/%2").arg(projectId, databaseId))
    , m_root(m_database + QStringLiteral("/documents"))
{}

QString FirestoreProtoCodec::documentName(const QString &documentPath) const
{
    return m_root + QLatin1Char('/') + documentPath;
}

QString FirestoreProtoCodec::documentPath(const QString &name) const
{
    const QString prefix = m_root + QLatin1Char('/');
    if (!name.startsWith(prefix)) {
        throw FirestoreException(QStringLiteral("internal"),
                                 QStringLiteral("A document outside this database: %1").arg(name));
    }
    return name.mid(prefix.size());
}

QString FirestoreProtoCodec::encodeFieldPath(const QStringList &segments)
{
    // A segment that is not a plain identifier is quoted with backticks after escaping backslashes
    // and backticks: ["a", "my field"] becomes a.`my field`, and "1x" is quoted because it starts
    // with a digit.
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
    QStringList encoded;
    for (const QString &segment : segments) {
        if (simple.match(segment).hasMatch()) {
            encoded.append(segment);
        } else {
            QString quoted = segment;
            quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
            quoted.replace(QLatin1Char('`'), QStringLiteral("\\`"));
            encoded.append(QLatin1Char('`') + quoted + QLatin1Char('`'));
        }
    }
    return encoded.join(QLatin1Char('.'));
}

// Sentinels are rejected here, both nested in arrays and standing alone: splitSentinels must have
// removed them before a value reaches this function.
v1::Value FirestoreProtoCodec::encodeValue(const Value &value) const
{
    v1::Value out;
    switch (value.type()) {
    case Value::Type::Null:
        out.set_null_value(google::protobuf::NULL_VALUE);
        break;
    case Value::Type::Boolean:
        out.set_boolean_value(value.toBool());
        break;
    case Value::Type::Integer:
        out.set_integer_value(value.toInt());
        break;
    case Value::Type::Double:
        out.set_double_value(value.toDouble());
        break;
    case Value::Type::Timestamp: {
        const Timestamp t = value.toTimestamp();
        out.mutable_timestamp_value()->set_seconds(t.seconds);
        out.mutable_timestamp_value()->set_nanos(t.nanoseconds);
        break;
    }
    case Value::Type::String:
        out.set_string_value(utf8(value.toString()));
        break;
    case Value::Type::Bytes: {
        const QByteArray bytes = value.toBytes();
        out.set_bytes_value(std::string(bytes.constData(), size_t(bytes.size())));
        break;
    }
    // A reference holds a document path such as "users/u1" and is sent as its full resource name
    // under this database.
    case Value::Type::Reference:
        out.set_reference_value(utf8(documentName(value.toString())));
        break;
    case Value::Type::GeoPoint:
        out.mutable_geo_point_value()->set_latitude(value.toGeoPoint().latitude);
        out.mutable_geo_point_value()->set_longitude(value.toGeoPoint().longitude);
        break;
    case Value::Type::Array: {
        v1::ArrayValue *array = out.mutable_array_value();
        for (const Value &element : value.toArray()) {
            if (element.isSentinel())
                throw invalid(QStringLiteral("Transforms cannot stand inside an array"));
            *array->add_values() = encodeValue(element);
        }
        break;
    }
    case Value::Type::Map:
        encodeMap(value.toMap(), out.mutable_map_value()->mutable_fields());
        break;
    case Value::Type::Sentinel:
        throw invalid(QStringLiteral("A transform can only stand at a field of written data"));
    }
    return out;
}

void FirestoreProtoCodec::encodeMap(const Map &map,
                                    google::protobuf::Map<std::string, v1::Value> *out) const
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        (*out)[utf8(it.key())] = encodeValue(it.value());
}

// The null value, and any kind not listed, decodes as a default Value.
Value FirestoreProtoCodec::decodeValue(const v1::Value &value) const
{
    switch (value.value_type_case()) {
    case v1::Value::kBooleanValue:
        return Value(value.boolean_value());
    case v1::Value::kIntegerValue:
        return Value(qint64(value.integer_value()));
    case v1::Value::kDoubleValue:
        return Value(value.double_value());
    case v1::Value::kTimestampValue:
        return Value(
            Timestamp{value.timestamp_value().seconds(), qint32(value.timestamp_value().nanos())});
    case v1::Value::kStringValue:
        return Value(qstr(value.string_value()));
    case v1::Value::kBytesValue:
        return Value::bytes(QByteArray::fromStdString(value.bytes_value()));
    case v1::Value::kReferenceValue:
        // documentPath raises if the referenced document belongs to another database.
        return Value::reference(documentPath(qstr(value.reference_value())));
    case v1::Value::kGeoPointValue:
        return Value(
            GeoPoint{value.geo_point_value().latitude(), value.geo_point_value().longitude()});
    case v1::Value::kArrayValue: {
        Array array;
        array.reserve(value.array_value().values_size());
        for (const v1::Value &element : value.array_value().values())
            array.append(decodeValue(element));
        return Value(array);
    }
    case v1::Value::kMapValue: {
        Map map;
        for (const auto &[key, field] : value.map_value().fields())
            map.insert(qstr(key), decodeValue(field));
        return Value(map);
    }
    default:
        return Value();
    }
}

namespace {

// Counts the documents passed to decodeDocument across all codecs in the process; key-only
// decoding is not counted.
std::atomic<qint64> decodedCount{0};

} // namespace

qint64 FirestoreProtoCodec::decodedDocuments()
{
    return decodedCount.load();
}

// Keeps only the name and the create and update times, without decoding any field.
DocumentSnapshot FirestoreProtoCodec::decodeDocumentKey(const v1::Document &document) const
{
    return DocumentSnapshot(documentPath(qstr(document.name())), true, {},
                            Timestamp{document.create_time().seconds(),
                                      qint32(document.create_time().nanos())},
                            Timestamp{document.update_time().seconds(),
                                      qint32(document.update_time().nanos())});
}

DocumentSnapshot FirestoreProtoCodec::decodeDocument(const v1::Document &document) const
{
    ++decodedCount;
    Map fields;
    for (const auto &[key, field] : document.fields())
        fields.insert(qstr(key), decodeValue(field));
    return DocumentSnapshot(documentPath(qstr(document.name())), true, fields,
                            Timestamp{document.create_time().seconds(),
                                      qint32(document.create_time().nanos())},
                            Timestamp{document.update_time().seconds(),
                                      qint32(document.update_time().nanos())});
}

// Builds one v1::Write. Set replaces the whole document, or with merge only the masked leaves.
// Update sets dotted paths, each replaced whole, and requires the document to exist. Delete
// removes the document. Verify only checks a precondition. Delete sentinels become mask entries
// without a value; every other sentinel becomes a field transform.
v1::Write FirestoreProtoCodec::encodeWrite(const Write &write) const
{
    v1::Write out;
    const std::string name = utf8(documentName(write.path));
    if (write.kind == Write::Kind::Verify) {
        // The database has no write that only checks: a document that must still be
        // missing is "deleted" (nothing to delete), one that must be as read is updated
        // with an empty mask, which changes nothing and keeps its update time.
        if (write.updateTime == Timestamp()) {
            out.set_delete_(name);
        } else {
            out.mutable_update()->set_name(name);
            out.mutable_update_mask();
        }
    } else if (write.kind == Write::Kind::Delete) {
        out.set_delete_(name);
    } else {
        QList<SentinelAt> sentinels;
        QList<QStringList> mask;
        Map fields;
        bool useMask = false;
        if (write.kind == Write::Kind::Set) {
            // A set without merge has no mask, so the document is replaced, and a field delete
            // inside it is refused below.
            useMask = write.merge;
            fields = splitSentinels(write.data, {}, sentinels, write.merge ? &mask : nullptr);
        } else {
            // Update: each key is a dotted path whose value replaces what is there.
            useMask = true;
            for (auto it = write.data.cbegin(); it != write.data.cend(); ++it) {
                const QStringList path = it.key().split(QLatin1Char('.'));
                // Splitting "a..b" or ".a" gives an empty segment, so such keys are refused.
                if (path.contains(QString()))
                    throw invalid(QStringLiteral("Invalid field path \"%1\"").arg(it.key()));
                if (const FieldValue *sentinel = it.value().fieldValue()) {
                    sentinels.append({path, *sentinel});
                    continue;
                }
                Value value = it.value();
                // A map given to an update replaces the whole map at its path, so only its
                // sentinels are split out and no deeper mask entries are added.
                if (value.type() == Value::Type::Map)
                    value = splitSentinels(value.toMap(), path, sentinels, nullptr);
                insertAt(fields, path, value);
                mask.append(path);
            }
        }

        v1::Document *document = out.mutable_update();
        document->set_name(name);
        encodeMap(fields, document->mutable_fields());
        for (const SentinelAt &sentinel : sentinels) {
            const std::string fieldPath = utf8(encodeFieldPath(sentinel.path));
            const FieldValue &fv = sentinel.fieldValue;
            if (fv.kind == FieldValue::Kind::Delete) {
                if (!useMask) {
                    throw invalid(QStringLiteral("A field delete only stands in an update or "
                                                 "a set with merge (field %1)")
                                      .arg(sentinel.path.join(QLatin1Char('.'))));
                }
                // A masked path with no value in the fields deletes that field on the server.
                mask.append(sentinel.path);
                continue;
            }
            v1::DocumentTransform::FieldTransform *transform = out.add_update_transforms();
            transform->set_field_path(fieldPath);
            switch (fv.kind) {
            case FieldValue::Kind::ServerTimestamp:
                transform->set_set_to_server_value(
                    v1::DocumentTransform::FieldTransform::REQUEST_TIME);
                break;
            case FieldValue::Kind::Increment:
                *transform->mutable_increment() = encodeValue(fv.operand ? *fv.operand : Value(0));
                break;
            case FieldValue::Kind::ArrayUnion:
                for (const Value &element : fv.elements ? *fv.elements : Array())
                    *transform->mutable_append_missing_elements()->add_values() = encodeValue(
                        element);
                // Called again after the loop so that an empty union still sets the transform's
                // kind; the loop alone would leave it unset when there are no elements.
                transform->mutable_append_missing_elements();
                break;
            case FieldValue::Kind::ArrayRemove:
                for (const Value &element : fv.elements ? *fv.elements : Array())
                    *transform->mutable_remove_all_from_array()->add_values() = encodeValue(element);
                transform->mutable_remove_all_from_array();
                break;
            case FieldValue::Kind::Delete:
                break;
            }
        }
        if (useMask) {
            v1::DocumentMask *documentMask = out.mutable_update_mask();
            for (const QStringList &path : mask)
                documentMask->add_field_paths(utf8(encodeFieldPath(path)));
        }
    }

    switch (write.precondition) {
    case Write::Precondition::None:
        // Without an explicit precondition, an update still requires the document to exist, while
        // a set or delete does not.
        if (write.kind == Write::Kind::Update)
            out.mutable_current_document()->set_exists(true);
        break;
    case Write::Precondition::Exists:
        out.mutable_current_document()->set_exists(true);
        break;
    case Write::Precondition::NotExists:
        out.mutable_current_document()->set_exists(false);
        break;
    case Write::Precondition::UpdateTime:
        // A zero update time means the document was read as missing, so it must still not exist.
        if (write.updateTime == Timestamp()) {
            out.mutable_current_document()->set_exists(false);
        } else {
            out.mutable_current_document()->mutable_update_time()->set_seconds(
                write.updateTime.seconds);
            out.mutable_current_document()->mutable_update_time()->set_nanos(
                write.updateTime.nanoseconds);
        }
        break;
    }
    return out;
}

QString FirestoreProtoCodec::queryParent(const QueryDefinition &query) const
{
    // An empty parent path queries the top-level collections. Otherwise the collection is under
    // the named document, as in "users/u1".
    if (query.parentPath.isEmpty())
        return m_root;
    return documentName(query.parentPath);
}

Value FirestoreProtoCodec::nameValue(const QueryDefinition &query, const Value &value) const
{
    // Document-id filters may name a document by its id within the queried
    // collection or by its whole path.
    if (value.type() == Value::Type::String) {
        const QString text = value.toString();
        // With the collection "users", the id "u1" becomes a reference to "users/u1", and
        // "users/u1" is kept as it is. encodeValue then turns the reference into the full name.
        return Value::reference(text.contains(QLatin1Char('/'))
                                    ? text
                                    : query.collectionPath() + QLatin1Char('/') + text);
    }
    // Arrays, as given to In and NotIn, have each element converted.
    if (value.type() == Value::Type::Array) {
        Array names;
        for (const Value &element : value.toArray())
            names.append(nameValue(query, element));
        return Value(names);
    }
    return value;
}

void FirestoreProtoCodec::encodeFilter(const QueryDefinition &query, const Filter &filter,
                                       v1::StructuredQuery::Filter *out) const
{
    using Q = v1::StructuredQuery;
    if (filter.op == Filter::Op::And || filter.op == Filter::Op::Or) {
        Q::CompositeFilter *composite = out->mutable_composite_filter();
        composite->set_op(filter.op == Filter::Op::And ? Q::CompositeFilter::AND
                                                       : Q::CompositeFilter::OR);
        for (const Filter &operand : filter.filters)
            encodeFilter(query, operand, composite->add_filters());
        return;
    }
    // A field path is dotted here and split into segments, so a filter cannot name a field whose
    // own name contains a dot.
    const QStringList segments = filter.field.split(QLatin1Char('.'));
    const std::string fieldPath = filter.field == QLatin1String("__name__")
                                      ? std::string("__name__")
                                      : utf8(encodeFieldPath(segments));
    // Equality with null or NaN is a unary filter in the RPC.
    if ((filter.op == Filter::Op::Equal || filter.op == Filter::Op::NotEqual)
        && (filter.value.isNull() || isNaN(filter.value))) {
        Q::UnaryFilter *unary = out->mutable_unary_filter();
        unary->mutable_field()->set_field_path(fieldPath);
        const bool equal = filter.op == Filter::Op::Equal;
        if (filter.value.isNull())
            unary->set_op(equal ? Q::UnaryFilter::IS_NULL : Q::UnaryFilter::IS_NOT_NULL);
        else
            unary->set_op(equal ? Q::UnaryFilter::IS_NAN : Q::UnaryFilter::IS_NOT_NAN);
        return;
    }
    Q::FieldFilter *field = out->mutable_field_filter();
    field->mutable_field()->set_field_path(fieldPath);
    field->set_op(fieldOperator(filter.op));
    // Only __name__ filters read their value as document names; other fields send the value
    // unchanged.
    const Value value = filter.field == QLatin1String("__name__") ? nameValue(query, filter.value)
                                                                  : filter.value;
    *field->mutable_value() = encodeValue(value);
}

v1::StructuredQuery FirestoreProtoCodec::encodeQuery(const QueryDefinition &query) const
{
    v1::StructuredQuery out;
    v1::StructuredQuery::CollectionSelector *from = out.add_from();
    from->set_collection_id(utf8(query.collectionId));
    from->set_all_descendants(query.allDescendants);
    if (query.filter)
        encodeFilter(query, *query.filter, out.mutable_where());
    for (const OrderBy &order : query.orderBy) {
        v1::StructuredQuery::Order *o = out.add_order_by();
        o->mutable_field()->set_field_path(
            order.field == QLatin1String("__name__")
                ? std::string("__name__")
                : utf8(encodeFieldPath(order.field.split(QLatin1Char('.')))));
        o->set_direction(order.descending ? v1::StructuredQuery::DESCENDING
                                          : v1::StructuredQuery::ASCENDING);
    }
    // A negative limit means no limit.
    if (query.limit >= 0)
        out.mutable_limit()->set_value(query.limit);
    if (query.select) {
        // An empty projection would answer every field: no field at all is the name's.
        v1::StructuredQuery::Projection *projection = out.mutable_select();
        // With an empty selection only the name is requested, so the documents come back without
        // fields.
        if (query.select->isEmpty())
            projection->add_fields()->set_field_path("__name__");
        for (const QString &field : *query.select) {
            projection->add_fields()->set_field_path(
                field == QLatin1String("__name__")
                    ? std::string("__name__")
                    : utf8(encodeFieldPath(field.split(QLatin1Char('.')))));
        }
    }
    return out;
}

v1::StructuredAggregationQuery FirestoreProtoCodec::encodeCount(const QueryDefinition &query) const
{
    v1::StructuredAggregationQuery out;
    // A count reads no field: a selection has nothing to say to it.
    QueryDefinition counted = query;
    counted.select.reset();
    *out.mutable_structured_query() = encodeQuery(counted);
    v1::StructuredAggregationQuery::Aggregation *count = out.add_aggregations();
    // Setting the empty count message is what makes this aggregation a count.
    count->mutable_count();
    count->set_alias("count");
    return out;
}

v1::StructuredAggregationQuery FirestoreProtoCodec::encodeTotals(const QueryDefinition &query,
                                                                 const QStringList &summed) const
{
    // Starts from the count, so totals always carry "count" in addition to one "sum_<i>" per
    // summed field, numbered from 0 in the order of summed.
    v1::StructuredAggregationQuery out = encodeCount(query);
    for (qsizetype i = 0; i < summed.size(); ++i) {
        v1::StructuredAggregationQuery::Aggregation *sum = out.add_aggregations();
        sum->mutable_sum()->mutable_field()->set_field_path(
            utf8(encodeFieldPath(summed.at(i).split(QLatin1Char('.')))));
        sum->set_alias("sum_" + std::to_string(i));
    }
    return out;
}

// OUT_OF_RANGE is reported as invalid-argument and DATA_LOSS as internal; codes not listed become
// unknown.
QString FirestoreProtoCodec::codeName(grpc::StatusCode code)
{
    switch (code) {
    case grpc::StatusCode::OK:
        return QStringLiteral("ok");
    case grpc::StatusCode::CANCELLED:
        return QStringLiteral("cancelled");
    case grpc::StatusCode::INVALID_ARGUMENT:
    case grpc::StatusCode::OUT_OF_RANGE:
        return QStringLiteral("invalid-argument");
    case grpc::StatusCode::DEADLINE_EXCEEDED:
        return QStringLiteral("deadline-exceeded");
    case grpc::StatusCode::NOT_FOUND:
        return QStringLiteral("not-found");
    case grpc::StatusCode::ALREADY_EXISTS:
        return QStringLiteral("already-exists");
    case grpc::StatusCode::PERMISSION_DENIED:
        return QStringLiteral("permission-denied");
    case grpc::StatusCode::RESOURCE_EXHAUSTED:
        return QStringLiteral("resource-exhausted");
    case grpc::StatusCode::FAILED_PRECONDITION:
        return QStringLiteral("failed-precondition");
    case grpc::StatusCode::ABORTED:
        return QStringLiteral("aborted");
    case grpc::StatusCode::INTERNAL:
    case grpc::StatusCode::DATA_LOSS:
        return QStringLiteral("internal");
    case grpc::StatusCode::UNAVAILABLE:
        return QStringLiteral("unavailable");
    case grpc::StatusCode::UNAUTHENTICATED:
        return QStringLiteral("unauthenticated");
    default:
        return QStringLiteral("unknown");
    }
}

FirestoreException FirestoreProtoCodec::errorFromStatus(const grpc::Status &status)
{
    QString message = qstr(status.error_message());
    // An empty message is replaced by one that gives the numeric status code.
    if (message.isEmpty())
        message = QStringLiteral("The document database answered with status %1")
                      .arg(int(status.error_code()));
    return FirestoreException(codeName(status.error_code()), message);
}

} // namespace veltora::firestore
