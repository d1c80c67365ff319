#include <QCoreApplication>

#include <gtest/gtest.h>

// Host units use Qt's event loop and QProcess, which want an application object.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
