#include "platform/bridge/Clipboard.h"

#include <SDL.h>

namespace plat::clipboard {

namespace {
std::string& processText() {
    static std::string text;
    return text;
}
}  // namespace

std::string getText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return processText();
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

bool setText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        processText() = text;
        return true;
    }
    return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace plat::clipboard
