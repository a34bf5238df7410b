// Time from a key event delivered to the drill window to the repaint that shows its result:
// Space on "出題" until the problem text is painted, and Enter on "判定" until the mark is.
//
//   reaction_latency [CYCLES]
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "window/drill_window.h"

namespace {

// Notes when a watched control receives its paint event.
class PaintWatch : public QObject {
public:
    bool painted = false;

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Nanoseconds from the key press until the watched control has been painted and the frame
// handed to the window system.
qint64 timeUntilPainted(QWindow* window, Qt::Key key, PaintWatch& watch) {
    watch.painted = false;
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(window, key);
    while (!watch.painted) QCoreApplication::processEvents();
    return timer.nsecsElapsed();
}

void report(const char* what, std::vector<qint64> nanoseconds) {
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const auto at = [&](double q) {
        return nanoseconds[static_cast<std::size_t>(q * (nanoseconds.size() - 1))] / 1e6;
    };
    std::printf("| %s | %zu | %.3f | %.3f | %.3f | %.3f |\n", what, nanoseconds.size(), at(0.5),
                at(0.99), at(0.0), at(1.0));
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 2000;

    drill::DrillWindow form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) return 1;
    QWindow* window = form.windowHandle();
    auto* mark = static_cast<QLabel*>(form.control(drill::Control::Mark));
    // The problem number changes with every pose, even when the problem text happens not to;
    // both are painted in the same frame.
    PaintWatch problemPainted;
    PaintWatch markPainted;
    form.control(drill::Control::NumberLabel)->installEventFilter(&problemPainted);
    mark->installEventFilter(&markPainted);

    std::vector<qint64> pose;
    std::vector<qint64> judge;
    for (int i = 0; i < cycles; ++i) {
        pose.push_back(timeUntilPainted(window, Qt::Key_Space, problemPainted));
        const drill::DrillState& state = form.drillScreen().state();
        const int product = static_cast<int>(state.firstFactor) * state.secondFactor;
        for (const QChar c : QString::number(product)) {
            QTest::keyClick(window, c.toLatin1());
        }
        QTest::keyClick(window, Qt::Key_Return);
        QCoreApplication::processEvents();
        judge.push_back(timeUntilPainted(window, Qt::Key_Return, markPainted));
        if (mark->text() != QStringLiteral("○")) {
            std::fprintf(stderr, "reaction_latency: cycle %d was not judged right\n", i);
            return 1;
        }
    }
    std::printf("| reaction (%s) | cycles | median (ms) | p99 (ms) | min (ms) | max (ms) |\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("|---|---|---|---|---|---|\n");
    report("Space on 出題 → problem painted", pose);
    report("Enter on 判定 → mark painted", judge);
    return 0;
}
