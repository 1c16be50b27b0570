// Player: the player's persistent profile, play statistics and saved games, all kept as
// encrypted texts or lists in the protected store (InfoUtils). Static functions, main thread.
//
// Counter changes are announced after the new value is stored, as the custom events
// "CoinChanged", "HintChanged", "UndoChanged" and "ReliveChanged" (no data); a coin change also
// plays "coin_in" or "coin_out". A refused change stores, plays and announces nothing.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Value.h"

class Player {
public:
    static constexpr int kStartCoins = 10000;
    // The saved-games list keeps at most this many records.
    static constexpr std::size_t kMaxRecords = 101;

    // ---- Profile and prop counters (Player.cpp) -------------------------------------------
    // The stored counters; 0 (coins: 10000) when absent, empty, or not a stored counter.
    static int getRelives();
    static int getHints();
    static int getUndos();
    static int getCoins();
    // Adds delta (may be negative). False, and nothing stored, played or announced, when the
    // result would be negative or beyond the int range, or when the store could not write it.
    static bool changeRelives(int delta);
    static bool changeHints(int delta);
    static bool changeUndos(int delta);
    static bool changeCoins(int delta);

    // The three props that coins buy.
    enum class Prop { Undo, Hint, Relive };
    // Buys `count` units of the prop for `price` coins as one write of "Base": the balance and
    // the prop's counter change together or not at all, also when the program is killed or the
    // disk fails during the write. False, and nothing stored, played or announced, when the
    // balance is below the price, the counter would leave the int range, or the store could not
    // write. A purchase plays "coin_out" and announces "CoinChanged", then the prop's event.
    static bool buyProp(Prop prop, int count, int price);

    // Highest unlocked level and the level chosen last in the level list; 1 when absent.
    static int getLevel();
    static int getLastChoiceLevel();
    static void setLastChoiceLevel(int level);
    // Whether the player moves first at the level: false only after a won game of it.
    static bool isFirst(int level);

    // Version flags of rating and sharing: an empty version is refused (false, nothing stored).
    static bool isRate(const std::string& version);
    static bool setRateVersion(const std::string& version);
    static bool isShare(const std::string& version);
    static bool setShareVersion(const std::string& version);
    // True within 86400 seconds (a rolling window) after the stored share time.
    static bool isShareToday();
    static void setShareTime(std::time_t time);

    // ---- Play statistics (PlayerStatistics.cpp) -------------------------------------------
    // played = wins + draws + losses of the level; both 0 for a level never played.
    static void getPlayInfo(int level, std::uint32_t& played, std::uint32_t& wins);
    // Counts one finished game against the computer (win takes precedence over draw); a win
    // ratio above one half at the highest unlocked level unlocks and preselects the next one.
    // The counts, the first-move flag and the unlock are one write of "Base" (all or nothing
    // after a crash); the preselection follows as one write of "Game".
    static void savePlayInfo(int level, bool win, bool draw);
    // The entries of that write (plain texts, to be encrypted) and the level it unlocks and
    // preselects (0 when none), for a caller that writes them itself.
    static std::vector<std::pair<std::string, std::string>> playInfoChange(int level, bool win, bool draw,
                                                                           int& unlocked);
    // The win rate in whole percent: wins × 100 ÷ played, truncated; 0 without games.
    static int winRatePercent(std::uint32_t played, std::uint32_t wins);

    // ---- Saved games (PlayerRecords.cpp) ----------------------------------------------------
    // The saved-game records, oldest first; empty when absent.
    static plat::ValueVector getRecordGame();
    // Appends a record, first dropping the oldest ones so that at most 101 remain.
    static void recordGame(const plat::Value& record);
    // The saved-games list as recordGame would store it: the record appended, the oldest
    // dropped beyond 101.
    static plat::ValueVector recordsWith(const plat::Value& record);
    // The end of a game as one change: appends the record as above and removes the
    // interrupted-game entry snapshotKey (of the "Game" group), in a single write, so a crash
    // never leaves the game neither continuable nor in the history. True when the write was
    // made; on false both entries are put back as they were (in memory, and on disk when the
    // disk lets), so the game stays offered to continue and is not in the history.
    static bool recordGame(const plat::Value& record, const std::string& snapshotKey);
    // Removes the record at that position (0 = oldest); any other index changes nothing.
    static void deleteRecord(int index);
};

// The statistics entry of a level: sets key and, when the stored entry is valid, the counts;
// otherwise leaves the counts as the caller set them.
void playInfo(int level, std::string& key, std::uint32_t& wins, std::uint32_t& draws, std::uint32_t& losses);
