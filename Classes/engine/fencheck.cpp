/*
 * Checks a FEN string in two stages. The text is judged first: points per row, number of rows,
 * piece counts and side to move. Only then is the board loaded into pos, where each piece's square
 * is tested with PieceCanStand and the king of the side not to move is tested for check. The first
 * failure sets strError and returns, so later ones go unreported.
 */
#include "Classes/engine/fencheck.h"

namespace {

constexpr int cnMaxPieces[7] = {1, 2, 2, 2, 2, 2, 5};
const char *const cszTypeNames[7] = {"king", "advisor", "bishop", "knight", "rook", "cannon",
                                     "pawn"};

}  // namespace

int MaxPiecesOfType(int pt) { return pt >= 0 && pt < 7 ? cnMaxPieces[pt] : 0; }

bool PieceCanStand(int pt, int sd, int x, int y) {
  int yHome = sd == 0 ? y : RANK_FLIP(y);  // rank as seen from White's side, 12 = own back rank
  switch (pt) {
    case KING_TYPE:
      return x >= 6 && x <= 8 && yHome >= 10;
    case ADVISOR_TYPE:
      return yHome >= 10 && ((x == 7 && yHome == 11) || ((x == 6 || x == 8) && yHome != 11));
    case BISHOP_TYPE:
      return ((x == 3 || x == 7 || x == 11) && yHome == 10) ||
             ((x == 5 || x == 9) && (yHome == 8 || yHome == 12));
    case PAWN_TYPE:
      // On ranks 9 and 8, before the river, a pawn cannot have stepped sideways, so only files 3,
      // 5, 7, 9 and 11 pass: x = 6 gives 3 % 2 = 1 and is refused.
      return yHome <= 7 || (yHome <= 9 && (x - 3) % 2 == 0);
    default:
      return true;
  }
}

bool CheckFen(std::string_view strFen, PositionStruct &pos, std::string &strError) {
  size_t nSpace = strFen.find(' ');
  std::string_view strBoard = strFen.substr(0, nSpace);
  std::string_view strRest = nSpace == std::string_view::npos ? "" : strFen.substr(nSpace + 1);
  while (!strRest.empty() && strRest[0] == ' ') strRest.remove_prefix(1);
  std::string_view strSide = strRest.substr(0, strRest.find(' '));

  if (strBoard.empty()) {
    strError = "no board";
    return false;
  }
  int nCounts[2][7] = {};
  int nRow = 0, nPoints = 0;
  // Runs one step past the end and treats it as a slash, so the last row gets the same nine-point
  // test as the others.
  for (size_t i = 0; i <= strBoard.size(); i++) {
    char ch = i < strBoard.size() ? strBoard[i] : '/';
    if (ch == '/') {
      if (nPoints != 9) {
        strError = "row " + std::to_string(nRow + 1) + " has " + std::to_string(nPoints) +
                   " points instead of 9";
        return false;
      }
      nRow++;
      nPoints = 0;
      continue;
    }
    if (ch >= '1' && ch <= '9') {
      nPoints += ch - '0';
      continue;
    }
    int pt = FenLetterType(ch);
    if (pt < 0) {
      strError = std::string("unexpected character '") +
                 (ch >= 0x20 && ch < 0x7F ? std::string(1, ch) : std::string("?")) + "'";
      return false;
    }
    int sd = ch >= 'a' ? 1 : 0;
    // Counts before comparing, so a second king (2 > 1) fails here and the king test below can
    // only meet a count of zero.
    if (++nCounts[sd][pt] > cnMaxPieces[pt]) {
      strError = std::string("too many ") + (sd == 0 ? "red " : "black ") + cszTypeNames[pt] + "s";
      return false;
    }
    nPoints++;
  }
  if (nRow != 10) {
    strError = "the board has " + std::to_string(nRow) + " rows instead of 10";
    return false;
  }
  for (int sd = 0; sd < 2; sd++) {
    if (nCounts[sd][KING_TYPE] != 1) {
      strError = sd == 0 ? "red has no king" : "black has no king";
      return false;
    }
  }
  int sdPlayer = 0;
  if (strSide == "b") {
    sdPlayer = 1;
  } else if (!strSide.empty() && strSide != "w" && strSide != "r") {
    strError = "side to move must be w or b";
    return false;
  }

  // The copy supplies the terminating null that a string_view lacks, and leaves out the further
  // fields.
  std::string strLoad(strBoard);
  strLoad += sdPlayer == 0 ? " w" : " b";
  pos.FromFen(strLoad.c_str());
  for (int pc = 16; pc < 48; pc++) {
    int sq = pos.ucsqPieces[pc];
    if (sq == 0) continue;
    int sd = pc < 32 ? 0 : 1;
    if (!PieceCanStand(PIECE_TYPE(pc), sd, FILE_X(sq), RANK_Y(sq))) {
      strError = std::string(sd == 0 ? "red " : "black ") + cszTypeNames[PIECE_TYPE(pc)] +
                 " on a point it cannot reach";
      return false;
    }
  }
  // The turn is passed over so that the test concerns the side not to move, then passed back
  // before either return.
  pos.ChangeSide();
  bool bCapturable = pos.CheckedBy(true) != 0;
  pos.ChangeSide();
  if (bCapturable) {
    strError = "the side not to move is in check";
    return false;
  }
  return true;
}
