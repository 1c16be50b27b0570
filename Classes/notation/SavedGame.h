// A saved game of the player's store (the record of a finished game: its header line and its
// move texts, already decrypted) as a game of a game file.
//
// The tags: Event (against the computer or two players), Site "Varnesh", Date of the end (UTC),
// Round "-", Red and Black (the player, the computer at its level, or the two players), Result,
// and tags of our own: VarneshMode ("computer" or "two players"), VarneshLevel, VarneshRedTime
// and VarneshBlackTime (seconds spent on each side's turns, as stored), VarneshEndTime (seconds
// since the epoch). The end comment says the result and its reason in words, found by playing
// the moves under the game's rules (checkmate, no move left, the repetition rule, a draw and
// why); a result the final position does not show is said as recorded.
//
// A damaged record gives a clear outcome, never a guess: a header that is not seven fields of
// the record format gives no game (why says so); a move text that is not two cells, or a move
// the rules refuse, ends the moves there and the game's problem says which.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/notation/Pgn.h"

std::optional<PgnGame> gameOfSavedRecord(std::string_view header, const std::vector<std::string> &moveTexts,
                                         std::string &why);
