#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "window/tests/window_driver.h"

// A long run through the real window: right, wrong and empty answers, Tab back into the box,
// and switches to another window and back. The counter must hold at its top, the screen end in
// the right state, and memory stay flat.
namespace drill {
namespace {

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int problemCount() {
    const QByteArray fromEnvironment = qgetenv("SOAK_PROBLEMS");
    return fromEnvironment.isEmpty() ? 100000 : fromEnvironment.toInt();
}

TEST(WindowSoakTest, HundredThousandProblems) {
    const int problems = problemCount();
    WindowDriver drive;
    long residentAtTenThousand = 0;

    for (int n = 1; n <= problems; ++n) {
        ASSERT_EQ(drive.focused(), "poseButton") << "problem " << n;
        drive.press(Qt::Key_Space);
        const QString answer = QString::number(drive.shownProduct());
        switch (n % 4) {
            case 0:  // nothing typed
                drive.press(Qt::Key_Tab);
                drive.press(Qt::Key_Space);
                ASSERT_EQ(drive.caption(Control::Mark), QStringLiteral("？"));
                break;
            case 1:  // a wrong answer first
                drive.type(QString::number(answer.toInt() + 1));
                drive.press(Qt::Key_Return);
                drive.press(Qt::Key_Return);
                ASSERT_EQ(drive.caption(Control::Mark), QStringLiteral("×"));
                break;
            case 2:  // typed, left by Tab, and emptied on the way back in
                drive.type(QStringLiteral("-7"));
                drive.press(Qt::Key_Tab);
                drive.press(Qt::Key_Tab);
                ASSERT_EQ(drive.boxText(), QString());
                break;
            default:
                break;
        }
        drive.type(answer);
        if (n % 1000 == 0) {  // the pupil looks at another window and comes back
            drive.switchAwayAndBack();
            ASSERT_EQ(drive.boxText(), answer) << "a window switch lost the answer";
        }
        drive.press(Qt::Key_Return);
        drive.press(Qt::Key_Return);
        ASSERT_EQ(drive.caption(Control::Mark), QStringLiteral("○")) << "problem " << n;
        if (n == 10000) residentAtTenThousand = residentKiB();
    }

    const long residentAtEnd = residentKiB();
    const int expectedNumber = std::min(problems, 32767);
    EXPECT_EQ(drive.caption(Control::NumberLabel), QStringLiteral("第%1問").arg(expectedNumber));
    EXPECT_EQ(drive.window->drillScreen().screenState(), ScreenState::Solved);
    EXPECT_TRUE(drive.visible(Control::PoseButton));
    EXPECT_FALSE(drive.visible(Control::JudgeButton));
    if (problems >= 10000) {
        std::printf(
            "soak: %d problems; resident memory %ld KiB at the 10,000th, %ld KiB at the "
            "last, growth %ld KiB\n",
            problems, residentAtTenThousand, residentAtEnd, residentAtEnd - residentAtTenThousand);
        // Under AddressSanitizer freed memory waits in quarantine, so resident memory says
        // nothing there; LeakSanitizer checks for leaks instead.
#ifndef SEIFU_SANITIZED
        EXPECT_LT(residentAtEnd - residentAtTenThousand, 1024);
#endif
    }
}

}  // namespace
}  // namespace drill
