#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>

#include "window/tests/window_driver.h"

namespace drill {
namespace {

const QColor lightGreen(0xC0, 0xFF, 0xC0);
const QColor yellow(0xFF, 0xFF, 0x80);
const QColor red(0xFF, 0x00, 0x00);

QImage grabOf(DrillWindow& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int countPixels(const QImage& image, const QRect& area, const QColor& colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y) == colour;
    }
    return count;
}

// The rightmost column of a label area in which any text (a dark pixel) is drawn.
int rightmostInk(const QImage& image, const QRect& area) {
    for (int x = area.right(); x >= area.left(); --x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 96) return x;
        }
    }
    return -1;
}

void expectPicture(const QImage& grab, QPoint place, const QString& resource) {
    const QImage picture = QImage(resource).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull()) << resource.toStdString();
    EXPECT_EQ(grab.copy(QRect(place, picture.size())), picture)
        << resource.toStdString() << " is not drawn unstretched at its place";
    // Nothing of the picture reaches past its natural size.
    EXPECT_EQ(grab.pixelColor(place + QPoint(picture.width(), 0)), lightGreen);
}

struct Spot {
    const char* what;
    QPoint at;
    QColor colour;
};

class WindowLayoutTest : public ::testing::Test {
protected:
    void expectSpots(const QImage& grab, const std::vector<Spot>& spots) {
        for (const Spot& s : spots) {
            EXPECT_EQ(grab.pixelColor(s.at), s.colour)
                << s.what << " at " << s.at.x() << "," << s.at.y();
        }
    }

    WindowDriver drive;
};

TEST_F(WindowLayoutTest, ReadyShowsThePicturesOnTheLightGreenGround) {
    const QImage grab = grabOf(*drive.window);
    ASSERT_EQ(grab.size(), QSize(416, 207));
    expectPicture(grab, {8, 8}, QStringLiteral(":/seifu-drill/title_banner.gif"));
    expectPicture(grab, {136, 176}, QStringLiteral(":/seifu-drill/credit_strip.gif"));
    expectSpots(grab, {{"ground left of the row", {3, 140}, lightGreen},
                       {"ground where the number label hides", {20, 90}, lightGreen},
                       {"ground where the band hides", {200, 150}, lightGreen},
                       {"ground where the mark hides", {380, 140}, lightGreen}});
}

TEST_F(WindowLayoutTest, OpenProblemShowsTheRowInItsColours) {
    drive.press(Qt::Key_Space);
    drive.type(QString::number(drive.shownProduct() + 1));
    drive.press(Qt::Key_Return);
    drive.press(Qt::Key_Return);  // a wrong answer, so the mark shows
    const QImage grab = grabOf(*drive.window);
    expectSpots(grab, {{"number label", {9, 81}, red},
                       {"number label", {159, 111}, red},
                       {"band above the problem", {9, 121}, yellow},
                       {"band beside the box", {300, 122}, yellow},
                       {"problem label", {9, 166}, yellow},
                       {"answer box", {335, 150}, yellow},
                       {"mark area", {353, 121}, yellow},
                       {"ground between band and mark", {348, 140}, lightGreen},
                       {"ground below the row", {60, 180}, lightGreen}});

    // "第1問" is drawn in the label's default (dark) text colour on red.
    EXPECT_GT(rightmostInk(grab, {8, 80, 153, 33}), 0);
    // The problem is right-aligned against the answer box.
    EXPECT_GE(rightmostInk(grab, {8, 128, 248, 41}), 235);
    EXPECT_GT(countPixels(grab, {8, 128, 248, 41}, yellow), 0);
    // The mark "×" in red.
    EXPECT_GT(countPixels(grab, {352, 120, 57, 49}, red), 40);
}

TEST_F(WindowLayoutTest, SolvedKeepsTheAnswerInTheBox) {
    drive.press(Qt::Key_Space);
    drive.type(QStringLiteral("-88"));  // no product is -88: a wrong answer to clear below
    drive.press(Qt::Key_Tab);
    drive.press(Qt::Key_Space);
    drive.type(QString::number(drive.shownProduct()));
    drive.press(Qt::Key_Return);
    drive.press(Qt::Key_Return);
    ASSERT_EQ(drive.caption(Control::Mark), QStringLiteral("○"));
    const QImage grab = grabOf(*drive.window);
    EXPECT_GT(countPixels(grab, {352, 120, 57, 49}, red), 40) << "the mark ○ in red";
    EXPECT_GT(rightmostInk(grab, {256, 128, 89, 33}), 256) << "the answer stays in view";
}

}  // namespace
}  // namespace drill
