// The key-value settings store: booleans, integers and texts under text keys, kept as the
// property-list file "UserDefault.plist" in the writable directory.
//
// The file is read once, when the store is created; setters change memory and flush() writes
// the whole store atomically. destroyInstance() flushes pending changes. A missing or damaged
// file reads as an empty store; a damaged one (unreadable, refused by the checks of Plist.h, or
// not a dict plist) is kept aside (KeepAside.h) by the first flush before it is replaced, and
// that flush fails rather than destroy it when it cannot be kept. A value stored under another
// kind converts (an integer key read as text gives its decimal form).
//
// Safe from any thread: the protected store flushes its tokens here from its writer thread
// while the main thread reads and sets preferences. A flush writes the values as they are when
// it begins, without holding up readers and setters; flushes run one at a time, so the file
// always ends with the newest of them.
#pragma once

#include <mutex>
#include <string>

#include "platform/base/Value.h"

namespace plat {

class UserDefault {
public:
    static UserDefault* getInstance();
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Writes the store to its file; false when the file could not be replaced.
    bool flush();

    const std::string& getFilePath() const { return path_; }

private:
    UserDefault();
    const Value* find(const std::string& key) const;
    bool failFlush();  // marks the values unwritten; false

    mutable std::mutex mutex_;  // the values and the flags
    std::mutex flushMutex_;     // one flush at a time
    std::string path_;
    ValueMap values_;
    bool dirty_ = false;
    bool keepBeforeFlush_ = false;  // the file on disk was damaged and is not kept yet
};

}  // namespace plat
