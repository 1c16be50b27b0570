// The clipboard, for texts. With a window open (SDL's video running) it is the desktop's
// clipboard; without one (the offscreen and headless runs) it is a clipboard of this process, so
// a copy followed by a paste behaves the same in every run.
#pragma once

#include <string>

namespace plat {

// Puts the text on the clipboard; false when the desktop refused it.
bool setClipboardText(const std::string& text);
// The text on the clipboard; "" when there is none.
std::string getClipboardText();

}  // namespace plat
