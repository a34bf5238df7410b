#include <gtest/gtest.h>

#include <QApplication>

// The window tests share one QApplication. They run on Qt's offscreen platform unless
// QT_QPA_PLATFORM names another (the X11 checks run on xcb under Xvfb).
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
