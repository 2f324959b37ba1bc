// PNG pictures of the command-line runner, drawn with Qt's raster painter on the offscreen
// platform: texts need a QGuiApplication, and the runner has no display to rely on.
#include "cli/export.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

#include "compile/filewrite.h"
#include "platform/SceneImage.h"

using namespace quarvane;

namespace {

// The scene encoded as PNG; false when the encoder fails.
bool encodePng(const scene& picture, QByteArray& bytes)
{
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::WriteOnly) && platform::sceneImage(picture).save(&buffer, "PNG");
}

}  // namespace

bool writeScenePng(const scene& picture, const std::string& path, std::string& error)
{
    bool encoded = false;
    QByteArray bytes;
    // Standard error is for the runner's own messages: the toolkit's notes on its set-up (a
    // missing runtime folder, say) are not for the user of a picture.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (QGuiApplication::instance() != nullptr) {
        encoded = encodePng(picture, bytes);
    } else {
        // The command line names the platform, which no environment setting then overrides.
        int argc = 3;
        char name[] = "quarvane-cli";
        char option[] = "-platform";
        char platformName[] = "offscreen";
        char* argv[] = {name, option, platformName, nullptr};
        QGuiApplication application(argc, argv);
        encoded = encodePng(picture, bytes);
    }
    qInstallMessageHandler(previous);
    if (!encoded) {
        error = writeFailure(path, "the picture cannot be encoded as PNG");
        return false;
    }
    // The bytes go out as every file of the runner does, so that a full disk, a device or a
    // link are handled, and a failure reported with its reason, as for the other files.
    error = replaceFileText(path, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return error.empty();
}
