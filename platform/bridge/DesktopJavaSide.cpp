/*
 * Answers the calls that native code makes to the app's Java classes, using desktop means: an
 * opener program, the clipboard, a log file and SDL. install() puts lambdas on a JavaBridge that
 * forward to the methods here, so most work runs on whichever thread made the call. The sponsor
 * screen is the exception: showRewardedVideo() starts a thread that counts down and calls back
 * through the remembered bridge. sponsorMutex_ guards its cancel flag and state changes, while the
 * atomic sponsorLeft_ lets other threads read the count without locking.
 */
#include "platform/bridge/DesktopJavaSide.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/base/FileUtils.h"
#include "platform/bridge/DeviceId.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/bridge/JavaClasses.h"
#include "platform/bridge/ProcessLauncher.h"

#ifndef VARNESH_VERSION
#define VARNESH_VERSION "0.0.0"
#endif
#ifndef VARNESH_STORE_URL
#define VARNESH_STORE_URL ""
#endif

namespace plat {

namespace {

// A variable that is set but empty counts as unset, so the fallback applies to both.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string defaultAnalyticsPath() { return FileUtils::getInstance()->getWritablePath() + "analytics.log"; }

bool isWebUrl(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

}  // namespace

// Fields not set here keep their in-class values. The empty machineIdFile makes readMachineId go
// straight to the system's own files.
DesktopJavaSettings DesktopJavaSettings::defaults() {
    DesktopJavaSettings s;
    s.version = VARNESH_VERSION;
    s.storeUrl = envOr("VARNESH_STORE_URL", VARNESH_STORE_URL);
    s.analyticsLogPath = defaultAnalyticsPath();
    s.opener = {"xdg-open"};
    return s;
}

std::string mailtoUrl(const std::string& body) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "mailto:?body=";
    // The bytes must be unsigned: a negative char would make c >> 4 a negative index into hex. A
    // space (0x20) becomes "%20", and a two-byte UTF-8 letter such as C3 A9 becomes "%C3%A9".
    for (unsigned char c : body) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string analyticsLine(long long epochSeconds, const std::string& event, const std::vector<std::string>& fields) {
    auto clean = [](std::string s) {
        for (char& c : s) {
            // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed,
            // and would be blanked as control characters.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
        }
        return s;
    };
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    // gmtime_r fills the local tm instead of a shared buffer, which matters because logAnalytics
    // builds its line before taking analyticsMutex_. Time 0 with event "use" and fields "coin" and
    // "3" gives "1970-01-01T00:00:00Z", "use", "coin" and "3", joined by tabs.
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::string line = std::string(stamp) + "\t" + clean(event);
    for (const auto& f : fields) line += "\t" + clean(f);
    return line + "\n";
}

DesktopJavaSide& DesktopJavaSide::shared() {
    static DesktopJavaSide side;
    return side;
}

DesktopJavaSide::DesktopJavaSide(DesktopJavaSettings settings) : settings_(std::move(settings)) {}

DesktopJavaSide::~DesktopJavaSide() {
    {
        std::lock_guard lock(sponsorMutex_);
        cancelSponsor_ = true;
    }
    sponsorCv_.notify_all();
    // A finished thread stays joinable until it is joined, and destroying a joinable std::thread
    // terminates the program. The thread also uses members of this object, so it has to end first.
    if (sponsorThread_.joinable()) sponsorThread_.join();
}

// settings_ is read without a lock, so call this while no other thread is using the object. A
// sponsor screen already running keeps its length, which was passed to its thread by value.
void DesktopJavaSide::configure(DesktopJavaSettings settings) { settings_ = std::move(settings); }

void DesktopJavaSide::setExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }

void DesktopJavaSide::install(JavaBridge& bridge) {
    // Kept for the reward call in runSponsor. Installing on a second bridge sends later rewards
    // there.
    bridge_ = &bridge;
    const std::string qn = java::kQnUtils;
    // std::get throws on a wrong type, but callStatic checks the count and types against the
    // signature before it runs a handler. Indexes and types used below must therefore agree with
    // the signature string beside them.
    auto str = [](const std::vector<JavaArg>& a, size_t i) { return std::get<std::string>(a[i]); };
    auto num = [](const std::vector<JavaArg>& a, size_t i) { return std::to_string(std::get<int>(a[i])); };

    bridge.registerStaticMethod(qn, "getMobileId", "()Ljava/lang/String;",
                                [this](const auto&) { return JavaResult{deviceId()}; });
    bridge.registerStaticMethod(qn, "getVersion", "()Ljava/lang/String;",
                                [this](const auto&) { return JavaResult{settings_.version}; });
    // The signature returns void, so the result of share() is dropped and the caller sees success
    // even if sharing failed.
    bridge.registerStaticMethod(qn, "appShare", "(Ljava/lang/String;)V", [this, str](const auto& a) {
        share(str(a, 0));
        return JavaResult{};
    });
    bridge.registerStaticMethod(qn, "skipMarket", "()V", [this](const auto&) {
        openStorePage();
        return JavaResult{};
    });
    bridge.registerStaticMethod(qn, "exchange", "(Ljava/lang/String;II)V", [this, str, num](const auto& a) {
        logAnalytics("exchange", {str(a, 0), num(a, 1), num(a, 2)});
        return JavaResult{};
    });
    bridge.registerStaticMethod(qn, "use", "(Ljava/lang/String;I)V", [this, str, num](const auto& a) {
        logAnalytics("use", {str(a, 0), num(a, 1)});
        return JavaResult{};
    });
    // The answer is text because the signature promises a String; a bool here would be rejected by
    // the bridge's result check.
    bridge.registerStaticMethod(qn, "isVideoEnable", "()Ljava/lang/String;", [this](const auto&) {
        return JavaResult{std::string(sponsorSecondsLeft() < 0 ? "1" : "0")};
    });
    bridge.registerStaticMethod(qn, "videoShow", "()V", [this](const auto&) {
        showRewardedVideo();
        return JavaResult{};
    });
    bridge.registerStaticMethod(java::kActivity, "ExitByUser", "()V", [this](const auto&) {
        if (exitHandler_) {
            exitHandler_();
        } else if (SDL_WasInit(SDL_INIT_EVENTS)) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            // SDL copies the event into its queue, so the local may go out of scope. The handler
            // then returns normally, and the program ends once its event loop acts on the quit.
            SDL_PushEvent(&quit);
        } else {
            std::exit(0);
        }
        return JavaResult{};
    });
}

std::string DesktopJavaSide::deviceId() const { return currentDeviceId(settings_.machineIdFile); }

bool DesktopJavaSide::openUrl(const std::string& url) {
    if (settings_.opener.empty()) return false;
    std::vector<std::string> argv = settings_.opener;
    argv.push_back(url);
    // Without waitForOpener, true means only that the opener started; with it, that the opener
    // exited with status 0.
    int rc = launchProcess(argv, settings_.waitForOpener);
    return rc == 0;
}

bool DesktopJavaSide::share(const std::string& text) {
    if (openUrl(mailtoUrl(text))) return true;
    // No handler could be started: leave the text on the clipboard for the user to paste.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0) return true;
    std::fprintf(stderr, "bridge: cannot share: no opener and no clipboard\n");
    return false;
}

bool DesktopJavaSide::openStorePage() {
    // Only web addresses: the setting must not make the opener run a local file or read an option.
    if (!isWebUrl(settings_.storeUrl)) {
        std::fprintf(stderr, "bridge: no store page set (need an http or https address)\n");
        return false;
    }
    return openUrl(settings_.storeUrl);
}

bool DesktopJavaSide::logAnalytics(const std::string& event, const std::vector<std::string>& fields) {
    const std::string& path = settings_.analyticsLogPath;
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::path p(path);
    // With the error_code overload a failure does not throw; it shows up as the failed open below.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::string line = analyticsLine(static_cast<long long>(std::time(nullptr)), event, fields);
    std::lock_guard lock(analyticsMutex_);
    // One append of the whole line, so reports from several threads never interleave.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "bridge: cannot open the analytics log %s\n", path.c_str());
        return false;
    }
    // A short write is reported as a failure, but whatever was written stays in the file.
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return ok;
}

bool DesktopJavaSide::showRewardedVideo() {
    std::lock_guard lock(sponsorMutex_);
    if (sponsorLeft_.load() >= 0) return false;  // one at a time: no double reward
    // sponsorLeft_ is -1 here, so the previous thread needs the mutex no more and joining while
    // holding it cannot deadlock. The join is required: assigning over a joinable std::thread
    // terminates the program.
    if (sponsorThread_.joinable()) sponsorThread_.join();
    cancelSponsor_ = false;
    double seconds = settings_.sponsorSeconds > 0 ? settings_.sponsorSeconds : 0;
    // Set before the thread starts, so a second request is refused at once. A length of 0 stores
    // 0, which still counts as running because only -1 means idle.
    sponsorLeft_.store(static_cast<int>(std::ceil(seconds)));
    sponsorThread_ = std::thread([this, seconds] { runSponsor(seconds); });
    return true;
}

void DesktopJavaSide::runSponsor(double seconds) {
    using clock = std::chrono::steady_clock;
    auto end = clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
    bool cancelled = false;
    {
        std::unique_lock lock(sponsorMutex_);
        while (!cancelSponsor_) {
            auto now = clock::now();
            if (now >= end) break;
            double left = std::chrono::duration<double>(end - now).count();
            sponsorLeft_.store(static_cast<int>(std::ceil(left)));
            // Waking at least every 100 ms keeps the shown count fresh: 3.95 s left shows as 4. A
            // cancel wakes it sooner, and a spurious wake-up only repeats the loop's checks.
            sponsorCv_.wait_until(lock, std::min(end, now + std::chrono::milliseconds(100)));
        }
        // The outcome is settled here under the lock; a later cancel no longer withholds the
        // reward.
        cancelled = cancelSponsor_;
    }
    // Called with the mutex released, so the reward function may query or cancel the screen. It
    // must not call waitForSponsor, which would wait for this very thread. A new showRewardedVideo
    // from inside it is refused, since sponsorLeft_ is not yet -1.
    if (!cancelled && bridge_) bridge_->callNativeMethod(java::kActivity, java::kVideoRewardNative);
    {
        std::lock_guard lock(sponsorMutex_);
        // Stored after the reward call, so waitForSponsor returns only once that call is over.
        // Holding the mutex keeps a waiter from missing the change between its check and its
        // sleep.
        sponsorLeft_.store(-1);
    }
    sponsorCv_.notify_all();
}

void DesktopJavaSide::cancelRewardedVideo() {
    {
        std::lock_guard lock(sponsorMutex_);
        if (sponsorLeft_.load() < 0) return;
        cancelSponsor_ = true;
    }
    sponsorCv_.notify_all();
}

void DesktopJavaSide::waitForSponsor() {
    std::unique_lock lock(sponsorMutex_);
    sponsorCv_.wait(lock, [this] { return sponsorLeft_.load() < 0; });
}

}  // namespace plat
