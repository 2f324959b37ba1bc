// The command-line runner built without Qt writes no PNG pictures.
#include "cli/export.h"

using namespace quarvane;

bool writeScenePng(const scene&, const std::string& path, std::string& error)
{
    error = "cannot write " + path + ": this build of quarvane-cli has no PNG support (build it with Qt)";
    return false;
}
