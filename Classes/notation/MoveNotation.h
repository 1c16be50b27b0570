// Moves as text: the text of a legal move in a position, and the move of a text.
//
// Every notation describes a move from the mover's own side of the board. Red counts the files
// 1 to 9 from its right (the board's right edge as Red sees it), Black from its right (the left
// edge as Red sees it); "forward" is towards the opponent.
//
//   Chinese    炮二平五  马８进７  前炮平五  前三进一   piece, file, 进 (forward) 退 (back) 平 (sideways),
//              then the destination file for sideways moves and for the diagonal movers (马, 相,
//              仕), else the number of points. Red writes its numbers with Chinese numerals,
//              Black with full-width digits. Two like pieces on one file: 前 or 后 in place of
//              the file, before the piece (前炮平五). Pawns: three on a file are 前 中 后, four or
//              five are counted from the front 一 二 三 四 五 (二兵进一); when two files each hold
//              two or more pawns, the file stays and replaces the piece name (前三进一, 后７平６).
//              Advisors and elephants always keep their file: two on one file move in opposite
//              directions, so the direction tells them apart. Output uses 帅仕相傌俥炮兵 for Red
//              and 将士象马车砲卒 for Black. Input also accepts 帥 將 馬 車 傌 俥 包 砲 炮 仕 士 相
//              象 for either side, 進 後, ASCII, full-width digits and Chinese numerals for either
//              side, and 前/后 for advisors and elephants.
//   Wxf        C2.5  H8+7  C+.5  +P7.6  2P+1        letter (K A E H R C P), file, + forward, -
//              back, . sideways, then the destination file or the number of points as above.
//              Two like pieces on one file: + (front) or - (rear) in place of the file (C+.5).
//              Where the Chinese form counts pawns or keeps the file, the marker goes before the
//              letter: + or - for two, 1 to 5 from the front for three or more, then the letter
//              and, when two files hold such pawns, the file (2P+1, +P7.6). Input also accepts
//              lower case, = for ., B for E, N for H, full-width characters and +C.5 for C+.5.
//   Iccs       h2e2        the source and destination points: files a to i from Red's left,
//              ranks 0 to 9 from Red's back rank, as varnesh-engine speaks. Input also accepts
//              upper case and a dash (H2-E2).
//   Algebraic  Che2 Cxe6 Hg2 e4    the style of chess programs: piece letter (none for a pawn),
//              the source file or rank or point when two pieces of the kind could go there,
//              x for a capture, the destination point (files a to i, ranks 0 to 9 as in Iccs),
//              + for check. Input accepts the letters of Wxf and a trailing # or +.
//
// The contract:
// - moveText(pos, mv, n) gives the text of mv, a legal move of pos's side to move; readMove(pos,
//   moveText(pos, mv, n), n) gives mv back, for every legal mv and every notation.
// - readMove says why a text gives no move: it cannot be read in that notation (Unreadable),
//   no piece of that kind stands where the text says (NoSuchPiece), two pieces fit
//   (Ambiguous), or the piece cannot make that move or the move leaves the mover's king
//   attacked (Illegal).
// - The position must hold fewer plies than its roll-back list (nMoveNum < MAX_MOVE_NUM): the
//   legality test plays the move and takes it back, so pos is changed during a call and left
//   exactly as it was. PreGen must be filled (PreGenInit) before the first call.
// The notation list may grow: code that names notations goes through kNotations and
// notationName / notationFromName.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct PositionStruct;

enum class Notation { Chinese, Wxf, Iccs, Algebraic };

// Every notation, in the order of the enumeration.
inline constexpr Notation kNotations[] = {Notation::Chinese, Notation::Wxf, Notation::Iccs,
                                          Notation::Algebraic};

// "chinese", "wxf", "iccs", "algebraic": the name on command lines.
const char *notationName(Notation notation);
// The notation of a name in any case; also "Chinese", "WXF", "ICCS" as Format tags write them.
std::optional<Notation> notationFromName(std::string_view name);

enum class MoveError { None, Unreadable, NoSuchPiece, Ambiguous, Illegal };

// "unreadable", "no such piece", "ambiguous", "illegal" ("" for None).
const char *moveErrorText(MoveError error);

struct MoveReading {
  int mv = 0;                          // the move code, 0 when error is not None
  MoveError error = MoveError::None;
};

// The text of mv, a legal move of the side to move. Only the algebraic form marks checks.
std::string moveText(PositionStruct &pos, int mv, Notation notation);

// A Chinese move text in traditional characters (帥 將 車 馬 進 後 for 帅 将 车 马 进 后), as
// readers of traditional Chinese write it; readMove reads both forms. Other texts are unchanged.
std::string traditionalChinese(std::string_view text);

// The move a text names in pos, or why there is none.
MoveReading readMove(PositionStruct &pos, std::string_view text, Notation notation);
// The same, and the move read is made on pos (MakeMove); pos is unchanged when there is none.
MoveReading playMove(PositionStruct &pos, std::string_view text, Notation notation);

// The notation a move text is written in, from its shape alone; nothing when it fits none.
// A Chinese text holds Chinese characters; an Iccs text is two points; a Wxf text has its
// direction sign in the middle; the rest that reads as a point with a piece letter is Algebraic.
std::optional<Notation> notationOfText(std::string_view text);
