#include <gtest/gtest.h>

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <utility>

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

// The columns of the box in which its text is drawn, leftmost and rightmost, inside the
// focus rings; an empty range where nothing is.
std::pair<int, int> inkColumns(const QImage& box) {
    constexpr int rings = 4;
    int left = -1;
    int right = -1;
    for (int x = rings; x < box.width() - rings; ++x) {
        for (int y = rings; y < box.height() - rings; ++y) {
            if (qGray(box.pixel(x, y)) >= 96) continue;
            if (left < 0) left = x;
            right = x;
        }
    }
    return {left, right};
}

// Answers as a pupil types them, with an input method on (full width: in the window such text
// arrives pasted) or not. (Qt 6.4 reports a line edit's character extents to screen readers
// without its alignment and margins, so what is drawn is read from the pixels.)
class AnswerTyping : public ::testing::Test {
protected:
    // Poses a problem and types the text character by character, each key carrying its
    // character; returns the box.
    QLineEdit* typed(const QString& text) {
        drive.press(Qt::Key_Space);
        auto* box = static_cast<QLineEdit*>(drive.window->control(Control::AnswerBox));
        for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, c, {});
        return box;
    }
    QImage drawnBox() const {
        const QRect place = drive.window->control(Control::AnswerBox)->geometry();
        return drive.window->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    }

    WindowDriver drive;
};

// Each is seen whole inside the box, which keeps its place and size.
class AnswerInTheBox : public AnswerTyping, public ::testing::WithParamInterface<const char*> {};

TEST_P(AnswerInTheBox, IsSeenWhole) {
    const QString answer = QString::fromUtf8(GetParam());
    const QRect place = drive.window->control(Control::AnswerBox)->geometry();
    QLineEdit* box = typed(answer);
    ASSERT_EQ(box->text(), answer);
    EXPECT_EQ(box->geometry(), place) << "the box keeps its place and size";

    // All of the text's ink is drawn, clear of the box's edges and focus rings.
    const auto [left, right] = inkColumns(drawnBox());
    EXPECT_GT(left, 4) << "the first character is cut at the left";
    EXPECT_LT(right, place.width() - 5) << "the last character is cut at the right";
    const int textWidth = QFontMetrics(box->font()).tightBoundingRect(answer).width();
    // (The text cursor may add its own ink after the last character.)
    EXPECT_GE(right - left + 1, textWidth - 2) << "part of the text is scrolled out of view";
    const QString test =
        QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    keepScreenshot(drive.window->grab().toImage(),
                   QStringLiteral("answer-") + test.section(u'/', -1));
}

INSTANTIATE_TEST_SUITE_P(TypedAnswers, AnswerInTheBox,
                         ::testing::Values("-100", "99999", "−１２", "ー１００", "１００", "－９９",
                                           "12", "-5"));

TEST_F(AnswerTyping, LongerThanFourFullWidthScrollsAtTheSmallestSize) {
    QLineEdit* box = typed(QStringLiteral("ー１００"));
    const int smallest = box->font().pixelSize();
    EXPECT_LT(smallest, 32) << "four full-width characters are drawn smaller";
    EXPECT_GE(smallest, 16) << "but not too small to read";
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("０"), {});
    EXPECT_EQ(box->font().pixelSize(), smallest) << "no smaller for a fifth";
    const auto [left, right] = inkColumns(drawnBox());
    const int textWidth = QFontMetrics(box->font()).tightBoundingRect(box->text()).width();
    EXPECT_LT(right - left + 1, textWidth - 8) << "the text scrolls, as in any text box";
    // Emptied, the box's own size comes back for the next answer.
    box->clear();
    EXPECT_EQ(box->font().pixelSize(), 32);
}

}  // namespace
}  // namespace drill
