/*
 * Runs every Google Test case under a Qt core application, with standard paths in test mode and
 * the settings file pointed into a temporary directory that is removed when main returns.
 */
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // No test may read or write the operator's settings.
    QTemporaryDir settingsDir;
    const QString settingsFile = settingsDir.filePath(QStringLiteral("settings.ini"));
    qputenv("VELTORA_SETTINGS_FILE", settingsFile.toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
