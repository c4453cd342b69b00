#pragma once

#include "platform/firestore/value.h"

#include <QString>

namespace veltora::firestore {
class Firestore;
}

namespace veltora::tools {

/// Writes sample documents one at a time and waits for each. A screenshot tool replaces
/// whatever stands at a path (its store is its own and empty); a store someone uses keeps
/// every document that is already there, so that running the seeding twice, or on a
/// store with real documents, changes nothing that exists.
class DemoWriter
{
public:
    enum class Mode { Replace, KeepExisting };

    DemoWriter(firestore::Firestore &db, Mode mode)
        : m_db(db)
        , m_mode(mode)
    {}

    /// Writes `data` at the document path `path`; raises the database's error.
    void put(const QString &path, const firestore::Map &data);

    firestore::Firestore &db() { return m_db; }
    /// Documents written, and documents left as they were because they existed.
    int written() const { return m_written; }
    int kept() const { return m_kept; }

private:
    firestore::Firestore &m_db;
    Mode m_mode;
    int m_written = 0;
    int m_kept = 0;
};

} // namespace veltora::tools
