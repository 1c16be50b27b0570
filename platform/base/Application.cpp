/*
 * Registers the most recently constructed application and reads the system language from the
 * locale environment, reducing the locale to a lower-case code and that to a language.
 */
#include "platform/base/Application.h"

#include <cctype>
#include <cstdlib>

namespace plat {

namespace {
Application* gApplication = nullptr;
}

Application::Application() { gApplication = this; }

Application::~Application() {
    // Destroying an older object must not unregister a newer one.
    if (gApplication == this) gApplication = nullptr;
}

Application* Application::getInstance() { return gApplication; }

std::string Application::getCurrentLocale() {
    // POSIX precedence: LC_ALL over LC_MESSAGES over LANG; the first one set decides.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return "";
}

std::string Application::getCurrentLanguageCode() {
    const std::string locale = getCurrentLocale();
    std::string code;
    // Stops at the first non-letter: "zh_TW.UTF-8" gives "zh", and "C.UTF-8" gives "c", which
    // becomes "en" below.
    for (const char* p = locale.c_str(); *p && std::isalpha(static_cast<unsigned char>(*p)); ++p)
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if (code.empty() || code == "c" || code == "posix") return "en";
    return code;
}

LanguageType Application::getCurrentLanguage() {
    return getCurrentLanguageCode() == "zh" ? LanguageType::CHINESE : LanguageType::ENGLISH;
}

}  // namespace plat
