// The application object and its error box.
#include "platform/Application.h"

#include <exception>
#include <QMessageBox>

namespace platform {

// Keeps exceptions inside the event loop: notify() wraps the delivery of an event and hands the
// text of whatever was thrown to a modal box.
void showException(const QString& message) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), message);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showException(QStringLiteral("Unknown exception"));
    }
    // Reached only after a caught exception; the event then counts as not handled.
    return false;
}

} // namespace platform
