#include <gtest/gtest.h>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <vector>

#include "window/tests/window_driver.h"

// What the window tells a screen reader: its role and title, the names of its pictures and
// of the answer box, and what it announces as the drill goes on.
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

    // The notifications raised since the last call.
    std::vector<QString> announcements() {
        WindowDriver::settle();
        std::vector<QString> said;
        for (const Raised& r : raised) {
            if (r.type == QAccessible::ObjectShow && r.role == QAccessible::Notification)
                said.push_back(r.name);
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

TEST_F(AccessibilityTest, WindowIsAWindowWithItsTitleAndNamedPictures) {
    QAccessibleInterface* window = accessibleOf(drive.window.get());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("「正の数・負の数」の計算練習"));
    EXPECT_EQ(accessibleOf(drive.window->findChild<QWidget*>(QStringLiteral("banner")))
                  ->text(QAccessible::Name),
              QStringLiteral("「正の数・負の数」の計算練習"));
    EXPECT_EQ(accessibleOf(drive.window->findChild<QWidget*>(QStringLiteral("creditStrip")))
                  ->text(QAccessible::Name),
              QStringLiteral("制作：seifu-drill 開発チーム"));
    EXPECT_EQ(announcements(), std::vector<QString>()) << "nothing is announced at start";
}

TEST_F(AccessibilityTest, EachPoseAnnouncesItsNumberAndProblemAndNamesTheBox) {
    announcements();
    pose();
    const QString first = drive.caption(Control::ProblemLabel);
    EXPECT_EQ(announcements(), std::vector<QString>{QStringLiteral("第1問 ") + first});
    EXPECT_EQ(nameOf(Control::AnswerBox), first);

    drive.type(QString::number(drive.shownProduct()));
    drive.press(Qt::Key_Return);
    drive.press(Qt::Key_Return);
    announcements();
    drive.press(Qt::Key_Space);
    const QString second = drive.caption(Control::ProblemLabel);
    EXPECT_EQ(announcements(), std::vector<QString>{QStringLiteral("第2問 ") + second});
    EXPECT_EQ(nameOf(Control::AnswerBox), second) << "the box's name follows the problem";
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
    ::testing::Values(VerdictCase{"right", "○", "正解", "正解"},
                      VerdictCase{"wrong", "×", "不正解",
                                  "不正解。もう一度、答えを入力してください"},
                      VerdictCase{"", "？", "答えが入っていません",
                                  "答えが入っていません。答えを入力してください"}),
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
