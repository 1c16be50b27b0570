// The fonts the screens ask for (CommonUtils::getSystemFont in each language) draw the string
// tables: every Vietnamese letter with its marks, stacked marks included, inside the line a
// label is drawn in (nothing cut off above or below), and every character of each table in its
// language's font.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "StoreFixture.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Value.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Label.h"

namespace {

// Code points of a UTF-8 text (the tables are written by our generator, so valid UTF-8).
std::vector<Uint32> codePoints(const std::string& utf8) {
    std::vector<Uint32> out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        Uint32 cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

struct Box {
    int minY = 0, maxY = 0, maxX = 0;
};

Box glyphBox(TTF_Font* font, Uint32 cp) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    Box box;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) box = {miny, maxy, maxx};
    return box;
}

// Whether two glyphs draw the same picture (the marked one then shows no mark).
bool sameInk(TTF_Font* font, Uint32 a, Uint32 b) {
    const SDL_Color black{0, 0, 0, 255};
    SDL_Surface* sa = TTF_RenderGlyph32_Blended(font, a, black);
    SDL_Surface* sb = TTF_RenderGlyph32_Blended(font, b, black);
    bool same = sa && sb && sa->w == sb->w && sa->h == sb->h;
    if (same) {
        SDL_LockSurface(sa);
        SDL_LockSurface(sb);
        for (int y = 0; same && y < sa->h; ++y) {
            const auto* ra = static_cast<const Uint8*>(sa->pixels) + y * sa->pitch;
            const auto* rb = static_cast<const Uint8*>(sb->pixels) + y * sb->pitch;
            same = std::equal(ra, ra + sa->w * 4, rb);
        }
        SDL_UnlockSurface(sa);
        SDL_UnlockSurface(sb);
    }
    SDL_FreeSurface(sa);
    SDL_FreeSurface(sb);
    return same;
}

// Each row: a letter without tone mark, then the same letter with the five tone marks of
// Vietnamese: huyền (grave), sắc (acute), hỏi (hook above), ngã (tilde), nặng (dot below).
const char* const kToneRows[][2] = {
    {"a", "àáảãạ"}, {"ă", "ằắẳẵặ"}, {"â", "ầấẩẫậ"}, {"e", "èéẻẽẹ"}, {"ê", "ềếểễệ"}, {"i", "ìíỉĩị"},
    {"o", "òóỏõọ"}, {"ô", "ồốổỗộ"}, {"ơ", "ờớởỡợ"}, {"u", "ùúủũụ"}, {"ư", "ừứửữự"}, {"y", "ỳýỷỹỵ"},
    {"A", "ÀÁẢÃẠ"}, {"Ă", "ẰẮẲẴẶ"}, {"Â", "ẦẤẨẪẬ"}, {"E", "ÈÉẺẼẸ"}, {"Ê", "ỀẾỂỄỆ"}, {"I", "ÌÍỈĨỊ"},
    {"O", "ÒÓỎÕỌ"}, {"Ô", "ỒỐỔỖỘ"}, {"Ơ", "ỜỚỞỠỢ"}, {"U", "ÙÚỦŨỤ"}, {"Ư", "ỪỨỬỮỰ"}, {"Y", "ỲÝỶỸỴ"},
};

// Letters whose own mark sits on a plain Latin letter: the breve and circumflex above, the horn
// at the right, the bar through d.
const char* const kMarkedLetters[][2] = {
    {"a", "ă"}, {"a", "â"}, {"e", "ê"}, {"o", "ô"}, {"A", "Ă"}, {"A", "Â"}, {"E", "Ê"}, {"O", "Ô"},
};
const char* const kHornLetters[][2] = {{"o", "ơ"}, {"u", "ư"}, {"O", "Ơ"}, {"U", "Ư"}};

// The system locale of a language of the tables.
struct Language {
    const char* table;
    const char* locale;
};
const Language kLanguages[] = {
    {"zh", "zh_CN.UTF-8"}, {"zh-Hant", "zh_TW.UTF-8"}, {"en", "en_US.UTF-8"}, {"vi", "vi_VN.UTF-8"}};

class SystemFont : public StoreTest {
protected:
    void TearDown() override {
        ::unsetenv("LC_ALL");
        StoreTest::TearDown();
    }
    // The font the screens ask for when the system speaks the locale.
    TTF_Font* fontOf(const char* locale) {
        ::setenv("LC_ALL", locale, 1);
        restart();
        const std::string name = CommonUtils::getSystemFont();
        TTF_Font* font = plat::FontLibrary::getInstance()->font(name, 64);
        EXPECT_NE(font, nullptr) << "the font " << name << " does not open";
        return font;
    }
    bool provided(Uint32 cp) const { return TTF_GlyphIsProvided32(font_, cp) != 0; }
    TTF_Font* font_ = nullptr;
};

TEST_F(SystemFont, DrawsEveryVietnameseLetterWithItsMarksInsideTheLine) {
    font_ = fontOf("vi_VN.UTF-8");
    ASSERT_NE(font_, nullptr);
    const int ascent = TTF_FontAscent(font_), descent = TTF_FontDescent(font_);
    for (const auto& row : kToneRows) {
        const Uint32 base = codePoints(row[0])[0];
        ASSERT_TRUE(provided(base)) << row[0];
        const auto toned = codePoints(row[1]);
        ASSERT_EQ(toned.size(), 5u) << row[1];
        for (size_t k = 0; k < toned.size(); ++k) {
            const std::string letter = std::string(row[0]) + " tone " + std::to_string(k);
            ASSERT_TRUE(provided(toned[k])) << letter;
            const Box b = glyphBox(font_, toned[k]);
            // The whole glyph lies in the line a label draws: stacked marks are not cut off.
            EXPECT_LE(b.maxY, ascent) << letter << " reaches above the line";
            EXPECT_GE(b.minY, descent) << letter << " reaches below the line";
            // The tone mark is there: the letter draws otherwise than without it.
            EXPECT_FALSE(sameInk(font_, base, toned[k])) << letter << " draws no mark";
        }
    }
    for (const auto& pair : kMarkedLetters) {
        const Uint32 plain = codePoints(pair[0])[0], marked = codePoints(pair[1])[0];
        EXPECT_FALSE(sameInk(font_, plain, marked)) << pair[1] << " draws no mark";
        EXPECT_LE(glyphBox(font_, marked).maxY, ascent) << pair[1];
    }
    for (const auto& pair : kHornLetters) {
        const Box plain = glyphBox(font_, codePoints(pair[0])[0]);
        const Box horned = glyphBox(font_, codePoints(pair[1])[0]);
        EXPECT_GT(horned.maxX, plain.maxX) << pair[1] << " has no horn";
    }
    for (const char* d : {"đ", "Đ"}) EXPECT_TRUE(provided(codePoints(d)[0])) << d;
}

TEST_F(SystemFont, DrawsEveryCharacterOfEveryStringTable) {
    for (const auto& [language, locale] : kLanguages) {
        font_ = fontOf(locale);
        ASSERT_NE(font_, nullptr) << locale;
        const std::string path =
            std::string(VARNESH_SOURCE_RESOURCES) + "/data/localized/" + language + "/string.plist";
        const plat::ValueMap table = plat::FileUtils::getInstance()->readValueMap(path);
        ASSERT_FALSE(table.empty()) << path;
        for (const auto& [key, text] : table) {
            for (Uint32 cp : codePoints(text.asString())) {
                if (cp == '\n') continue;
                EXPECT_TRUE(provided(cp)) << language << " " << key << ": U+" << std::hex << cp << " has no glyph";
            }
        }
    }
}

// A label of a text with Chinese characters is drawn in the CJK font in every language, so the
// language names of the settings ("简体中文" beside "Tiếng Việt") and the Chinese texts that
// are no table's (the health advisory) are drawn in Vietnamese too; every other text in the
// language's own font.
TEST_F(SystemFont, LabelsOfChineseTextFallBackToTheCjkFont) {
    const char* const chinese[] = {"简体中文", "繁體中文", "Giản thể  帅 将 车 马", "Đấu với máy（Cấp 2）",
                                   "「走法提示」"};
    const char* const latin[] = {"English", "Tiếng Việt", "ẤẦẨẪẬ ỚỜỞỠỢ", "10000"};
    for (const auto& [language, locale] : kLanguages) {
        ::setenv("LC_ALL", locale, 1);
        restart();
        for (const char* text : chinese) {
            auto label = plat::Label::createWithSystemFont(text, CommonUtils::getSystemFont(), 32);
            font_ = plat::FontLibrary::getInstance()->font(label->getDrawnFontName(), 64);
            ASSERT_NE(font_, nullptr) << text;
            for (Uint32 cp : codePoints(text))
                EXPECT_TRUE(provided(cp)) << locale << " " << text << ": U+" << std::hex << cp;
        }
        for (const char* text : latin) {
            auto label = plat::Label::createWithSystemFont(text, CommonUtils::getSystemFont(), 32);
            EXPECT_EQ(label->getDrawnFontName(), CommonUtils::getSystemFont()) << locale << " " << text;
        }
    }
}

}  // namespace
