/*
 * Points the program's settings file and data folder at a per-test temporary folder. It does so
 * through two environment variables that the constructor sets and the destructor clears; set()
 * writes through the program's Settings.
 */
#include "tests/stubs/test_settings.h"

#include "platform/settings/settings.h"

#include <QDir>

namespace veltora::test {

TestSettings::TestSettings()
{
    qputenv("VELTORA_SETTINGS_FILE", path(QStringLiteral("settings.ini")).toUtf8());
    // The data folder is created before its path is exported, so the variable never names a
    // missing folder.
    QDir().mkpath(path(QStringLiteral("data")));
    qputenv("VELTORA_DATA_DIR", path(QStringLiteral("data")).toUtf8());
}

TestSettings::~TestSettings()
{
    qunsetenv("VELTORA_SETTINGS_FILE");
    qunsetenv("VELTORA_DATA_DIR");
}

void TestSettings::set(const QString &key, const QString &value)
{
    settings::Settings::setValue(key, value);
}

QString TestSettings::path(const QString &name) const
{
    return m_dir.path() + QLatin1Char('/') + name;
}

} // namespace veltora::test
