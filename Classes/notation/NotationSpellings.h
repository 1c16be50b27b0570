// The spellings of a move description in the Chinese and the Wxf notations (MoveNotation.h
// gives their forms). A parse fills the description from the text alone and says whether the
// text has the form; what it names is found on the board by resolveMove.
#pragma once

#include <string>
#include <string_view>

#include "Classes/notation/MoveDescription.h"

namespace notation_detail {

// The piece letters of the Wxf and algebraic notations by piece type.
inline constexpr char kPieceLetters[] = "KAEHRCP";
// The piece type of an upper-case letter of either notation (B for E and N for H too), or -1.
int pieceOfLetter(char ch);

// The code points of a move text without its spaces, full-width forms as ASCII; the count, or
// -1 when the text is not valid UTF-8 or holds more than room.
int codePoints(std::string_view text, char32_t *out, int room);

std::string spellChinese(const MoveDescription &description, int side);
bool parseChinese(std::string_view text, MoveDescription &description);

std::string spellWxf(const MoveDescription &description);
bool parseWxf(std::string_view text, MoveDescription &description);

// Algebraic moves: ranks as written are rank + rankBase (0 for ranks 0 to 9, 1 for 1 to 10);
// with play, the move read is made on pos.
std::string writeAlgebraic(PositionStruct &pos, int mv);
MoveReading readAlgebraic(PositionStruct &pos, std::string_view text, int rankBase, bool play);
bool algebraicShape(std::string_view text);

}  // namespace notation_detail
