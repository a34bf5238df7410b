#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>

#include "window/tests/window_driver.h"

// The window with a real Japanese input method switched on (ibus with mozc in hiragana mode).
// Keys are typed through the X server, so they take the same road as a pupil's keyboard: the
// X server, Qt's xcb platform, then the input method, then the focused widget.
namespace drill {
namespace {

constexpr int waitMs = 5000;

void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(waitMs));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Each key goes down and up through the X server, with time for ibus to answer it.
void typeKeys(const QStringList& keysyms) {
    for (const QString& key : keysyms) {
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
        QTest::qWait(150);
    }
}

QStringList keysymsFor(const QString& text) {
    QStringList keys;
    for (const QChar c : text) keys << (c == u'-' ? QStringLiteral("minus") : QString(c));
    return keys;
}

void clickAt(const QWidget* widget) {
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(150);
}

void showActive(QWidget* widget) {
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
    QTest::qWait(300);  // the input context connects to ibus on the first focus
}

// Without this the drill tests below would prove nothing: the input method must be on, and
// turning romaji into kana, for an ordinary text box.
TEST(InputMethod, IsEngagedForAnOrdinaryTextBox) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QLineEdit plain;
    plain.resize(200, 40);
    showActive(&plain);
    ASSERT_TRUE(plain.hasFocus());
    typeKeys({QStringLiteral("k"), QStringLiteral("a")});
    EXPECT_EQ(plain.text(), QString()) << "the kana is still a draft";
    typeKeys({QStringLiteral("Return")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !plain.text().isEmpty(); }, waitMs));
    EXPECT_EQ(plain.text(), QStringLiteral("か"));
}

// WindowDriver shows and activates the window; the keys and clicks here go through the X
// server instead of its QTest helpers.
class DrillWithInputMethod : public ::testing::Test {
protected:
    void SetUp() override {
        QTest::qWait(300);  // the input context connects to ibus on the first focus
        ASSERT_EQ(drive.focused(), "poseButton");
        typeKeys({QStringLiteral("space")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return drive.focused() == "answerBox"; }, waitMs));
    }

    WindowDriver drive;
};

TEST_F(DrillWithInputMethod, NegativeAnswerIsJudgedWithExactlyTwoEnters) {
    const int right = drive.shownProduct();
    // A negative answer either way: the product itself when it is negative, otherwise one
    // that is wrong.
    const int answer = right < 0 ? right : -right - 1;
    const QString typed = QString::number(answer);
    typeKeys(keysymsFor(typed));
    EXPECT_EQ(drive.boxText(), typed) << "keys arrive as typed, with no draft";
    keepScreenshot(shownImage(drive.window.get()), QStringLiteral("input-method-on"));

    typeKeys({QStringLiteral("Return")});
    EXPECT_EQ(drive.focused(), "judgeButton") << "the first Enter hands the answer to 判定";
    EXPECT_EQ(drive.caption(Control::Mark), QString()) << "and does not judge";

    typeKeys({QStringLiteral("Return")});
    EXPECT_EQ(drive.caption(Control::Mark),
              answer == right ? QStringLiteral("○") : QStringLiteral("×"));
}

TEST_F(DrillWithInputMethod, WrongAnswerJudgedByAClickIsMarkedWrong) {
    const QString wrong = QString::number(-(std::abs(drive.shownProduct()) + 1));
    typeKeys(keysymsFor(wrong));
    clickAt(drive.window->control(Control::JudgeButton));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !drive.caption(Control::Mark).isEmpty(); }, waitMs));
    EXPECT_EQ(drive.caption(Control::Mark), QStringLiteral("×"))
        << "never ？: the answer was typed";
    EXPECT_EQ(drive.focused(), "answerBox");
}

}  // namespace
}  // namespace drill
