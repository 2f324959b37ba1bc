// PNG pictures of the command-line runner: the platform layer draws and encodes the scene (with
// the GUI application its texts need), and the bytes are written as the runner's other files.
#include "cli/export.h"

#include "compile/filewrite.h"
#include "platform/ScenePng.h"

using namespace quarvane;

bool writeScenePng(const scene& picture, const std::string& path, std::string& error)
{
    std::string bytes;
    if (!platform::encodeScenePng(picture, bytes)) {
        error = writeFailure(path, "the picture cannot be encoded as PNG");
        return false;
    }
    // The bytes go out as every file of the runner does, so that a full disk, a device or a
    // link are handled, and a failure reported with its reason, as for the other files.
    error = replaceFileText(path, bytes);
    return error.empty();
}
