#include <QCoreApplication>

#include <gtest/gtest.h>

// Awaiting tasks in tests (QCoro::waitFor) needs an application object.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
