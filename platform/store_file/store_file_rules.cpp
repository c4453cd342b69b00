/*
 * Checks the store file's folder and the file itself before a connection opens it, creates a
 * missing file whole, and refuses files this program must not write. refusal() and
 * createIfMissing() work from paths alone. formatRefusal() runs on an open connection and only
 * reads two numbers. An empty file is reported to StoreDamage once per run, so later connections
 * get the damage message without logging again. Every returned text is meant for the person at the
 * desk, and an empty text means go ahead.
 */
#include "platform/store_file/store_file_rules.h"

#include "platform/store_file/store_damage.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace veltora::storefile {

namespace {

// Shared by refusal() and createIfMissing(), which both refuse a folder that cannot be written.
QString folderRefusal(const QString &folder)
{
    return QStringLiteral("Veri klasörüne yazılamıyor: %1\n"
                          "Program yerleşik veritabanını ve onun günlük dosyalarını bu "
                          "klasörde tutar. Klasöre yazma izni verin ya da ayarlarda başka bir "
                          "dosya yolu seçin.")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace

QString StoreFileRules::refusal(const QString &path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    // Only an existing folder is judged here; a folder that does not exist passes this check.
    if (folder.isDir() && !folder.isWritable())
        return folderRefusal(folder.absoluteFilePath());
    // A missing file passes because isFile() is false; only an existing zero-byte file counts as
    // damaged.
    if (info.isFile() && info.size() == 0) {
        // This check keeps the warning to one per path for the run, while the damage message is
        // returned every time.
        if (!StoreDamage::isReported(path)) {
            qWarning().noquote() << "Store file" << QDir::toNativeSeparators(path)
                                 << "is damaged: the file is empty";
            StoreDamage::report(path);
        }
        return StoreDamage::message(path);
    }
    return {};
}

QString StoreFileRules::createIfMissing(const QString &path, qint32 applicationId)
{
    const QFileInfo info(path);
    if (info.exists())
        return {};
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        return folderRefusal(folder);
    // A hidden name with a random 64-bit hex part, in the same folder as the target, so programs
    // creating the file at the same moment never share a temporary name and the link or rename
    // below stays within one folder.
    const QString made = QStringLiteral("%1/.%2.%3.new")
                             .arg(folder, info.fileName())
                             .arg(QRandomGenerator::system()->generate64(), 0, 16);
    // Runs on every return, success included. It removes the temporary file and any log files
    // SQLite left beside it. On Unix the link keeps the store file itself alive, and after a
    // rename the temporary name no longer exists.
    auto removeMade = qScopeGuard([&made] {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(made + QLatin1String(suffix));
    });
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(made.toUtf8().constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The owner's alone before anything is written: the log and shared-memory files that
    // SQLite makes beside it take the file's permissions.
    if (rc == SQLITE_OK)
        QFile::setPermissions(made, QFile::ReadOwner | QFile::WriteOwner);
    // application_id marks the file as this program's. WAL is set while the file is still under
    // its private name, so no other program opens it before it is switched.
    const QString mark = QStringLiteral("PRAGMA application_id = %1; PRAGMA journal_mode = WAL;")
                             .arg(applicationId);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, mark.toUtf8().constData(), nullptr, nullptr, nullptr);
    // The error text is taken before sqlite3_close, because sqlite3_errmsg reads the still-open
    // handle.
    const QString error = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    // The last connection's close folds the log into the file and removes it.
    sqlite3_close(db);
    if (!error.isEmpty()) {
        return QStringLiteral("Yerleşik veritabanı dosyası oluşturulamadı: %1 (%2)")
            .arg(QDir::toNativeSeparators(path), error);
    }
#ifdef Q_OS_UNIX
    // A link never replaces a file: the first program's file stays, the others take it.
    if (::link(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()) != 0
        && errno != EEXIST) {
        return QStringLiteral("Yerleşik veritabanı dosyası oluşturulamadı: %1 (%2)")
            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
    }
#else
    // Qt's rename fails when the target already exists. That counts as success here as long as a
    // file now stands at the path, since another program put it there first.
    if (!QFile::rename(made, path) && !QFileInfo::exists(path))
        return QStringLiteral("Yerleşik veritabanı dosyası oluşturulamadı: %1")
            .arg(QDir::toNativeSeparators(path));
#endif
    return {};
}

QString StoreFileRules::formatRefusal(sqlite3 *db)
{
    // Returns the first column of the first row, or -1 when the statement cannot be prepared or
    // gives no row. sqlite3_finalize accepts the null statement that a failed prepare leaves.
    const auto number = [db](const char *sql) {
        sqlite3_stmt *stmt = nullptr;
        qint64 value = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return value;
    };
    // A file from createIfMissing() has SQLite's default user_version of 0; an unreadable value
    // gives -1. Neither is refused here.
    const qint64 format = number("PRAGMA user_version");
    if (format > newestFormat) {
        return QStringLiteral("programın daha yeni bir sürümüyle yazılmış (veritabanı biçimi %1; "
                              "bu sürüm en fazla %2 okur)")
            .arg(format)
            .arg(newestFormat);
    }
    // Formats 1 and 2 had no field table: bringing such a file up to date makes it.
    if (format >= 1 && format < 3
        && number("SELECT COUNT(*) FROM sqlite_master WHERE name = 'index_fields'") > 0) {
        // For example, a file labelled 2 that already holds index_fields is refused. A file
        // labelled 3 passes whether or not it holds that table.
        return QStringLiteral("veritabanı biçimi %1 olarak işaretli, ama içeriği bu biçimde "
                              "değil")
            .arg(format);
    }
    return {};
}

} // namespace veltora::storefile
