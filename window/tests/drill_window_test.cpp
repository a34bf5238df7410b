/*
 * Checks the drill window's behaviour through WindowDriver, which sends keys and clicks to a real
 * DrillWindow and reads back captions, box text, visibility and the focused control's object name.
 * Each test gets a new, shown and active window from the fixture's driver. Most tests call pose()
 * first, so that a problem is on show and the focus is in the answer box. Right and wrong answers
 * come from shownProduct, which parses the problem caption, so the tests hold for whichever
 * problem is drawn. The last test loads the built-in pictures directly, with no window.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFocusEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QInputMethodQueryEvent>
#include <QPushButton>
#include <QWidget>

#include "window/tests/window_driver.h"

namespace drill {
namespace {

// The five controls that appear and disappear together as the problem row.
const std::vector<Control> problemRow = {Control::NumberLabel, Control::ProblemLabel, Control::Mark,
                                         Control::Band, Control::AnswerBox};

class WindowTest : public ::testing::Test {
protected:
    // Each failure names the control's object name, so a missed control shows which one it is.
    void expectRowVisible(bool visible) {
        for (const Control c : problemRow) {
            EXPECT_EQ(drive.visible(c), visible)
                << drive.window->control(c)->objectName().toStdString();
        }
    }
    // An ASSERT here only returns from the helper, and the calling test goes on, so the later
    // checks still run and report their own failures.
    void pose() {
        ASSERT_EQ(drive.focused(), "poseButton");
        drive.press(Qt::Key_Space);
        ASSERT_EQ(drive.focused(), "answerBox");
    }

    // The driver is built with the fixture, so each test starts from a fresh window in the Ready
    // state.
    WindowDriver drive;
};

TEST_F(WindowTest, OpensFixedWithOnlyThePicturesAndPoseButton) {
    DrillWindow& w = *drive.window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("「正の数・負の数」の計算練習"));
    // Equal minimum and maximum sizes keep the window fixed at 416 by 207.
    EXPECT_EQ(w.size(), QSize(416, 207));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(w.windowIcon().isNull());

    EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("banner"))->isVisible());
    EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("creditStrip"))->isVisible());
    EXPECT_TRUE(drive.visible(Control::PoseButton));
    EXPECT_FALSE(drive.visible(Control::JudgeButton));
    expectRowVisible(false);
    EXPECT_EQ(drive.focused(), "poseButton");
    // No problem has been posed yet, so the counter reads 0.
    EXPECT_EQ(drive.caption(Control::NumberLabel), QStringLiteral("第0問"));
    EXPECT_EQ(w.drillScreen().screenState(), ScreenState::Ready);
}

TEST_F(WindowTest, WholeCycleWithTheKeyboard) {
    pose();
    EXPECT_EQ(drive.caption(Control::NumberLabel), QStringLiteral("第1問"));
    EXPECT_FALSE(drive.visible(Control::PoseButton));
    EXPECT_TRUE(drive.visible(Control::JudgeButton));
    expectRowVisible(true);
    EXPECT_EQ(drive.caption(Control::Mark), QString());
    const QString problem = drive.caption(Control::ProblemLabel);
    // shownProduct multiplies the two factors matched in the caption, so a caption holding (-3)
    // and (+4) gives -12.
    const QString answer = QString::number(drive.shownProduct());

    drive.type(answer);
    EXPECT_EQ(drive.boxText(), answer);
    // The first Enter only moves the focus on to 判定; the second Enter presses it.
    drive.press(Qt::Key_Return);
    EXPECT_EQ(drive.focused(), "judgeButton") << "Enter hands the answer to 判定";
    EXPECT_EQ(drive.caption(Control::Mark), QString()) << "and does not judge by itself";
    EXPECT_EQ(drive.boxText(), answer);

    drive.press(Qt::Key_Return);
    EXPECT_EQ(drive.caption(Control::Mark), QStringLiteral("○"));
    EXPECT_EQ(drive.focused(), "poseButton");
    EXPECT_TRUE(drive.visible(Control::PoseButton));
    EXPECT_FALSE(drive.visible(Control::JudgeButton));
    expectRowVisible(true);
    EXPECT_EQ(drive.boxText(), answer) << "the right answer stays until the next problem";
    EXPECT_EQ(drive.caption(Control::ProblemLabel), problem);
    EXPECT_EQ(drive.window->drillScreen().screenState(), ScreenState::Solved);

    // With 出題 focused after a right answer, Enter poses just as Space does.
    drive.press(Qt::Key_Return);  // Enter on 出題 poses too
    EXPECT_EQ(drive.caption(Control::NumberLabel), QStringLiteral("第2問"));
    EXPECT_EQ(drive.caption(Control::Mark), QString());
    EXPECT_EQ(drive.boxText(), QString());
    EXPECT_EQ(drive.focused(), "answerBox");
}

TEST_F(WindowTest, WrongAnswerIsMarkedAndTheBoxEmptied) {
    pose();
    // The product plus one is never right. Return hands the focus to 判定 and Space presses it.
    drive.type(QString::number(drive.shownProduct() + 1));
    drive.press(Qt::Key_Return);
    drive.press(Qt::Key_Space);
    EXPECT_EQ(drive.caption(Control::Mark), QStringLiteral("×"));
    EXPECT_EQ(drive.boxText(), QString());
    EXPECT_EQ(drive.focused(), "answerBox");
    EXPECT_FALSE(drive.visible(Control::PoseButton));
    EXPECT_TRUE(drive.visible(Control::JudgeButton));
    EXPECT_EQ(drive.caption(Control::NumberLabel), QStringLiteral("第1問"));
}

// Enter in an empty box keeps the focus there, so the judge button is reached with Tab, and
// judging shows ？.
TEST_F(WindowTest, JudgingAnEmptyBoxAsks) {
    pose();
    drive.press(Qt::Key_Return);
    EXPECT_EQ(drive.focused(), "answerBox") << "Enter in an empty box does nothing";
    drive.press(Qt::Key_Tab);
    ASSERT_EQ(drive.focused(), "judgeButton");
    drive.press(Qt::Key_Space);
    EXPECT_EQ(drive.caption(Control::Mark), QStringLiteral("？"));
    EXPECT_EQ(drive.focused(), "answerBox");
    EXPECT_FALSE(drive.visible(Control::PoseButton));
}

// 1000 lies past the largest value the box holds, so Enter empties the box, leaves the mark blank
// and keeps the focus.
TEST_F(WindowTest, ValueAbove999IsHeldInTheBoxAndEmptied) {
    pose();
    drive.type(QStringLiteral("1000"));
    drive.press(Qt::Key_Return);
    EXPECT_EQ(drive.focused(), "answerBox");
    EXPECT_EQ(drive.boxText(), QString());
    EXPECT_EQ(drive.caption(Control::Mark), QString());
    drive.type(QStringLiteral("12"));
    EXPECT_EQ(drive.boxText(), QStringLiteral("12")) << "the box still takes typing";
}

// Entering the box again, by Tab or by a click, empties it. Tab from 判定 skips the hidden 出題 and
// wraps round to the box.
TEST_F(WindowTest, ComingBackIntoTheBoxEmptiesIt) {
    pose();
    drive.type(QStringLiteral("-1"));
    drive.press(Qt::Key_Tab);
    EXPECT_EQ(drive.focused(), "judgeButton");
    EXPECT_EQ(drive.boxText(), QStringLiteral("-1"));
    drive.press(Qt::Key_Tab);  // past the hidden 出題, round to the box
    EXPECT_EQ(drive.focused(), "answerBox");
    EXPECT_EQ(drive.boxText(), QString());

    drive.type(QStringLiteral("-2"));
    drive.press(Qt::Key_Backtab);
    EXPECT_EQ(drive.focused(), "judgeButton");
    drive.clickInto(Control::AnswerBox);
    EXPECT_EQ(drive.focused(), "answerBox");
    EXPECT_EQ(drive.boxText(), QString());
}

// Leaving and returning to the window keeps the text, unlike coming back by Tab or a click.
TEST_F(WindowTest, SwitchingWindowsKeepsWhatWasTyped) {
    pose();
    drive.type(QStringLiteral("-12"));
    drive.switchAwayAndBack();
    EXPECT_EQ(drive.focused(), "answerBox");
    EXPECT_EQ(drive.boxText(), QStringLiteral("-12"));
}

// Focus events with the popup reason, as a context menu sends, must not empty the box. settle lets
// the queued reactions run before the text is read.
TEST_F(WindowTest, ContextMenuFocusMovesKeepWhatWasTyped) {
    pose();
    drive.type(QStringLiteral("-12"));
    QWidget* box = drive.window->control(Control::AnswerBox);
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QFocusEvent in(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(box, &out);
    QApplication::sendEvent(box, &in);
    WindowDriver::settle();
    EXPECT_EQ(drive.boxText(), QStringLiteral("-12"));
}

// The box turns input methods off, so keys reach it directly, and full-width digits can only
// arrive by paste.
TEST_F(WindowTest, AnswerBoxTakesKeysPastAnInputMethodAndReadsFullWidthPaste) {
    QWidget* box = drive.window->control(Control::AnswerBox);
    EXPECT_FALSE(box->testAttribute(Qt::WA_InputMethodEnabled));
    pose();
    // What the input method asks the focused box before it takes a key.
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
    QApplication::sendEvent(QGuiApplication::focusObject(), &query);
    EXPECT_EQ(query.value(Qt::ImEnabled), QVariant(false));
    const QString ascii = QString::number(drive.shownProduct());
    QString fullWidth;
    for (const QChar c : ascii) {
        // Each ASCII digit maps to its full-width form by its offset from U+FF10, and the minus
        // maps to U+FF0D, so "-12" becomes "－１２".
        fullWidth += c == u'-' ? QChar(0xFF0D) : QChar(0xFF10 + (c.unicode() - u'0'));
    }
    QGuiApplication::clipboard()->setText(fullWidth);
    drive.press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(drive.boxText(), fullWidth);
    // Two Enters hand the pasted text to 判定 and press it, and the full-width answer must be judged
    // right.
    drive.press(Qt::Key_Return);
    drive.press(Qt::Key_Return);
    EXPECT_EQ(drive.caption(Control::Mark), QStringLiteral("○"));
}

// After a right answer 判定 is hidden, so Enter in the box judges nothing: the text stays, ○ stays
// and the focus stays.
TEST_F(WindowTest, EnterAfterTheRightAnswerLeavesTheFocusInTheBox) {
    pose();
    drive.type(QString::number(drive.shownProduct()));
    drive.press(Qt::Key_Return);
    drive.press(Qt::Key_Return);
    drive.clickInto(Control::AnswerBox);
    drive.type(QStringLiteral("5"));
    drive.press(Qt::Key_Return);
    EXPECT_EQ(drive.focused(), "answerBox");
    EXPECT_EQ(drive.boxText(), QStringLiteral("5"));
    EXPECT_EQ(drive.caption(Control::Mark), QStringLiteral("○"));
    EXPECT_FALSE(drive.visible(Control::JudgeButton));
}

// With neither button default or autoDefault, Enter only acts on the control that has the focus.
TEST_F(WindowTest, NeitherButtonIsTheDefault) {
    for (const Control c : {Control::PoseButton, Control::JudgeButton}) {
        const auto* button = static_cast<QPushButton*>(drive.window->control(c));
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
}

// Qt reports a face's family in the desktop's language, so each face is listed under both of its
// names.
TEST_F(WindowTest, TextsUseAJapaneseGothicFace) {
    // Each face by each of its names: Qt gives the name in the desktop's language.
    const QStringList japaneseGothics = {QStringLiteral("ＭＳ ゴシック"),
                                         QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"),
                                         QStringLiteral("IPAゴシック")};
    for (const Control c : {Control::PoseButton, Control::AnswerBox, Control::NumberLabel,
                            Control::ProblemLabel, Control::Mark}) {
        const QFontInfo face(drive.window->control(c)->font());
        EXPECT_TRUE(japaneseGothics.contains(face.family())) << face.family().toStdString();
        EXPECT_TRUE(face.bold());
    }
    // Pixel sizes: 32 for the problem, 48 for the mark and 21 for the pose button.
    EXPECT_EQ(QFontInfo(drive.window->control(Control::ProblemLabel)->font()).pixelSize(), 32);
    EXPECT_EQ(QFontInfo(drive.window->control(Control::Mark)->font()).pixelSize(), 48);
    EXPECT_EQ(QFontInfo(drive.window->control(Control::PoseButton)->font()).pixelSize(), 21);
}

// Without Qt's GIF plugin the two GIF pictures load as null images, and every size check would
// fail.
TEST(PicturesTest, BuiltInPicturesDecodeAtTheirNaturalSizes) {
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("gif"))
        << "Qt's GIF plugin is missing";
    const QImage title(QStringLiteral(":/seifu-drill/title_banner.gif"));
    const QImage credit(QStringLiteral(":/seifu-drill/credit_strip.gif"));
    const QImage icon(QStringLiteral(":/seifu-drill/icon.png"));
    EXPECT_EQ(title.size(), QSize(401, 65));
    EXPECT_EQ(credit.size(), QSize(277, 26));
    EXPECT_EQ(icon.size(), QSize(32, 32));
    // The icon must be 8-bit indexed with at most 256 colours, and none of the pictures may carry
    // alpha.
    EXPECT_EQ(icon.format(), QImage::Format_Indexed8);
    EXPECT_LE(icon.colorCount(), 256);
    for (const QImage* picture : {&title, &credit, &icon}) {
        EXPECT_FALSE(picture->hasAlphaChannel());
    }
}

}  // namespace
}  // namespace drill
