// Localised texts with one argument ("LessDmd2" with a number of coins, "AppShareWord" with the
// app's name). The string tables are data, so their texts are never handed to printf as a
// format: the first conversion ("%d", "%s", "%ld", ...) takes the argument, "%%" becomes "%",
// and any other "%" stays as it is. A text without a conversion is returned unchanged.
#pragma once

#include <cctype>
#include <string>

#include "Classes/data/LocalLanguage.h"

namespace popup_text {

inline std::string substituteFirst(const std::string& format, const std::string& argument) {
    std::string out;
    out.reserve(format.size() + argument.size());
    bool used = false;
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
        if (used || !isConversion) {
            out += format[i];
            continue;
        }
        out += argument;
        used = true;
        i = j;
    }
    return out;
}

inline std::string localized(const std::string& key) { return LocalLanguage::getInstance()->localizedString(key); }

inline std::string localizedFormat(const std::string& key, long long number) {
    return substituteFirst(localized(key), std::to_string(number));
}

inline std::string localizedFormat(const std::string& key, const std::string& text) {
    return substituteFirst(localized(key), text);
}

}  // namespace popup_text
