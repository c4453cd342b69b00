#pragma once

#include "platform/firestore/document_codec.h"
#include "platform/firestore/value.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace veltora::firestore {

class DocumentSnapshot
{
public:
    DocumentSnapshot() = default;
    DocumentSnapshot(const QString &path, bool exists, const Map &data = {},
                     Timestamp createTime = {}, Timestamp updateTime = {});

    /// A stored document with fields still encoded: they are decoded, all at once and
    /// for every copy of the snapshot, when `data()` is first called.
    DocumentSnapshot(const QString &path, const DocumentCodec::Deferring &read,
                     Timestamp createTime, Timestamp updateTime);

    QString id() const;
    QString path() const { return m_path; }
    bool exists() const { return m_exists; }
    /// The document's fields; empty when it does not exist. On a temporary snapshot the
    /// fields are returned by value, so that `get(...).data()` outlives the snapshot.
    const Map &data() const &;
    Map data() && { return std::as_const(*this).data(); }
    /// The top-level field `name`; decodes no other field still encoded (nor keeps it
    /// decoded: for a few fields of many documents).
    std::optional<Value> field(const QString &name) const;
    /// The value at a dotted field path, or null.
    Value get(const QString &fieldPath) const;
    bool contains(const QString &fieldPath) const;
    Timestamp createTime() const { return m_createTime; }
    Timestamp updateTime() const { return m_updateTime; }

private:
    struct Encoded;

    QString m_path;
    bool m_exists = false;
    Map m_data;
    std::shared_ptr<Encoded> m_encoded;
    Timestamp m_createTime;
    Timestamp m_updateTime;
};

class QuerySnapshot
{
public:
    QuerySnapshot() = default;
    explicit QuerySnapshot(const QList<DocumentSnapshot> &docs)
        : m_docs(docs)
    {}

    /// On a temporary snapshot (`for (... : (co_await query.get()).docs())`) the documents
    /// are returned by value: a reference would outlive the snapshot it points into.
    const QList<DocumentSnapshot> &docs() const & { return m_docs; }
    QList<DocumentSnapshot> docs() && { return std::move(m_docs); }
    int size() const { return int(m_docs.size()); }
    bool empty() const { return m_docs.isEmpty(); }

private:
    QList<DocumentSnapshot> m_docs;
};

} // namespace veltora::firestore
