/*
 * Checks that the reported language and language code follow LC_ALL, LC_MESSAGES and LANG, and
 * that the global instance pointer follows the lifetime of an Application object. The
 * parameterized fixture saves the three variables before a case and puts them back afterwards,
 * because the environment is shared by the whole process. Each table row is applied to the
 * environment, then both getters are compared with what the row expects.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Application.h"

using plat::Application;
using plat::LanguageType;

namespace {

// A nullptr in a variable field means unset, which is not the same as an empty string. The name
// becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct Locale {
    const char* name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    LanguageType language;
    const char* code;
};

class SystemLanguage : public ::testing::TestWithParam<Locale> {
protected:
    void SetUp() override {
        for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(n);
            // The value is copied, since the pointer from getenv may stop being valid once setenv
            // changes the variable.
            saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        // A variable that was absent before the case is removed again, not left behind as an empty
        // string.
        for (auto& [n, v] : saved_) v ? (void)::setenv(n, v->c_str(), 1) : (void)::unsetenv(n);
    }
    static void set(const char* name, const char* value) {
        value ? (void)::setenv(name, value, 1) : (void)::unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_P(SystemLanguage, FollowsTheLocaleEnvironment) {
    const Locale& l = GetParam();
    set("LC_ALL", l.lcAll);
    set("LC_MESSAGES", l.lcMessages);
    set("LANG", l.lang);
    EXPECT_EQ(Application::getCurrentLanguage(), l.language);
    EXPECT_EQ(Application::getCurrentLanguageCode(), l.code);
}

// Language and code can differ: fr_FR.UTF-8 keeps the code "fr" but falls back to ENGLISH. The row
// zhx_XX shows that the whole part before the underscore counts, not just its first two letters.
INSTANTIATE_TEST_SUITE_P(
    Environments, SystemLanguage,
    ::testing::Values(Locale{"nothing_set", nullptr, nullptr, nullptr, LanguageType::ENGLISH, "en"},
                      Locale{"lang_chinese", nullptr, nullptr, "zh_CN.UTF-8", LanguageType::CHINESE, "zh"},
                      Locale{"lang_taiwan", nullptr, nullptr, "zh_TW", LanguageType::CHINESE, "zh"},
                      Locale{"lang_english", nullptr, nullptr, "en_US.UTF-8", LanguageType::ENGLISH, "en"},
                      Locale{"lang_french", nullptr, nullptr, "fr_FR.UTF-8", LanguageType::ENGLISH, "fr"},
                      Locale{"posix", nullptr, nullptr, "C", LanguageType::ENGLISH, "en"},
                      Locale{"lc_all_wins", "zh_CN.UTF-8", "en_US", "en_US", LanguageType::CHINESE, "zh"},
                      Locale{"lc_all_over_chinese_lang", "en_GB", nullptr, "zh_CN", LanguageType::ENGLISH, "en"},
                      Locale{"messages_over_lang", nullptr, "zh_HK", "en_US", LanguageType::CHINESE, "zh"},
                      Locale{"empty_lc_all_ignored", "", nullptr, "zh_CN", LanguageType::CHINESE, "zh"},
                      Locale{"upper_case", nullptr, nullptr, "ZH_cn", LanguageType::CHINESE, "zh"},
                      Locale{"not_zh_prefix_word", nullptr, nullptr, "zhx_XX", LanguageType::ENGLISH, "zhx"}),
    [](const auto& info) { return std::string(info.param.name); });

class TestApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
};

TEST(Application, InstanceIsTheLiveApplication) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        // The inner block ends the life of app, so the last check sees the pointer after
        // destruction.
        TestApp app;
        EXPECT_EQ(Application::getInstance(), &app);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

}  // namespace
