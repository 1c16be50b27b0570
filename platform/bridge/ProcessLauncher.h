// Starts a helper program (the desktop's URL opener) from an argument vector: no shell is ever
// involved, so no text in an argument can change what runs.
#pragma once

#include <string>
#include <vector>

namespace plat {

// Starts argv[0] (searched in PATH) with the arguments as given, stdin from /dev/null.
// With wait, blocks until it exits and returns its exit status (-1 when it could not start or
// was killed); without, the child is reaped by a background thread and 0 means it started.
int launchProcess(const std::vector<std::string>& argv, bool wait);

}  // namespace plat
