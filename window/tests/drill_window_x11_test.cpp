#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

#include "window/tests/window_driver.h"

// The window on a real X server: what the window manager is told, and what is drawn.
namespace drill {
namespace {

// The X tools print text in the caller's locale (xprop writes a title as octal escapes where
// that is not UTF-8), so they are asked for UTF-8 whatever the test runs under.
QString x11Query(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

class X11WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(drive.window.get()));
        QTest::qWait(100);  // let the X server finish drawing
    }

    QString windowId() const { return QString::number(drive.window->winId()); }

    // What the X server shows of the window, saved for a person to look at.
    QImage screenshot(const QString& name) {
        const QImage image = shownImage(drive.window.get());
        keepScreenshot(image, name);
        return image;
    }

    WindowDriver drive;
};

TEST_F(X11WindowTest, MapsAt416By207AndCannotBeResized) {
    const QString info = x11Query(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId()});
    EXPECT_TRUE(info.contains(QStringLiteral("Width: 416"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Height: 207"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("IsViewable"))) << info.toStdString();

    const QString hints = x11Query(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId(),
                                                             QStringLiteral("WM_NORMAL_HINTS")});
    EXPECT_TRUE(hints.contains(QStringLiteral("minimum size: 416 by 207"))) << hints.toStdString();
    EXPECT_TRUE(hints.contains(QStringLiteral("maximum size: 416 by 207"))) << hints.toStdString();

    const QString name = x11Query(QStringLiteral("xprop"), {QStringLiteral("-id"), windowId(),
                                                            QStringLiteral("_NET_WM_NAME")});
    EXPECT_TRUE(name.contains(QStringLiteral("「正の数・負の数」の計算練習")))
        << name.toStdString();
}

TEST_F(X11WindowTest, DrawsEachScreenStateOnTheRealServer) {
    const QColor lightGreen(0xC0, 0xFF, 0xC0);
    const QColor yellow(0xFF, 0xFF, 0x80);
    const QColor red(0xFF, 0x00, 0x00);

    const QImage ready = screenshot(QStringLiteral("ready"));
    ASSERT_EQ(ready.size(), QSize(416, 207));
    EXPECT_EQ(ready.pixelColor(3, 140), lightGreen);
    EXPECT_EQ(ready.pixelColor(200, 150), lightGreen) << "the problem row is hidden";

    drive.press(Qt::Key_Space);
    drive.type(QString::number(drive.shownProduct() + 1));
    drive.press(Qt::Key_Return);
    drive.press(Qt::Key_Return);
    const QImage wrong = screenshot(QStringLiteral("wrong-answer"));
    EXPECT_EQ(wrong.pixelColor(9, 81), red);
    EXPECT_EQ(wrong.pixelColor(9, 121), yellow);
    EXPECT_EQ(wrong.pixelColor(335, 150), yellow);

    drive.type(QString::number(drive.shownProduct()));
    drive.press(Qt::Key_Return);
    drive.press(Qt::Key_Return);
    const QImage solved = screenshot(QStringLiteral("solved"));
    EXPECT_EQ(drive.caption(Control::Mark), QStringLiteral("○"));
    EXPECT_NE(solved, wrong);
}

}  // namespace
}  // namespace drill
