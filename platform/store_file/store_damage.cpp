/*
 * Keeps process-wide records, under one mutex, of store files reported damaged and of background
 * checks in progress, with each path reduced to one key per file. A checker brackets its work with
 * checkStarted and checkEnded. isReportedAfterCheck blocks while a check of that file runs, then
 * answers from the damage set. writersWaiting tells how many callers are blocked that way. Nothing
 * in this file ever removes a report.
 */
#include "platform/store_file/store_damage.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <QWaitCondition>

namespace veltora::storefile {

namespace {

QMutex s_mutex;
QSet<QString> s_damaged;
/// Checks running in the background, by file.
QHash<QString, int> s_checking;
QWaitCondition s_checkEnded;
QHash<QString, int> s_waiting;

/// One name per file, however it was given.
QString fileKey(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath resolves links and ".." but is empty for a file that does not exist, so
    // the absolute path is used then.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

QString StoreDamage::message(const QString &path)
{
    return QStringLiteral("Yerleşik veritabanı dosyası bozuk: %1\n"
                          "Program bu dosyaya artık yazmıyor ve onu olduğu gibi bıraktı. "
                          "Kurtarmak için programı kapatın, dosyanın bir yedeğini onun yerine "
                          "koyun ve programı yeniden başlatın.")
        .arg(QDir::toNativeSeparators(path));
}

void StoreDamage::report(const QString &path)
{
    // The key is computed before locking, because computing it touches the file system.
    const QString key = fileKey(path);
    QMutexLocker lock(&s_mutex);
    s_damaged.insert(key);
}

bool StoreDamage::isReported(const QString &path)
{
    {
        // Asked on every write: without any damage the file's name is not looked up.
        QMutexLocker lock(&s_mutex);
        if (s_damaged.isEmpty())
            return false;
    }
    const QString key = fileKey(path);
    QMutexLocker lock(&s_mutex);
    return s_damaged.contains(key);
}

void StoreDamage::checkStarted(const QString &path)
{
    const QString key = fileKey(path);
    QMutexLocker lock(&s_mutex);
    ++s_checking[key];
}

void StoreDamage::checkEnded(const QString &path)
{
    const QString key = fileKey(path);
    QMutexLocker lock(&s_mutex);
    // The counter lets checks of one file overlap: two starts need two ends before the file's
    // waiters are released.
    if (--s_checking[key] <= 0)
        s_checking.remove(key);
    // wakeAll wakes the waiters of every file; each one re-tests its own key in its loop.
    s_checkEnded.wakeAll();
}

bool StoreDamage::isReportedAfterCheck(const QString &path)
{
    {
        QMutexLocker lock(&s_mutex);
        // With no damage and no check running, the answer is false without a file lookup.
        if (s_damaged.isEmpty() && s_checking.isEmpty())
            return false;
    }
    const QString key = fileKey(path);
    QMutexLocker lock(&s_mutex);
    if (s_checking.contains(key)) {
        ++s_waiting[key];
        // The loop also absorbs spurious wakeups and wakes meant for other files.
        while (s_checking.contains(key))
            s_checkEnded.wait(&s_mutex);
        if (--s_waiting[key] == 0)
            s_waiting.remove(key);
    }
    return s_damaged.contains(key);
}

int StoreDamage::writersWaiting(const QString &path)
{
    const QString key = fileKey(path);
    QMutexLocker lock(&s_mutex);
    return s_waiting.value(key);
}

} // namespace veltora::storefile
