#pragma once

#include <QString>

namespace veltora::storefile {

/// Damage found in the embedded store's file. The document database and the accounts
/// keep their tables in the same file through connections of their own: once any of
/// them finds the file damaged, none of them writes to it again. Thread-safe.
class StoreDamage
{
public:
    /// What the person at the desk reads about a damaged store file: which file, that the
    /// program leaves it as it is, and how to recover.
    static QString message(const QString &path);
    /// Remembers for the rest of the program's run that the file is damaged.
    static void report(const QString &path);
    static bool isReported(const QString &path);

    /// A check of the whole file runs in the background (the document database checks
    /// the pages that opening reads at once and the rest while the panel comes up):
    /// writers wait for its verdict. Each checkStarted() is followed by one checkEnded(),
    /// after report() when the check found damage.
    static void checkStarted(const QString &path);
    static void checkEnded(const QString &path);
    /// What a writer asks before writing: waits while a check of the file runs, then
    /// answers whether the file is damaged.
    static bool isReportedAfterCheck(const QString &path);
    /// For tests: the writers now waiting for a check of the file.
    static int writersWaiting(const QString &path);
};

} // namespace veltora::storefile
