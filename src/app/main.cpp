// The Quarvane window program: `quarvane [FILE.csp]` opens the window, with FILE.csp when given.
#include <cstdio>
#include <exception>
#include <string>

#include "app/MainWindows.h"
#include "platform/Application.h"
#include "quarvane_version.h"

using namespace quarvane;

namespace {

const char* const kUsage = "Usage: quarvane [FILE.csp]\n"
                           "Opens the Quarvane window, with the problem file FILE.csp when one is named.\n"
                           "  --help     show this help\n"
                           "  --version  show the version\n";

} // namespace

int main(int argc, char** argv) {
    // These two answer without a display.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--version") {
            std::printf("quarvane %s\n", QUARVANE_VERSION);
            return 0;
        }
        if (argument == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    platform::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarvane"));
    QApplication::setApplicationVersion(QStringLiteral(QUARVANE_VERSION));
    // Qt has taken its own options (-platform, -style...); what is left is ours.
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QString problemFile;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1Char('-')) || !problemFile.isEmpty()) {
            std::fprintf(stderr, "quarvane: unexpected argument '%s'\nTry 'quarvane --help'\n",
                         argument.toLocal8Bit().constData());
            return 2;
        }
        problemFile = argument;
    }
    try {
        TForm1 window;
        window.show();
        if (!problemFile.isEmpty())
            window.OpenProblemFile(problemFile.toStdString());
        return app.exec();
    } catch (const std::exception& e) {
        // A failure while the program starts is shown, and the program ends.
        platform::showException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        platform::showException(QStringLiteral("Unknown exception"));
    }
    return 1;
}
