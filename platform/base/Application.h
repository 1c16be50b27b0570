// The application: the program derives its delegate from it and gets the launch and
// background/foreground calls; the system language comes from the locale environment.
#pragma once

#include <string>

namespace plat {

enum class LanguageType { ENGLISH, CHINESE };

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application object, or null when none exists.
    static Application* getInstance();

    // Called once the director is ready; when there is no view yet (a desktop), the launch
    // makes one with Director::createView. False ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // CHINESE when the first set of LC_ALL, LC_MESSAGES, LANG names a "zh" locale, otherwise
    // ENGLISH. Static: usable before an application exists.
    static LanguageType getCurrentLanguage();
    // The language part of that locale in lower case ("zh", "en", "fr"); "en" when unset or
    // "C"/"POSIX".
    static std::string getCurrentLanguageCode();
    // That locale as it stands ("zh_TW.UTF-8", "zh-Hant-HK"); "" when none is set.
    static std::string getCurrentLocale();
};

}  // namespace plat
