// AppDelegate: the program's answers to the platform's launch, background and foreground calls.
//
// Launch (once): the design size (768 × 1366 points, 768 × 1663 on an unusually tall or wide
// screen), a window titled "Varnesh" when the platform has no view yet, the fixed-height
// policy and 60 frames a second, the search paths ("data", "sound", then "fhd" at content
// scale 2 on screens wider than the design, else "hd"), the audio switches from the stored
// preferences, the music and the twelve effects preloaded, the sprite sheet, the first-start
// record, the rewarded-video reward registered with the Java side, and then the loading scene
// (three seconds of the health advisory before the main menu) with the background music; then
// the start file, if one was given, opens in the replay.
//
// Background: the frame loop stops, music and effects pause, and "ApplicationEnterBackground"
// is broadcast, on which a running game stores its snapshot; then every store write handed over
// is waited for, so nothing is pending while the app may be killed. Foreground: the reverse, without
// an event. Both are idempotent: a second background call without a foreground in between
// does nothing more, so the desktop may call it when the window closes after a minimise.
#pragma once

#include <string>

#include "platform/base/Application.h"

class AppDelegate : public plat::Application {
public:
    static constexpr const char* kEnterBackgroundEvent = "ApplicationEnterBackground";

    AppDelegate() = default;
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    bool isInBackground() const { return inBackground_; }
    // A game file to open in the replay once the menu shows (GameFileOpener); set before the
    // launch. Files dropped on the window open the same way at any time.
    void setStartFile(const std::string& path) { startFile_ = path; }

private:
    bool inBackground_ = false;
    std::string startFile_;
};
