#include "Classes/data/LocalLanguage.h"

#include "platform/base/Application.h"
#include "platform/base/FileUtils.h"

namespace {

LocalLanguage* instance = nullptr;

}  // namespace

LocalLanguage* LocalLanguage::getInstance() {
    if (!instance) instance = new LocalLanguage();
    return instance;
}

void LocalLanguage::destroyInstance() {
    delete instance;
    instance = nullptr;
}

LocalLanguage::LocalLanguage()
    : file_(plat::Application::getCurrentLanguage() == plat::LanguageType::CHINESE ? "localized/zh/string.plist"
                                                                                   : "localized/en/string.plist") {
    // A missing or unreadable table is empty: every lookup then shows its key.
    table_ = plat::FileUtils::getInstance()->readValueMap(file_);
}

std::string LocalLanguage::localizedString(const std::string& key) const {
    auto found = table_.find(key);
    if (found == table_.end() || found->second.getType() != plat::Value::Type::STRING) return key;
    return found->second.asString();
}
