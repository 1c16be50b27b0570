// varnesh: the game on a desktop. Opens the game window (or renders offscreen) and runs the
// program's application delegate in it.
//
//   varnesh                                  the game in a window
//   varnesh --size 768x1663                  a tall screen (its own layout and margins); at
//                                            least 320x480, any shape (bars where it differs)
//   varnesh --lang zh|zh-Hant|en|vi          the language (default: the locale, LC_ALL / LANG)
//   varnesh --screenshot FILE [--frames N]   offscreen, save frame N (default 1) as a PNG
//   varnesh --headless --frames N            offscreen for N frames, unpaced, nothing saved
//   varnesh --tour DIR [--only a,b]          offscreen, one PNG per screen and popup (Tour.h)
//   varnesh FILE.pgn                         the game and, after the menu, the file's game (or its list of games)
//                                            in the replay (a file that fails says why)
//
// One program per writable directory: a second copy says who holds it and ends. Closing the
// window, ExitByUser (Confirm in the menu's quit question) and SIGTERM, SIGINT or SIGHUP all
// leave the app the same way: the background call first (a running game stores its snapshot),
// then the scene ends, a running search is stopped, and the program exits within a second.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/AppDelegate.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/engine/facade.h"
#include "desktop/Tour.h"
#include "platform/base/FileUtils.h"
#include "platform/base/InstanceLock.h"
#include "platform/base/ViewFit.h"
#include "platform/bridge/DesktopActivity.h"
#include "platform/bridge/DesktopJavaSide.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/scene/Director.h"

using namespace plat;

namespace {

const char* kUsage =
    "usage: varnesh [--size WxH] [--lang zh|zh-Hant|en|vi] [--screenshot FILE [--frames N]]\n"
    "               [--headless --frames N] [--tour DIR [--only NAME,...]] [FILE.pgn]\n"
    "  --size WxH          the screen in pixels, at least 320x480 (default 768x1366)\n"
    "  --lang LANG         zh, zh-Hant, en or vi: the language of the texts (default: the locale)\n"
    "  --screenshot FILE   draw offscreen and save frame N (default 1) as a PNG\n"
    "  --frames N          end after N frames\n"
    "  --headless          draw offscreen, unpaced, saving nothing; needs --frames N\n"
    "  --tour DIR          one PNG of every screen and popup (--only: the named ones)\n"
    "  FILE.pgn            a game file to open in the replay once the menu shows\n";

struct Options {
    ActivityOptions activity;
    Size size{768, 1366};
    bool sizeGiven = false;
    std::string lang;
    std::string tourDir;
    std::vector<std::string> only;
    std::string openFile;  // a game file to replay once the menu shows
};

// The locale a --lang value stands for; null for any other value.
const char* localeOfLanguage(const std::string& lang) {
    if (lang == "zh") return "zh_CN.UTF-8";
    if (lang == "zh-Hant") return "zh_TW.UTF-8";
    if (lang == "en") return "en_US.UTF-8";
    if (lang == "vi") return "vi_VN.UTF-8";
    return nullptr;
}

// A screen size "WxH" in pixels, within kMinimumOutputSize and 8192 on each side; false with
// the reason otherwise.
bool parseSize(const std::string& text, Size& out, std::string& error) {
    unsigned w = 0, h = 0;
    char x = 0, extra = 0;
    if (text.find_first_not_of("0123456789xX") != std::string::npos ||
        std::sscanf(text.c_str(), "%u%c%u%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return error = "--size needs WIDTHxHEIGHT, e.g. 768x1663", false;
    const unsigned minW = static_cast<unsigned>(kMinimumOutputSize.width);
    const unsigned minH = static_cast<unsigned>(kMinimumOutputSize.height);
    if (w < minW || h < minH)
        return error = "--size " + text + " is below the smallest screen, " + std::to_string(minW) + "x" +
                       std::to_string(minH),
               false;
    if (w > 8192 || h > 8192) return error = "--size " + text + " is beyond the largest screen, 8192x8192", false;
    out = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

// False with a message for an unknown option or a bad value.
bool parse(int argc, char** argv, Options& o, std::string& error) {
    std::vector<char*> activityArgs = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) return nullptr;
            return argv[++i];
        };
        if (a == "--size") {
            const char* v = value();
            if (!v) return error = "--size needs WIDTHxHEIGHT, e.g. 768x1663", false;
            if (!parseSize(v, o.size, error)) return false;
            o.sizeGiven = true;
        } else if (a == "--lang") {
            const char* v = value();
            if (!v || !localeOfLanguage(v)) return error = "--lang needs zh, zh-Hant, en or vi", false;
            o.lang = v;
        } else if (a == "--tour") {
            const char* v = value();
            if (!v || !*v) return error = "--tour needs a folder", false;
            o.tourDir = v;
        } else if (a == "--only") {
            const char* v = value();
            if (!v) return error = "--only needs names", false;
            o.only = splitList(v);
        } else if (a == "--screenshot" || a == "--frames") {
            activityArgs.push_back(argv[i]);
            if (i + 1 < argc) activityArgs.push_back(argv[++i]);
        } else if (a == "--headless") {
            activityArgs.push_back(argv[i]);
        } else if (!a.empty() && a[0] != '-' && o.openFile.empty()) {
            o.openFile = a;
        } else {
            return error = "unknown option " + a, false;
        }
    }
    if (!ActivityOptions::parse(static_cast<int>(activityArgs.size()), activityArgs.data(), o.activity, error))
        return false;
    if (!o.tourDir.empty() && !o.activity.screenshot.empty())
        return error = "--tour and --screenshot go separately", false;
    return true;
}

extern "C" void onQuitSignal(int) { DesktopActivity::requestQuit(); }

void installSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

// Stops a running search and waits for its worker at most a second: a search deep in a
// position notices the stop at once, but the program never hangs on one.
void endEngine() {
    tavrin::end();
    // Shared with the waiting thread, which may outlive this call when the search hangs.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> stopped = done->get_future();
    std::thread([done] {
        tavrin::waitidle();
        done->set_value();
    }).detach();
    if (stopped.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
        std::fprintf(stderr, "varnesh: the search did not stop in time; leaving without it\n");
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

std::string makeTourHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnesh-tour-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

int runTourProgram(const Options& o) {
    std::error_code ec;
    std::filesystem::create_directories(o.tourDir, ec);
    const std::string home = makeTourHome();
    if (home.empty()) {
        std::fprintf(stderr, "varnesh: no temporary folder for the tour\n");
        return 1;
    }
    setenv("VARNESH_HOME", home.c_str(), 1);
    DesktopJavaSettings java = DesktopJavaSettings::defaults();
    java.opener = {"true"};  // sharing in the tour opens nothing
    java.analyticsLogPath = home + "/analytics.log";
    DesktopJavaSide::shared().configure(java);
    JavaBridge::getInstance();
    DesktopJavaSide::shared().setExitHandler([] {});

    ActivityOptions activity;
    activity.headless = true;
    DesktopActivity& desktop = DesktopActivity::instance();
    desktop.setOptions(activity);
    int failed = 1;
    {
        AppDelegate app;
        if (desktop.createView("Varnesh", o.size) && app.applicationDidFinishLaunching()) {
            failed = runTour(o.tourDir, o.only);
            app.applicationDidEnterBackground();
        } else {
            std::fprintf(stderr, "varnesh: the tour cannot start (no offscreen surface)\n");
        }
        Director::getInstance()->end();
        InfoUtils::destroyInstance();
        endEngine();
        Director::getInstance()->setRenderer(nullptr);
    }
    std::filesystem::remove_all(home, ec);
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("%s", kUsage);
        return 0;
    }
    if (!parse(argc, argv, o, error)) {
        std::fprintf(stderr, "varnesh: %s (varnesh --help lists the options)\n", error.c_str());
        return 2;
    }
    if (!o.lang.empty()) setenv("LC_ALL", localeOfLanguage(o.lang), 1);
    installSignalHandlers();

    if (!o.tourDir.empty()) return runTourProgram(o);

    InstanceLock::Outcome outcome;
    std::string message;
    auto lock = InstanceLock::tryAcquire(FileUtils::getInstance()->getWritablePath(), &outcome, &message);
    if (!lock && outcome == InstanceLock::Outcome::HeldElsewhere) {
        std::fprintf(stderr, "varnesh: %s\n", message.c_str());
        return 1;
    }
    if (!lock) std::fprintf(stderr, "varnesh: %s (going on)\n", message.c_str());

    DesktopActivity& desktop = DesktopActivity::instance();
    desktop.setOptions(o.activity);
    int status;
    {
        AppDelegate app;
        app.setStartFile(o.openFile);
        // A size asked for makes the view now, so the launch sees that screen's shape.
        if (o.sizeGiven && !desktop.createView("Varnesh", o.size)) {
            std::fprintf(stderr, "varnesh: no view of %gx%g can be made\n", o.size.width, o.size.height);
            return 1;
        }
        status = desktop.run(app);
        // The store's writes reach the disk before anything may end the process.
        InfoUtils::destroyInstance();
        endEngine();
    }
    return status;
}
