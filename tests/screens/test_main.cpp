/*
 * Runs the screen tests under GoogleTest inside a QApplication, on the offscreen platform unless
 * one is set and with Qt's test-mode standard paths, after registering every module screen the
 * dashboard lists.
 */
#include "app/content/content_modules.h"
#include "app/members/member_modules.h"
#include "app/questions/question_modules.h"
#include "app/staff/staff_modules.h"

#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A platform already set is kept; only an empty variable is replaced.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setApplicationName(QStringLiteral("screens_tests"));
    QApplication app(argc, argv);
    // The dashboard shows the module screens the program registers.
    veltora::questions::QuestionModules::registerScreens();
    veltora::content::ContentModules::registerScreens();
    veltora::members::MemberModules::registerScreens();
    veltora::staff::StaffModules::registerScreens();
    return RUN_ALL_TESTS();
}
