// Long saved games for the store benchmarks: the records a player who has finished 101 long
// games has in the "Game" group, the list rewritten by every write of that group.
#pragma once

#include <cstdio>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "platform/base/Value.h"

namespace saved_games {

constexpr int kMovesPerGame = 300;

// The record of finished game n: a header and kMovesPerGame encrypted moves.
inline plat::Value longGame(int n) {
    char header[128];
    std::snprintf(header, sizeof header, "0|%d|1|%f|%f|%d|%d", 1 + n % 10, 1234.5 + n, 1500.25 + n, n % 3,
                  1766400000 + n);
    plat::ValueVector moves;
    for (int k = 0; k < kMovesPerGame; ++k) {
        char move[16];
        std::snprintf(move, sizeof move, "%d,%d", (k * 7 + n) % 90, (k * 13 + n) % 90);
        moves.emplace_back(CommonUtils::encrypt(move));
    }
    return plat::Value(plat::ValueVector{plat::Value(CommonUtils::encrypt(header)), plat::Value(std::move(moves))});
}

// Stores the full list of 101 long games (one write).
inline bool storeFullHistory() {
    plat::ValueVector games;
    for (int n = 0; n < static_cast<int>(Player::kMaxRecords); ++n) games.push_back(longGame(n));
    return InfoUtils::getInstance()->setValueForKey(store::kGroupGame, store::kSavedGames, plat::Value(std::move(games)));
}

}  // namespace saved_games
