#pragma once

#include <QString>

struct sqlite3;

namespace veltora::storefile {

/// Rules that every connection of the program to the embedded store's file keeps before
/// it opens the file: the document database's and the accounts'.
class StoreFileRules
{
public:
    /// The newest layout of the store file that this program reads and writes, kept in
    /// the file's PRAGMA user_version.
    static constexpr qint64 newestFormat = 3;

    /// Why the file at `path` must not be opened, in the words the person at the desk
    /// reads; empty when nothing stands against it. An empty file is damaged (reported
    /// as such): a store file is never empty once made, so it lost what it held. A folder
    /// that cannot be written is refused as well: the store keeps its log files beside it.
    static QString refusal(const QString &path);
    /// Makes a store file at `path` when there is none, whole at once: it is made under a
    /// temporary name in the same folder, marked with `applicationId` and switched to
    /// write-ahead logging, and then put in place unless another program put a file
    /// there first. Programs opening the file therefore never meet a half-made one.
    /// Answers the error, in Turkish, or an empty text.
    static QString createIfMissing(const QString &path, qint32 applicationId);
    /// Why a store file open as `db` must not be written, in Turkish, though it is one of
    /// this program's: it was written in a newer format, or its layout is not that of the
    /// format it is labelled with. Empty when neither; only reads.
    static QString formatRefusal(sqlite3 *db);
};

} // namespace veltora::storefile
