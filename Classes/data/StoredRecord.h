// Reading the stored game records: the finished games of the history and the interrupted-game
// snapshots, both a list of two entries, the encrypted header text and a list of encrypted
// "from,to" move texts (layout in Player.h). One reader with one set of rules serves the game,
// the replay and the history, so a record reads the same on every screen.
//
// Header: seven fields joined by "|" (mode, level, first, black clock, red clock, then the
// result and the end time of a finished game, or the undos and hints used of a snapshot); a
// finished game of this version adds field 8, the word of its end reason
// (Classes/notation/GameEnding.h), which records of older versions lack. Each
// field is read on its own and is empty (std::nullopt) when it is missing or not what the game
// writes:
//   - whole numbers: an optional minus sign and decimal digits, nothing else, within the type;
//   - clocks: a finite decimal number (as "%f" writes it) from 0 to kMaxClockSeconds: a larger
//     one is a forged record (no game lasts 31 years) and is not read, so no screen ever turns
//     an absurd clock into a whole number of seconds beyond the int range;
//   - first: true only for the text "1".
// A move text is two whole numbers of cells 0..89 joined by ",".
//
// A game kept from a game file (the replay's Keep) is a finished-game record with mode 2 and an
// optional third entry: a dict from tag names of the file (Red, Black, Event, Site, Date,
// Round) to their encrypted values. Its result "-1" means the file gave none. Readers that
// know only two entries ignore the third.
//
// A game from a set-up position has the third entry too (a dict, with or without the tags of a
// kept game): "fen" holds the encrypted FEN (board and side) of the position the game started
// from. A record without "fen" (every record of older versions) started from the start position.
#pragma once

#include <optional>
#include <string>

#include "platform/base/Value.h"

namespace stored_record {

// Header field 1 of a game kept from a game file.
constexpr int kModeKept = 2;

// Clocks above this many seconds (about 31.7 years) are not read.
constexpr double kMaxClockSeconds = 1e9;

struct Header {
    std::size_t fieldCount = 0;  // "|"-separated fields of the decrypted text; 0 when it is empty
    std::optional<int> mode;
    std::optional<int> level;
    bool first = false;
    std::optional<float> blackTime;
    std::optional<float> redTime;
    std::string sixth;                 // field 6 as stored: the result "0", "1" or "2" of a finished game
    std::optional<long long> sixthNumber;   // the same, read as a whole number (undos used)
    std::optional<long long> seventhNumber; // field 7: end time, or hints used
    std::string reason;                // field 8 as stored: a finished game's end reason; "" without
    // Seven fields (or eight, with the end reason), every number read.
    bool complete() const {
        return (fieldCount == 7 || fieldCount == 8) && mode && level && blackTime && redTime && sixthNumber &&
               seventhNumber;
    }
};

// The header of a record: a list whose entry 0 is a stored (encrypted) text. Anything else
// gives an empty header (fieldCount 0).
Header readHeader(const plat::Value& record);
// The header of a decrypted header text.
Header parseHeader(const std::string& text);

struct Move {
    int from = -1;
    int to = -1;
};
// One stored (encrypted) move text; nothing when it is not a text or not two cells 0..89.
std::optional<Move> readMove(const plat::Value& text);

// A list of two entries, the second a list of moves, or of three with a map of additions last.
bool hasRecordShape(const plat::Value& record);
// Whether the record names a start FEN ("fen" in its third entry, readable or not).
bool hasStartFen(const plat::Value& record);
// The start FEN of a record (decrypted, unchecked: the screens check it before they use it);
// "" for a game from the start position, or when "fen" holds no readable text.
std::string readStartFen(const plat::Value& record);
// Puts the start FEN into the record's third entry (made when the record has two); nothing
// for "".
void addStartFen(plat::ValueVector& record, const std::string& fen);
// The value of a kept game's tag (the record's third entry); "" when there is none.
std::string keptTag(const plat::Value& record, const std::string& name);

}  // namespace stored_record
