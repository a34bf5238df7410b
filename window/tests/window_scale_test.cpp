#include <gtest/gtest.h>

#include <QImage>

#include "window/tests/window_driver.h"

// Run at 100 % and at 200 % (QT_SCALE_FACTOR): the window keeps its layout, scaled, and each
// picture is drawn pixel for pixel from the file made for that scale.
namespace drill {
namespace {

const QColor lightGreen(0xC0, 0xFF, 0xC0);
const QColor yellow(0xFF, 0xFF, 0x80);
const QColor red(0xFF, 0x00, 0x00);

TEST(ScaleTest, PicturesStaySharpAndTheLayoutScales) {
    WindowDriver drive;
    const int scale = qEnvironmentVariableIntValue("SEIFU_EXPECT_SCALE");
    ASSERT_EQ(drive.window->devicePixelRatioF(), scale) << "the scale factor is not in force";

    drive.press(Qt::Key_Space);
    drive.type(QString::number(drive.shownProduct() + 1));
    drive.press(Qt::Key_Return);
    drive.press(Qt::Key_Return);  // a wrong answer, so that the mark shows
    const QImage grab = drive.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(grab.size(), QSize(416, 207) * scale);
    keepScreenshot(grab, QStringLiteral("window-%1").arg(scale * 100));

    const QString suffix = scale == 1 ? QStringLiteral(".gif") : QStringLiteral("@2x.gif");
    const struct {
        const char* name;
        QPoint place;
    } pictures[] = {{"title_banner", {8, 8}}, {"credit_strip", {136, 176}}};
    for (const auto& picture : pictures) {
        const QImage file =
            QImage(QStringLiteral(":/seifu-drill/") + QLatin1String(picture.name) + suffix)
                .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(file.size(), QImage(QStringLiteral(":/seifu-drill/") +
                                      QLatin1String(picture.name) + QStringLiteral(".gif"))
                                       .size() *
                                   scale);
        EXPECT_EQ(grab.copy(QRect(picture.place * scale, file.size())), file)
            << picture.name << suffix.toStdString() << " is not drawn pixel for pixel";
    }

    // The same places as at 100 %, each coordinate times the scale.
    const struct {
        const char* what;
        QPoint at;
        QColor colour;
    } spots[] = {{"number label", {9, 81}, red},         {"band", {9, 121}, yellow},
                 {"answer box", {335, 150}, yellow},     {"mark area", {353, 121}, yellow},
                 {"ground", {348, 140}, lightGreen},     {"ground", {3, 140}, lightGreen},
                 {"ground below", {60, 180}, lightGreen}};
    for (const auto& spot : spots) {
        EXPECT_EQ(grab.pixelColor(spot.at * scale), spot.colour) << spot.what;
    }
}

}  // namespace
}  // namespace drill
