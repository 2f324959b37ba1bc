// PNG pictures of the command-line runner, drawn with Qt's raster painter on the offscreen
// platform: texts need a QGuiApplication, and the runner has no display to rely on.
#include "cli/export.h"

#include <QGuiApplication>
#include <QtGlobal>

#include "platform/SceneImage.h"

using namespace quarvane;

bool writeScenePng(const scene& picture, const std::string& path, std::string& error)
{
    bool written = false;
    // Standard error is for the runner's own messages: the toolkit's notes on its set-up (a
    // missing runtime folder, say) are not for the user of a picture.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (QGuiApplication::instance() != nullptr) {
        written = platform::writePng(picture, path);
    } else {
        // The command line names the platform, which no environment setting then overrides.
        int argc = 3;
        char name[] = "quarvane-cli";
        char option[] = "-platform";
        char platformName[] = "offscreen";
        char* argv[] = {name, option, platformName, nullptr};
        QGuiApplication application(argc, argv);
        written = platform::writePng(picture, path);
    }
    qInstallMessageHandler(previous);
    if (!written) error = "cannot write " + path;
    return written;
}
