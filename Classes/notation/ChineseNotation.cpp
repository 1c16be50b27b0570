// The Chinese spelling of a move description (MoveNotation.h gives the forms).
#include "Classes/notation/NotationSpellings.h"

#include "Classes/engine/position.h"

namespace notation_detail {

namespace {

// Both piece tables are indexed by piece type, so their order must match the engine's type
// constants.
const char *const kRedPieces[7] = {"帅", "仕", "相", "傌", "俥", "炮", "兵"};
const char *const kBlackPieces[7] = {"将", "士", "象", "马", "车", "砲", "卒"};
const char *const kNumerals[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
const char *const kWideDigits[10] = {"", "１", "２", "３", "４", "５", "６", "７", "８", "９"};

// Takes simplified and traditional forms and either side's characters, so the character does not
// tell whose piece it is.
int pieceOf(char32_t cp) {
  switch (cp) {
    case U'帅': case U'帥': case U'将': case U'將': return KING_TYPE;
    case U'仕': case U'士': return ADVISOR_TYPE;
    case U'相': case U'象': return BISHOP_TYPE;
    case U'马': case U'馬': case U'傌': return KNIGHT_TYPE;
    case U'车': case U'車': case U'俥': return ROOK_TYPE;
    case U'炮': case U'砲': case U'包': return CANNON_TYPE;
    case U'兵': case U'卒': return PAWN_TYPE;
    default: return -1;
  }
}

// 0 means not a number; no file or target is ever 0.
int numberOf(char32_t cp) {
  if (cp >= U'1' && cp <= U'9') return static_cast<int>(cp - U'0');
  static const char32_t numerals[] = {U'一', U'二', U'三', U'四', U'五', U'六', U'七', U'八', U'九'};
  for (int i = 0; i < 9; i++) {
    if (numerals[i] == cp) return i + 1;
  }
  return 0;
}

bool directionOf(char32_t cp, int &direction) {
  switch (cp) {
    case U'进': case U'進': direction = 1; return true;
    case U'退': direction = -1; return true;
    case U'平': direction = 0; return true;
    default: return false;
  }
}

bool placeOf(char32_t cp, Place &place) {
  switch (cp) {
    case U'前': place = Place::Front; return true;
    case U'中': place = Place::Middle; return true;
    case U'后': case U'後': place = Place::Rear; return true;
    default: return false;
  }
}

}  // namespace

// Builds four characters: piece and file, or place and piece, then direction and target. A rook on
// file 2 going forward 3 is 俥二进三 for side 0 and 车２进３ for the other.
std::string spellChinese(const MoveDescription &d, int side) {
  const char *const *numbers = side == 0 ? kNumerals : kWideDigits;
  const char *piece = (side == 0 ? kRedPieces : kBlackPieces)[d.type];
  std::string text;
  switch (d.place) {
    case Place::File: text = std::string(piece) + numbers[d.file]; break;
    case Place::Front: text = "前"; break;
    case Place::Middle: text = "中"; break;
    case Place::Rear: text = "后"; break;
    // The index counts from 0, so 0 is written 一; both sides use the Chinese numerals here.
    case Place::Index: text = kNumerals[d.index + 1]; break;
  }
  // After a place, a nonzero file stands instead of the piece, which parseChinese reads back as a
  // pawn.
  if (d.place != Place::File) text += d.file != 0 ? numbers[d.file] : piece;
  text += d.direction > 0 ? "进" : d.direction < 0 ? "退" : "平";
  text += numbers[d.target];
  return text;
}

// Fills d as it reads, so d means nothing on false. The file is not written when a piece follows a
// place or an index, so d should come in with its file at 0.
bool parseChinese(std::string_view text, MoveDescription &d) {
  char32_t cps[4];
  if (codePoints(text, cps, 4) != 4 || !directionOf(cps[2], d.direction)) return false;
  d.target = numberOf(cps[3]);
  if (d.target == 0) return false;
  Place place;
  // The first character picks the form: a piece, then a place, then an index.
  if ((d.type = pieceOf(cps[0])) >= 0) {
    d.file = numberOf(cps[1]);
    d.place = Place::File;
    // A place after the piece (车前进一) is read as before it.
    if (d.file == 0 && !placeOf(cps[1], d.place)) return false;
    return true;
  }
  if (placeOf(cps[0], place)) {
    d.place = place;
    if ((d.type = pieceOf(cps[1])) >= 0) return true;
    // A file in place of the piece: only pawns are written so.
    d.type = PAWN_TYPE;
    // 前四进一 is the front pawn on file 4, going forward 1.
    d.file = numberOf(cps[1]);
    return d.file != 0;
  }
  // 二兵进一 gives index 1. Five is the limit because a side has at most five pieces of one kind, its
  // pawns.
  int index = numberOf(cps[0]);
  if (index >= 1 && index <= 5 && (d.type = pieceOf(cps[1])) >= 0) {
    d.place = Place::Index;
    d.index = index - 1;
    return true;
  }
  return false;
}

}  // namespace notation_detail
