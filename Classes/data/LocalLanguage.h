// LocalLanguage: the string table of the system language ("localized/zh/string.plist" for
// Chinese, "localized/en/string.plist" for every other language), loaded once on first use.
// Main thread only.
#pragma once

#include <string>

#include "platform/base/Value.h"

class LocalLanguage {
public:
    static LocalLanguage* getInstance();
    // The next getInstance() loads the table again (and sees a changed system language).
    static void destroyInstance();

    // The text under the key; the key itself when the table has none (or the entry is no text).
    std::string localizedString(const std::string& key) const;

    // The table file in use, as a resource name.
    const std::string& tableFile() const { return file_; }

private:
    LocalLanguage();
    std::string file_;
    plat::ValueMap table_;
};
