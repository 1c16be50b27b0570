// A saved game of the player's store (the record of a finished game, as the history list holds
// it, read through the store's one record reader, Classes/data/StoredRecord.h) as a game of a
// game file.
//
// The tags: Event (against the computer or two players), Site "Varnesh", Date of the end (UTC),
// Round "-", Red and Black (the player, the computer at its level, or the two players), Result,
// and tags of our own: VarneshMode ("computer" or "two players"), VarneshLevel, VarneshRedTime
// and VarneshBlackTime (seconds spent on each side's turns, as stored), VarneshEndTime (seconds
// since the epoch). The end comment says the result and its reason in words, found by playing
// the moves under the game's rules (checkmate, no move left, the repetition rule, a draw and
// why); a game resigned or drawn by agreement (its stored end reason) says so; any other result
// the final position does not show is said as recorded.
//
// A game from a set-up position (a record with a start FEN, StoredRecord.h) has the FEN and
// SetUp tags and its moves from that position; a start FEN that does not read or could not
// arise gives no game.
//
// A damaged record gives a clear outcome, never a guess: a record that is not a header and a
// list of moves, or a header that is not a finished game's, gives no game (why says so); a move
// text that is not two cells, or a move the rules refuse, ends the moves there and the game's
// problem says which.
//
// A game kept from a game file (mode 2, Classes/data/StoredRecord.h) gives back the tags it
// kept (Event, Site, Date, Round, Red, Black; "?" when it kept none), its result ("*" for none)
// and VarneshMode "kept"; it has no level, clocks or end-time tags.
//
// keptRecordOfGame is the way back: the record the history keeps for a game of a file, with
// the game's moves up to a refused one, its result and those six tags (each cut at 200 bytes),
// and `now` as the end time (when it was kept).
#pragma once

#include <optional>
#include <string>

#include "Classes/notation/Pgn.h"
#include "platform/base/Value.h"

std::optional<PgnGame> gameOfSavedRecord(const plat::Value &record, std::string &why);
plat::Value keptRecordOfGame(const PgnGame &game, long long now);
