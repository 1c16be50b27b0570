// Localised texts used as formats: "LessDmd2" with a number of coins, "AppShareWord" with the
// app's name, "Level" with a level number, "PlayerInfo" with three counts. The string tables
// are data, so their texts are never handed to printf as a format: each conversion ("%d", "%s",
// "%ld", ...) takes the next argument in order, one past the last argument stays as it is, "%%"
// becomes "%", and any other "%" stays as it is. A text without a conversion is returned
// unchanged.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "Classes/data/LocalLanguage.h"

namespace popup_text {

inline std::string substitute(const std::string& format, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(format.size() + (arguments.empty() ? 0 : arguments.front().size()));
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // A conversion: optional length letters, then one conversion letter.
        std::size_t j = i + 1;
        while (j < format.size() && (format[j] == 'l' || format[j] == 'h')) ++j;
        const bool isConversion = j < format.size() && std::isalpha(static_cast<unsigned char>(format[j]));
        if (next >= arguments.size() || !isConversion) {
            out += format[i];
            continue;
        }
        out += arguments[next++];
        i = j;
    }
    return out;
}

inline std::string localized(const std::string& key) { return LocalLanguage::getInstance()->localizedString(key); }

inline std::string localizedFormat(const std::string& key, long long number) {
    return substitute(localized(key), {std::to_string(number)});
}

inline std::string localizedFormat(const std::string& key, const std::string& text) {
    return substitute(localized(key), {text});
}

inline std::string localizedFormat(const std::string& key, const std::vector<std::string>& arguments) {
    return substitute(localized(key), arguments);
}

// The localised name of a level of the computer mode ("Level" with the number).
inline std::string levelName(int level) { return localizedFormat("Level", level); }

}  // namespace popup_text
