// Results against the computer per level, the unlocking of the next level and the side the
// player takes next.
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/data/StoredNumber.h"

namespace {

std::vector<std::string> nonEmptyPieces(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::uint32_t plusOne(std::uint32_t count) { return count == UINT32_MAX ? count : count + 1; }

}  // namespace

void playInfo(int level, std::string& key, std::uint32_t& wins, std::uint32_t& draws, std::uint32_t& losses) {
    key = store::entryKeyForLevel(store::kPlayInfoPrefix, level);
    const std::string text = InfoUtils::getInstance()->stringForKey(store::kGroupBase, key);
    if (text.empty()) return;
    const auto pieces = nonEmptyPieces(text, '|');
    if (pieces.size() != 4) return;
    const auto storedLevel = stored_number::leadingInteger(pieces[0]);
    if (!storedLevel || *storedLevel != level) return;
    // A count that does not begin with a number makes the whole entry invalid.
    const auto w = stored_number::leadingUnsigned32(pieces[1]);
    const auto d = stored_number::leadingUnsigned32(pieces[2]);
    const auto l = stored_number::leadingUnsigned32(pieces[3]);
    if (!w || !d || !l) return;
    wins = *w;
    draws = *d;
    losses = *l;
}

void Player::getPlayInfo(int level, std::uint32_t& played, std::uint32_t& wins) {
    std::string key;
    std::uint32_t w = 0, d = 0, l = 0;
    playInfo(level, key, w, d, l);
    const std::uint64_t total = static_cast<std::uint64_t>(w) + d + l;
    played = total > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(total);
    wins = w;
}

void Player::savePlayInfo(int level, bool win, bool draw) {
    int unlocked = 0;
    InfoUtils::getInstance()->setStringsForKeys(store::kGroupBase, playInfoChange(level, win, draw, unlocked));
    // The preselection lives in the other group, so it is a second write, made after the
    // first: killed between the two, the next level is unlocked but not yet preselected.
    if (unlocked) setLastChoiceLevel(unlocked);
}

std::vector<std::pair<std::string, std::string>> Player::playInfoChange(int level, bool win, bool draw,
                                                                        int& unlocked) {
    std::string key;
    std::uint32_t wins = 0, draws = 0, losses = 0;
    playInfo(level, key, wins, draws, losses);
    if (win) wins = plusOne(wins);
    else if (draw) draws = plusOne(draws);
    else losses = plusOne(losses);

    // The counts, the unlocked level and the first-move flag are one change of the "Base"
    // group: one write, so a crash never keeps a counted win without its unlock or its flag.
    std::vector<std::pair<std::string, std::string>> entries{
        {key, std::to_string(level) + "|" + std::to_string(wins) + "|" + std::to_string(draws) + "|" +
                  std::to_string(losses)},
        {store::entryKeyForLevel(store::kFirstMovePrefix, level), win ? "0" : "1"},
    };
    const float played = static_cast<float>(wins) + static_cast<float>(draws) + static_cast<float>(losses);
    const bool unlocks = level == getLevel() && level < INT_MAX && static_cast<float>(wins) / played > 0.5f;
    if (unlocks) entries.emplace_back(store::kUnlockedLevel, std::to_string(level + 1));
    unlocked = unlocks ? level + 1 : 0;
    return entries;
}

int Player::winRatePercent(std::uint32_t played, std::uint32_t wins) {
    if (played == 0) return 0;
    return static_cast<int>(static_cast<double>(wins) * 100.0 / static_cast<double>(played));
}
