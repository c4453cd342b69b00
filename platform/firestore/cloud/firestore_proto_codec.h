#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/query_definition.h"

#include <google/firestore/v1/firestore.pb.h>

#include <grpcpp/support/status.h>

#include <QString>
#include <QStringList>

namespace veltora::firestore {

namespace v1 = google::firestore::v1;

/// Translates between our document database types and the Firestore RPC messages of
/// one database ("projects/<project>/databases/<database>"). Pure: no I/O.
class FirestoreProtoCodec
{
public:
    FirestoreProtoCodec(const QString &projectId, const QString &databaseId);

    /// "projects/<project>/databases/<database>"
    QString databaseName() const { return m_database; }
    /// "<database name>/documents"
    QString documentsRoot() const { return m_root; }
    QString documentName(const QString &documentPath) const;
    /// The document path of a full resource name; raises "internal" for a name
    /// outside this database.
    QString documentPath(const QString &name) const;

    /// Raises "invalid-argument" for a transform sentinel (they only stand in writes).
    v1::Value encodeValue(const Value &value) const;
    Value decodeValue(const v1::Value &value) const;
    DocumentSnapshot decodeDocument(const v1::Document &document) const;
    /// The document's path and times; its fields are not decoded (it has none).
    DocumentSnapshot decodeDocumentKey(const v1::Document &document) const;
    /// How many documents' fields decodeDocument decoded in this process: for tests of
    /// the listeners that must not read whole documents.
    static qint64 decodedDocuments();

    /// One write: update masks for merges and updates, transforms for sentinels,
    /// preconditions ("exists" for an update).
    v1::Write encodeWrite(const Write &write) const;

    /// The parent resource of a query: the documents root or a document under it.
    QString queryParent(const QueryDefinition &query) const;
    v1::StructuredQuery encodeQuery(const QueryDefinition &query) const;
    /// A count of the query's results under the alias "count".
    v1::StructuredAggregationQuery encodeCount(const QueryDefinition &query) const;
    /// The count (alias "count") and the sums of the number fields `summed` (dotted paths;
    /// aliases "sum_0", "sum_1", ... in their order) of the query's documents.
    v1::StructuredAggregationQuery encodeTotals(const QueryDefinition &query,
                                                const QStringList &summed) const;

    /// A field path in the RPC's syntax: simple segments bare, others in backticks.
    static QString encodeFieldPath(const QStringList &segments);
    /// Our error for a failed call; keeps the server's text (e.g. the console address
    /// of a missing index).
    static FirestoreException errorFromStatus(const grpc::Status &status);
    static QString codeName(grpc::StatusCode code);

private:
    void encodeMap(const Map &map, google::protobuf::Map<std::string, v1::Value> *out) const;
    void encodeFilter(const QueryDefinition &query, const Filter &filter,
                      v1::StructuredQuery::Filter *out) const;
    Value nameValue(const QueryDefinition &query, const Value &value) const;

    QString m_database;
    QString m_root;
};

} // namespace veltora::firestore
