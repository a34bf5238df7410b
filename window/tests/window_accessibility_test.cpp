#include <gtest/gtest.h>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <vector>

#include "flow/spoken_texts.h"
#include "window/tests/window_driver.h"

// What the window tells a screen reader: its role and title, the names of its pictures and
// of the answer box, and what it announces as the drill goes on, and when.
namespace drill {
namespace {

struct Raised {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
};

std::vector<Raised> raised;

void recordEvent(QAccessibleEvent* event) {
    QAccessibleInterface* source = event->accessibleInterface();
    if (source == nullptr) return;
    raised.push_back({event->type(), source->role(), source->text(QAccessible::Name)});
}

QAccessibleInterface* accessibleOf(QObject* object) {
    QAccessibleInterface* found = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(found, nullptr) << object->objectName().toStdString();
    return found;
}

class AccessibilityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        QAccessible::installUpdateHandler(recordEvent);
        // As a screen reader would: Qt raises accessibility events only while one listens.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    }

    // The words of the notifications raised since the last call. Each notification's name is
    // its words and a space, after which Orca adds no "." (read ピリオド in Japanese).
    std::vector<QString> announcements() {
        WindowDriver::settle();
        std::vector<QString> said;
        for (const Raised& r : raised) {
            if (r.type != QAccessible::ObjectShow || r.role != QAccessible::Notification) continue;
            EXPECT_TRUE(r.name.endsWith(u' ')) << r.name.toStdString();
            said.push_back(r.name.chopped(1));
        }
        raised.clear();
        return said;
    }
    QString nameOf(Control c) {
        return accessibleOf(drive.window->control(c))->text(QAccessible::Name);
    }
    void pose() {
        drive.press(Qt::Key_Space);
        ASSERT_EQ(drive.focused(), "answerBox");
    }

    WindowDriver drive;
};

// The title shows as it is; where it is only heard, it is in kana (「負の数」 is not まけのかず).
TEST_F(AccessibilityTest, WindowIsAWindowWithItsTitleAndNamedPictures) {
    const QString heardTitle = QStringLiteral("せいのかず ふのかずの けいさんれんしゅう");
    QAccessibleInterface* window = accessibleOf(drive.window.get());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(drive.window->windowTitle(), QStringLiteral("「正の数・負の数」の計算練習"));
    EXPECT_EQ(window->text(QAccessible::Name), heardTitle);
    EXPECT_EQ(accessibleOf(drive.window->findChild<QWidget*>(QStringLiteral("banner")))
                  ->text(QAccessible::Name),
              heardTitle);
    EXPECT_EQ(accessibleOf(drive.window->findChild<QWidget*>(QStringLiteral("creditStrip")))
                  ->text(QAccessible::Name),
              QStringLiteral("せいさく セイフドリル かいはつチーム"));
    EXPECT_EQ(announcements(), std::vector<QString>()) << "nothing is announced at start";
}

// Each pose says the problem once, in words: the announcement carries it, and the box has a
// short name of its own and no label that a screen reader would read out as well.
TEST_F(AccessibilityTest, EachPoseAnnouncesItsNumberAndProblemOnce) {
    announcements();
    for (int number = 1; number <= 2; ++number) {
        SCOPED_TRACE(number);
        pose();
        const DrillState& state = drive.window->drillScreen().state();
        const QString spoken =
            QString::fromStdString(spokenProblem(state.firstFactor, state.secondFactor));
        EXPECT_EQ(announcements(),
                  std::vector<QString>{QStringLiteral("だい%1もん ").arg(number) + spoken});
        EXPECT_EQ(nameOf(Control::AnswerBox), QStringLiteral("こたえ"));
        EXPECT_TRUE(accessibleOf(drive.window->control(Control::AnswerBox))
                        ->relations(QAccessible::Labelled)
                        .isEmpty());
        EXPECT_EQ(nameOf(Control::ProblemLabel), spoken);
        EXPECT_EQ(drive.caption(Control::ProblemLabel), QString::fromStdString(state.problemText));

        drive.type(QString::number(drive.shownProduct()));
        drive.press(Qt::Key_Return);
        drive.press(Qt::Key_Return);
        announcements();
    }
}

// What a reaction announces comes before the focus it moves: the key the pupil presses next
// cuts short what the screen reader has queued, and the problem or the verdict is what must
// have been said.
TEST_F(AccessibilityTest, AnnouncementsComeBeforeTheFocusMoves) {
    const auto announcedBeforeFocus = [&](Control focused) {
        WindowDriver::settle();
        QAccessibleInterface* target = accessibleOf(drive.window->control(focused));
        int announced = -1;
        int focusAt = -1;
        for (int i = 0; i < static_cast<int>(raised.size()); ++i) {
            if (raised[i].role == QAccessible::Notification && announced < 0) announced = i;
            if (raised[i].type == QAccessible::Focus &&
                raised[i].name == target->text(QAccessible::Name))
                focusAt = i;
        }
        raised.clear();
        EXPECT_GE(announced, 0) << "nothing announced";
        EXPECT_GE(focusAt, 0) << "no focus event for " << controlName(focused);
        return announced < focusAt;
    };
    raised.clear();
    pose();
    EXPECT_TRUE(announcedBeforeFocus(Control::AnswerBox)) << "pose";
    drive.type(QString::number(drive.shownProduct() + 1));
    drive.press(Qt::Key_Return);
    raised.clear();
    drive.press(Qt::Key_Return);
    EXPECT_TRUE(announcedBeforeFocus(Control::AnswerBox)) << "wrong answer";
    drive.press(Qt::Key_Tab);
    raised.clear();
    drive.press(Qt::Key_Space);
    EXPECT_TRUE(announcedBeforeFocus(Control::AnswerBox)) << "empty answer";
    drive.type(QString::number(drive.shownProduct()));
    drive.press(Qt::Key_Return);
    raised.clear();
    drive.press(Qt::Key_Return);
    EXPECT_TRUE(announcedBeforeFocus(Control::PoseButton)) << "right answer";
}

struct VerdictCase {
    const char* answer;  // "right", "wrong" or "" for an empty box
    const char* mark;
    const char* word;
    const char* announcement;
};

class VerdictAnnouncementTest : public AccessibilityTest,
                                public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictAnnouncementTest, VerdictIsAnnouncedInWordsAndNamesTheMark) {
    const VerdictCase& c = GetParam();
    pose();
    const std::string kind = c.answer;
    if (kind == "right") drive.type(QString::number(drive.shownProduct()));
    if (kind == "wrong") drive.type(QString::number(drive.shownProduct() + 1));
    announcements();
    drive.press(Qt::Key_Tab);
    ASSERT_EQ(drive.focused(), "judgeButton");
    drive.press(Qt::Key_Space);

    ASSERT_EQ(drive.caption(Control::Mark), QString::fromUtf8(c.mark));
    EXPECT_EQ(announcements(), std::vector<QString>{QString::fromUtf8(c.announcement)});
    EXPECT_EQ(nameOf(Control::Mark), QString::fromUtf8(c.word));
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, VerdictAnnouncementTest,
    ::testing::Values(VerdictCase{"right", "○", "せいかい", "せいかい"},
                      VerdictCase{"wrong", "×", "ふせいかい",
                                  "ふせいかい もう いちど こたえを にゅうりょく してください"},
                      VerdictCase{"", "？", "こたえが はいっていません",
                                  "こたえが はいっていません こたえを にゅうりょく してください"}),
    [](const auto& info) { return std::string(*info.param.answer ? info.param.answer : "empty"); });

TEST_F(AccessibilityTest, ARepeatedWrongAnswerIsAnnouncedAgain) {
    pose();
    for (int attempt = 0; attempt < 2; ++attempt) {
        drive.type(QString::number(drive.shownProduct() + 1));
        announcements();
        drive.press(Qt::Key_Return);
        drive.press(Qt::Key_Return);
        EXPECT_EQ(announcements().size(), 1u) << "attempt " << attempt;
    }
}

}  // namespace
}  // namespace drill
