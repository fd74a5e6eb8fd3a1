#include "base/logging.h"
#include "card_render.h"
#include "cli/command_line.h"
#include "cli/font_listing.h"
#include "cli/font_similarity.h"
#include "cli/font_switch.h"
#include "core/font_installer.h"
#include "core/platform_services.h"
#include "my_app.h"
#include "open_request.h"
#include "platform_start_guard.h"
#include "single_instance.h"
#include "termination_signals.h"
#include "ui/dialogs/file_dialogs.h"
#include "ui/pages/font_preview_page.h"
#include "window_presenter.h"
#include "window_shortcuts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <memory>

#ifdef Q_OS_WIN
#include "command_line.h"
#include "process_setup.h"
#include "title_bar_theme_follower.h"
#include "user_font_install.h"
#endif

namespace {

// Notes in the debug log when the window's first frame is painted, and how long after the start. For tests,
// with GLYPHORA_CLOSE_AFTER_FIRST_FRAME=1, then closes the window, as the user would, so that a test can
// watch the whole run of the program end.
class FirstFrameWatcher final : public QObject {
public:
    explicit FirstFrameWatcher(bool closeWindow) : m_closeWindow(closeWindow) { m_sinceStart.start(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isVisible()) {
                window->removeEventFilter(this);
                qCDebug(lcApp) << "First frame painted after" << m_sinceStart.elapsed() << "ms";
                if (m_closeWindow)
                    QTimer::singleShot(0, window, &QWidget::close);
            }
        }
        return false;
    }

private:
    bool m_closeWindow;
    QElapsedTimer m_sinceStart;
};

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/glyphora/icons/glyphora-%1.png").arg(size), QSize(size, size));
    return icon;
}

QStringList rawArguments(int argc, char* argv[])
{
    QStringList arguments;
#ifdef Q_OS_WIN
    arguments.append(QString::fromLocal8Bit(argv[0]));
    for (const std::string& argument : CommandLineArgumentsUtf8())
        arguments.append(QString::fromStdString(argument));
#else
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
#endif
    return arguments;
}

// Runs the options that answer on the terminal (a listing, the help, the version) and returns their exit
// status; -1 when the window is to open. They need no window, so no windowing platform starts for them:
// they work with no display at all.
int runTerminalCommand(const CommandLine& line, int argc, char* argv[])
{
    if (line.action == CommandLine::Action::openWindow)
        return -1;
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (line.action == CommandLine::Action::render) {
        // Text is painted into an image, which needs Qt's GUI but no display: the offscreen platform, unless
        // the user chose one.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication gui(argc, argv);
        return CardRender::run(line, err);
    }
    QCoreApplication core(argc, argv);
    switch (line.action) {
    case CommandLine::Action::help:
        out << CommandLine::helpText();
        return 0;
    case CommandLine::Action::version:
        out << CommandLine::versionText();
        return 0;
    case CommandLine::Action::error:
        err << "glyphora_app: " << line.error << "\nTry glyphora_app --help.\n";
        return 2;
    case CommandLine::Action::list:
        return FontListing::run(line.files, line.json, out, err);
    case CommandLine::Action::similar:
        return FontSimilarity::run(line.similarTo, line.limit, line.json, out, err);
    case CommandLine::Action::disable:
    case CommandLine::Action::enable:
        return FontSwitch::run(line.action == CommandLine::Action::disable, line.files, out, err);
    case CommandLine::Action::render:
    case CommandLine::Action::openWindow:
        break;
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    const CommandLine line = CommandLine::parse(rawArguments(argc, argv));
    if (const int status = runTerminalCommand(line, argc, argv); status >= 0)
        return status;
#ifndef Q_OS_WIN
    if (!line.newWindow) {
        // A window is open already: it opens the files, and this start ends without a window of its own.
        // Blocking calls without an application object: one made and destroyed here would take Qt's
        // thread pool with it while the font scan below is about to start on it.
        if (SingleInstance::handOver(OpenRequest::fromArguments(line.files).paths()))
            return 0;
    }
#endif
#ifdef Q_OS_WIN
    // Qt's WinMain reaches here with the launcher's show command unused, as it should be: the window is
    // always shown in its normal state.
    PrepareProcess();
#endif
    FirstFrameWatcher firstFrame(qEnvironmentVariableIntValue("GLYPHORA_CLOSE_AFTER_FIRST_FRAME") == 1);
    MyApp::scanFontsAhead();
    MyApp::useInterfaceFontsOnly();
    std::unique_ptr<QApplication> application;
    {
        // No window system to open the window on: Qt says why, and the exit code is 1.
        PlatformStartGuard guard;
        application = std::make_unique<QApplication>(argc, argv);
    }
    QApplication::setWindowIcon(applicationIcon());
    PlatformServices::registerPlatformServices();
    FileDialogs::registerFileDialogs();
#ifdef Q_OS_WIN
    FontInstaller::setPlatformInstall([](const QString& file, QString* error) {
        std::wstring why;
        const bool installed = InstallFontForUser(QDir::toNativeSeparators(file).toStdWString(), &why);
        *error = QString::fromStdWString(why);
        return installed;
    });
#endif
    MyApp myApp(*application);
    // Font files and folders given as arguments are opened as cards.
#ifdef Q_OS_WIN
    // The system's own split of the command line, converted strictly.
    myApp.setArguments(CommandLineArgumentsUtf8());
#endif

    auto window = myApp.createHomeScreen();
#ifndef Q_OS_WIN
    // Paths and file:// URIs (a file manager's "Open With"); an image among them becomes the background.
    auto* page = qobject_cast<FontPreviewPage*>(window.get());
    if (page)
        OpenRequest::fromArguments(CommandLine::parse(QCoreApplication::arguments()).files).openIn(*page);
    SingleInstance instance;
    if (page && !line.newWindow && instance.listen()) {
        QObject::connect(&instance, &SingleInstance::openRequested, page, [page](const QStringList& paths) {
            OpenRequest::fromArguments(paths).openIn(*page);
            page->setWindowState(page->windowState() & ~Qt::WindowMinimized);
            page->raise();
            page->activateWindow();
        });
    }
#endif
    window->setWindowTitle(QStringLiteral("glyphora_app"));
    // Logical pixels: Qt scales them for the screen's DPI (DpiScaling gives the same physical values).
    window->setGeometry(10, 10, 1280, 720);

    window->installEventFilter(&firstFrame);
    WindowShortcuts::install(*window);
    // A logout or a session manager ends the program as closing the window does, the workspace written.
    TerminationSignals stopSignals;

#ifdef Q_OS_WIN
    TitleBarThemeFollower titleBarTheme(*window);
#endif
    WindowPresenter::showWhenReady(
        *window, [&] { return MyApp::isHomeScreenReady(*window); }, MyApp::homeScreenWaitMs);
    application->exec();
#ifdef Q_OS_WIN
    FinishProcess();
#endif
    // Closing the window is the normal end, whatever the event loop was asked to return.
    return 0;
}
