/*
 * Resolves per-user settings and data locations. value and contains look at the key's environment
 * variable first and fall back to the INI file. That file is at VELTORA_SETTINGS_FILE, or at a
 * config-folder path built from the application's organisation and product names. setValue writes
 * the file and then restricts it. dataDir creates the data folder and, through
 * makeDataFolderPrivate, restricts it and, once per folder per process, every entry inside it.
 * Each call opens a fresh QSettings, so nothing is cached between calls.
 */
#include "platform/settings/settings.h"

#include "platform/settings/app_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

namespace veltora::settings {

void Settings::ensureIdentity()
{
    // These names must be set before QStandardPaths is asked, because the per-user paths are built
    // from them.
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QString::fromLatin1(kCompanyName));
    // Test programs keep their own name so that their folders stay apart.
    if (QCoreApplication::applicationName().isEmpty())
        QCoreApplication::setApplicationName(QString::fromLatin1(kProductName));
}

QString Settings::environmentName(const QString &key)
{
    // For example, "oauth/tokenUri" becomes "OAUTH/TOKENURI", then "OAUTH_TOKENURI", giving
    // VELTORA_OAUTH_TOKENURI.
    QString name = key.toUpper();
    name.replace(QLatin1Char('.'), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("VELTORA_") + name;
}

QString Settings::filePath()
{
    const QString overridden = qEnvironmentVariable("VELTORA_SETTINGS_FILE");
    if (!overridden.isEmpty())
        return overridden;
    ensureIdentity();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QLatin1Char('/') + QCoreApplication::organizationName() + QLatin1Char('/')
           + QCoreApplication::applicationName() + QStringLiteral("/settings.ini");
}

QString Settings::value(const QString &key, const QString &fallback)
{
    const QByteArray env = environmentName(key).toUtf8();
    // An environment variable that is set but empty still wins and gives an empty string, not the
    // file's value or the fallback.
    if (qEnvironmentVariableIsSet(env.constData()))
        return qEnvironmentVariable(env.constData());
    QSettings file(filePath(), QSettings::IniFormat);
    return file.value(key, fallback).toString();
}

bool Settings::contains(const QString &key)
{
    if (qEnvironmentVariableIsSet(environmentName(key).toUtf8().constData()))
        return true;
    QSettings file(filePath(), QSettings::IniFormat);
    return file.contains(key);
}

void Settings::setValue(const QString &key, const QString &value)
{
    {
        // The block closes the QSettings before makePrivate, so the file is written and released
        // first.
        QSettings file(filePath(), QSettings::IniFormat);
        file.setValue(key, value);
        file.sync();
    }
    // It may hold secrets (the mail password, keys).
    makePrivate(filePath());
}

namespace {

// The group and other bits that makePrivate clears on files.
const QFile::Permissions kGroupAndOther = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::WriteOther
                                          | QFile::ExeOther;
// Folders get exactly these flags: read, write and search for the owner only.
const QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

/// Makes the folder and, once per process, everything in it the owner's alone.
void makeDataFolderPrivate(const QString &dir)
{
    // The mutex guards walked and serialises walks across threads. walked remembers each folder
    // already walked, so later dataDir calls only re-check the folder itself.
    static QMutex mutex;
    static QSet<QString> walked;
    const QMutexLocker lock(&mutex);
    Settings::makePrivate(dir);
    if (walked.contains(dir))
        return;
    walked.insert(dir);
    QDirIterator entries(dir,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        // Symbolic links are skipped, and makePrivate refuses them too, so nothing outside the
        // folder is changed through a link.
        if (!entries.fileInfo().isSymLink())
            Settings::makePrivate(path);
    }
}

} // namespace

bool Settings::makePrivate(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink())
        return false;
    const QFile::Permissions now = info.permissions();
    // A file keeps its owner bits and loses the rest: 0644 becomes 0600 and 0755 becomes 0700.
    const QFile::Permissions wanted = info.isDir() ? kPrivateFolder : now & ~kGroupAndOther;
    // setPermissions runs only when something changes; a path that is already private answers
    // true.
    return now == wanted || QFile::setPermissions(path, wanted);
}

QString Settings::dataDir()
{
    QString dir = qEnvironmentVariable("VELTORA_DATA_DIR");
    if (dir.isEmpty()) {
        ensureIdentity();
        dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    }
    // mkpath creates any missing parents and does no harm when the folder already exists.
    QDir().mkpath(dir);
    makeDataFolderPrivate(dir);
    return dir;
}

QString Settings::dataPath(const QString &name)
{
    return dataDir() + QLatin1Char('/') + name;
}

} // namespace veltora::settings
