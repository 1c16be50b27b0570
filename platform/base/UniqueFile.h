// Writing a new file under a name nobody uses yet, for files the user keeps (an exported game):
// an existing file is never replaced. The first free name of "stem.ext", "stem-2.ext",
// "stem-3.ext", ... in the folder gets the bytes whole or not at all: they go to a temporary
// file in the same folder, which is flushed and then linked to the free name (a link fails
// when the name is taken, so two writers never share one); the temporary name is removed and
// the folder flushed last. Where the file system has no links, the free name is created
// exclusively and written in place (a failed write removes it again).
#pragma once

#include <string>

namespace plat {

struct UniqueFileResult {
    bool ok = false;
    std::string path;   // the file written, when ok
    std::string error;  // why not, in a few words (the system's text), when not ok
};

// The folder must exist. Tries at most 999 names.
UniqueFileResult writeUniqueFile(const std::string& folder, const std::string& stem, const std::string& extension,
                                 const std::string& bytes);

}  // namespace plat
