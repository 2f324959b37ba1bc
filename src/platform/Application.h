// The application object: the event loop, with the standard error box for a failing command.
#pragma once
#include <QApplication>
#include <QString>

namespace platform {

// Shows the standard error box for an exception that a command raised.
void showException(const QString& message);

// An exception that escapes an event handler is shown in the standard error box and the
// program goes on with the next event.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
