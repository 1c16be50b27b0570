// The player's profile: coins, prop counters, level progress, rating and sharing flags.
#include "Classes/data/Player.h"

#include <climits>

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/data/StoredNumber.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"

namespace {

constexpr long long kShareWindowSeconds = 86399;

// A stored number at least `minimum`; the default for an absent, empty or forged entry (one
// that does not begin with a number, or holds a value the program never writes).
int readNumber(const char* group, const char* key, int fallback, int minimum) {
    const auto value = stored_number::leadingInteger(InfoUtils::getInstance()->stringForKey(group, key));
    if (!value || *value < minimum || *value > INT_MAX) return fallback;
    return static_cast<int>(*value);
}

struct Counter {
    const char* key;
    int fallback;
    const char* event;
};

constexpr Counter kRelives{store::kRelives, 0, "ReliveChanged"};
constexpr Counter kHints{store::kHints, 0, "HintChanged"};
constexpr Counter kUndos{store::kUndos, 0, "UndoChanged"};
constexpr Counter kCoins{store::kCoins, Player::kStartCoins, "CoinChanged"};

int readCounter(const Counter& counter) { return readNumber(store::kGroupBase, counter.key, counter.fallback, 0); }

bool changeCounter(const Counter& counter, int delta, bool isCoins) {
    const long long next = static_cast<long long>(readCounter(counter)) + delta;
    if (next < 0 || next > INT_MAX) return false;
    auto* store = InfoUtils::getInstance();
    const plat::Value before = store->valueForKey(store::kGroupBase, counter.key);
    if (!store->setStringForKey(store::kGroupBase, counter.key, std::to_string(next))) {
        // A refused change must not change the balance either: the store keeps a value it
        // could not write in memory, so put the old one back (written too, if the disk lets).
        store->setValueForKey(store::kGroupBase, counter.key, before);
        return false;
    }
    if (isCoins) AudioEngine::playEffect(delta > 0 ? "coin_in" : "coin_out", 1.0f);
    // Listeners run now, with the new value already stored.
    plat::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(counter.event);
    return true;
}

const Counter& counterOf(Player::Prop prop) {
    switch (prop) {
        case Player::Prop::Undo: return kUndos;
        case Player::Prop::Hint: return kHints;
        default: return kRelives;
    }
}

bool setVersion(const char* key, const std::string& version) {
    if (version.empty()) return false;
    return InfoUtils::getInstance()->setStringForKey(store::kGroupBase, key, version);
}

// A version never stored matches nothing, not even the empty text.
bool isVersion(const char* key, const std::string& version) {
    const std::string stored = InfoUtils::getInstance()->stringForKey(store::kGroupBase, key);
    return !stored.empty() && stored == version;
}

}  // namespace

int Player::getRelives() { return readCounter(kRelives); }
int Player::getHints() { return readCounter(kHints); }
int Player::getUndos() { return readCounter(kUndos); }
int Player::getCoins() { return readCounter(kCoins); }

bool Player::changeRelives(int delta) { return changeCounter(kRelives, delta, false); }
bool Player::changeHints(int delta) { return changeCounter(kHints, delta, false); }
bool Player::changeUndos(int delta) { return changeCounter(kUndos, delta, false); }
bool Player::changeCoins(int delta) { return changeCounter(kCoins, delta, true); }

bool Player::buyProp(Prop prop, int count, int price) {
    const Counter& counter = counterOf(prop);
    const long long coins = static_cast<long long>(readCounter(kCoins)) - price;
    const long long units = static_cast<long long>(readCounter(counter)) + count;
    if (price < 0 || count < 0 || coins < 0 || units > INT_MAX) return false;
    auto* store = InfoUtils::getInstance();
    const plat::ValueMap before = {{kCoins.key, store->valueForKey(store::kGroupBase, kCoins.key)},
                                   {counter.key, store->valueForKey(store::kGroupBase, counter.key)}};
    if (!store->setStringsForKeys(store::kGroupBase,
                                  {{kCoins.key, std::to_string(coins)}, {counter.key, std::to_string(units)}})) {
        // As for a single counter: the store keeps what it could not write in memory.
        store->setValuesForKeys(store::kGroupBase, before);
        return false;
    }
    AudioEngine::playEffect("coin_out", 1.0f);
    auto* events = plat::Director::getInstance()->getEventDispatcher();
    events->dispatchCustomEvent(kCoins.event);
    events->dispatchCustomEvent(counter.event);
    return true;
}

int Player::getLevel() { return readNumber(store::kGroupBase, store::kUnlockedLevel, 1, 1); }

int Player::getLastChoiceLevel() { return readNumber(store::kGroupGame, store::kLastChoiceLevel, 1, 1); }

void Player::setLastChoiceLevel(int level) {
    InfoUtils::getInstance()->setStringForKey(store::kGroupGame, store::kLastChoiceLevel, std::to_string(level));
}

bool Player::isFirst(int level) {
    return InfoUtils::getInstance()->stringForKey(store::kGroupBase,
                                                  store::entryKeyForLevel(store::kFirstMovePrefix, level)) != "0";
}

bool Player::isRate(const std::string& version) { return isVersion(store::kRatedVersion, version); }
bool Player::setRateVersion(const std::string& version) { return setVersion(store::kRatedVersion, version); }
bool Player::isShare(const std::string& version) { return isVersion(store::kSharedVersion, version); }
bool Player::setShareVersion(const std::string& version) { return setVersion(store::kSharedVersion, version); }

bool Player::isShareToday() {
    const auto stored =
        stored_number::leadingInteger(InfoUtils::getInstance()->stringForKey(store::kGroupBase, store::kShareTime));
    const long long now = static_cast<long long>(std::time(nullptr));
    // now - stored <= window, written so that no stored value can overflow the subtraction.
    return stored && now > 0 && *stored >= now - kShareWindowSeconds;
}

void Player::setShareTime(std::time_t time) {
    InfoUtils::getInstance()->setStringForKey(store::kGroupBase, store::kShareTime,
                                              std::to_string(static_cast<long long>(time)));
}
