// GameInPlay: the game under way in the store. It lives in a group of its own, "Play", so that
// storing it after a move writes a few kilobytes, whatever the saved games of "Game" weigh. The
// group holds the interrupted games (under GameScene::snapshotKey) and the decided games whose
// end is not yet known to be on disk (a list of finished records under store::kDecidedGame).
//
// What the store holds at each step of a game, and what a kill at any moment leaves:
//   - after a move: the snapshot of the game so far (one write of "Play");
//   - the deciding move: the snapshot goes and the finished record joins the decided games, in
//     one write of "Play": from then on the game is over, never offered to continue;
//   - the end (conclude): the record is appended to the saved games with the mark of the last
//     recorded game (store::kLastRecordedGame: its encrypted header) and, when the game unlocks
//     the next level, its preselection (one write of "Game"); then, against the computer, the
//     game is counted in the statistics with the mark of the last counted game
//     (store::kLastCountedGame, one write of "Base");
//   - a decided game leaves "Play" with the first write of "Play" after both writes of its end
//     are on disk; a relive takes it back in the write that brings its snapshot back.
// settle(), at every start, ends the decided games it finds, oldest first: those after the one
// the recorded mark names are appended, the games against the computer after the one the counted
// mark names are counted (a write carries every change before it, so a mark also vouches for the
// games decided before its own). So a game decided before a kill, or whose end could not be
// written, is in the history and counted exactly once at the next start, and one deleted from
// the history after its end stays deleted.
// The writes are handed to the store's writer without waiting; it keeps their order.
//
// An interrupted game that an older version kept in "Game" is moved over when the game in play
// is first looked at in a run (and whenever one turns up there): written to "Play", then removed
// from "Game", in that order, so a kill between the two keeps it in both, and "Play" then holds
// the same game. Main thread only.
#pragma once

#include <string>

#include "platform/base/Value.h"

namespace game_in_play {

// The interrupted game stored under the key; null when there is none.
plat::Value snapshot(const std::string& key);
// Stores the interrupted game (null: there is none), without waiting.
void storeSnapshot(const std::string& key, plat::Value&& record);
// Removes the interrupted game and waits for the write; true when it was written.
bool clearSnapshot(const std::string& key);

// The deciding move has landed: the interrupted game under the key goes, the finished record
// comes (one write, without waiting).
void decide(const std::string& key, const plat::Value& finished);
// A relive took the decided game back: it goes, and the interrupted game under the key becomes
// `snapshot` (null: none), in one write.
void reopen(const std::string& key, const plat::Value& finished, plat::Value&& snapshot);
// Ends the decided game: appended to the saved games and, against the computer from the start position, counted, each
// at most once; without waiting. A game not decided through decide() (a resignation, an agreed
// draw) is decided first, its interrupted game under the key removed in the same write.
void conclude(const std::string& key, const plat::Value& finished);

// Ends the decided games a previous run left (see above). Runs once per store instance, from the
// start-up and from the first call of any function above.
void settle();

// The decided games not yet known to have ended on disk, oldest first (tests, the data tool).
plat::ValueVector decidedGames();

}  // namespace game_in_play
