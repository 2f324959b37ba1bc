// PNG encoding of recorded scenes into memory, with the GUI application the painter's texts need.
#include "platform/ScenePng.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

#include "platform/SceneImage.h"

using namespace quarvane;

namespace platform {

namespace {

bool encodeWithApplication(const scene& s, QByteArray& bytes)
{
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::WriteOnly) && sceneImage(s).save(&buffer, "PNG");
}

} // namespace

bool encodeScenePng(const scene& s, std::string& bytes)
{
    bool encoded = false;
    QByteArray encoding;
    // The toolkit's notes on its set-up (a missing runtime folder, say) are not for the user of
    // a picture.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (QGuiApplication::instance() != nullptr) {
        encoded = encodeWithApplication(s, encoding);
    } else {
        // The command line names the platform, which no environment setting then overrides.
        int argc = 3;
        char name[] = "quarvane-cli";
        char option[] = "-platform";
        char platformName[] = "offscreen";
        char* argv[] = {name, option, platformName, nullptr};
        QGuiApplication application(argc, argv);
        encoded = encodeWithApplication(s, encoding);
    }
    qInstallMessageHandler(previous);
    if (!encoded) return false;
    bytes.assign(encoding.constData(), static_cast<std::size_t>(encoding.size()));
    return true;
}

} // namespace platform
