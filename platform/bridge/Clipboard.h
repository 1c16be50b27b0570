// The system clipboard, for texts the player copies and pastes (a position's FEN).
//
// With SDL's video running (the desktop window, or an offscreen picture run) it is SDL's
// clipboard, shared with the other programs of the desktop. Without video (headless runs and
// tests) it is a text kept in this process, so what the program copies it can paste back. Main
// thread only.
#pragma once

#include <string>

namespace plat::clipboard {

// The clipboard's text; "" when it holds none (or no text).
std::string getText();
// Puts the text on the clipboard; false when the system clipboard refused it.
bool setText(const std::string& text);

}  // namespace plat::clipboard
