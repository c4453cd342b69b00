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
};

} // namespace veltora::storefile
