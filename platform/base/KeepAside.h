// Keeping a file that failed a check, instead of letting the next write destroy it.
//
// A settings or group file that cannot be read (damaged, forged, refused by the property-list
// checks) or does not match its integrity token reads as empty, and the next write would replace
// it for good. Before that write, its owner calls keepFileAside: the file gets a second name
// beside it, "<file name>.rejected-YYYYMMDD-HHMMSS" (the time in UTC, "-2", "-3", ... added when
// that name is taken), so the bytes survive for a person or a support tool to look at or put
// back. The second name is a hard link where the file system allows it (the atomic replacement
// of the original then leaves it untouched), a flushed copy otherwise; nothing reads these
// files again, and nothing removes them.
#pragma once

#include <ctime>
#include <string>

namespace plat {

// True when the file is kept (*keptPath, when given, gets the full path of the second name) or
// there is no file to keep (*keptPath ""). False when it exists and could not be kept: then the
// caller must not replace the original.
bool keepFileAside(const std::string& path, std::string* keptPath = nullptr, std::time_t now = std::time(nullptr));

// The first name tried for a file kept at that time (without the "-N" of a taken name).
std::string keptFileName(const std::string& path, std::time_t now);

}  // namespace plat
