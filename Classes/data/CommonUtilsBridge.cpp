// CommonUtils' calls into the app's Java side (the QnUtils class), each with its default for a
// method that cannot be found.
#include <climits>
#include <ctime>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/data/StoredNumber.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/bridge/JavaClasses.h"

namespace {

constexpr const char* kStringResult = "()Ljava/lang/String;";
constexpr long long kInstallGraceSeconds = 28800;

std::optional<std::string> callForString(const char* method) {
    return plat::JavaBridge::callStaticStringMethod(plat::java::kQnUtils, method, kStringResult);
}

void callVoid(const char* method, const char* signature, const std::vector<plat::JavaArg>& args = {}) {
    plat::JavaBridge::callStaticVoidMethod(plat::java::kQnUtils, method, signature, args);
}

}  // namespace

bool CommonUtils::rateUs() {
    callVoid("skipMarket", "()V");
    return true;
}

std::string CommonUtils::getDeviceUID() { return callForString("getMobileId").value_or(""); }

std::string CommonUtils::getAppVersion() { return callForString("getVersion").value_or("1.0"); }

void CommonUtils::share(const plat::Vec2&, const std::string& text, const std::string&,
                        const std::function<void(bool)>&, bool) {
    callVoid("appShare", "(Ljava/lang/String;)V", {text});
}

bool CommonUtils::canShareToApp() { return false; }

bool CommonUtils::canFeedback() { return false; }

void CommonUtils::feedback() {}

bool CommonUtils::appInstalledRegist() {
    auto* store = InfoUtils::getInstance();
    const long long now = static_cast<long long>(std::time(nullptr));
    // An entry that holds no time (forged or damaged) is recorded afresh, like a first start.
    const auto stored =
        stored_number::leadingInteger(store->stringForKey(store::kGroupBase, store::kFirstStartTime));
    if (!stored) {
        store->setStringForKey(store::kGroupBase, store::kFirstStartTime, std::to_string(now));
        return false;
    }
    // now - stored > grace, without overflowing for any stored value.
    return *stored < now - kInstallGraceSeconds;
}

void CommonUtils::exchangeLog(const std::string& name, int count, int coins) {
    // A count of zero would divide by zero (and INT_MIN / -1 overflow): 0 coins per unit then.
    const int perUnit = count == 0 || (count == -1 && coins == INT_MIN) ? 0 : coins / count;
    callVoid("exchange", "(Ljava/lang/String;II)V", {name, count, perUnit});
}

void CommonUtils::useLog(const std::string& name, int count) {
    callVoid("use", "(Ljava/lang/String;I)V", {name, count});
}

bool CommonUtils::isVideoEnable() { return callForString("isVideoEnable").value_or("") == "1"; }
