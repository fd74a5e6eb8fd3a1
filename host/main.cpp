#include "core/platform_services.h"
#include "host_arguments.h"
#include "my_app.h"
#include "platform_start_guard.h"
#include "window_presenter.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// Tests only: closes the window, as the user would, once its first frame has been painted, so that a test
// can watch the whole run of the program end. Set by GLYPHORA_CLOSE_AFTER_FIRST_FRAME=1.
class CloseAfterFirstFrame final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isVisible()) {
                window->removeEventFilter(this);
                QTimer::singleShot(0, window, &QWidget::close);
            }
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    std::unique_ptr<QApplication> application;
    {
        // No window system to open the window on: Qt says why, and the exit code is 1.
        PlatformStartGuard guard;
        application = std::make_unique<QApplication>(argc, argv);
    }
    PlatformServices::registerPlatformServices();
    MyApp myApp(*application);
    // The application does not read its arguments; they are handed over all the same.
    myApp.setArguments(HostArguments::utf8(QCoreApplication::arguments()));

    auto window = myApp.createHomeScreen();
    window->setWindowTitle(QStringLiteral("glyphora_app"));
    // Logical pixels: Qt scales them for the screen's DPI (DpiScaling gives the same physical values).
    window->setGeometry(10, 10, 1280, 720);

    CloseAfterFirstFrame closer;
    if (qEnvironmentVariableIntValue("GLYPHORA_CLOSE_AFTER_FIRST_FRAME") == 1)
        window->installEventFilter(&closer);

    WindowPresenter::showWhenReady(*window);
    application->exec();
    // Closing the window is the normal end, whatever the event loop was asked to return.
    return 0;
}
