/*
 * Keeps settings in a map in memory, loaded from a property-list file by the constructor and
 * written back by flush(). Getters and setters work on the map under mutex_, and a change just
 * raises dirty_, which destroyInstance() checks before dropping the store. flush() holds
 * flushMutex_ throughout and takes mutex_ for short moments inside it, so the lock order is
 * flushMutex_, then mutex_.
 */
#include "platform/base/UserDefault.h"

#include <memory>

#include "platform/base/FileUtils.h"
#include "platform/base/KeepAside.h"

namespace plat {

namespace {
std::unique_ptr<UserDefault>& instance() {
    static std::unique_ptr<UserDefault> p;
    return p;
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    auto& p = instance();
    if (!p) p.reset(new UserDefault());
    return p.get();
}

void UserDefault::destroyInstance() {
    auto& p = instance();
    if (p) {
        bool dirty;
        {
            // Released before flush() below, which locks mutex_ itself; holding it across that
            // call would deadlock.
            std::lock_guard<std::mutex> lock(p->mutex_);
            dirty = p->dirty_;
        }
        if (dirty) p->flush();
    }
    p.reset();
}

UserDefault::UserDefault() : path_(FileUtils::getInstance()->getWritablePath() + "UserDefault.plist") {
    keepBeforeFlush_ = !FileUtils::getInstance()->readValueMap(path_, values_);
}

// The caller must hold mutex_ and finish with the pointer before releasing it, as it points into
// values_.
const Value* UserDefault::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    return v ? v->asBool() : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    return v ? v->asInt() : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    return v ? v->asString() : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = Value(value);
    dirty_ = true;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = Value(value);
    dirty_ = true;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = Value(value);
    dirty_ = true;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Removing an absent key erases 0 entries and leaves the store clean.
    if (values_.erase(key)) dirty_ = true;
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> one(flushMutex_);
    ValueMap values;
    bool keep;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        values = values_;
        keep = keepBeforeFlush_;
        // Set again by any change made while this flush writes.
        dirty_ = false;
    }
    if (keep) {
        if (!keepFileAside(path_)) return failFlush();
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared before the write, so a retry after a failed write does not keep the file aside
        // again.
        keepBeforeFlush_ = false;
    }
    if (!FileUtils::getInstance()->writeValueMap(values, path_)) return failFlush();
    return true;
}

// Raises dirty_ again because flush() lowered it when copying the values. It locks mutex_, so call
// it without that lock held.
bool UserDefault::failFlush() {
    std::lock_guard<std::mutex> lock(mutex_);
    dirty_ = true;
    return false;
}

}  // namespace plat
