/*
 * Stores typed preferences in an INI file by pairing each key with a companion "<key>.type" entry
 * that holds "bool" or "string". Reads open the file afresh, check its status and return a value
 * only when the key exists and its recorded type matches. Writes set the value and its type, sync,
 * check for errors and then restrict the file to its owner. Booleans are stored as the text "true"
 * or "false".
 */
#include "platform/preferences/preferences.h"

#include "platform/settings/settings.h"

#include <QSettings>

namespace veltora::preferences {

namespace {

const QString kTypeSuffix = QStringLiteral(".type");

void check(const QSettings &file, const char *what)
{
    // QSettings reports errors only through its status, so every caller calls check after opening
    // or syncing.
    switch (file.status()) {
    case QSettings::NoError:
        return;
    case QSettings::AccessError:
        throw PreferencesException(
            QStringLiteral("%1: access denied to %2").arg(QLatin1String(what), file.fileName()));
    case QSettings::FormatError:
        throw PreferencesException(
            QStringLiteral("%1: unreadable file %2").arg(QLatin1String(what), file.fileName()));
    }
}

/// INI files keep no types: each value is stored with a companion key naming its type, so
/// that the text "true" and the boolean true stay apart.
std::optional<QVariant> read(const QString &key, const QString &type)
{
    QSettings file(Preferences::filePath(), QSettings::IniFormat);
    check(file, "read");
    // A key written as bool and read through getString gives nullopt, as does a value written by
    // hand without its .type entry.
    if (!file.contains(key) || file.value(key + kTypeSuffix).toString() != type)
        return std::nullopt;
    return file.value(key);
}

void write(const QString &key, const QString &type, const QVariant &value)
{
    QSettings file(Preferences::filePath(), QSettings::IniFormat);
    file.setValue(key, value);
    file.setValue(key + kTypeSuffix, type);
    // sync() comes before check() because write errors show in the status only once the file has
    // been written.
    file.sync();
    check(file, "write");
    // The result of makePrivate is not checked, so a failed permission change raises nothing.
    settings::Settings::makePrivate(Preferences::filePath());
}

} // namespace

PreferencesException::PreferencesException(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

QString Preferences::filePath()
{
    return settings::Settings::dataPath(QStringLiteral("preferences.ini"));
}

std::optional<bool> Preferences::getBool(const QString &key)
{
    const std::optional<QVariant> value = read(key, QStringLiteral("bool"));
    if (!value)
        return std::nullopt;
    // The text is compared, so any stored value other than "true" under type bool reads as false.
    return value->toString() == QLatin1String("true");
}

std::optional<QString> Preferences::getString(const QString &key)
{
    const std::optional<QVariant> value = read(key, QStringLiteral("string"));
    if (!value)
        return std::nullopt;
    return value->toString();
}

void Preferences::setBool(const QString &key, bool value)
{
    write(key, QStringLiteral("bool"), value ? QStringLiteral("true") : QStringLiteral("false"));
}

void Preferences::setString(const QString &key, const QString &value)
{
    write(key, QStringLiteral("string"), value);
}

void Preferences::remove(const QString &key)
{
    QSettings file(filePath(), QSettings::IniFormat);
    file.remove(key);
    // Both the value and its type entry are removed, so a later write of either type starts
    // afresh.
    file.remove(key + kTypeSuffix);
    file.sync();
    check(file, "remove");
}

} // namespace veltora::preferences
