#include "platform/store_file/store_damage.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace veltora::storefile {

namespace {

QMutex s_mutex;
QSet<QString> s_damaged;

/// One name per file, however it was given.
QString fileKey(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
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

} // namespace veltora::storefile
