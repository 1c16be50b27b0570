// "position", "d": setting up and showing the session's position.
#include <cstdio>
#include <string>

#include "Classes/engine/fencheck.h"
#include "Classes/engine/iccs.h"
#include "tools/varnesh-engine/uci_dispatch.h"

namespace {

// position startpos [moves m1 m2 ...] | position fen <board> [w|b] [fields...] [moves ...]
// The new position is built on a copy; on any error the session keeps its position.
void HandlePosition(const uci::Tokens &args) {
  // Being static, it still holds the previous call's contents; both branches below refill it
  // before any move is played.
  static PositionStruct posNew;  // large; one line at a time on the main thread
  size_t i = 0;
  if (args.empty()) {
    uci::SendInfo("position needs \"startpos\" or \"fen <board> <side>\"");
    return;
  }
  if (args[0] == "startpos") {
    posNew.FromFen(cszStartFen);
    i = 1;
  } else if (args[0] == "fen") {
    std::string strFen;
    // Stops at "moves" or the end and leaves i there for the move loop. The fields are rejoined
    // with single spaces; a bare "fen" passes CheckFen an empty string.
    for (i = 1; i < args.size() && args[i] != "moves"; i++) {
      if (i > 1) strFen += ' ';
      strFen += args[i];
    }
    std::string strError;
    if (!CheckFen(strFen, posNew, strError)) {
      uci::SendInfo("bad FEN: " + strError);
      return;
    }
  } else {
    uci::SendInfo("position needs \"startpos\" or \"fen <board> <side>\"");
    return;
  }
  if (i < args.size()) {
    // Only startpos can fail here, since the fen loop stops at nothing but "moves".
    if (args[i] != "moves") {
      uci::SendInfo("unexpected word after startpos, expected \"moves\"");
      return;
    }
    for (i++; i < args.size(); i++) {
      int mv = IccsToMove(args[i]);
      std::string strMove(args[i].substr(0, 8));
      if (mv == 0) {
        uci::SendInfo("not a move: " + strMove + " (position unchanged)");
        return;
      }
      // nMoveNum runs one ahead of the plies played, as HandleDisplay shows, so the limit is
      // MAX_MOVE_NUM - 1 moves. The test has to come before MakeMove adds another.
      if (posNew.nMoveNum >= MAX_MOVE_NUM) {
        uci::SendInfo("more than " + std::to_string(MAX_MOVE_NUM - 1) +
                      " moves after the position (position unchanged)");
        return;
      }
      // LegalMove is asked first, and MakeMove can still refuse a move that passes it.
      if (!posNew.LegalMove(mv) || !posNew.MakeMove(mv)) {
        uci::SendInfo("illegal move: " + strMove + " (position unchanged)");
        return;
      }
    }
  }
  // Reached only when every word was accepted; the early returns above leave the session
  // untouched.
  uci::CurrentSession().pos = posNew;
}

void HandleDisplay(const uci::Tokens &) {
  const PositionStruct &pos = uci::CurrentSession().pos;
  // The board occupies columns 3 to 11 and rows 3 to 12 of the square array. Row y = 3 prints
  // first with label 9, and y = 12 last with label 0.
  for (int y = 3; y <= 12; y++) {
    std::string strRow = std::to_string(12 - y) + " ";
    for (int x = 3; x <= 11; x++) {
      int pc = pos.ucpcSquares[COORD_XY(x, y)];
      char ch = '.';
      if (pc != 0) {
        ch = cszPieceBytes[PIECE_TYPE(pc)];
        // Piece codes from 32 up belong to the other side and print in lower case.
        if (pc >= 32) ch = static_cast<char>(ch - 'A' + 'a');
      }
      strRow += ' ';
      strRow += ch;
    }
    uci::Send(strRow);
  }
  uci::Send("   a b c d e f g h i");
  char szFen[128];
  pos.ToFen(szFen);
  uci::Send(std::string("Fen: ") + szFen);
  char szKey[64];
  std::snprintf(szKey, sizeof(szKey), "Key: %08X %08X %08X", pos.zobr.dwKey, pos.zobr.dwLock0,
                pos.zobr.dwLock1);
  uci::Send(szKey);
  uci::Send("Checkers: " + std::to_string(pos.CheckedBy(false)) +
            "  Plies: " + std::to_string(pos.nMoveNum - 1));
}

void Register() {
  uci::AddCommand("position", HandlePosition);
  uci::AddCommand("d", HandleDisplay);
}

const uci::Registration kRegistration(Register);

}  // namespace
