// Randomized checks: random FEN text and random legal games, against invariants and against
// slower independent computations of the same answers.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Classes/engine/fencheck.h"
#include "Classes/engine/perft.h"
#include "tests/engine/engine_test_util.h"

namespace {

using engine_test::EngineTest;
using engine_test::ExpectConsistent;
using engine_test::SameRecord;

// What CheckedBy(false) should say, found by generating the opponent's captures and walking the
// king's file: independent of CheckedBy's slide masks. 0, the one attacker's code (the first
// pawn slot for any pawn), or CHECK_MULTI for facing kings or several attackers.
int CheckersSlowly(const PositionStruct &pos) {
  int sqKing = pos.ucsqPieces[SIDE_TAG(pos.sdPlayer)];
  // Square 0 lies off the board and marks a piece that is not there, so a side without a king is
  // never in check.
  if (sqKing == 0) return 0;
  int sqOppKing = pos.ucsqPieces[OPP_SIDE_TAG(pos.sdPlayer)];
  if (sqOppKing != 0 && FILE_X(sqOppKing) == FILE_X(sqKing)) {
    // Ranks are 16 apart, so this walks the shared file towards the other king and stops at the
    // first piece. With kings on 0xC7 and 0x37 the step is -16, and an empty file brings sq to
    // 0x37 exactly.
    int nStep = sqOppKing > sqKing ? 16 : -16;
    int sq = sqKing + nStep;
    while (sq != sqOppKing && pos.ucpcSquares[sq] == 0) sq += nStep;
    if (sq == sqOppKing) return CHECK_MULTI;
  }
  // The generator works for the side to move, so the turn is passed on a copy to get the
  // opponent's captures. The codes on the board are unchanged, which lets pos still be read for
  // the attacker below.
  auto lpOpp = std::make_unique<PositionStruct>(pos);
  lpOpp->ChangeSide();
  MoveStruct mvs[MAX_GEN_MOVES];
  int n = lpOpp->GenCapMoves(mvs);
  int nCheckers = 0, pcChecker = 0;
  for (int i = 0; i < n; i++) {
    if (DST(mvs[i].wmv) != sqKing) continue;
    nCheckers++;
    pcChecker = pos.ucpcSquares[SRC(mvs[i].wmv)];
    // Folds the five pawn slots into one code, as CheckedBy reports them: a White pawn in slot 12
    // (code 28) becomes 27, and any Black pawn becomes 43.
    if (PIECE_INDEX(pcChecker) >= 11) pcChecker = OPP_SIDE_TAG(pos.sdPlayer) + 11;
  }
  return nCheckers == 0 ? 0 : nCheckers == 1 ? pcChecker : CHECK_MULTI;
}

// Whether side sd could capture on sq, found by standing an enemy piece there and generating
// sd's captures: independent of Protected's per-kind tests. Returns -1 when no enemy code is
// free to stand there.
int DefendedSlowly(const PositionStruct &pos, int sd, int sq) {
  auto lpTry = std::make_unique<PositionStruct>(pos);
  int pcStand = 0;
  // The choice is made before the square is emptied, so a side with all sixteen codes in use gives
  // -1, as both sides do in the start position. The caller skips those squares.
  for (int pc = OPP_SIDE_TAG(sd); pc < OPP_SIDE_TAG(sd) + 16 && pcStand == 0; pc++) {
    if (lpTry->ucsqPieces[pc] == 0) pcStand = pc;
  }
  if (pcStand == 0) return -1;
  int pcOld = lpTry->ucpcSquares[sq];
  // The old occupant has to go first: its own square entry would otherwise still point at sq and
  // the generator could move it from there. If it belongs to sd nothing is lost, since a piece
  // does not defend the point it stands on.
  if (pcOld != 0) lpTry->AddPiece(sq, pcOld, true);
  lpTry->AddPiece(sq, pcStand);
  if (lpTry->sdPlayer != sd) lpTry->ChangeSide();
  MoveStruct mvs[MAX_GEN_MOVES];
  // These captures are not tested for the safety of sd's own king, so a pinned piece still counts
  // as a defender.
  int n = lpTry->GenCapMoves(mvs);
  for (int i = 0; i < n; i++) {
    if (DST(mvs[i].wmv) == sq) return 1;
  }
  return 0;
}

// The piece newly chased by the move just made, found by walking the board square by square
// and reading the chase table row by row.
int ChasedSlowly(const PositionStruct &pos, int mv) {
  int sqSrc = SRC(mv), sqDst = DST(mv);
  // The move is already on the board, so the chaser stands on sqDst and pos.sdPlayer is the side
  // being chased. Indexes 5-6 are knights, 7-8 rooks, 9-10 cannons and 11 upwards pawns; other
  // movers collect no targets and give 0.
  int nChaser = PIECE_INDEX(pos.ucpcSquares[sqDst]);
  bool bKnight = nChaser == 5 || nChaser == 6, bRook = nChaser == 7 || nChaser == 8;
  bool bCannon = nChaser == 9 || nChaser == 10;
  std::vector<int> targets;
  if (bKnight) {
    for (int nDelta : {-33, -31, -18, -14, 14, 18, 31, 33}) {
      // Adding 40 keeps the dividend positive, so the division rounds down. For -18: 22 / 16 - 2 =
      // -1 rank and dx = -2, which puts the leg at sqDst - 1; for 33, dy = 2 and dx = 1 put it at
      // sqDst + 16.
      int dy = (nDelta + 40) / 16 - 2, dx = nDelta - dy * 16;  // -2..2 each
      int sqLeg = sqDst + (dy == 2 || dy == -2 ? dy / 2 * 16 : dx / 2);
      if (IN_BOARD(sqDst + nDelta) && pos.ucpcSquares[sqLeg] == 0) targets.push_back(sqDst + nDelta);
    }
  } else if (bRook || bCannon) {
    // Only the line across the move can hold a new target. After a move along the file the rank is
    // searched, right then left; after a move along the rank, the file, down then up. The order
    // matters because the first chased piece found is the answer.
    bool bAlongFile = FILE_X(sqSrc) == FILE_X(sqDst);
    for (int nStep : bAlongFile ? std::vector<int>{1, -1} : std::vector<int>{16, -16}) {
      int nSeen = 0;
      for (int sq = sqDst + nStep; IN_BOARD(sq); sq += nStep) {
        if (pos.ucpcSquares[sq] == 0) continue;
        // A rook attacks the first piece it meets; a cannon needs one screen and attacks the
        // second.
        if (++nSeen == (bRook ? 1 : 2)) {
          targets.push_back(sq);
          break;
        }
      }
    }
  }
  for (int sq : targets) {
    int pc = pos.ucpcSquares[sq];
    if ((pc & SIDE_TAG(pos.sdPlayer)) == 0) continue;
    int nVictim = PIECE_INDEX(pc);
    // This leans on Protected, so the comparison with ChasedBy cannot expose an error there;
    // DefendedSlowly covers Protected separately.
    bool bFree = !pos.Protected(pos.sdPlayer, sq);
    bool bChased = false;
    if (nVictim == 7 || nVictim == 8) {
      // A rook counts as chased even when protected, except by another rook. Knights and cannons
      // must be unprotected and of another kind than the chaser, and pawns unprotected and across
      // the river. Kings, advisors and bishops never count, so 0 can stand for no chase.
      bChased = !bRook;
    } else if (nVictim == 5 || nVictim == 6) {
      bChased = !bKnight && bFree;
    } else if (nVictim == 9 || nVictim == 10) {
      bChased = !bCannon && bFree;
    } else if (nVictim >= 11) {
      bChased = AWAY_HALF(sq, pos.sdPlayer) && bFree;
    }
    if (bChased) return nVictim;
  }
  return 0;
}

// Counts the leaves nDepth plies down by really making and undoing every move, the last ply
// included, as a yardstick for Perft. A refused move is not undone, because MakeMove has then
// already restored the position.
int64_t PerftByMakeMove(PositionStruct &pos, int nDepth) {
  if (nDepth == 0) return 1;
  MoveStruct mvs[MAX_GEN_MOVES];
  int n = pos.GenAllMoves(mvs);
  int64_t nNodes = 0;
  for (int i = 0; i < n; i++) {
    if (pos.MakeMove(mvs[i].wmv)) {
      nNodes += PerftByMakeMove(pos, nDepth - 1);
      pos.UndoMakeMove();
    }
  }
  return nNodes;
}

// A random position of pieces on points they can reach, as FEN text.
std::string RandomFen(std::mt19937 &rng) {
  static const char *const szSet = "KAABBNNRRCCPPPPP";
  char board[10][9] = {};
  auto place = [&](char ch, int sd) {
    // A draw that hits an occupied or disallowed point is repeated; after 50 failures the piece is
    // silently left out, so the text may lack pieces.
    for (int nTry = 0; nTry < 50; nTry++) {
      int x = static_cast<int>(rng() % 9), y = static_cast<int>(rng() % 10);
      if (board[y][x] != 0) continue;
      // rows seen from the piece's own side: 9 = own back rank
      int r = sd == 0 ? 9 - y : y;
      bool bOk = true;
      switch (ch) {
        case 'K': bOk = x >= 3 && x <= 5 && r >= 7; break;
        case 'A': bOk = r >= 7 && ((x == 4 && r == 8) || ((x == 3 || x == 5) && r != 8)); break;
        case 'B': bOk = ((x == 0 || x == 4 || x == 8) && r == 7) ||
                        ((x == 2 || x == 6) && (r == 5 || r == 9)); break;
        case 'P': bOk = r <= 4 || (r <= 6 && x % 2 == 0); break;
        default: break;
      }
      if (!bOk) continue;
      board[y][x] = sd == 0 ? ch : static_cast<char>(ch - 'A' + 'a');
      return;
    }
  };
  for (int sd = 0; sd < 2; sd++) {
    for (int i = 0; szSet[i] != '\0'; i++) {
      // The king, at index 0, is always tried; each other piece is tried with a chance of two in
      // three.
      if (i == 0 || rng() % 3 != 0) place(szSet[i], sd);
    }
  }
  std::string strFen;
  for (int y = 0; y < 10; y++) {
    int nEmpty = 0;
    for (int x = 0; x < 9; x++) {
      if (board[y][x] == 0) {
        nEmpty++;
        continue;
      }
      // An empty run is written as one digit just before the piece that ends it. A lone king on x
      // = 4 gives "4K4", and an empty row gives "9" after the loop.
      if (nEmpty > 0) strFen += static_cast<char>('0' + nEmpty);
      nEmpty = 0;
      strFen += board[y][x];
    }
    if (nEmpty > 0) strFen += static_cast<char>('0' + nEmpty);
    if (y < 9) strFen += '/';
  }
  strFen += rng() % 2 == 0 ? " w" : " b";
  return strFen;
}

// Feeds FromFen strings that are mostly not FEN at all and requires a consistent record with no
// moves played, whatever came in. The fixed seed repeats the same 3000 strings on every run.
TEST_F(EngineTest, RandomFenTextNeverBreaksTheRecord) {
  std::mt19937 rng(12345);
  const std::string strAlphabet = "KABNRCPEHkabnrcpeh123456789/ /bw-0xyZ\t\x01\xff";
  auto lpPos = std::make_unique<PositionStruct>();
  auto lpStrict = std::make_unique<PositionStruct>();
  for (int nCase = 0; nCase < 3000; nCase++) {
    std::string strFen;
    int nLen = static_cast<int>(rng() % 120);
    for (int i = 0; i < nLen; i++) strFen += strAlphabet[rng() % strAlphabet.size()];
    lpPos->FromFen(strFen.c_str());
    ExpectConsistent(*lpPos);
    ASSERT_EQ(lpPos->nMoveNum, 1);
    // Every move the record accepts can be taken back exactly.
    auto lpBefore = std::make_unique<PositionStruct>(*lpPos);
    MoveStruct mvs[MAX_GEN_MOVES];
    int n = lpPos->GenAllMoves(mvs);
    ASSERT_LE(n, MAX_GEN_MOVES);
    for (int i = 0; i < n; i++) {
      if (lpPos->MakeMove(mvs[i].wmv)) {
        lpPos->UndoMakeMove();
      }
      // Checked after refused moves too: MakeMove must leave no trace when it returns false.
      ASSERT_TRUE(SameRecord(*lpPos, *lpBefore)) << strFen;
    }
    std::string strError;
    if (CheckFen(strFen, *lpStrict, strError)) {
      // The mask is 0x00010001, the king bit of each side, so accepted text must have produced
      // both kings.
      EXPECT_EQ(PopCnt32(lpStrict->dwBitPiece & BOTH_BITPIECE(1)), 2) << strFen;
    } else {
      EXPECT_FALSE(strError.empty());
    }
  }
}

// Plays random games and, at every ply, compares the engine's answers with the slow functions
// above. Each generated move is tried and taken back before one accepted move is chosen to go on
// with.
TEST_F(EngineTest, RandomGamesKeepEveryInvariant) {
  std::mt19937 rng(2026);
  auto lpPos = std::make_unique<PositionStruct>();
  auto lpStart = std::make_unique<PositionStruct>();
  auto lpBefore = std::make_unique<PositionStruct>();
  auto lpMirror = std::make_unique<PositionStruct>();
  int nGames = 0, nPlies = 0, nChases = 0;
  // The cap on tries ends the loop even when few positions are accepted; the count of games after
  // it then fails.
  for (int nTry = 0; nTry < 2000 && nGames < 60; nTry++) {
    std::string strFen = nTry % 8 == 0 ? std::string(cszStartFen) : RandomFen(rng);
    std::string strError;
    if (!CheckFen(strFen, *lpPos, strError)) continue;  // e.g. the side not to move in check
    nGames++;
    *lpStart = *lpPos;
    int nLength = 20 + static_cast<int>(rng() % 100);
    for (int nPly = 0; nPly < nLength; nPly++) {
      SCOPED_TRACE(strFen + " ply " + std::to_string(nPly));
      ExpectConsistent(*lpPos);
      int nCheckers = CheckersSlowly(*lpPos);
      ASSERT_EQ(lpPos->CheckedBy(false), nCheckers);
      ASSERT_EQ(lpPos->CheckedBy(true), nCheckers == 0 ? 0 : CHECK_MULTI);

      MoveStruct mvs[MAX_GEN_MOVES];
      int n = lpPos->GenAllMoves(mvs);
      std::vector<int> accepted;
      for (int i = 0; i < n; i++) {
        int mv = mvs[i].wmv;
        ASSERT_TRUE(lpPos->LegalMove(mv));
        // A random move code is legal exactly when it is generated.
        int mvRandom = MOVE(0x33 + static_cast<int>(rng() % 0x99), 0x33 + static_cast<int>(rng() % 0x99));
        bool bGenerated = false;
        for (int j = 0; j < n; j++) bGenerated = bGenerated || mvs[j].wmv == mvRandom;
        ASSERT_EQ(lpPos->LegalMove(mvRandom), bGenerated);

        *lpBefore = *lpPos;
        bool bQuick = MoveAccepted(*lpPos, mv);
        ASSERT_TRUE(SameRecord(*lpPos, *lpBefore));
        bool bMade = lpPos->MakeMove(mv);
        ASSERT_EQ(bMade, bQuick);
        if (!bMade) {
          ASSERT_TRUE(SameRecord(*lpPos, *lpBefore));
          continue;
        }
        accepted.push_back(mv);
        MoveStruct mvsLast = lpPos->LastMove();
        // The turn has passed, so this asks whether the mover gives check. ChkChs holds the
        // checker's code when positive, the negated index of the chased piece when negative, and 0
        // for neither.
        ASSERT_EQ(mvsLast.ChkChs > 0 ? mvsLast.ChkChs : 0, CheckersSlowly(*lpPos));
        ASSERT_EQ(mvsLast.CptDrw > 0, lpBefore->ucpcSquares[DST(mv)] != 0);
        if (mvsLast.CptDrw <= 0) {
          int nChased = ChasedSlowly(*lpPos, mv);
          ASSERT_EQ(lpPos->ChasedBy(mv), nChased);
          // A check takes precedence over a chase in ChkChs, so the chase value is compared there
          // only when no check was given.
          if (mvsLast.ChkChs <= 0) {
            ASSERT_EQ(mvsLast.ChkChs, -nChased);
          }
          nChases += nChased != 0 ? 1 : 0;
        }
        lpPos->UndoMakeMove();
        ASSERT_TRUE(SameRecord(*lpPos, *lpBefore));
      }
      ASSERT_EQ(lpPos->IsMate(), accepted.empty());
      ASSERT_EQ(Perft(*lpPos, 1), static_cast<int64_t>(accepted.size()));
      // Plies 0, 16, 32 and so on get the costly checks: 90 points for two sides, each with its
      // own copy and move generation, and the two-ply counts.
      if (nPly % 16 == 0) {
        for (int sq = 0; sq < 256; sq++) {
          if (!IN_BOARD(sq)) continue;
          for (int sd = 0; sd < 2; sd++) {
            int nSlow = DefendedSlowly(*lpPos, sd, sq);
            if (nSlow >= 0) {
              ASSERT_EQ(lpPos->Protected(sd, sq), nSlow == 1) << "side " << sd << " square " << sq;
            }
          }
        }
        ASSERT_EQ(Perft(*lpPos, 2), PerftByMakeMove(*lpPos, 2));
        *lpMirror = *lpPos;
        lpMirror->Mirror();
        ExpectConsistent(*lpMirror);
        ASSERT_EQ(Perft(*lpMirror, 2), Perft(*lpPos, 2));
      }
      // Without an accepted move the game is over, and the modulo below would divide by zero.
      if (accepted.empty()) break;
      ASSERT_TRUE(lpPos->MakeMove(accepted[rng() % accepted.size()]));
      nPlies++;
    }
    // Taking every ply back returns to the start record.
    while (lpPos->nMoveNum > 1) lpPos->UndoMakeMove();
    ASSERT_TRUE(SameRecord(*lpPos, *lpStart)) << strFen;
  }
  EXPECT_EQ(nGames, 60);  // enough random positions passed the strict check
  EXPECT_GE(nPlies, 1000);
  EXPECT_GE(nChases, 100);  // the chase comparison saw enough chases
}

}  // namespace
