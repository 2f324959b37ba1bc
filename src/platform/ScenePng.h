// Recorded scenes encoded as PNG for programs that run no Qt application of their own, such as
// the command-line runner: the header names no Qt type, so that its callers build without Qt's.
#pragma once

#include <string>

#include "display/scene.h"

namespace platform {

// The scene drawn as sceneImage draws it and encoded as PNG into bytes; false when the encoder
// fails. Without a running QGuiApplication, one is made for the call on the offscreen platform
// (texts need it, and such a program has no display to rely on), and the toolkit's messages of
// that call are silenced: the caller's standard error is for its own messages.
[[nodiscard]] bool encodeScenePng(const quarvane::scene& s, std::string& bytes);

} // namespace platform
