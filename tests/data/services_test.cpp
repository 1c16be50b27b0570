// Preferences, the string table and the calls into the app's Java side, with their defaults
// when a method cannot be found.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/data/StoreKeys.h"
#include "StoreFixture.h"
#include "platform/base/Plist.h"
#include "platform/bridge/DesktopJavaSide.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/bridge/JavaClasses.h"
#include "platform/scene/Director.h"

namespace {

using plat::JavaArg;
using plat::JavaBridge;
using plat::JavaResult;

class Preferences : public StoreTest {};

// One on/off setting with its key in UserDefault.plist, so that the same checks can run over the
// three of them.
struct Preference {
    const char* key;
    bool (*get)();
    void (*set)(bool);
};

const Preference kPreferences[] = {
    {"Mark", &CommonUtils::getMarkAvailable, &CommonUtils::setMarkAvailable},
    {"Sound", &CommonUtils::getSoundAvailable, &CommonUtils::setSoundAvailable},
    {"Music", &CommonUtils::getMusicAvailable, &CommonUtils::setMusicAvailable},
};

TEST_F(Preferences, OnWhenAbsentAndFlushedAtOnce) {
    // No entry has been stored yet, so the getters fall back to their default, which is on.
    for (const auto& p : kPreferences) EXPECT_TRUE(p.get()) << p.key;
    for (const auto& p : kPreferences) {
        p.set(false);
        EXPECT_FALSE(p.get()) << p.key;
        // On disk right away, not only when the store is closed.
        const auto onDisk = plat::FileUtils::getInstance()->readValueMap(home() + "UserDefault.plist");
        // Stops the test here if the key is absent, because at() in the next line would throw.
        ASSERT_TRUE(onDisk.count(p.key)) << p.key;
        EXPECT_FALSE(onDisk.at(p.key).asBool()) << p.key;
    }
    // Switched off is a stored state of its own: after the restart it must not turn back into the
    // default for absent entries.
    restart();
    for (const auto& p : kPreferences) EXPECT_FALSE(p.get()) << p.key;
    // Switches on the middle entry, Sound, alone. Its neighbours must stay off, which shows that
    // the three settings do not share a key.
    kPreferences[1].set(true);
    restart();
    EXPECT_FALSE(CommonUtils::getMarkAvailable());
    EXPECT_TRUE(CommonUtils::getSoundAvailable());
    EXPECT_FALSE(CommonUtils::getMusicAvailable());
}

TEST(SystemFont, AlwaysTheSameFont) {
    EXPECT_EQ(CommonUtils::getSystemFont(false), "PingFangSC-Regular");
    EXPECT_EQ(CommonUtils::getSystemFont(true), "PingFangSC-Regular");
}

// String tables in a temporary resource folder, the language from the locale environment.
class StringTable : public StoreTest {
protected:
    // Builds a small resource folder inside the test's home and points FileUtils at it. The former
    // root and search paths are kept first, because FileUtils is shared with the other tests and
    // TearDown must put them back.
    void SetUp() override {
        StoreTest::SetUp();
        root_ = home() + "resources/";
        auto* files = plat::FileUtils::getInstance();
        oldRoot_ = files->getDefaultResourceRootPath();
        oldPaths_ = files->getSearchPaths();
        files->createDirectory(root_ + "data/localized/zh");
        files->createDirectory(root_ + "data/localized/en");
        writeTable("zh", {{"start", "开始"}, {"count", "7"}});
        writeTable("en", {{"start", "Start"}});
        files->setDefaultResourceRootPath(root_);
        // With "data" as search path under the new root, a table is found by a name such as
        // localized/zh/string.plist.
        files->setSearchPaths({"data"});
        // The text is copied, since the pointer from getenv may become invalid once a test calls
        // setenv. When the variable is unset the optional stays empty, and TearDown then unsets it
        // again instead of leaving an empty value behind.
        if (const char* all = std::getenv("LC_ALL")) oldLocale_ = all;
    }
    void TearDown() override {
        if (oldLocale_) ::setenv("LC_ALL", oldLocale_->c_str(), 1);
        else ::unsetenv("LC_ALL");
        auto* files = plat::FileUtils::getInstance();
        files->setDefaultResourceRootPath(oldRoot_);
        files->setSearchPaths(oldPaths_);
        StoreTest::TearDown();
    }
    // Writes the complete string.plist of one language. It replaces a table already there, so a
    // test that adds a key has to pass the old ones again.
    void writeTable(const std::string& language, std::initializer_list<std::pair<const char*, const char*>> texts) {
        plat::ValueMap table;
        for (const auto& [k, v] : texts) table[k] = plat::Value(v);
        // Every table gets one entry that is a number, for the check that such an entry is not
        // shown as text.
        table["number"] = plat::Value(5);
        plat::FileUtils::getInstance()->writeValueMap(table, root_ + "data/localized/" + language + "/string.plist");
    }

    std::string root_, oldRoot_;
    std::vector<std::string> oldPaths_;
    std::optional<std::string> oldLocale_;
};

// This fixture has no traditional Chinese table, so zh_TW ends up with the simplified text instead
// of the English one. French and the plain C locale have no language of their own here and get
// English.
TEST_F(StringTable, TableOfTheSystemLanguageAndTheKeyWhenMissing) {
    const struct {
        const char* locale;
        const char* start;
    } cases[] = {{"zh_CN.UTF-8", "开始"}, {"zh_TW.UTF-8", "开始"}, {"en_GB.UTF-8", "Start"}, {"fr_FR.UTF-8", "Start"},
                 {"C", "Start"}};
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        // The language is fixed when the instance is created, so the old one must go before a new
        // locale can take effect.
        LocalLanguage::destroyInstance();
        auto* table = LocalLanguage::getInstance();
        EXPECT_EQ(table->localizedString("start"), c.start) << c.locale;
        EXPECT_EQ(table->localizedString("no such key"), "no such key") << c.locale;
        // An entry that is not a text shows its key as well.
        EXPECT_EQ(table->localizedString("number"), "number") << c.locale;
    }
}

TEST_F(StringTable, LanguageIsChosenOnceUntilTheTableIsCreatedAgain) {
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    LocalLanguage::destroyInstance();
    EXPECT_EQ(LocalLanguage::getInstance()->localizedString("start"), "Start");
    ::setenv("LC_ALL", "zh_CN.UTF-8", 1);
    // The locale is Chinese by now, but the existing instance keeps the English table it was
    // created with.
    EXPECT_EQ(LocalLanguage::getInstance()->localizedString("start"), "Start");
    LocalLanguage::destroyInstance();
    EXPECT_EQ(LocalLanguage::getInstance()->localizedString("start"), "开始");
}

// Which language a system locale speaks, in every form a locale name takes.
TEST(SystemLocale, LanguageOfEachLocaleFamily) {
    using L = LocalLanguage::Language;
    // The language part must match as a whole, so zhx and vie count as English. Upper or lower
    // case and the separator, - or _, make no difference. A script named in the locale outranks
    // the region: zh-Hans-HK is simplified although zh_HK is traditional, and zh_Hant_SG is
    // traditional although zh_SG is simplified. A script after @ does not count, so zh_TW@Hans
    // stays traditional through its region.
    const struct {
        const char* locale;
        L language;
    } cases[] = {
        {"zh_CN.UTF-8", L::SimplifiedChinese}, {"zh_SG", L::SimplifiedChinese}, {"zh", L::SimplifiedChinese},
        {"zh_TW.UTF-8", L::TraditionalChinese}, {"zh_HK.Big5-HKSCS", L::TraditionalChinese},
        {"zh_MO", L::TraditionalChinese}, {"zh-Hant", L::TraditionalChinese}, {"zh_Hant_SG", L::TraditionalChinese},
        {"ZH-hant-MY", L::TraditionalChinese}, {"zh-Hans-HK", L::SimplifiedChinese}, {"zh_TW@Hans", L::TraditionalChinese},
        {"vi_VN.UTF-8", L::Vietnamese}, {"vi", L::Vietnamese}, {"VI_vn", L::Vietnamese},
        {"en_US.UTF-8", L::English}, {"fr_FR", L::English}, {"zhx_TW", L::English}, {"vie_VN", L::English},
        {"C", L::English}, {"POSIX", L::English}, {"", L::English},
    };
    for (const auto& c : cases) EXPECT_EQ(LocalLanguage::languageOfLocale(c.locale), c.language) << c.locale;
}

// Tables of all four languages; the choice in the settings store over the system's language.
class FourTables : public StringTable {
protected:
    // Adds the other two tables to the zh and en ones. The base SetUp has to run first, as it sets
    // root_ and the search path. The traditional table gets no "count", which leaves a gap for the
    // fallback test.
    void SetUp() override {
        StringTable::SetUp();
        auto* files = plat::FileUtils::getInstance();
        files->createDirectory(root_ + "data/localized/zh-Hant");
        files->createDirectory(root_ + "data/localized/vi");
        writeTable("zh-Hant", {{"start", "開始"}});
        writeTable("vi", {{"start", "Bắt đầu"}});
    }
    // Creates the table anew under the given system locale and returns its text for "start". The
    // new instance stays in place, so tests also call this just for that effect and then ask
    // getInstance() for more.
    std::string startIn(const char* locale) {
        ::setenv("LC_ALL", locale, 1);
        LocalLanguage::destroyInstance();
        return LocalLanguage::getInstance()->localizedString("start");
    }
};

TEST_F(FourTables, TheSystemLanguageChoosesTheTable) {
    const struct {
        const char* locale;
        const char* start;
        const char* file;
    } cases[] = {
        {"zh_CN.UTF-8", "开始", "localized/zh/string.plist"},
        {"zh_TW.UTF-8", "開始", "localized/zh-Hant/string.plist"},
        {"zh_HK.UTF-8", "開始", "localized/zh-Hant/string.plist"},
        {"zh_MO", "開始", "localized/zh-Hant/string.plist"},
        {"zh-Hant", "開始", "localized/zh-Hant/string.plist"},
        {"vi_VN.UTF-8", "Bắt đầu", "localized/vi/string.plist"},
        {"en_GB.UTF-8", "Start", "localized/en/string.plist"},  {"de_DE", "Start", "localized/en/string.plist"},
    };
    for (const auto& c : cases) {
        // Runs before the check of tableFile(), which looks at the instance that startIn has just
        // created.
        EXPECT_EQ(startIn(c.locale), c.start) << c.locale;
        EXPECT_EQ(LocalLanguage::getInstance()->tableFile(), c.file) << c.locale;
    }
}

TEST_F(FourTables, MissingKeysComeFromTheSameScriptsTable) {
    // "count" is only in the simplified table; Vietnamese falls back to English, which lacks it.
    startIn("zh_TW.UTF-8");
    // The traditional table was chosen but lacks this key, so the 7 comes from the simplified one.
    EXPECT_EQ(LocalLanguage::getInstance()->localizedString("count"), "7");
    startIn("vi_VN.UTF-8");
    EXPECT_EQ(LocalLanguage::getInstance()->localizedString("count"), "count");
    // "start" is repeated because the file is replaced as a whole. The table is then created
    // again, so that the new English file is the one read.
    writeTable("en", {{"start", "Start"}, {"count", "seven"}});
    startIn("vi_VN.UTF-8");
    EXPECT_EQ(LocalLanguage::getInstance()->localizedString("count"), "seven");
    // The fallback works key by key: the Vietnamese table still supplies the texts it has,
    // although "count" came from English.
    EXPECT_EQ(LocalLanguage::getInstance()->localizedString("start"), "Bắt đầu");
    // A table that is gone: the other table of its script speaks for it.
    std::filesystem::remove(root_ + "data/localized/zh-Hant/string.plist");
    // With its own file gone, Hong Kong gets the simplified text and not the English one.
    EXPECT_EQ(startIn("zh_HK"), "开始");
}

TEST_F(FourTables, TheStoredChoiceOutranksTheSystemAndLastsAcrossRestarts) {
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    // Empty means that nothing has been chosen and the system's language applies.
    EXPECT_EQ(LocalLanguage::getLanguageChoice(), "");
    const struct {
        const char* code;
        const char* start;
    } choices[] = {{"zh-Hans", "开始"}, {"zh-Hant", "開始"}, {"vi", "Bắt đầu"}, {"en", "Start"}};
    for (const auto& c : choices) {
        // Makes sure that a table exists, possibly in another language, so that the next call has
        // something to drop.
        LocalLanguage::getInstance();
        LocalLanguage::setLanguageChoice(c.code);  // drops the table: the next use speaks it
        EXPECT_EQ(LocalLanguage::getInstance()->localizedString("start"), c.start) << c.code;
        restart();
        EXPECT_EQ(LocalLanguage::getLanguageChoice(), c.code);
        // The locale asks for traditional Chinese here, so the codes zh-Hans, vi and en can give
        // their own texts just because the stored choice is consulted first.
        EXPECT_EQ(startIn("zh_TW.UTF-8"), c.start) << c.code << " over a traditional Chinese system";
        const auto onDisk = plat::FileUtils::getInstance()->readValueMap(home() + "UserDefault.plist");
        ASSERT_TRUE(onDisk.count("Language"));
        EXPECT_EQ(onDisk.at("Language").asString(), c.code);
    }
    // Following the system again, and what an unknown or forged entry means: the same.
    LocalLanguage::setLanguageChoice("");
    EXPECT_EQ(startIn("vi_VN"), "Bắt đầu");
    // Codes are compared exactly. "zh" is a table folder but not a code, "ZH-HANT" differs in case
    // and " vi" has a leading space. They are written straight into the settings, past
    // setLanguageChoice, and must read back as no choice.
    for (const char* forged : {"klingon", "zh", "ZH-HANT", " vi"}) {
        plat::UserDefault::getInstance()->setStringForKey("Language", forged);
        EXPECT_EQ(LocalLanguage::getLanguageChoice(), "") << forged;
        EXPECT_EQ(startIn("zh_TW"), "開始") << forged;
    }
    // An entry of the wrong type, a number here, must not select a language either, so the English
    // system decides.
    plat::UserDefault::getInstance()->setIntegerForKey("Language", 3);
    EXPECT_EQ(startIn("en_US"), "Start");
    // An unknown code passed to the setter is stored as empty text. The "?" in the next line would
    // come back if the entry were absent, so the empty answer shows that the entry exists.
    LocalLanguage::setLanguageChoice("klingon");
    EXPECT_EQ(plat::UserDefault::getInstance()->getStringForKey("Language", "?"), "");
}

TEST_F(FourTables, PieceStyleFollowsTheLanguageUntilChosen) {
    const struct {
        const char* locale;
        bool traditional;
    } cases[] = {{"zh_CN", false}, {"zh_TW", true}, {"zh_HK", true}, {"en_US", false}, {"vi_VN", false}};
    // No style is stored during this loop, so the answer comes from the language: true for the two
    // traditional Chinese regions, false for the others.
    for (const auto& c : cases) {
        startIn(c.locale);
        EXPECT_EQ(CommonUtils::getTraditionalPieces(), c.traditional) << c.locale;
    }
    // A language chosen in the settings moves the piece style just as the system's language does.
    LocalLanguage::setLanguageChoice("zh-Hant");
    EXPECT_TRUE(CommonUtils::getTraditionalPieces());
    // A stored false has to differ from no entry at all, otherwise the traditional language would
    // turn the style back to true after the restart.
    CommonUtils::setTraditionalPieces(false);
    restart();
    EXPECT_FALSE(CommonUtils::getTraditionalPieces()) << "chosen simplified in traditional Chinese";
    CommonUtils::setTraditionalPieces(true);
    LocalLanguage::setLanguageChoice("vi");
    restart();
    EXPECT_TRUE(CommonUtils::getTraditionalPieces()) << "chosen traditional in Vietnamese";
    // The language is still Vietnamese, whose default is false, and the style read just before was
    // true. The false below therefore comes from the language and not from the earlier choice.
    plat::UserDefault::getInstance()->setStringForKey("PieceStyle", "wooden");
    EXPECT_FALSE(CommonUtils::getTraditionalPieces()) << "an unknown style follows the language";
}

TEST_F(StringTable, MissingOrDamagedTableShowsKeys) {
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    // The file ends in the middle of a key, so no usable entry is left. The key "start" and the
    // English text "Start" differ in the first letter alone, and that letter tells the cases
    // apart.
    writeFile(root_ + "data/localized/en/string.plist", "<plist><dict><key>start");
    LocalLanguage::destroyInstance();
    EXPECT_EQ(LocalLanguage::getInstance()->localizedString("start"), "start");
    // Now the file is missing altogether. The simplified Chinese table still exists, but English
    // does not fall back to it and the key is shown.
    std::filesystem::remove(root_ + "data/localized/en/string.plist");
    LocalLanguage::destroyInstance();
    EXPECT_EQ(LocalLanguage::getInstance()->localizedString("start"), "start");
}

// The Java side's methods replaced one by one, as a platform without them would answer.
class JavaSide : public StoreTest {
protected:
    void TearDown() override {
        // Put the desktop Java side back for the tests that follow.
        plat::DesktopJavaSide::shared().install(JavaBridge::getInstance());
        StoreTest::TearDown();
    }
    // Name and signature together identify a method, so the signature has to match the registered
    // one.
    static void remove(const char* method, const char* signature) {
        JavaBridge::getInstance().unregisterStaticMethod(plat::java::kQnUtils, method, signature);
    }
    // Puts a handler in place of whatever is registered under that name and signature. A failed
    // assertion leaves this helper alone; the calling test goes on.
    static void answer(const char* method, const char* signature, JavaBridge::StaticMethod handler) {
        ASSERT_TRUE(JavaBridge::getInstance().registerStaticMethod(plat::java::kQnUtils, method, signature,
                                                                   std::move(handler)));
    }
};

TEST_F(JavaSide, DefaultsWhenMethodsCannotBeFound) {
    // Before anything is removed an identifier is there, so the empty one further down is the
    // effect of the removal.
    EXPECT_FALSE(CommonUtils::getDeviceUID().empty());
    remove("getMobileId", "()Ljava/lang/String;");
    remove("getVersion", "()Ljava/lang/String;");
    remove("isVideoEnable", "()Ljava/lang/String;");
    remove("skipMarket", "()V");
    remove("exchange", "(Ljava/lang/String;II)V");
    EXPECT_EQ(CommonUtils::getDeviceUID(), "");
    EXPECT_EQ(CommonUtils::getAppVersion(), "1.0");
    EXPECT_FALSE(CommonUtils::isVideoEnable());
    // A missing store page still counts as success, whereas the missing video method above counts
    // as no video.
    EXPECT_TRUE(CommonUtils::rateUs());
    // The call has no result to check. It has to return normally although its target is gone.
    CommonUtils::exchangeLog("hint", 5, 600);
    EXPECT_FALSE(CommonUtils::canShareToApp());
    EXPECT_FALSE(CommonUtils::canFeedback());
}

// The reply is compared as text and not read as a number or a truth value: "1 " with a trailing
// space is refused, and so is "true".
TEST_F(JavaSide, VideoIsAvailableOnlyForExactlyOne) {
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"true", false}, {"0", false}, {"", false}, {"1 ", false}};
    for (const auto& [reply, enabled] : cases) {
        const std::string text = reply;
        // The handler keeps its own copy of the text, because the bridge holds on to it after this
        // pass of the loop. The next pass replaces it.
        answer("isVideoEnable", "()Ljava/lang/String;", [text](const auto&) { return JavaResult(text); });
        EXPECT_EQ(CommonUtils::isVideoEnable(), enabled) << '"' << reply << '"';
    }
}

TEST_F(JavaSide, ReportsAndShareCarryTheirArguments) {
    std::vector<std::vector<JavaArg>> calls;
    // Refers to the local list, so the handlers built from it may be called during this test body
    // and no later. TearDown installs the desktop methods again.
    auto record = [&calls](const std::vector<JavaArg>& args) {
        calls.push_back(args);
        return JavaResult();
    };
    answer("exchange", "(Ljava/lang/String;II)V", record);
    answer("use", "(Ljava/lang/String;I)V", record);
    answer("appShare", "(Ljava/lang/String;)V", record);
    answer("getVersion", "()Ljava/lang/String;", [](const auto&) { return JavaResult(std::string("2.5")); });

    // The third argument is a total, but Java receives the price of one piece: 600 / 5 = 120, and
    // 1000 / 3 = 333 with the fraction cut off. A count of 0 reports 0. Negative counts divide as
    // usual, 600 / -4 = -150, except that INT_MIN / -1 would be 2147483648, one more than an int
    // holds, and is reported as 0.
    CommonUtils::exchangeLog("hint", 5, 600);
    CommonUtils::exchangeLog("undo", 3, 1000);
    CommonUtils::exchangeLog("relive", 0, 600);  // no division by zero
    CommonUtils::exchangeLog("hint", -4, 600);
    CommonUtils::exchangeLog("hint", -1, INT_MIN);  // no overflow
    CommonUtils::useLog("undo", 1);
    // Just the text reaches Java; the recorded call has one argument.
    CommonUtils::share(plat::Vec2(), "come and play", "", nullptr, true);
    // Guards the indexing below: with fewer calls the test ends here instead of reading past the
    // list.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0], (std::vector<JavaArg>{std::string("hint"), 5, 120}));
    EXPECT_EQ(calls[1], (std::vector<JavaArg>{std::string("undo"), 3, 333}));
    EXPECT_EQ(calls[2], (std::vector<JavaArg>{std::string("relive"), 0, 0}));
    EXPECT_EQ(calls[3], (std::vector<JavaArg>{std::string("hint"), -4, -150}));
    EXPECT_EQ(calls[4], (std::vector<JavaArg>{std::string("hint"), -1, 0}));
    EXPECT_EQ(calls[5], (std::vector<JavaArg>{std::string("undo"), 1}));
    EXPECT_EQ(calls[6], (std::vector<JavaArg>{std::string("come and play")}));
    EXPECT_EQ(CommonUtils::getAppVersion(), "2.5");
}

TEST_F(JavaSide, DeviceIdentifierIsPartOfTheToken) {
    // The write must have succeeded, otherwise the empty answer at the end would prove nothing.
    ASSERT_TRUE(InfoUtils::getInstance()->setStringForKey(store::kGroupBase, store::kCoins, "77"));
    restart();
    // The same files on a device with another identifier fail their check.
    answer("getMobileId", "()Ljava/lang/String;", [](const auto&) { return JavaResult(std::string("another")); });
    // Values that fail the check read like absent ones, as an empty text and not as an error.
    EXPECT_EQ(InfoUtils::getInstance()->stringForKey(store::kGroupBase, store::kCoins), "");
}

TEST_F(StoreTest, InstallRegisteredOnceAndOldAfterEightHours) {
    // The first call finds no start time, records the current one and answers that the install is
    // not old.
    EXPECT_FALSE(CommonUtils::appInstalledRegist());
    const std::string stored = InfoUtils::getInstance()->stringForKey(store::kGroupBase, store::kFirstStartTime);
    ASSERT_FALSE(stored.empty());
    // Two seconds of tolerance, as the clock may move on between the recording and this check.
    EXPECT_NEAR(std::stoll(stored), static_cast<long long>(std::time(nullptr)), 2);
    EXPECT_FALSE(CommonUtils::appInstalledRegist());
    EXPECT_EQ(InfoUtils::getInstance()->stringForKey(store::kGroupBase, store::kFirstStartTime), stored);

    // Eight hours are 28800 seconds. The first two cases lie one second to either side, and the
    // limit itself is left out.
    const std::pair<long, bool> cases[] = {{28799, false}, {28801, true}, {100000, true}};
    for (const auto& [ago, old] : cases) {
        InfoUtils::getInstance()->setStringForKey(store::kGroupBase, store::kFirstStartTime,
                                                  std::to_string(static_cast<long long>(std::time(nullptr)) - ago));
        EXPECT_EQ(CommonUtils::appInstalledRegist(), old) << ago;
    }
    // Forged times: far past and far future answer without overflow; no time is recorded anew.
    const std::pair<const char*, bool> forged[] = {
        {"-9223372036854775808", true}, {"9223372036854775807", false}, {"soon", false}};
    // Subtracting the smallest 64-bit number from the current time would not fit in 64 bits, yet
    // the answer must be old. The largest one lies in the future and is not old.
    for (const auto& [text, old] : forged) {
        InfoUtils::getInstance()->setStringForKey(store::kGroupBase, store::kFirstStartTime, text);
        EXPECT_EQ(CommonUtils::appInstalledRegist(), old) << text;
    }
    // "soon" was the last text in the loop. It is no time, so the call treated the install as new
    // and stored the current time. The check relies on that case staying last.
    EXPECT_NEAR(std::stoll(InfoUtils::getInstance()->stringForKey(store::kGroupBase, store::kFirstStartTime)),
                static_cast<long long>(std::time(nullptr)), 2);
}

}  // namespace

namespace {

TEST(ScreenShape, TallAndWideScreensMoveTopControlsDown) {
    // The longer side divided by the shorter one decides, so 2436x1125 is as tall as 1125x2436.
    // The limit lies between 1963 / 1080 = 1.8176, which is still normal, and 1964 / 1080 =
    // 1.8185, which is tall; the common 1920 / 1080 = 1.78 stays well below.
    const struct {
        float width, height;
        bool tall;
    } cases[] = {{768, 1366, false}, {1080, 1920, false}, {1125, 2436, true}, {1080, 2340, true},
                 {1366, 768, false}, {2436, 1125, true}, {1080, 1963, false}, {1080, 1964, true}};
    for (const auto& c : cases) {
        plat::Director::getInstance()->setFrameSize({c.width, c.height});
        EXPECT_EQ(CommonUtils::designiPhoneX(), c.tall) << c.width << "x" << c.height;
        EXPECT_EQ(CommonUtils::designMarginTop(), c.tall ? 64 : 0);
        EXPECT_EQ(CommonUtils::designMarginTopCompact(), c.tall ? 64 : 0);
        EXPECT_EQ(CommonUtils::designMarginBottom(), 0);
    }
    // The frame size belongs to the shared director. Destroying it keeps the last size of the loop
    // from reaching later tests.
    plat::Director::destroyInstance();
}

}  // namespace
