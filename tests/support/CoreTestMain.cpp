// Runs the tests of the layers below the window inside a QCoreApplication: the event loop,
// socket notifiers and timers, and not a widget in reach.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
