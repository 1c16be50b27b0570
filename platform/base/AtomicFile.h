// Replacing a file so that a reader (or the next run after a crash) sees either the old
// contents or the new ones, never a mix: the bytes go to a temporary file in the same folder,
// which is flushed to disk and then renamed over the target; the folder is flushed last so the
// rename itself survives a power loss.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace plat {

enum class AtomicWriteStep {
    Opened,        // temporary file created, nothing written
    HalfWritten,   // half of the bytes written
    Written,       // all bytes written, not yet flushed
    Synced,        // temporary file flushed to disk
    Renamed,       // temporary file renamed over the target
};

// Observer of the steps, for tests that interrupt a write at each of them.
using AtomicWriteObserver = std::function<void(AtomicWriteStep)>;

// Writes all of the bytes to fd, again after an interruption; false at the first error (errno
// tells which).
bool writeAll(int fd, const char* data, size_t size);

// Writes bytes to path atomically; false (and the old file untouched, no temporary file left)
// when any step fails.
bool writeFileAtomically(const std::string& path, const std::string& bytes,
                         const AtomicWriteObserver& observer = {});

}  // namespace plat
