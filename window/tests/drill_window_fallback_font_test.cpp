#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>

#include "window/tests/window_driver.h"

// Run with a font configuration that hides every Japanese font: the drill still opens and
// works, and draws the problem's digits and signs with what the system has.
namespace drill {
namespace {

int darkPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) count += qGray(image.pixel(x, y)) < 96;
    }
    return count;
}

TEST(FallbackFontTest, DrillWorksWithoutAJapaneseFont) {
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    ASSERT_FALSE(families.contains(QStringLiteral("IPAGothic")))
        << "the Japanese font is not hidden";

    WindowDriver drive;
    drive.press(Qt::Key_Space);
    ASSERT_EQ(drive.caption(Control::NumberLabel), QStringLiteral("第1問"));
    const QImage open = drive.window->grab().toImage();
    // "(+3)×(-4)＝" and the like: digits, signs and parentheses are drawn.
    EXPECT_GT(darkPixels(open, {8, 128, 248, 41}), 150);

    drive.type(QString::number(drive.shownProduct()));
    EXPECT_GT(darkPixels(drive.window->grab().toImage(), {256, 128, 89, 33}), 20)
        << "the typed answer is drawn";
    drive.press(Qt::Key_Return);
    drive.press(Qt::Key_Return);
    EXPECT_EQ(drive.caption(Control::Mark), QStringLiteral("○"));
    EXPECT_EQ(drive.focused(), "poseButton");
}

}  // namespace
}  // namespace drill
