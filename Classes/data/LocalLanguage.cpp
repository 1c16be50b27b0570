/*
 * Maps a language to its string tables and picture suffix, with kLanguages as the one place that
 * ties codes, folders and fallbacks together. Constructing the instance settles the language,
 * stored choice first and system locale second, and reads both tables, so later text lookups touch
 * memory only. Storing a new choice deletes the instance, which leaves pointers from an earlier
 * getInstance() dangling. The instance pointer has no lock.
 */
#include "Classes/data/LocalLanguage.h"

#include <cctype>
#include <vector>

#include "platform/base/Application.h"
#include "platform/base/FileUtils.h"
#include "platform/base/UserDefault.h"

namespace {

LocalLanguage* instance = nullptr;

constexpr const char* kChoiceKey = "Language";

struct LanguageFiles {
    LocalLanguage::Language language;
    const char* code;      // the stored choice
    const char* folder;    // under "localized/"
    const char* fallback;  // folder of the table asked for missing keys, or null
    const char* picture;   // suffix of the pictures drawn with words
};

const LanguageFiles kLanguages[] = {
    {LocalLanguage::Language::SimplifiedChinese, "zh-Hans", "zh", nullptr, "cn"},
    {LocalLanguage::Language::TraditionalChinese, "zh-Hant", "zh-Hant", "zh", "hant"},
    {LocalLanguage::Language::English, "en", "en", nullptr, "en"},
    {LocalLanguage::Language::Vietnamese, "vi", "vi", "en", "vi"},
};

const LanguageFiles& filesOf(LocalLanguage::Language language) {
    for (const auto& l : kLanguages)
        if (l.language == language) return l;
    // Index 2 is the English row, so reordering kLanguages would change this default.
    return kLanguages[2];
}

std::string tablePath(const char* folder) { return std::string("localized/") + folder + "/string.plist"; }

plat::ValueMap readTable(const char* folder) {
    // A missing or unreadable table is empty: every lookup then shows its key.
    return folder ? plat::FileUtils::getInstance()->readValueMap(tablePath(folder)) : plat::ValueMap();
}

}  // namespace

LocalLanguage* LocalLanguage::getInstance() {
    if (!instance) instance = new LocalLanguage();
    return instance;
}

void LocalLanguage::destroyInstance() {
    delete instance;
    // The reset to null is what makes the next getInstance() build a new object.
    instance = nullptr;
}

LocalLanguage::LocalLanguage() {
    Language chosen;
    // chosen is uninitialized and is read only when languageOfCode() returned true. An empty
    // choice matches no row, so the system language is taken.
    language_ = languageOfCode(getLanguageChoice(), &chosen) ? chosen : systemLanguage();
    const LanguageFiles& files = filesOf(language_);
    file_ = tablePath(files.folder);
    table_ = readTable(files.folder);
    fallback_ = readTable(files.fallback);
}

std::string LocalLanguage::localizedString(const std::string& key) const {
    // The language's own table comes first. An entry that is not a string is passed over like a
    // missing one, so the fallback can still supply the text.
    for (const plat::ValueMap* table : {&table_, &fallback_}) {
        auto found = table->find(key);
        if (found != table->end() && found->second.getType() == plat::Value::Type::STRING)
            return found->second.asString();
    }
    return key;
}

bool LocalLanguage::isChinese() const {
    return language_ == Language::SimplifiedChinese || language_ == Language::TraditionalChinese;
}

const char* LocalLanguage::pictureSuffix() const { return filesOf(language_).picture; }

LocalLanguage::Language LocalLanguage::languageOfLocale(const std::string& locale) {
    // language[_-]Script[_-]REGION[.codeset][@modifier], in any case.
    std::vector<std::string> parts(1);
    for (char ch : locale) {
        // Stopping here keeps the codeset out of the parts: "zh_TW.UTF-8" gives "zh" and "tw".
        if (ch == '.' || ch == '@') break;
        if (ch == '_' || ch == '-') {
            parts.emplace_back();
        } else {
            // std::tolower is undefined for negative values other than EOF, hence the cast to
            // unsigned char.
            parts.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
    }
    // parts starts with one empty string, so parts[0] exists even for an empty locale.
    if (parts[0] == "vi") return Language::Vietnamese;
    if (parts[0] != "zh") return Language::English;
    bool traditionalRegion = false;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "hant") return Language::TraditionalChinese;
        if (parts[i] == "hans") return Language::SimplifiedChinese;
        // A region is only remembered, because a script after it still decides: "zh_HK" ends as
        // traditional, "zh-Hans-HK" returns simplified at "hans".
        if (parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo") traditionalRegion = true;
    }
    return traditionalRegion ? Language::TraditionalChinese : Language::SimplifiedChinese;
}

LocalLanguage::Language LocalLanguage::systemLanguage() {
    return languageOfLocale(plat::Application::getCurrentLocale());
}

std::string LocalLanguage::getLanguageChoice() {
    const std::string code = plat::UserDefault::getInstance()->getStringForKey(kChoiceKey, "");
    Language ignored;
    return languageOfCode(code, &ignored) ? code : "";
}

void LocalLanguage::setLanguageChoice(const std::string& code) {
    Language ignored;
    auto* settings = plat::UserDefault::getInstance();
    // An unknown code is stored as the empty text, replacing any earlier choice.
    settings->setStringForKey(kChoiceKey, languageOfCode(code, &ignored) ? code : "");
    settings->flush();
    destroyInstance();
}

const char* LocalLanguage::codeOf(Language language) { return filesOf(language).code; }

bool LocalLanguage::languageOfCode(const std::string& code, Language* language) {
    for (const auto& l : kLanguages) {
        // The match is exact and case-sensitive; without one, *language stays untouched.
        if (code == l.code) {
            *language = l.language;
            return true;
        }
    }
    return false;
}
