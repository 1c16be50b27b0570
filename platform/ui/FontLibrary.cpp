/*
 * Finds, opens and caches fonts, and measures, wraps and draws UTF-8 text with them. A font name
 * leads to a file and face index, through fontconfig unless it is a file name, and then to one
 * open font for each name, size and outline. wrap cuts paragraphs into unbreakable units and fills
 * lines by measured width; drawLine blends one line into an image. The caches live in the single
 * instance, so its font pointers are valid only until destroyInstance.
 */
#include "platform/ui/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/base/FileUtils.h"

namespace plat {

namespace {
FontLibrary* g_fonts = nullptr;

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

FontLibrary* FontLibrary::getInstance() {
    if (!g_fonts) g_fonts = new FontLibrary();
    return g_fonts;
}

void FontLibrary::destroyInstance() {
    delete g_fonts;
    g_fonts = nullptr;
}

FontLibrary::FontLibrary() {
    // SDL_ttf may already have been started elsewhere; ttfStarted_ records whether this object
    // must also stop it.
    if (!TTF_WasInit()) {
        if (TTF_Init() == 0)
            ttfStarted_ = true;
        else
            std::fprintf(stderr, "font: cannot start SDL_ttf: %s\n", TTF_GetError());
    }
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

std::string FontLibrary::familyForName(const std::string& name) {
    // PingFang names, such as the default title font of ControlButton, are mapped to one fixed
    // family; other names pass through unchanged.
    if (name.empty() || name.rfind("PingFang", 0) == 0) return "WenQuanYi Micro Hei";
    return name;
}

FontLibrary::FontFile FontLibrary::fileForName(const std::string& name) {
    auto it = files_.find(name);
    if (it != files_.end()) return it->second;
    FontFile file;
    if (endsWith(name, ".ttf") || endsWith(name, ".ttc") || endsWith(name, ".otf")) {
        file.path = FileUtils::getInstance()->fullPathOf(name);
    } else {
        // A function static, so fontconfig is started once for the process and outlasts
        // destroyInstance.
        static const bool fcReady = [] {
            // fontconfig keeps its parsed configuration until FcFini.
            std::atexit(FcFini);
            return FcInit() == FcTrue;
        }();
        std::string family = fcReady ? familyForName(name) : std::string();
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
        if (pattern) {
            // Both substitutions have to come before the match: they add the configured aliases
            // and fill in defaults. The match is the nearest font, so its family may differ from
            // the one asked for.
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            if (match) {
                FcChar8* path = nullptr;
                int index = 0;
                // The path belongs to the match pattern, so it is copied into the string before
                // the pattern is destroyed.
                if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                    file.path = reinterpret_cast<const char*>(path);
                // A collection file holds several faces; the index says which one to open.
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) file.index = index;
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
    }
    if (file.path.empty()) std::fprintf(stderr, "font: no font file for \"%s\"\n", name.c_str());
    // A failed search is stored too, so its message appears once for each name rather than on
    // every request.
    files_[name] = file;
    return file;
}

TTF_Font* FontLibrary::font(const std::string& name, int pixelSize, int outlinePixels) {
    if (pixelSize <= 0) return nullptr;
    // The outline is part of the key because it is set on the font object itself; sharing one
    // would change plain text as well.
    auto key = std::make_tuple(name, pixelSize, outlinePixels);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    FontFile file = fileForName(name);
    TTF_Font* f = nullptr;
    if (!file.path.empty() && TTF_WasInit()) {
        f = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
        if (!f) std::fprintf(stderr, "font: cannot open \"%s\": %s\n", file.path.c_str(), TTF_GetError());
        if (f && outlinePixels > 0) TTF_SetFontOutline(f, outlinePixels);
    }
    // A null is cached like a font, so a failed open is not tried again. The library keeps
    // ownership, and callers must not close the result.
    fonts_[key] = f;
    return f;
}

namespace text {

namespace {

// Byte length of the UTF-8 sequence starting at s[i] (1 for a stray byte).
size_t charLength(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The leading bits give the length: 0xE4 >> 4 is 14, so three bytes. The result is capped at
    // the bytes left, so a sequence cut off at the end is not read past it.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    return std::min(n, s.size() - i);
}

unsigned codepoint(const std::string& s, size_t i, size_t n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (n == 1) return c;
    // The mask drops the length bits of the first byte, and each later byte adds six bits. E4 B8
    // AD gives 4, then 0x138, then 0x4E2D.
    unsigned cp = c & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    return cp;
}

// From here up a line may break beside each single character, without spaces.
bool isWide(unsigned cp) { return cp >= 0x2E80; }

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string trimLeft(const std::string& s) {
    size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}

// Chinese punctuation that may not start a line (closing marks, stops, commas) or end one
// (opening marks): it stays with the character before or after it, as Chinese typesetting does.
bool mayNotStartLine(unsigned cp) {
    switch (cp) {
        case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF01:
        case 0xFF1F: case 0xFF09: case 0x300B: case 0x3009: case 0x300D: case 0x300F: case 0x3011:
        case 0x201D: case 0x2019: case 0xFF3D: case 0xFF5D: case 0x2026: case 0x30FC:
            return true;
        default:
            return false;
    }
}

bool mayNotEndLine(unsigned cp) {
    switch (cp) {
        case 0xFF08: case 0x300A: case 0x3008: case 0x300C: case 0x300E: case 0x3010: case 0x201C:
        case 0x2018: case 0xFF3B: case 0xFF5B:
            return true;
        default:
            return false;
    }
}

// Pieces that may not be broken: a word with its trailing spaces, or one wide character (with
// the punctuation that must stay beside it).
std::vector<std::string> units(const std::string& s) {
    // "你好，ok go" becomes 你 / 好， / "ok " / go, and 「你」 stays one unit. Joined together, the units
    // give back the input exactly.
    std::vector<std::string> out;
    std::string cur;
    bool glued = false;  // cur ends with an opening mark: it joins what follows
    for (size_t i = 0; i < s.size();) {
        size_t n = charLength(s, i);
        unsigned cp = codepoint(s, i, n);
        std::string ch = s.substr(i, n);
        i += n;
        // The punctuation tests come before isWide, since many of these marks are wide themselves
        // and would otherwise become units of their own.
        if (mayNotStartLine(cp)) {
            if (!cur.empty()) {
                cur += ch;
            } else if (!out.empty()) {
                out.back() += ch;
            } else {
                cur = ch;
            }
        } else if (mayNotEndLine(cp)) {
            // A word in progress ends before an opening mark, but a run of opening marks stays
            // together.
            if (!cur.empty() && !glued) {
                out.push_back(cur);
                cur.clear();
            }
            cur += ch;
            glued = true;
        } else if (isWide(cp)) {
            if (glued) {
                out.push_back(cur + ch);
                cur.clear();
                glued = false;
                continue;
            }
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
            out.push_back(ch);
        } else if (cp == ' ') {
            glued = false;
            cur += ch;
            // A word ends at its spaces.
            if (i >= s.size() || s[i] != ' ') {
                out.push_back(cur);
                cur.clear();
            }
        } else {
            if (!glued && !cur.empty() && cur.back() == ' ') {
                out.push_back(cur);
                cur.clear();
            }
            glued = false;
            cur += ch;
        }
    }
    // The last word has no space after it to close it.
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace

bool drawsAll(TTF_Font* font, const std::string& utf8) {
    if (!font) return false;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = charLength(utf8, i);
        const unsigned cp = codepoint(utf8, i, n);
        i += n;
        // A newline only separates lines and is not drawn, so it needs no glyph. An empty string
        // passes.
        if (cp != '\n' && !TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}

int measure(TTF_Font* font, const std::string& utf8) {
    if (!font || utf8.empty()) return 0;
    int w = 0, h = 0;
    // A failed measurement counts as width 0, which wrap then takes as fitting.
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::vector<std::string> wrap(TTF_Font* font, const std::string& utf8, int maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = utf8.find('\n', start);
        std::string para = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Without a width limit only the newlines break the text. In either branch a paragraph
        // yields at least one line, so "a\n\nb" gives three, the middle one empty.
        if (maxWidth <= 0) {
            lines.push_back(para);
        } else {
            std::string line;
            // Trailing spaces are left out of the width, so they cannot push a word to the next
            // line.
            auto fits = [&](const std::string& t) { return measure(font, trimRight(t)) <= maxWidth; };
            for (std::string unit : units(para)) {
                if (fits(line + unit)) {
                    line += unit;
                    continue;
                }
                if (!trimRight(line).empty()) {
                    lines.push_back(trimRight(line));
                    line.clear();
                    // Spaces at the break go with it, so the new line starts at its first visible
                    // character.
                    unit = trimLeft(unit);
                }
                if (fits(unit)) {
                    line = unit;
                    continue;
                }
                // Wider than a whole line: break it between characters.
                for (size_t i = 0; i < unit.size();) {
                    size_t n = charLength(unit, i);
                    std::string ch = unit.substr(i, n);
                    i += n;
                    // A line takes at least one character, even one wider than the limit, so no
                    // empty lines arise here. With a limit of 30 and characters 10 wide, "abcdefg"
                    // gives "abc" and "def", and "g" stays open for the next unit.
                    if (!line.empty() && !fits(line + ch)) {
                        lines.push_back(trimRight(line));
                        line.clear();
                        if (ch == " ") continue;
                    }
                    line += ch;
                }
            }
            lines.push_back(trimRight(line));
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

void drawLine(TTF_Font* font, const std::string& utf8, ColorRGBA color, Image& onto, int x, int y) {
    if (!font || utf8.empty()) return;
    // Rendered opaque; the colour's alpha is applied to each pixel below, so it counts once.
    SDL_Color c{color.r, color.g, color.b, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), c);
    if (!s) return;
    // RGBA32 puts the bytes in the order r, g, b, a on any platform, which the indices below rely
    // on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    for (int sy = 0; sy < rgba->h; ++sy) {
        // Rows are stepped by pitch, as they may be padded beyond width × 4 bytes.
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + sy * rgba->pitch;
        for (int sx = 0; sx < rgba->w; ++sx) {
            const uint8_t* p = row + sx * 4;
            int sa = p[3] * color.a / 255;
            if (sa == 0) continue;
            ColorRGBA d = onto.pixel(x + sx, y + sy);
            // Straight-alpha "over".
            int outA = sa + d.a * (255 - sa) / 255;
            if (outA == 0) continue;
            // Each colour is weighted by its alpha and divided by the resulting one. Black at 128
            // over opaque white gives outA 255 and a channel of 255 * 127 / 255 = 127.
            auto mix = [&](int sc, int dc) { return static_cast<uint8_t>((sc * sa + dc * d.a * (255 - sa) / 255) / outA); };
            onto.setPixel(x + sx, y + sy, {mix(p[0], d.r), mix(p[1], d.g), mix(p[2], d.b), static_cast<uint8_t>(outA)});
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

}  // namespace text
}  // namespace plat
