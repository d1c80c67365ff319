#include "lib/web_engine_setup.h"

#include <QApplication>

#include <gtest/gtest.h>

// Host units use Qt's event loop and QProcess; the media address and the PDF printer need the web
// engine, which wants a GUI application: on the offscreen platform unless told otherwise.
int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tobrenn::prepareWebEngine();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
