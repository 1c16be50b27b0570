#include "platform/bridge/Clipboard.h"

#include <SDL.h>

namespace plat {

namespace {
// The clipboard of a run without a window (main thread, like every caller).
std::string& ownClipboard() {
    static std::string text;
    return text;
}
}  // namespace

bool setClipboardText(const std::string& text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        ownClipboard() = text;
        return true;
    }
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string getClipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return ownClipboard();
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace plat
