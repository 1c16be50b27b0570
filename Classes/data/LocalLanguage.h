// LocalLanguage: the string table of the language the player reads, loaded once on first use.
//
// The language is the player's choice, stored as "Language" in the settings store beside the
// other preferences ("zh-Hans", "zh-Hant", "en" or "vi"), or, when there is none (or a value
// this program does not know), the system's: a Chinese locale of Taiwan, Hong Kong or Macau
// (zh_TW, zh_HK, zh_MO) or one that names the traditional script (zh-Hant, zh_Hant_SG) reads
// traditional Chinese, every other Chinese locale simplified Chinese, vi_* Vietnamese, and
// every other locale English.
//
// Tables: "localized/zh/string.plist" (simplified Chinese), "localized/zh-Hant/string.plist",
// "localized/en/string.plist" and "localized/vi/string.plist". A key missing from the
// traditional table is looked up in the simplified one, a key missing from the Vietnamese table
// in the English one; a key found nowhere shows as itself. A missing or unreadable file is an
// empty table. Main thread only.
#pragma once

#include <string>

#include "platform/base/Value.h"

class LocalLanguage {
public:
    enum class Language { SimplifiedChinese, TraditionalChinese, English, Vietnamese };

    static LocalLanguage* getInstance();
    // The next getInstance() loads the table again (and sees a changed system language or choice).
    static void destroyInstance();

    // The text under the key; the key itself when no table has it (or the entry is no text).
    std::string localizedString(const std::string& key) const;

    Language language() const { return language_; }
    // Simplified or traditional Chinese: the screens' Chinese layouts and help sections.
    bool isChinese() const;
    // The suffix of the pictures drawn with words in this language: "cn", "hant", "en", "vi".
    const char* pictureSuffix() const;
    // The table file in use, as a resource name.
    const std::string& tableFile() const { return file_; }

    // The language a locale name stands for (see above); English for "", "C" and "POSIX".
    static Language languageOfLocale(const std::string& locale);
    // The language of the system's locale (plat::Application::getCurrentLocale).
    static Language systemLanguage();
    // The stored choice: "zh-Hans", "zh-Hant", "en", "vi", or "" to follow the system (also for
    // an absent or unknown entry).
    static std::string getLanguageChoice();
    // Stores the choice ("" or an unknown code: follow the system), flushes the settings store
    // and drops the table, so that the next getInstance() speaks the new language.
    static void setLanguageChoice(const std::string& code);
    // The code of a language ("zh-Hans" ...) and the language of a code (false for none).
    static const char* codeOf(Language language);
    static bool languageOfCode(const std::string& code, Language* language);

private:
    LocalLanguage();
    Language language_;
    std::string file_;
    plat::ValueMap table_;
    plat::ValueMap fallback_;
};
