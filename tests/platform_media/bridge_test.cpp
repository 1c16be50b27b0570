// The Java-call shape of the bridge and the desktop Java side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/bridge/DesktopActivity.h"
#include "platform/bridge/DesktopJavaSide.h"
#include "platform/bridge/DeviceId.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/bridge/JavaClasses.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("varnesh-bridge-" + std::to_string(getpid()) + "-" +
                                            std::to_string(counter++));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    static inline int counter = 0;
};

// The desktop side's defaults live in the writable directory: keep them out of the user's home.
class WritableDirInTemp : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("varnesh-bridge-home-" + std::to_string(getpid()));
        setenv("VARNESH_HOME", dir_.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir_); }

private:
    fs::path dir_;
};
const auto* const kWritableDir = ::testing::AddGlobalTestEnvironment(new WritableDirInTemp);

TEST(JavaSignature, ParsesTheSupportedShapesAndRejectsTheRest) {
    struct Case {
        const char* sig;
        bool ok;
        std::vector<char> args;
        char ret;
    } cases[] = {
        {"()V", true, {}, 'V'},
        {"()Ljava/lang/String;", true, {}, 'S'},
        {"(Ljava/lang/String;)V", true, {'S'}, 'V'},
        {"(Ljava/lang/String;II)V", true, {'S', 'I', 'I'}, 'V'},
        {"(ZI)Z", true, {'Z', 'I'}, 'Z'},
        {"", false, {}, 'V'},
        {"()", false, {}, 'V'},
        {"(V)V", false, {}, 'V'},
        {"(Ljava/lang/String)V", false, {}, 'V'},
        {"()VV", false, {}, 'V'},
        {"(J)V", false, {}, 'V'},
        {"V()", false, {}, 'V'},
    };
    for (const auto& c : cases) {
        std::vector<char> args;
        char ret = '?';
        EXPECT_EQ(parseJavaSignature(c.sig, args, ret), c.ok) << c.sig;
        if (c.ok) {
            EXPECT_EQ(args, c.args) << c.sig;
            EXPECT_EQ(ret, c.ret) << c.sig;
        }
    }
}

TEST(JavaBridgeCalls, AMethodIsFoundOnlyByClassNameAndSignature) {
    JavaBridge bridge;
    ASSERT_TRUE(bridge.registerStaticMethod("a/B", "twice", "(I)I", [](const std::vector<JavaArg>& a) {
        return JavaResult{2 * std::get<int>(a[0])};
    }));
    auto r = bridge.callStatic("a/B", "twice", "(I)I", {21});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(std::get<int>(*r), 42);

    // Each of these cannot be found.
    EXPECT_FALSE(bridge.callStatic("a/C", "twice", "(I)I", {21}));
    EXPECT_FALSE(bridge.callStatic("a/B", "thrice", "(I)I", {21}));
    EXPECT_FALSE(bridge.callStatic("a/B", "twice", "(I)V", {21}));
    // Arguments that do not fit the signature are refused, never passed on.
    EXPECT_FALSE(bridge.callStatic("a/B", "twice", "(I)I", {}));
    EXPECT_FALSE(bridge.callStatic("a/B", "twice", "(I)I", {std::string("21")}));
    EXPECT_FALSE(bridge.callStatic("a/B", "twice", "(I)I", {21, 1}));

    bridge.unregisterStaticMethod("a/B", "twice", "(I)I");
    EXPECT_FALSE(bridge.hasStaticMethod("a/B", "twice", "(I)I"));
    EXPECT_FALSE(bridge.callStatic("a/B", "twice", "(I)I", {21}));
}

TEST(JavaBridgeCalls, AHandlerAnsweringTheWrongTypeCountsAsAFailedCall) {
    JavaBridge bridge;
    bridge.registerStaticMethod("a/B", "name", "()Ljava/lang/String;", [](const auto&) { return JavaResult{7}; });
    EXPECT_FALSE(bridge.callStatic("a/B", "name", "()Ljava/lang/String;"));
    EXPECT_FALSE(bridge.registerStaticMethod("a/B", "bad", "(X)V", [](const auto&) { return JavaResult{}; }));
    EXPECT_FALSE(bridge.registerStaticMethod("a/B", "empty", "()V", nullptr));
}

TEST(JavaBridgeCalls, NativeMethodsAreCalledOnlyWhenRegistered) {
    JavaBridge bridge;
    EXPECT_FALSE(bridge.callNativeMethod(java::kActivity, java::kVideoRewardNative));
    int calls = 0;
    bridge.registerNativeMethod(java::kActivity, java::kVideoRewardNative, [&] { ++calls; });
    EXPECT_TRUE(bridge.callNativeMethod(java::kActivity, java::kVideoRewardNative));
    EXPECT_EQ(calls, 1);
    bridge.registerNativeMethod(java::kActivity, java::kVideoRewardNative, nullptr);
    EXPECT_FALSE(bridge.callNativeMethod(java::kActivity, java::kVideoRewardNative));
    EXPECT_EQ(calls, 1);
}

TEST(JavaBridgeCalls, TheProcessBridgeAnswersEveryUtilityMethodTheGameCalls) {
    struct Case {
        const char* cls;
        const char* method;
        const char* sig;
    } cases[] = {
        {java::kQnUtils, "skipMarket", "()V"},
        {java::kQnUtils, "getMobileId", "()Ljava/lang/String;"},
        {java::kQnUtils, "getVersion", "()Ljava/lang/String;"},
        {java::kQnUtils, "appShare", "(Ljava/lang/String;)V"},
        {java::kQnUtils, "exchange", "(Ljava/lang/String;II)V"},
        {java::kQnUtils, "use", "(Ljava/lang/String;I)V"},
        {java::kQnUtils, "isVideoEnable", "()Ljava/lang/String;"},
        {java::kQnUtils, "videoShow", "()V"},
        {java::kActivity, "ExitByUser", "()V"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(JavaBridge::getInstance().hasStaticMethod(c.cls, c.method, c.sig)) << c.method;
    auto version = JavaBridge::callStaticStringMethod(java::kQnUtils, "getVersion", "()Ljava/lang/String;");
    ASSERT_TRUE(version.has_value());
    EXPECT_FALSE(version->empty());
    EXPECT_FALSE(JavaBridge::callStaticStringMethod(java::kQnUtils, "getVersion", "()V"));
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod(java::kQnUtils, "noSuchMethod", "()V"));
}

TEST(DeviceIdentity, StableForOneUserAndMachineAndDifferentOtherwise) {
    std::string base = makeDeviceId("machine-1", 1000, "ann");
    EXPECT_EQ(base.size(), 32u);
    EXPECT_EQ(base.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(base, makeDeviceId("machine-1", 1000, "ann"));
    EXPECT_NE(base, makeDeviceId("machine-2", 1000, "ann"));
    EXPECT_NE(base, makeDeviceId("machine-1", 1001, "ann"));
    EXPECT_NE(base, makeDeviceId("machine-1", 1000, "bob"));

    TempDir dir;
    std::ofstream(dir.path / "machine-id") << "0123abcd\n";
    EXPECT_EQ(readMachineId((dir.path / "machine-id").string()), "0123abcd");
    EXPECT_EQ(currentDeviceId((dir.path / "machine-id").string()), currentDeviceId((dir.path / "machine-id").string()));
    EXPECT_NE(currentDeviceId((dir.path / "machine-id").string()), currentDeviceId(""));
}

// A fake opener that records its arguments, one a line, in a file.
struct RecordingOpener {
    TempDir dir;
    fs::path script = dir.path / "opener";
    fs::path log = dir.path / "args";
    RecordingOpener() {
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << log.string()
                              << "'\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    DesktopJavaSettings settings() const {
        auto s = DesktopJavaSettings::defaults();
        s.opener = {script.string()};
        s.waitForOpener = true;
        s.analyticsLogPath = (dir.path / "state" / "analytics.log").string();
        return s;
    }
};

TEST(DesktopJavaSideTest, ShareHandsTheTextToTheOpenerAsOneArgumentWithoutAShell) {
    RecordingOpener opener;
    DesktopJavaSide side(opener.settings());
    JavaBridge bridge;
    side.install(bridge);
    const std::string text = "I won! $(touch pwned) `id`; rm -rf / & \"quoted\" 中文";
    EXPECT_TRUE(bridge.callStatic(java::kQnUtils, "appShare", "(Ljava/lang/String;)V", {text}));
    EXPECT_EQ(readFile(opener.log), mailtoUrl(text) + "\n");
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    EXPECT_EQ(mailtoUrl("a b&c\n中"), "mailto:?body=a%20b%26c%0A%E4%B8%AD");
}

TEST(DesktopJavaSideTest, TheStorePageOpensOnlyForAWebAddress) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.org/app", true},
        {"http://example.org/app", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) {
        RecordingOpener opener;
        auto settings = opener.settings();
        settings.storeUrl = c.url;
        DesktopJavaSide side(settings);
        EXPECT_EQ(side.openStorePage(), c.opened) << c.url;
        EXPECT_EQ(readFile(opener.log), c.opened ? std::string(c.url) + "\n" : "") << c.url;
    }
}

TEST(DesktopJavaSideTest, ShareWithoutAnyOpenerOrClipboardReportsFailure) {
    auto s = DesktopJavaSettings::defaults();
    s.opener = {"/nonexistent/opener"};
    s.waitForOpener = true;
    DesktopJavaSide side(s);
    EXPECT_FALSE(side.share("text"));
}

TEST(DesktopJavaSideTest, AnalyticsReportsAreOneLineEachInTheLog) {
    RecordingOpener opener;
    DesktopJavaSide side(opener.settings());
    JavaBridge bridge;
    side.install(bridge);
    bridge.callStatic(java::kQnUtils, "exchange", "(Ljava/lang/String;II)V", {std::string("hint"), 5, 120});
    bridge.callStatic(java::kQnUtils, "use", "(Ljava/lang/String;I)V", {std::string("un\tdo\nforged"), 1});
    std::string log = readFile(opener.dir.path / "state" / "analytics.log");
    std::istringstream lines(log);
    std::string first, second, extra;
    ASSERT_TRUE(std::getline(lines, first));
    ASSERT_TRUE(std::getline(lines, second));
    EXPECT_FALSE(std::getline(lines, extra));
    EXPECT_NE(first.find("\texchange\thint\t5\t120"), std::string::npos) << first;
    EXPECT_NE(second.find("\tuse\tun do forged\t1"), std::string::npos) << second;
    EXPECT_EQ(analyticsLine(0, "use", {"a"}), "1970-01-01T00:00:00Z\tuse\ta\n");
}

TEST(DesktopJavaSideTest, VersionComesFromTheSettings) {
    auto s = DesktopJavaSettings::defaults();
    s.version = "9.8.7";
    DesktopJavaSide side(s);
    JavaBridge bridge;
    side.install(bridge);
    auto r = bridge.callStatic(java::kQnUtils, "getVersion", "()Ljava/lang/String;");
    ASSERT_TRUE(r);
    EXPECT_EQ(std::get<std::string>(*r), "9.8.7");
    auto id = bridge.callStatic(java::kQnUtils, "getMobileId", "()Ljava/lang/String;");
    ASSERT_TRUE(id);
    EXPECT_EQ(std::get<std::string>(*id), currentDeviceId());
}

TEST(DesktopJavaSideTest, RewardedVideoRewardsOnceFromAnotherThreadAfterTheSponsorScreen) {
    auto s = DesktopJavaSettings::defaults();
    s.sponsorSeconds = 0.2;
    DesktopJavaSide side(s);
    JavaBridge bridge;
    side.install(bridge);
    std::atomic<int> rewards{0};
    std::atomic<bool> onOtherThread{false};
    const auto mainThread = std::this_thread::get_id();
    bridge.registerNativeMethod(java::kActivity, java::kVideoRewardNative, [&] {
        onOtherThread = std::this_thread::get_id() != mainThread;
        ++rewards;
    });
    auto enabled = [&] {
        return std::get<std::string>(*bridge.callStatic(java::kQnUtils, "isVideoEnable", "()Ljava/lang/String;"));
    };
    EXPECT_EQ(enabled(), "1");
    ASSERT_TRUE(bridge.callStatic(java::kQnUtils, "videoShow", "()V"));
    EXPECT_EQ(enabled(), "0");
    EXPECT_GE(side.sponsorSecondsLeft(), 0);
    // A second request while the sponsor screen shows does not earn a second reward.
    EXPECT_FALSE(side.showRewardedVideo());
    side.waitForSponsor();
    EXPECT_EQ(rewards.load(), 1);
    EXPECT_TRUE(onOtherThread.load());
    EXPECT_EQ(enabled(), "1");
    EXPECT_EQ(side.sponsorSecondsLeft(), -1);
}

TEST(DesktopJavaSideTest, LeavingDuringTheSponsorScreenGivesNoReward) {
    std::atomic<int> rewards{0};
    JavaBridge bridge;
    bridge.registerNativeMethod(java::kActivity, java::kVideoRewardNative, [&] { ++rewards; });
    {
        auto s = DesktopJavaSettings::defaults();
        s.sponsorSeconds = 30;
        DesktopJavaSide side(s);
        side.install(bridge);
        EXPECT_TRUE(side.showRewardedVideo());
    }
    EXPECT_EQ(rewards.load(), 0);
}

TEST(DesktopJavaSideTest, ExitByUserCallsTheExitHandler) {
    DesktopJavaSide side;
    JavaBridge bridge;
    side.install(bridge);
    int exits = 0;
    side.setExitHandler([&] { ++exits; });
    EXPECT_TRUE(bridge.callStatic(java::kActivity, "ExitByUser", "()V"));
    EXPECT_EQ(exits, 1);
}

TEST(ActivityOptionsTest, CommandLinesAreParsedOrRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string screenshot;
        long frames;
        bool headless;
    } cases[] = {
        {{}, true, "", -1, false},
        {{"--screenshot", "a.png"}, true, "a.png", 1, false},
        {{"--screenshot", "a.png", "--frames", "30"}, true, "a.png", 30, false},
        {{"--headless", "--frames", "5"}, true, "", 5, true},
        {{"--headless", "--screenshot", "a.png"}, true, "a.png", 1, true},
        {{"--headless"}, false, "", -1, false},  // nothing would end it
        {{"--frames", "0"}, false, "", -1, false},
        {{"--frames", "12x"}, false, "", -1, false},
        {{"--frames"}, false, "", -1, false},
        {{"--screenshot"}, false, "", -1, false},
        {{"--window-size", "10"}, false, "", -1, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> storage = {"prog"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (auto& a : storage) argv.push_back(a.data());
        ActivityOptions o;
        std::string error;
        bool ok = ActivityOptions::parse(static_cast<int>(argv.size()), argv.data(), o, error);
        std::string line = storage.size() > 1 ? storage[1] : "(none)";
        EXPECT_EQ(ok, c.ok) << line;
        EXPECT_EQ(error.empty(), c.ok) << line;
        if (!c.ok) continue;
        EXPECT_EQ(o.screenshot, c.screenshot) << line;
        EXPECT_EQ(o.frames, c.frames) << line;
        EXPECT_EQ(o.headless, c.headless) << line;
    }
}

TEST(DesktopJavaSideDeathTest, ExitByUserWithoutAHandlerOrEventLoopEndsTheProgram) {
    EXPECT_EXIT(
        {
            DesktopJavaSide side;
            JavaBridge bridge;
            side.install(bridge);
            bridge.callStatic(java::kActivity, "ExitByUser", "()V");
            std::abort();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
