#include <QApplication>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // Settings and the per-user data folder of this run live in a temporary folder.
    QTemporaryDir home;
    qputenv("VELTORA_SETTINGS_FILE", home.filePath(QStringLiteral("settings.ini")).toUtf8());
    qputenv("VELTORA_DATA_DIR", home.filePath(QStringLiteral("data")).toUtf8());
    QApplication::setApplicationName(QStringLiteral("shell_tests"));
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    // The fonts and icons warmed on the pool use the toolkit: they end before it goes.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
