// The protected store: loading and checking groups, writing them so that a crash loses at most
// the write under way.
#include "Classes/data/InfoUtils.h"

#include <openssl/evp.h>

#include <filesystem>
#include <system_error>

#include "Classes/data/CommonUtils.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileUtils.h"
#include "platform/base/KeepAside.h"
#include "platform/base/Plist.h"
#include "platform/base/UserDefault.h"

namespace {

InfoUtils* instance = nullptr;
std::uint64_t instancesMade = 0;

InfoUtils::WriteStep toWriteStep(plat::AtomicWriteStep step) {
    switch (step) {
        case plat::AtomicWriteStep::Opened: return InfoUtils::WriteStep::FileOpened;
        case plat::AtomicWriteStep::HalfWritten: return InfoUtils::WriteStep::FileHalfWritten;
        case plat::AtomicWriteStep::Written: return InfoUtils::WriteStep::FileWritten;
        case plat::AtomicWriteStep::Synced: return InfoUtils::WriteStep::FileSynced;
        case plat::AtomicWriteStep::Renamed: break;
    }
    return InfoUtils::WriteStep::FileRenamed;
}

// A write killed before its rename leaves its temporary file ("<group file>.tmp-XXXXXX")
// behind; nothing reads it, so it goes when the group is next loaded.
void removeLeftoverTemporaries(const std::string& groupPath) {
    namespace fs = std::filesystem;
    const fs::path target(groupPath);
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code error;
    for (fs::directory_iterator it(target.parent_path(), error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->path().filename().string().rfind(prefix, 0) == 0) fs::remove(it->path(), ignored);
    }
}

// Puts the token entries back as they were before a write that did not happen.
void restoreTokens(plat::UserDefault& settings, const std::string& tokenKey, const std::string& oldToken) {
    if (oldToken.empty()) settings.deleteValueForKey(tokenKey);
    else settings.setStringForKey(tokenKey, oldToken);
    settings.deleteValueForKey(InfoUtils::previousTokenKey(tokenKey));
    settings.flush();
}

}  // namespace

InfoUtils* InfoUtils::getInstance() {
    if (!instance) {
        instance = new InfoUtils();
        instance->serial_ = ++instancesMade;
    }
    return instance;
}

void InfoUtils::destroyInstance() {
    if (instance) instance->flush();
    delete instance;
    instance = nullptr;
}

std::string InfoUtils::tokenOfBytes(const std::string& bytes) {
    return tokenOfBytes(bytes, CommonUtils::getDeviceUID());
}

std::string InfoUtils::tokenOfBytes(const std::string& bytes, const std::string& deviceId) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1 &&
              EVP_DigestUpdate(ctx, bytes.data(), bytes.size()) == 1 &&
              EVP_DigestUpdate(ctx, deviceId.data(), deviceId.size()) == 1 &&
              EVP_DigestFinal_ex(ctx, digest, &length) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) return {};
    static const char hex[] = "0123456789abcdef";
    std::string token;
    for (unsigned int i = 0; i < length; ++i) {
        token += hex[digest[i] >> 4];
        token += hex[digest[i] & 15];
    }
    return token;
}

std::string InfoUtils::getInfoToken(const std::string& path) {
    // A reader of the file as it lies on disk: the writes handed over come first.
    if (instance) instance->flush();
    return tokenOfBytes(plat::FileUtils::getInstance()->readText(path));
}

InfoUtils::FileCheck InfoUtils::checkGroupBytes(const std::string& tokenKey, const std::string& bytes) {
    const std::string token = tokenOfBytes(bytes);
    auto* settings = plat::UserDefault::getInstance();
    if (token.empty()) return FileCheck::Mismatch;
    if (token == settings->getStringForKey(tokenKey, "")) return FileCheck::Valid;
    if (token == settings->getStringForKey(previousTokenKey(tokenKey), "")) return FileCheck::ValidPrevious;
    return FileCheck::Mismatch;
}

InfoUtils::Info& InfoUtils::getInfo(const std::string& group) {
    if (auto found = infos_.find(group); found != infos_.end()) return found->second;

    // The settings store exists before any write of the group, so the writer thread never
    // creates it.
    plat::UserDefault::getInstance();
    Info info;
    info.tokenKey = "VarneshInfo" + group;
    auto* files = plat::FileUtils::getInstance();
    info.path = files->getWritablePath() + info.tokenKey + ".plist";
    removeLeftoverTemporaries(info.path);
    if (files->fileExists(info.path)) {
        std::error_code sizeError;
        const auto size = std::filesystem::file_size(info.path, sizeError);
        // A file beyond the property-list limit is refused without reading it into memory.
        const std::string bytes =
            !sizeError && size <= plat::kMaxPlistBytes ? files->readText(info.path) : std::string();
        // One read serves both the entries and the token, so they describe the same bytes.
        const bool readable = plat::readValueMapFromPlistData(bytes, info.values);
        switch (readable ? checkGroupBytes(info.tokenKey, bytes) : FileCheck::Mismatch) {
            case FileCheck::Valid: {
                // A write completed but was killed before it dropped the token of the file it
                // replaced: drop it now.
                auto* settings = plat::UserDefault::getInstance();
                if (!settings->getStringForKey(previousTokenKey(info.tokenKey), "").empty()) {
                    settings->deleteValueForKey(previousTokenKey(info.tokenKey));
                    settings->flush();
                }
                break;
            }
            case FileCheck::ValidPrevious: {
                auto* settings = plat::UserDefault::getInstance();
                settings->setStringForKey(info.tokenKey, tokenOfBytes(bytes));
                settings->deleteValueForKey(previousTokenKey(info.tokenKey));
                settings->flush();
                break;
            }
            case FileCheck::Mismatch:
                info.values.clear();
                info.keepBeforeWrite = true;
                break;
        }
    }
    return infos_.emplace(group, std::move(info)).first->second;
}

plat::Value InfoUtils::valueForKey(const std::string& group, const std::string& key) {
    const Info& info = getInfo(group);
    auto found = info.values.find(key);
    return found == info.values.end() ? plat::Value() : found->second;
}

bool InfoUtils::setValueForKey(const std::string& group, const std::string& key, const plat::Value& value) {
    return setValueForKey(group, key, plat::Value(value));
}

bool InfoUtils::setValueForKey(const std::string& group, const std::string& key, plat::Value&& value) {
    Info& info = getInfo(group);
    if (value.isNull()) info.values.erase(key);
    else info.values[key] = std::move(value);
    return runWrite(info);
}

void InfoUtils::setValueForKeyLater(const std::string& group, const std::string& key, plat::Value&& value) {
    Info& info = getInfo(group);
    if (value.isNull()) info.values.erase(key);
    else info.values[key] = std::move(value);
    writer_.post(info.tokenKey, writeJob(info));
}

void InfoUtils::setValuesForKeysLater(const std::string& group, plat::ValueMap&& entries) {
    if (entries.empty()) return;
    Info& info = getInfo(group);
    for (auto& [key, value] : entries) {
        if (value.isNull()) info.values.erase(key);
        else info.values[key] = std::move(value);
    }
    writer_.post(info.tokenKey, writeJob(info));
}

void InfoUtils::flush() { writer_.flush(); }

void InfoUtils::setWriteObserver(WriteObserver observer) {
    writer_.flush();  // the writer is idle now and reads the observer only for later jobs
    observer_ = std::move(observer);
}

const std::string& InfoUtils::deviceId() {
    if (!deviceIdRead_) {
        deviceId_ = CommonUtils::getDeviceUID();
        deviceIdRead_ = true;
    }
    return deviceId_;
}

bool InfoUtils::runWrite(Info& info) {
    // The caller waits: the job may read the entries where they are.
    return writer_.run(info.tokenKey, [this, target = &info, id = deviceId(), change = ++info.changes] {
        const bool ok = writeGroup(*target, target->values, id);
        if (ok) target->written->store(change);
        return ok;
    });
}

OrderedWriter::Job InfoUtils::writeJob(Info& info) {
    // A copy of the entries as they are now: the cache goes on changing on the main thread.
    return [this, target = &info, values = info.values, id = deviceId(), change = ++info.changes] {
        const bool ok = writeGroup(*target, values, id);
        if (ok) target->written->store(change);
        return ok;
    };
}

std::string InfoUtils::stringForKey(const std::string& group, const std::string& key) {
    const plat::Value value = valueForKey(group, key);
    if (value.isNull()) return {};
    const std::string stored = value.asString();
    return stored.empty() ? std::string() : CommonUtils::decrypt(stored);
}

bool InfoUtils::setStringForKey(const std::string& group, const std::string& key, const std::string& text) {
    return setValueForKey(group, key, plat::Value(CommonUtils::encrypt(text)));
}

bool InfoUtils::setValuesForKeys(const std::string& group, const plat::ValueMap& entries) {
    if (entries.empty()) return true;
    Info& info = getInfo(group);
    for (const auto& [key, value] : entries) {
        if (value.isNull()) info.values.erase(key);
        else info.values[key] = value;
    }
    return runWrite(info);
}

bool InfoUtils::setStringsForKeys(const std::string& group,
                                  const std::vector<std::pair<std::string, std::string>>& texts) {
    plat::ValueMap entries;
    for (const auto& [key, text] : texts) entries[key] = plat::Value(CommonUtils::encrypt(text));
    return setValuesForKeys(group, entries);
}

bool InfoUtils::writeGroup(Info& info, const plat::ValueMap& values, const std::string& deviceId) {
    notify(WriteStep::Started);
    // The file in place failed its check: keep it before anything can replace it.
    if (info.keepBeforeWrite) {
        if (!plat::keepFileAside(info.path)) return false;
        info.keepBeforeWrite = false;
    }
    const std::string bytes = plat::valueMapToPlistXml(values);
    const std::string token = tokenOfBytes(bytes, deviceId);
    auto* settings = plat::UserDefault::getInstance();
    const std::string oldToken = settings->getStringForKey(info.tokenKey, "");
    const std::string previousKey = previousTokenKey(info.tokenKey);

    // First the tokens: from here on both the old and the new file are accepted.
    settings->setStringForKey(info.tokenKey, token);
    if (oldToken.empty()) settings->deleteValueForKey(previousKey);
    else settings->setStringForKey(previousKey, oldToken);
    if (token.empty() || !settings->flush()) {
        restoreTokens(*settings, info.tokenKey, oldToken);
        return false;
    }
    notify(WriteStep::TokensStored);

    const bool written = plat::writeFileAtomically(
        info.path, bytes, [this](plat::AtomicWriteStep step) { notify(toWriteStep(step)); });
    if (!written) {
        // The old file is still in place; its token stays as it was, so a file that failed its
        // check is not made valid by a failed write.
        restoreTokens(*settings, info.tokenKey, oldToken);
        return false;
    }
    // The old file is gone: its token goes too, at once, so that a copy of the replaced file
    // put back later is not accepted. Killed before this flush, the group still reads as
    // after the write (the new file matches the main token).
    settings->deleteValueForKey(previousKey);
    settings->flush();
    return true;
}
