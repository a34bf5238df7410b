#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "window/drill_window.h"

namespace {

// Qt's start-up complaints are held back until the window system answers. Where none can be
// reached, Qt would abort with a page of advice; the drill says so in one line and exits.
QtMessageHandler qtHandler = nullptr;
QList<std::tuple<QtMsgType, QString>> heldMessages;

void startupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        heldMessages.append({type, message});
        return;
    }
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "seifu-drill: cannot open the window: no display could be reached%s\n",
                 (display == nullptr || *display == '\0') ? " (DISPLAY is not set)" : "");
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

void releaseHeldMessages() {
    qInstallMessageHandler(qtHandler);
    for (const auto& [type, message] : heldMessages) {
        qt_message_output(type, QMessageLogContext(), message);
    }
    heldMessages.clear();
}

}  // namespace

int main(int argc, char* argv[]) {
    qtHandler = qInstallMessageHandler(startupMessageHandler);
    // The drill takes no command line; Qt sees the program's name only.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    releaseHeldMessages();

    QApplication::setApplicationName(QStringLiteral("seifu-drill"));
    QApplication::setApplicationDisplayName(QStringLiteral("「正の数・負の数」の計算練習"));
    QGuiApplication::setDesktopFileName(QStringLiteral(SEIFU_DESKTOP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/seifu-drill/icon.png")));

    drill::DrillWindow window;
    window.show();
    return QApplication::exec();
}
