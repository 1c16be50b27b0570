// The desktop implementation of the app's Java side: the utility class's static methods and
// the activity's exit, registered on a JavaBridge.
//
//   getMobileId    a device id stable for this user on this machine (DeviceId.h)
//   getVersion     the build's version
//   appShare       opens the desktop's mail handler with the text ("mailto:?body=..."); when no
//                  handler can be started the text goes to the clipboard
//   skipMarket     opens the store page (a build setting) in the browser
//   exchange, use  analytics reports, appended one a line to a log file
//   isVideoEnable  "1" unless a sponsor screen is already running
//   videoShow      runs the sponsor screen: a countdown of a few seconds on a thread of its own,
//                  after which the activity's reward native is called from that thread; the back
//                  key (Escape) ends it early without the reward
//   ExitByUser     ends the program (the exit handler)
//
// Openers are started from an argument vector (ProcessLauncher.h), never through a shell.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat {

class JavaBridge;

struct DesktopJavaSettings {
    std::string version;             // default: the build's version
    std::string storeUrl;            // default: the build setting, or $VARNESH_STORE_URL
    std::string analyticsLogPath;    // default: analytics.log in the writable directory
    std::string machineIdFile;       // default: the system's machine id
    std::vector<std::string> opener; // default: {"xdg-open"}; the URL is appended as last argument
    bool waitForOpener = false;      // block until the opener exits (tests)
    double sponsorSeconds = 5.0;     // length of the sponsor screen

    static DesktopJavaSettings defaults();
};

class DesktopJavaSide {
public:
    // The process's Java side, the one JavaBridge::getInstance() installs.
    static DesktopJavaSide& shared();

    explicit DesktopJavaSide(DesktopJavaSettings settings = DesktopJavaSettings::defaults());
    // Cancels a running sponsor screen (no reward) and waits for its thread.
    ~DesktopJavaSide();

    void configure(DesktopJavaSettings settings);
    const DesktopJavaSettings& settings() const { return settings_; }

    // Registers the utility class's methods and the activity's ExitByUser on the bridge. The
    // bridge must not outlive this object.
    void install(JavaBridge& bridge);

    // ExitByUser calls this; the default asks the SDL event loop to quit when one runs, else
    // exits the process with status 0.
    void setExitHandler(std::function<void()> handler);

    // Seconds left on the sponsor screen, or -1 when none is showing. Any thread.
    int sponsorSecondsLeft() const { return sponsorLeft_.load(); }

    // The pieces behind the methods, public for the screens and for tests.
    std::string deviceId() const;
    bool share(const std::string& text);
    bool openStorePage();
    bool logAnalytics(const std::string& event, const std::vector<std::string>& fields);
    bool showRewardedVideo();
    void waitForSponsor();  // blocks until a running sponsor screen has finished
    // Ends a running sponsor screen early, as the back key does on a video: no reward is given.
    // Returns at once; the screen's thread finishes on its own (waitForSponsor waits for it).
    void cancelRewardedVideo();

private:
    bool openUrl(const std::string& url);
    void runSponsor(double seconds);

    DesktopJavaSettings settings_;
    JavaBridge* bridge_ = nullptr;
    std::function<void()> exitHandler_;
    std::mutex analyticsMutex_;

    std::mutex sponsorMutex_;
    std::condition_variable sponsorCv_;
    bool cancelSponsor_ = false;
    std::thread sponsorThread_;
    std::atomic<int> sponsorLeft_{-1};
};

// "mailto:?body=" with the text percent-encoded (every byte outside A-Z a-z 0-9 - . _ ~).
std::string mailtoUrl(const std::string& body);
// One analytics line: a UTC time stamp, the event and the fields, separated by tabs; tabs,
// newlines and other control characters in the texts become spaces so one report stays one line.
std::string analyticsLine(long long epochSeconds, const std::string& event, const std::vector<std::string>& fields);

}  // namespace plat
