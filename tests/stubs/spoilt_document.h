#pragma once

#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace veltora::test {

/// Spoils the stored bytes of the document at `path` in the embedded store file, as another
/// program's faulty write would leave them, with a change-log entry so that listeners read
/// the document again: reading it then fails. (Link PkgConfig::SQLITE3.)
inline void spoilStoredDocument(const QString &storeFile, const QString &path)
{
    sqlite3 *handle = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile.toUtf8().constData(), &handle), SQLITE_OK);
    sqlite3_busy_timeout(handle, 5000);
    const QByteArray documentPath = path.toUtf8();
    const QByteArray collection = path.section(QLatin1Char('/'), 0, -2).toUtf8();
    const QByteArray collectionId = path.section(QLatin1Char('/'), -2, -2).toUtf8();
    const QByteArray sql = "UPDATE documents SET data = 'not a document' WHERE path = '"
                           + documentPath
                           + "'; INSERT INTO changes (collection, collection_id, path) VALUES ('"
                           + collection + "', '" + collectionId + "', '" + documentPath + "')";
    char *error = nullptr;
    const int rc = sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(handle);
}

} // namespace veltora::test
