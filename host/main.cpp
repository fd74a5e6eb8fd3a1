#include "core/platform_services.h"
#include "my_app.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    PlatformServices::registerPlatformServices();
    MyApp myApp(application);

    auto window = myApp.createHomeScreen();
    window->setWindowTitle(QStringLiteral("glyphora_app"));
    window->setGeometry(10, 10, 1280, 720);
    window->show();
    return application.exec();
}
