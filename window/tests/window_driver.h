#pragma once

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <memory>
#include <ostream>

#include "window/drill_window.h"

// Failing checks print Qt's strings as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace drill {

// What the display shows of a window: the X server's pixels on a real display (once it has
// finished drawing), Qt's own drawing on the offscreen platform.
inline QImage shownImage(QWidget* window) {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QTest::qWait(100);
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    return window->screen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Saves a picture of the window in the folder that SCREENSHOT_DIR names, for a person to look
// at; without SCREENSHOT_DIR nothing is saved.
inline void keepScreenshot(const QImage& image, const QString& name) {
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    image.save(dir + u'/' + name + QStringLiteral(".png"));
}

// Drives a real DrillWindow the way the pupil does: keys and clicks go to the window, and Qt routes
// them to whichever control has the focus.
class WindowDriver {
public:
    WindowDriver() : window(std::make_unique<DrillWindow>()) {
        window->show();
        // Without a window manager (bare Xvfb) nothing activates a new window by itself.
        if (!QTest::qWaitForWindowExposed(window.get())) ADD_FAILURE() << "window not shown";
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) ADD_FAILURE() << "window not active";
    }

    QWindow* handle() const { return window->windowHandle(); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(handle(), key, modifiers);
        settle();
    }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(handle(), c.toLatin1());
        settle();
    }
    void clickInto(Control c) {
        QWidget* target = window->control(c);
        QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier,
                          target->mapTo(window.get(), target->rect().center()));
        settle();
    }
    // The pupil looks at another program's window and comes back to the drill.
    void switchAwayAndBack() {
        if (!otherWindow) otherWindow = std::make_unique<QWidget>();
        otherWindow->show();
        otherWindow->activateWindow();
        if (!QTest::qWaitForWindowActive(otherWindow.get())) ADD_FAILURE() << "no switch away";
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) ADD_FAILURE() << "no switch back";
        settle();
    }

    // Lets queued reactions run, as the event loop does between two key presses.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    QString caption(Control c) const { return static_cast<QLabel*>(window->control(c))->text(); }
    QString boxText() const {
        return static_cast<QLineEdit*>(window->control(Control::AnswerBox))->text();
    }
    bool visible(Control c) const { return window->control(c)->isVisible(); }
    QString focused() const {
        const QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("(none)");
    }

    // The product of the problem on show, read from the problem text as the pupil reads it.
    int shownProduct() const {
        static const QRegularExpression factor(QStringLiteral("\\(([+-]\\d+)\\)|0"));
        auto factors = factor.globalMatch(caption(Control::ProblemLabel));
        int product = 1;
        int count = 0;
        while (factors.hasNext()) {
            const auto match = factors.next();
            product *= match.captured(1).isEmpty() ? 0 : match.captured(1).toInt();
            ++count;
        }
        EXPECT_EQ(count, 2) << caption(Control::ProblemLabel).toStdString();
        return product;
    }

    std::unique_ptr<DrillWindow> window;
    std::unique_ptr<QWidget> otherWindow;
};

}  // namespace drill
