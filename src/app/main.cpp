// The Quarvane window program.
#include <exception>

#include "app/MainWindows.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    platform::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarvane"));
    try {
        TForm1 window;
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        // A failure while the program starts is shown, and the program ends.
        platform::showException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        platform::showException(QStringLiteral("Unknown exception"));
    }
    return 1;
}
