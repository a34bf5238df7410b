#include <gtest/gtest.h>

#include <QHash>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <vector>

#include "window/colour_contrast.h"
#include "window/tests/window_driver.h"

// Whatever the desktop's theme and style, every text of the window reads well on its ground,
// the button or the answer box that has the focus looks focused, and the box can be found.
namespace drill {
namespace {

QHash<QRgb, int> colourCounts(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    }
    return counts;
}

// The colour most of the area shows: a label's or a button's ground.
QColor commonestColour(const QImage& image, const QRect& area) {
    const QHash<QRgb, int> counts = colourCounts(image, area);
    QRgb commonest = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) std::tie(commonest, most) = std::tuple(it.key(), it.value());
    }
    return QColor(commonest);
}

// The contrast between a text and its ground as drawn: the ground is the colour most of the
// area shows, the text the pixel that stands out most from it.
double drawnContrast(const QImage& image, const QRect& area) {
    const QColor ground = commonestColour(image, area);
    double best = 1;
    for (const QRgb colour : colourCounts(image, area).keys())
        best = std::max(best, contrastRatio(QColor(colour), ground));
    return best;
}

QRect areaOf(const WindowDriver& drive, Control c, int inset = 0) {
    const QWidget* w = drive.window->control(c);
    return QRect(w->mapTo(drive.window.get(), QPoint(0, 0)), w->size())
        .adjusted(inset, inset, -inset, -inset);
}

QPalette darkPalette() {
    QPalette dark;
    const QColor ground(0x35, 0x35, 0x35);
    const QColor text(0xF0, 0xF0, 0xF0);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, ground);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, ground);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
        dark.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return dark;
}

// Poses a problem, types an answer and reads every text the desktop colours; then the pose
// button, once the answer is right.
void expectEveryTextReadable(WindowDriver& drive, const QString& shotName) {
    const double buttonCaption =
        drawnContrast(shownImage(drive.window.get()), areaOf(drive, Control::PoseButton, 6));
    EXPECT_GE(buttonCaption, readableContrast) << "出題";

    drive.press(Qt::Key_Space);
    const QString answer = QString::number(drive.shownProduct());
    drive.type(answer);
    const QImage open = shownImage(drive.window.get());
    keepScreenshot(open, shotName);
    const struct {
        const char* what;
        Control control;
        int inset;
    } texts[] = {{"number label", Control::NumberLabel, 0},
                 {"problem", Control::ProblemLabel, 0},
                 {"answer", Control::AnswerBox, 0},
                 {"判定", Control::JudgeButton, 6}};
    for (const auto& text : texts) {
        EXPECT_GE(drawnContrast(open, areaOf(drive, text.control, text.inset)), readableContrast)
            << text.what;
    }
    // The mark keeps its red on yellow: large text, and the colour is the drill's own.
    drive.press(Qt::Key_Return);
    drive.press(Qt::Key_Return);
    ASSERT_EQ(drive.caption(Control::Mark), QStringLiteral("○"));
    EXPECT_GE(drawnContrast(shownImage(drive.window.get()), areaOf(drive, Control::Mark)), 3.0);
}

class ThemeTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) QApplication::setPalette(darkPalette());
    }
    void TearDown() override { QApplication::setPalette(QPalette()); }
};

TEST_P(ThemeTest, EveryTextReadsOnItsGround) {
    WindowDriver drive;
    expectEveryTextReadable(
        drive, GetParam() ? QStringLiteral("offscreen-dark") : QStringLiteral("offscreen-light"));
}

TEST_P(ThemeTest, TextsStayReadableWhenTheThemeChangesWhileOpen) {
    QApplication::setPalette(QPalette());
    WindowDriver drive;
    if (GetParam()) QApplication::setPalette(darkPalette());
    expectEveryTextReadable(drive, QString());
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ThemeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

// On a real desktop the theme comes from the platform theme (GTK), chosen by the caller;
// SEIFU_EXPECT_THEME says which, so the test knows the theme really is in force.
TEST(DesktopTheme, EveryTextReadsOnItsGround) {
    const QString expected = qEnvironmentVariable("SEIFU_EXPECT_THEME");
    ASSERT_FALSE(expected.isEmpty());
    const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    ASSERT_EQ(dark ? QStringLiteral("dark") : QStringLiteral("light"), expected)
        << "window ground " << QApplication::palette().color(QPalette::Window).name().toStdString();
    WindowDriver drive;
    expectEveryTextReadable(drive, expected + QStringLiteral("-theme"));
}

int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

// A frame around the caption differs from the unfocused button in a few hundred pixels.
constexpr int visiblyDifferent = 150;

// One side of a control as drawn: its outermost pixel, and the way to its middle.
struct Side {
    const char* name;
    QPoint edge;
    QPoint inward;  // one pixel towards the middle
};

// At each side, the control's outermost pixel against what lies just outside it: an edge or a
// ring over the edge that shows where the control is. With the focus, a ring's innermost pixel
// (three in) against the control's face further in (faceDepth).
void expectEdgeAndRing(const QImage& shown, const std::vector<Side>& sides, bool focused,
                       int faceDepth) {
    for (const Side& side : sides) {
        const QColor outside = shown.pixelColor(side.edge - 2 * side.inward);
        const QColor outer = shown.pixelColor(side.edge);
        EXPECT_GE(contrastRatio(outer, outside), focusContrast)
            << side.name << ": " << outer.name().toStdString() << " on "
            << outside.name().toStdString() << " outside";
        if (!focused) continue;
        const QColor inner = shown.pixelColor(side.edge + 3 * side.inward);
        const QColor face = shown.pixelColor(side.edge + faceDepth * side.inward);
        EXPECT_GE(contrastRatio(inner, face), focusContrast)
            << side.name << ": ring " << inner.name().toStdString() << " on the face "
            << face.name().toStdString();
    }
}

// The ring round a focused button, at the middle of each side.
void expectFocusRingReads(WindowDriver& drive, Control c) {
    const QRect button = areaOf(drive, c);
    const QPoint middle = button.center();
    expectEdgeAndRing(shownImage(drive.window.get()),
                      {{"top", {middle.x(), button.top()}, {0, 1}},
                       {"bottom", {middle.x(), button.bottom()}, {0, -1}},
                       {"left", {button.left(), middle.y()}, {1, 0}},
                       {"right", {button.right(), middle.y()}, {-1, 0}}},
                      true, 5);
}

// The answer box, whose ground is the band's own yellow: its edge against the band, and with
// the focus its ring. Measured on the top and the bottom a quarter of the way in (the caret
// blinks in the middle) and at the middle of the right side; on the left the problem's "＝"
// comes close.
void expectAnswerBoxFound(WindowDriver& drive, bool focused) {
    const QRect box = areaOf(drive, Control::AnswerBox);
    const int quarter = box.left() + box.width() / 4;
    expectEdgeAndRing(shownImage(drive.window.get()),
                      {{"top", {quarter, box.top()}, {0, 1}},
                       {"bottom", {quarter, box.bottom()}, {0, -1}},
                       {"right", {box.right(), box.center().y()}, {-1, 0}}},
                      focused, 6);
}

// Each style by name; "" keeps the one the application started with (the desktop's).
class FocusTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        static const QString startingStyle = QApplication::style()->name();
        const QString name = *GetParam() ? QString::fromLatin1(GetParam()) : startingStyle;
        QStyle* style = QStyleFactory::create(name);
        ASSERT_NE(style, nullptr) << name.toStdString();
        QApplication::setStyle(style);
        styleName = *GetParam() ? name : QStringLiteral("default");
    }
    static QImage look(WindowDriver& drive, Control c) {
        return shownImage(drive.window.get()).copy(areaOf(drive, c));
    }

    QString styleName;
};

TEST_P(FocusTest, JudgeButtonShowsTheFocusThatEnterGaveIt) {
    WindowDriver drive;
    drive.press(Qt::Key_Space);
    drive.type(QStringLiteral("-12"));
    const QImage unfocused = look(drive, Control::JudgeButton);
    drive.press(Qt::Key_Return);
    ASSERT_EQ(drive.focused(), "judgeButton");
    const QImage focused = look(drive, Control::JudgeButton);
    keepScreenshot(shownImage(drive.window.get()), QStringLiteral("focus-on-judge-") + styleName);
    EXPECT_GE(differingPixels(unfocused, focused), visiblyDifferent);
    expectFocusRingReads(drive, Control::JudgeButton);
}

TEST_P(FocusTest, PoseButtonShowsTheFocusAtStartAndAfterARightAnswer) {
    WindowDriver drive;
    ASSERT_EQ(drive.focused(), "poseButton");
    const QImage atStart = look(drive, Control::PoseButton);
    expectFocusRingReads(drive, Control::PoseButton);

    drive.press(Qt::Key_Space);
    drive.type(QString::number(drive.shownProduct()));
    drive.press(Qt::Key_Return);
    drive.press(Qt::Key_Return);
    ASSERT_EQ(drive.focused(), "poseButton");
    const QImage afterRightAnswer = look(drive, Control::PoseButton);
    drive.clickInto(Control::AnswerBox);
    ASSERT_EQ(drive.focused(), "answerBox");
    const QImage unfocused = look(drive, Control::PoseButton);

    EXPECT_GE(differingPixels(unfocused, atStart), visiblyDifferent) << "at start-up";
    EXPECT_GE(differingPixels(unfocused, afterRightAnswer), visiblyDifferent)
        << "after the flow moved the focus";
}

TEST_P(FocusTest, AnswerBoxCanBeFoundAndShowsTheFocus) {
    WindowDriver drive;
    drive.press(Qt::Key_Space);
    ASSERT_EQ(drive.focused(), "answerBox");
    const QImage focused = look(drive, Control::AnswerBox);
    keepScreenshot(shownImage(drive.window.get()), QStringLiteral("focus-in-box-") + styleName);
    expectAnswerBoxFound(drive, true);

    drive.press(Qt::Key_Tab);
    ASSERT_EQ(drive.focused(), "judgeButton");
    EXPECT_GE(differingPixels(look(drive, Control::AnswerBox), focused), visiblyDifferent);
    expectAnswerBoxFound(drive, false);
}

INSTANTIATE_TEST_SUITE_P(Styles, FocusTest, ::testing::Values("", "Fusion", "Windows"),
                         [](const auto& info) {
                             return std::string(*info.param ? info.param : "Default");
                         });

}  // namespace
}  // namespace drill
