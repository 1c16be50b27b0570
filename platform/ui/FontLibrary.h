// System fonts: a font name is found through fontconfig and opened with SDL_ttf at a pixel
// size. The name "PingFangSC-Regular" (the font the screens ask for) has no file here; it maps
// to the installed CJK font "WenQuanYi Micro Hei". Works without a display.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/video/Image.h"

typedef struct _TTF_Font TTF_Font;

namespace plat {

class FontLibrary {
public:
    // The font a label falls back to for a text its own font cannot draw whole (Chinese in a
    // Latin font): the CJK system font.
    static constexpr const char* kFallbackName = "PingFangSC-Regular";

    static FontLibrary* getInstance();
    static void destroyInstance();

    // The fontconfig family a font name stands for.
    static std::string familyForName(const std::string& name);
    struct FontFile {
        std::string path;
        int index = 0;  // face in a collection
    };
    // The file of a font name: a font file (absolute or a resource) as it is, else fontconfig's
    // best match for the family. Empty path when nothing matches.
    FontFile fileForName(const std::string& name);

    // An open font at a pixel size, with an outline of outlinePixels (0: none). Null when the
    // font cannot be opened. Owned by the library.
    TTF_Font* font(const std::string& name, int pixelSize, int outlinePixels = 0);

    ~FontLibrary();

private:
    FontLibrary();
    std::map<std::string, FontFile> files_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    bool ttfStarted_ = false;
};

// Text measuring and drawing with one font, in pixels.
namespace text {

// Whether the font has a glyph for every character of the text (line breaks aside).
bool drawsAll(TTF_Font* font, const std::string& utf8);
// Width of a UTF-8 text in pixels.
int measure(TTF_Font* font, const std::string& utf8);
// Lines of a text: split at '\n' and, when maxWidth > 0, wrapped greedily so that each line is
// at most maxWidth pixels wide: at spaces between words, and between any two CJK characters.
// A word wider than maxWidth is broken between characters.
std::vector<std::string> wrap(TTF_Font* font, const std::string& utf8, int maxWidth);
// Draws a line in a colour onto an image at (x, y) (top left of the line), blending over it.
void drawLine(TTF_Font* font, const std::string& utf8, ColorRGBA color, Image& onto, int x, int y);

}  // namespace text
}  // namespace plat
