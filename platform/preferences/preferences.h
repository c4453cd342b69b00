#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace veltora::preferences {

/// Raised when the preferences file cannot be read or written.
class PreferencesException : public std::runtime_error
{
public:
    explicit PreferencesException(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// The desktop's own key-value preferences: an INI file `preferences.ini` in the per-user
/// data folder (named after the version block, see Settings::dataDir). Every call reads
/// or writes the file at once. Values of another type than asked read as absent.
class Preferences
{
public:
    static QString filePath();

    static std::optional<bool> getBool(const QString &key);
    static std::optional<QString> getString(const QString &key);
    static void setBool(const QString &key, bool value);
    static void setString(const QString &key, const QString &value);
    static void remove(const QString &key);
};

} // namespace veltora::preferences
