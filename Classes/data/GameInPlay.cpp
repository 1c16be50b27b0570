// The game under way in the "Play" group: interrupted games, decided games and their end.
#include "Classes/data/GameInPlay.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/data/StoredRecord.h"

namespace game_in_play {
namespace {

using plat::Value;
using plat::ValueMap;
using plat::ValueVector;

constexpr int kModeComputer = 0;

InfoUtils& store() { return *InfoUtils::getInstance(); }

bool isSnapshotKey(const std::string& key) {
    const std::size_t n = std::strlen(store::kLevelSnapshotPrefix);
    return key == store::kTwoPlayerSnapshot || (key.size() > n && key.compare(0, n, store::kLevelSnapshotPrefix) == 0);
}

// A finished record as the game writes it: the header of seven (or eight) fields and a list of
// moves, and for a game from a set-up position a third entry with its start FEN.
bool isFinishedRecord(const Value& record) {
    return stored_record::hasRecordShape(record) && stored_record::readHeader(record).complete();
}

const Value& headerOf(const Value& record) { return record.asValueVector()[0]; }

// An end handed over in this run, and the changes of "Game" and "Base" that carry it (0: none).
struct Ending {
    Value record;
    std::uint64_t gameChange = 0;
    std::uint64_t baseChange = 0;
};

// What this run knows beyond the store: the ends handed over, for the store instance they
// were handed to.
struct Run {
    std::uint64_t storeSerial = 0;
    std::vector<Ending> endings;
};
Run& run() {
    static Run r;
    return r;
}

ValueVector decidedList() {
    Value v = store().valueForKey(store::kGroupPlay, store::kDecidedGame);
    if (v.getType() != Value::Type::VECTOR) return {};
    ValueVector list = std::move(v.asValueVector());
    list.erase(std::remove_if(list.begin(), list.end(), [](const Value& r) { return !isFinishedRecord(r); }),
               list.end());
    return list;
}

Value listValue(ValueVector&& list) { return list.empty() ? Value() : Value(std::move(list)); }

// Drops from the list the decided games whose end is on disk.
void dropEnded(ValueVector& decided) {
    auto& endings = run().endings;
    for (auto it = endings.begin(); it != endings.end();) {
        const bool onDisk = (!it->gameChange || store().isWritten(store::kGroupGame, it->gameChange)) &&
                            (!it->baseChange || store().isWritten(store::kGroupBase, it->baseChange));
        if (!onDisk) {
            ++it;
            continue;
        }
        decided.erase(std::remove(decided.begin(), decided.end(), it->record), decided.end());
        it = endings.erase(it);
    }
}

// A game against the computer from the level's start position counts in its statistics; one from
// a set-up position (a start FEN in its record) says nothing of the level.
bool countsInStatistics(const Value& record) {
    return stored_record::readHeader(record).mode == kModeComputer && stored_record::readStartFen(record).empty();
}

// The position after the decided game the mark names (0 when it names none of them): the
// games from there on have not reached the mark's group yet.
std::size_t afterMark(const ValueVector& decided, const Value& mark, bool computerOnly) {
    for (std::size_t i = decided.size(); i-- > 0;) {
        if (computerOnly && !countsInStatistics(decided[i])) continue;
        if (headerOf(decided[i]) == mark) return i + 1;
    }
    return 0;
}

// Hands over the writes still missing for the decided games (see the header): one write of
// "Game" for the history, then one of "Base" for the statistics.
void endDecided(const ValueVector& decided) {
    if (decided.empty()) return;
    const std::size_t firstUnrecorded =
        afterMark(decided, store().valueForKey(store::kGroupGame, store::kLastRecordedGame), false);
    const std::size_t firstUncounted =
        afterMark(decided, store().valueForKey(store::kGroupBase, store::kLastCountedGame), true);

    ValueMap game, base;
    if (firstUnrecorded < decided.size()) {
        ValueVector records;
        for (std::size_t i = firstUnrecorded; i < decided.size(); ++i) {
            records = Player::recordsWith(decided[i]);
            // Each append reads the list back from the cache: put it there before the next.
            if (i + 1 < decided.size())
                store().getInfo(store::kGroupGame).values[store::kSavedGames] = Value(records);
        }
        game[store::kSavedGames] = Value(std::move(records));
        game[store::kLastRecordedGame] = headerOf(decided.back());
    }
    for (std::size_t i = firstUncounted; i < decided.size(); ++i) {
        if (!countsInStatistics(decided[i])) continue;
        const stored_record::Header h = stored_record::readHeader(decided[i]);
        const bool decisive = h.sixth != "2", blackWon = h.sixth == "1";
        int unlocked = 0;
        // Each count reads the statistics from the cache: they go there before the next.
        for (auto& [key, text] : Player::playInfoChange(*h.level, decisive && blackWon != h.first, !decisive, unlocked))
            base[key] = store().getInfo(store::kGroupBase).values[key] = Value(CommonUtils::encrypt(text));
        base[store::kLastCountedGame] = headerOf(decided[i]);
        if (unlocked) game[store::kLastChoiceLevel] = Value(CommonUtils::encrypt(std::to_string(unlocked)));
    }

    Ending handed;
    if (!game.empty()) {
        store().setValuesForKeysLater(store::kGroupGame, std::move(game));
        handed.gameChange = store().lastChange(store::kGroupGame);
    }
    if (!base.empty()) {
        store().setValuesForKeysLater(store::kGroupBase, std::move(base));
        handed.baseChange = store().lastChange(store::kGroupBase);
    }
    // Every decided game not ended before in this run ends with these writes (or needed none).
    for (const Value& record : decided) {
        auto& endings = run().endings;
        if (std::none_of(endings.begin(), endings.end(), [&](const Ending& e) { return e.record == record; }))
            endings.push_back(Ending{record, handed.gameChange, handed.baseChange});
    }
}

// One write of "Play": the entries given, and the decided games as `decided` says less those
// whose end is on disk by now.
void writePlay(ValueMap&& entries, ValueVector&& decided) {
    dropEnded(decided);
    entries[store::kDecidedGame] = listValue(std::move(decided));
    store().setValuesForKeysLater(store::kGroupPlay, std::move(entries));
}

// Interrupted games an older version kept in "Game" move to "Play" (see the header).
void adoptOldSnapshots() {
    const ValueMap& game = store().getInfo(store::kGroupGame).values;
    ValueMap moved, removed;
    for (const auto& [key, value] : game) {
        if (!isSnapshotKey(key)) continue;
        moved[key] = value;
        removed[key] = Value();
    }
    if (moved.empty()) return;
    store().setValuesForKeysLater(store::kGroupPlay, std::move(moved));
    store().setValuesForKeysLater(store::kGroupGame, std::move(removed));
}

// Once per store instance: the ends of the previous run are made up; then, every time, the
// interrupted games of an older version are taken over.
void ready() {
    if (run().storeSerial != store().serial()) {
        run() = Run{store().serial(), {}};
        ValueVector decided = decidedList();
        if (!decided.empty()) {
            endDecided(decided);
            // Those that needed no write any more leave "Play" now.
            writePlay(ValueMap(), std::move(decided));
        }
    }
    adoptOldSnapshots();
}

}  // namespace

Value snapshot(const std::string& key) {
    ready();
    return store().valueForKey(store::kGroupPlay, key);
}

void storeSnapshot(const std::string& key, Value&& record) {
    ready();
    ValueMap entries;
    entries[key] = std::move(record);
    writePlay(std::move(entries), decidedList());
}

bool clearSnapshot(const std::string& key) {
    ready();
    return store().setValueForKey(store::kGroupPlay, key, Value());
}

void decide(const std::string& key, const Value& finished) {
    ready();
    ValueVector decided = decidedList();
    if (isFinishedRecord(finished) && std::find(decided.begin(), decided.end(), finished) == decided.end())
        decided.push_back(finished);
    ValueMap entries;
    entries[key] = Value();
    writePlay(std::move(entries), std::move(decided));
}

void reopen(const std::string& key, const Value& finished, Value&& snapshot) {
    ready();
    ValueVector decided = decidedList();
    decided.erase(std::remove(decided.begin(), decided.end(), finished), decided.end());
    ValueMap entries;
    entries[key] = std::move(snapshot);
    writePlay(std::move(entries), std::move(decided));
}

void conclude(const std::string& key, const Value& finished) {
    ready();
    ValueVector decided = decidedList();
    if (isFinishedRecord(finished) && std::find(decided.begin(), decided.end(), finished) == decided.end()) {
        // Not decided through decide(): it joins the decided games first, so that a kill during
        // the writes of its end still ends it at the next start.
        decided.push_back(finished);
        ValueMap entries;
        entries[key] = Value();
        writePlay(std::move(entries), ValueVector(decided));
    }
    endDecided(decided);
}

void settle() { ready(); }

ValueVector decidedGames() {
    ready();
    return decidedList();
}

}  // namespace game_in_play
