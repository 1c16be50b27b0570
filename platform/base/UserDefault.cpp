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
    if (p && p->dirty_) p->flush();
    p.reset();
}

UserDefault::UserDefault() : path_(FileUtils::getInstance()->getWritablePath() + "UserDefault.plist") {
    keepBeforeFlush_ = !FileUtils::getInstance()->readValueMap(path_, values_);
}

const Value* UserDefault::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Value* v = find(key);
    return v ? v->asBool() : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    const Value* v = find(key);
    return v ? v->asInt() : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const Value* v = find(key);
    return v ? v->asString() : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    values_[key] = Value(value);
    dirty_ = true;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    values_[key] = Value(value);
    dirty_ = true;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    values_[key] = Value(value);
    dirty_ = true;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}

bool UserDefault::flush() {
    if (keepBeforeFlush_) {
        if (!keepFileAside(path_)) return false;
        keepBeforeFlush_ = false;
    }
    bool ok = FileUtils::getInstance()->writeValueMap(values_, path_);
    if (ok) dirty_ = false;
    return ok;
}

}  // namespace plat
