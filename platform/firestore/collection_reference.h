#pragma once

#include "platform/firestore/document_reference.h"
#include "platform/firestore/query.h"

namespace veltora::firestore {

class CollectionReference : public Query
{
public:
    CollectionReference(Firestore *db, const QString &path);

    QString id() const;
    QString path() const { return m_path; }
    /// A document with a new 20-character id from a secure random source.
    DocumentReference doc() const;
    DocumentReference doc(const QString &relativePath) const;
    /// Adds a document with a generated id and answers its reference.
    QCoro::Task<DocumentReference> add(const Map &data) const;

private:
    QString m_path;
};

} // namespace veltora::firestore
