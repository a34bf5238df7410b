#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SEIFU_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SEIFU_LEAK_CHECKED 1
#endif
#endif
#ifdef SEIFU_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include "window/drill_window.h"
#include "window/own_frame.h"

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

// The options that Qt itself takes (QGuiApplication, QApplication and the X11 platform), so
// that they reach Qt instead of being refused as unknown.
void addQtOptions(QCommandLineParser& parser) {
    const char* withValue[] = {"platform",      "platformpluginpath",
                               "platformtheme", "plugin",
                               "qmljsdebugger", "qwindowgeometry",
                               "qwindowicon",   "qwindowtitle",
                               "session",       "style",
                               "stylesheet",    "display",
                               "geometry",      "name",
                               "title",         "visual"};
    const char* flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    for (const char* name : withValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : flags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Answers --help and --version, and refuses what the drill does not know, all without a
// display. Returns the exit status when the program is to end here.
std::optional<int> answerCommandLine(int argc, char* argv[]) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("「正の数・負の数」の計算練習: a drill in multiplying positive and "
                       "negative whole numbers.\nQt's own options (-platform, -style, "
                       "-platformtheme …) are passed to Qt; see seifu-drill(1)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOptions({help, version});
    addQtOptions(parser);

    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(arguments)) {
        print(
            stderr,
            QStringLiteral("seifu-drill: %1 Try 'seifu-drill --help'.\n").arg(parser.errorText()));
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr, QStringLiteral("seifu-drill: takes no file or argument: '%1'. Try "
                                     "'seifu-drill --help'.\n")
                          .arg(parser.positionalArguments().constFirst()));
        return 2;
    }
    if (parser.isSet(help)) {
        // Without an application object Qt cannot name the program itself.
        print(stdout, parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                QStringLiteral("seifu-drill")));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("seifu-drill %1\n").arg(QStringLiteral(SEIFU_VERSION)));
        return 0;
    }
    return std::nullopt;
}

// On a Wayland desktop the drill runs through XWayland where the session has it (DISPLAY is
// set): there the compositor frames the window from its X11 hints, with a close box only,
// while Qt's own Wayland frame offers maximise and minimise to a window of fixed size. A
// platform the user chose (-platform, QT_QPA_PLATFORM) is kept.
std::vector<char*> withPreferredPlatform(int argc, char* argv[]) {
    static char platformOption[] = "-platform";
    static char xcbFirst[] = "xcb;wayland";
    static char xcb[] = "xcb";
    static char wayland[] = "wayland";
    std::vector<char*> arguments(argv, argv + argc);
    const bool chosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
                        std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
                            return std::strcmp(argument, "-platform") == 0 ||
                                   std::strcmp(argument, "--platform") == 0;
                        });
    if (!chosen) {
        const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
        const bool waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        char* platform = x11 ? (waylandSession ? xcbFirst : xcb) : (waylandSession ? wayland : xcb);
        arguments.insert(arguments.end(), {platformOption, platform});
    }
    arguments.push_back(nullptr);
    return arguments;
}

// A screen reader turned on while the drill is open must find it. Qt 6.4 looks at the desktop's
// accessibility status once, as the application starts, and never joins the accessibility bus
// if it was off then: the drill joins it always, as GTK programs do. Where Qt follows the GTK
// theme, GTK's own bridge would join it too, as a second, empty "seifu-drill" beside the real
// one; the drill has no GTK window for it to show. A setting the user made is kept.
void joinTheAccessibilityBusAlways() {
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    if (!qEnvironmentVariableIsSet("NO_AT_BRIDGE")) qputenv("NO_AT_BRIDGE", "1");
}

// Ends the program once its window has closed, without taking down Qt's Wayland connection.
// Qt 6.4's Wayland client can hang forever there: a read that its event thread was asked to
// make is left half begun when the thread is told to stop, and the thread that reads frame
// events then waits for it (its destructor waits on both threads). The drill keeps nothing
// that needs saving, and the compositor lets go of the window when the process ends.
[[noreturn]] void endWithoutWaylandTeardown(int status) {
    std::fflush(nullptr);
#ifdef SEIFU_LEAK_CHECKED
    // What exit() would have checked: the leak check still runs, with Qt's objects alive.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("seifu-drill"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SEIFU_VERSION));
    if (const std::optional<int> status = answerCommandLine(argc, argv)) return *status;

    joinTheAccessibilityBusAlways();
    qtHandler = qInstallMessageHandler(startupMessageHandler);
    std::vector<char*> qtArguments = withPreferredPlatform(argc, argv);
    int qtArgc = static_cast<int>(qtArguments.size()) - 1;
    QApplication app(qtArgc, qtArguments.data());
    releaseHeldMessages();
    drill::installQtTranslations(app);

    QApplication::setApplicationDisplayName(QStringLiteral("「正の数・負の数」の計算練習"));
    QGuiApplication::setDesktopFileName(QStringLiteral(SEIFU_DESKTOP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/seifu-drill/icon.png")));

    const bool onWayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    std::unique_ptr<QWidget> shown = std::make_unique<drill::DrillWindow>();
    if (onWayland) {
        shown = std::make_unique<drill::OwnFrame>(shown.release());  // the frame owns the drill
    }
    shown->show();
    const int status = QApplication::exec();
    if (onWayland) {
        shown.reset();
        endWithoutWaylandTeardown(status);
    }
    return status;
}
