#pragma once

#include "platform/firestore/firestore.h"

#include <QTemporaryDir>

#include <memory>

namespace veltora::test {

/// A fresh embedded document database in a temporary folder, installed as the
/// process-wide default for the lifetime of this object.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    firestore::Firestore *db() const { return m_db.get(); }

    /// Blocking helpers for arranging and checking documents.
    firestore::DocumentSnapshot get(const QString &path) const;
    void set(const QString &path, const firestore::Map &fields) const;
    void remove(const QString &path) const;
    QList<firestore::DocumentSnapshot> all(const QString &collection) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<firestore::Firestore> m_db;
};

} // namespace veltora::test
