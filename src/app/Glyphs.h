// Small pictures for the speed buttons and bitmap buttons, drawn by the program.
#pragma once
#include <QIcon>

enum class glyph { open, save, help, remove, cut, copy, paste, fontDown, fontUp, flagFrance, flagEngland, run, back, ok, add, stop };

[[nodiscard]] QIcon glyphIcon(glyph g);
