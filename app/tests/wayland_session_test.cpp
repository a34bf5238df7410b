#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <optional>
#include <ostream>
#include <tuple>
#include <vector>

// The drill on a Wayland desktop (weston, run by in_weston.sh), started as a desktop starts it
// and on native Wayland: whatever the pupil does on the title bar, the drill keeps running at
// its size and still poses and judges; its close box ends it. The test watches weston's screen
// on the Xvfb display and works its mouse and keys there.
// Failing checks print sizes as sizes.
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << " x " << size.height();
}

namespace {

const QColor lightGreen(0xC0, 0xFF, 0xC0);
const QColor red(0xFF, 0x00, 0x00);
const QSize drillSize(416, 207);
constexpr int waitMs = 10000;

QImage screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// The drill's client area: the largest connected patch of its light-green ground, which
// nothing else on weston's screen has (its icon's miniature does, in a few pixels).
std::optional<QRect> drillOn(const QImage& image) {
    const int width = image.width();
    std::vector<bool> seen(static_cast<std::size_t>(width) * image.height());
    QRect largest;
    qsizetype largestCount = 0;
    const auto green = [&](int x, int y) { return image.pixel(x, y) == lightGreen.rgb(); };
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            if (seen[y * width + x] || !green(x, y)) continue;
            QRect patch;
            qsizetype count = 0;
            std::vector<QPoint> open{{x, y}};
            seen[y * width + x] = true;
            while (!open.empty()) {
                const QPoint p = open.back();
                open.pop_back();
                patch |= QRect(p, QSize(1, 1));
                ++count;
                for (const QPoint next :
                     {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (!image.rect().contains(next)) continue;
                    const std::size_t at = next.y() * width + next.x();
                    if (seen[at] || !green(next.x(), next.y())) continue;
                    seen[at] = true;
                    open.push_back(next);
                }
            }
            if (count > largestCount) std::tie(largest, largestCount) = std::tuple(patch, count);
        }
    }
    if (largestCount == 0) return std::nullopt;
    return largest;
}

void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(5000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Weston follows the X pointer only once it has entered weston's window.
void enterWeston() {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1270"), QStringLiteral("790")});
    QTest::qWait(100);
}

void clickAt(QPoint at, int times = 1) {
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    QTest::qWait(100);
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    QTest::qWait(300);
}

void press(const char* key) {
    xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
    QTest::qWait(300);
}

int countColour(const QImage& image, const QRect& area, const QColor& colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y) == colour;
    }
    return count;
}

struct Session {
    const char* name;
    const char* platform;  // QT_QPA_PLATFORM, or "" as a desktop starts the program
};

class WaylandSessionTest : public ::testing::TestWithParam<Session> {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("WESTON_WAYLAND_DISPLAY"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WAYLAND_DISPLAY"),
                   qEnvironmentVariable("WESTON_WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("WESTON_XWAYLAND_DISPLAY"));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (*GetParam().platform != '\0')
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(GetParam().platform));
        drill.setProcessEnvironment(env);
        drill.setProcessChannelMode(QProcess::ForwardedChannels);
        drill.start(qEnvironmentVariable("SEIFU_DRILL"), {});
        ASSERT_TRUE(drill.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::optional<QRect> found = drillOn(screen());
                return found && found->size() == drillSize;
            },
            waitMs))
            << "the drill did not appear at its size";
        QTest::qWait(500);  // let it finish drawing
    }
    void TearDown() override {
        if (drill.state() != QProcess::NotRunning) {
            drill.kill();
            drill.waitForFinished();
        }
        // The next test starts on a screen without it.
        EXPECT_TRUE(QTest::qWaitFor([] { return !drillOn(screen()).has_value(); }, waitMs));
    }

    QRect client() {
        const std::optional<QRect> found = drillOn(screen());
        EXPECT_TRUE(found.has_value()) << "the drill is not on the screen";
        return found.value_or(QRect());
    }
    // Whether the drill is running and shows its window at its own size; a window manager that
    // changed the size is given a moment to take the drill's answer.
    bool runningAtItsSize() {
        return QTest::qWaitFor(
            [&] {
                const std::optional<QRect> found = drillOn(screen());
                return drill.state() == QProcess::Running && found && found->size() == drillSize;
            },
            3000);
    }
    void keepScreenshot(const QString& name) {
        const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        const QRect around = client().adjusted(-20, -50, 20, 20);
        screen().copy(around).save(dir + u'/' + name + QStringLiteral(".png"));
    }

    QProcess drill;
};

// As a desktop starts it, the drill takes XWayland, where weston frames it from its X11 hints.
TEST_P(WaylandSessionTest, RunsThroughXWaylandUnlessWaylandIsChosen) {
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"),
                   {QStringLiteral("-display"), qEnvironmentVariable("WESTON_XWAYLAND_DISPLAY"),
                    QStringLiteral("-root"), QStringLiteral("-tree")});
    ASSERT_TRUE(xwininfo.waitForFinished(5000));
    const bool onXWayland = xwininfo.readAllStandardOutput().contains("\"seifu-drill\"");
    EXPECT_EQ(onXWayland, *GetParam().platform == '\0');
}

TEST_P(WaylandSessionTest, TitleBarClicksLeaveItRunningAtItsSizeAndTheCloseBoxEndsIt) {
    const QRect start = client();
    ASSERT_EQ(start.size(), drillSize);
    keepScreenshot(QStringLiteral("title-bar-") + QString::fromLatin1(GetParam().name));
    // Both title bars, weston's for XWayland and the drill's own, stand over the client area;
    // the close box sits at their right end.
    const int titleY = start.top() - 14;
    enterWeston();
    for (int x = start.left() + 4; x < start.right() - 36; x += 16) {
        SCOPED_TRACE(x - start.left());
        clickAt({x, titleY});
        ASSERT_TRUE(runningAtItsSize()) << "after a click at " << x - start.left();
    }
    const QRect now = client();
    clickAt({now.center().x(), now.top() - 14}, 2);
    ASSERT_TRUE(runningAtItsSize()) << "after a double-click on the title";

    // It still poses and judges: 出題 has the focus; Space poses, Tab and Space judge the
    // empty box, which shows "？" in red.
    press("space");
    QImage shown = screen();
    QRect at = client();
    EXPECT_EQ(shown.pixelColor(at.topLeft() + QPoint(12, 85)), red) << "no number label";
    press("Tab");
    press("space");
    shown = screen();
    at = client();
    EXPECT_GT(countColour(shown, QRect(at.topLeft() + QPoint(352, 120), QSize(57, 49)), red), 20)
        << "no mark";
    keepScreenshot(QStringLiteral("judged-") + QString::fromLatin1(GetParam().name));

    clickAt({at.right() - 13, at.top() - 14});
    // Once its window has closed the drill ends at once; a sanitized build first checks its
    // memory, which under the whole suite's load takes some seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return drill.state() == QProcess::NotRunning; }, 2 * waitMs))
        << "the close box did not end the drill; its window is "
        << (drillOn(screen()) ? "still shown" : "gone");
    EXPECT_EQ(drill.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(drill.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, WaylandSessionTest,
                         ::testing::Values(Session{"as-a-desktop-starts-it", ""},
                                           Session{"native-wayland", "wayland"}),
                         [](const auto& info) {
                             return std::string(info.param.name[0] == 'a' ? "AsADesktopStartsIt"
                                                                          : "NativeWayland");
                         });

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);  // on Xvfb, where weston's screen is
    return RUN_ALL_TESTS();
}
