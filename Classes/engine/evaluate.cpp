/*
 * Scores a position for the side to move as a sum of five terms. Evaluate starts with material and
 * adds the others in turn, comparing the sum with the search window before each addition and
 * returning early when it lies outside by a margin that shrinks from 160 to 20. The four
 * positional terms gather one figure per side and pass the difference through SIDE_VALUE.
 * Penalties are taken as black minus white, so they count against their owner.
 */
#include "Classes/engine/evaluate.h"

namespace {

constexpr int CENTRE_FILE = 7;

// Palace landmarks by side: king home, advisor homes on files 6 and 8, palace centre.
constexpr int cucsqKingHome[2] = {COORD_XY(7, 12), COORD_XY(7, 3)};
constexpr int cucsqAdvisorLeft[2] = {COORD_XY(6, 12), COORD_XY(6, 3)};
constexpr int cucsqAdvisorRight[2] = {COORD_XY(8, 12), COORD_XY(8, 3)};
constexpr int cucsqPalaceCentre[2] = {COORD_XY(7, 11), COORD_XY(7, 4)};
constexpr int cnHomeRank[2] = {12, 3};

constexpr uint32_t ADVISOR_BITS = 0x0006;  // slots 1, 2
// SideBits moves this to 0x01800000 for side 1, whose slots start at bit 16.
constexpr uint32_t ROOK_BITS = 0x0180;     // slots 7, 8

// Slot bits of side sd within dwBitPiece.
constexpr uint32_t SideBits(int sd, uint32_t dwSlots) { return dwSlots << (sd * 16); }

}  // namespace

// StringHold needs at least 2 here for a cannon's pin and 1 for a rook's, so a cannon scores only
// against slots 5 and 6, a rook also against 9 and 10. Other slots stay 0 and are never counted as
// pinned.
const std::array<int, 48> cnStringPieceValue = [] {
  std::array<int, 48> a{};
  for (int tag : {16, 32}) {
    a[tag + 5] = a[tag + 6] = 2;
    a[tag + 9] = a[tag + 10] = 1;
  }
  return a;
}();

// Indexed by target square minus pinned square plus 256. One rank apart gives 40, eight ranks 12;
// one file apart gives 36, seven files 12. Longer gaps cannot occur, because the pinning piece
// needs a square on the same line too.
const std::array<int8_t, 512> ccvlStringValueTab = [] {
  std::array<int8_t, 512> a{};
  for (int k = 1; k <= 8; k++) {
    a[256 + 16 * k] = a[256 - 16 * k] = static_cast<int8_t>(44 - 4 * k);
  }
  for (int k = 1; k <= 7; k++) {
    a[256 + k] = a[256 - k] = static_cast<int8_t>(40 - 4 * k);
  }
  return a;
}();

// Marks the board's edge squares and both palace centres, which KnightTrap does not count as
// useful destinations.
const std::array<uint8_t, 256> cbcKnightPoorSquare = [] {
  std::array<uint8_t, 256> a{};
  for (int sq = 0; sq < 256; sq++) {
    int x = FILE_X(sq), y = RANK_Y(sq);
    bool bBoard = x >= 3 && x <= 11 && y >= 3 && y <= 12;
    a[sq] = bBoard && (x == 3 || x == 11 || y == 3 || y == 12) ? 1 : 0;
  }
  a[COORD_XY(7, 4)] = a[COORD_XY(7, 11)] = 1;
  return a;
}();

// vlAdvanced is added outside SIDE_VALUE, so it goes to whichever side is to move.
int PositionStruct::Material() const {
  return SIDE_VALUE(sdPlayer, vlWhite - vlBlack) + PreEval.vlAdvanced;
}

int PositionStruct::AdvisorShape() const {
  int vlPenalty[2] = {0, 0};
  for (int sd = 0; sd < 2; sd++) {
    int sdOpp = OPP_SIDE(sd);
    int pcOwn = SIDE_TAG(sd), pcOpp = OPP_SIDE_TAG(sd);
    // With an advisor missing there is no shape to judge: the leakage penalty applies only while
    // the opponent still has both rooks.
    if ((dwBitPiece & SideBits(sd, ADVISOR_BITS)) != SideBits(sd, ADVISOR_BITS)) {
      if ((dwBitPiece & SideBits(sdOpp, ROOK_BITS)) == SideBits(sdOpp, ROOK_BITS)) {
        vlPenalty[sd] =
            sd == 0 ? PreEvalEx.vlWhiteAdvisorLeakage : PreEvalEx.vlBlackAdvisorLeakage;
      }
      continue;
    }
    int sqKing = ucsqPieces[pcOwn];
    // The shapes below assume a king at home. A king on the palace centre costs a flat 20, one
    // elsewhere nothing.
    if (sqKing != cucsqKingHome[sd]) {
      vlPenalty[sd] = sqKing == cucsqPalaceCentre[sd] ? 20 : 0;
      continue;
    }
    int sqAdv1 = ucsqPieces[pcOwn + ADVISOR_FROM], sqAdv2 = ucsqPieces[pcOwn + ADVISOR_TO];
    // The two advisors are interchangeable, so either slot may hold either square.
    auto pair = [&](int sqA, int sqB) {
      return (sqAdv1 == sqA && sqAdv2 == sqB) || (sqAdv1 == sqB && sqAdv2 == sqA);
    };
    int nShape = 0;
    if (pair(cucsqAdvisorLeft[sd], cucsqAdvisorRight[sd])) {
      nShape = 1;
    } else if (pair(cucsqAdvisorLeft[sd], cucsqPalaceCentre[sd])) {
      nShape = 2;
    } else if (pair(cucsqAdvisorRight[sd], cucsqPalaceCentre[sd])) {
      nShape = 3;
    }
    if (nShape == 0) {
      continue;
    }
    // A file mask has one bit per rank and a rank mask one per file, so these bits pick out the
    // king's home square on each kind of line.
    const uint16_t wHomeRankBit = PreGen.wBitFileMask[cucsqKingHome[sd]];
    const uint16_t wCentreFileBit = PreGen.wBitRankMask[cucsqKingHome[sd]];
    int vl = 0;
    for (int i = CANNON_FROM; i <= CANNON_TO; i++) {
      int sqCannon = ucsqPieces[pcOpp + i];
      if (sqCannon == 0) {
        continue;
      }
      ENGINE_ASSERT(IN_BOARD(sqCannon));
      int x = FILE_X(sqCannon), y = RANK_Y(sqCannon);
      // Ranks are flipped for side 0 so that both sides can share the same threat tables.
      int nThreatRank = sd == 0 ? RANK_FLIP(y) : y;
      if (nShape == 1) {
        if (x != CENTRE_FILE) {
          continue;
        }
        const SlideMaskStruct *lpsmsFile = FileMaskPtr(x, y);
        // wRookCap means nothing stands between cannon and king; wSuperCap means two pieces do,
        // which counts only when the side's own knight is on the palace centre.
        if ((lpsmsFile->wRookCap & wHomeRankBit) != 0) {
          vl += PreEvalEx.vlHollowThreat[nThreatRank];
        } else if ((lpsmsFile->wSuperCap & wHomeRankBit) != 0) {
          int pcCentre = ucpcSquares[cucsqPalaceCentre[sd]];
          if (pcCentre == pcOwn + KNIGHT_FROM || pcCentre == pcOwn + KNIGHT_TO) {
            vl += PreEvalEx.vlCentreThreat[nThreatRank];
          }
        }
      } else if (x == CENTRE_FILE) {
        if ((FileMaskPtr(x, y)->wSuperCap & wHomeRankBit) != 0) {
          vl += PreEvalEx.vlCentreThreat[nThreatRank] >> 2;
          // Shape 2 has its advisors on the left home and the centre, so the right home is the one
          // vacated; shape 3 is the reverse.
          int sqEmptyHome = nShape == 2 ? cucsqAdvisorRight[sd] : cucsqAdvisorLeft[sd];
          if (Protected(sdOpp, sqEmptyHome)) {
            vl += 20;
          }
          for (int j = ROOK_FROM; j <= ROOK_TO; j++) {
            int sqRook = ucsqPieces[pcOwn + j];
            // The king is known to be at home here, so a hit on the centre file means the rook
            // stands on its rank with nothing between them.
            if (sqRook != 0 && RANK_Y(sqRook) == cnHomeRank[sd] &&
                (RankMaskPtr(FILE_X(sqRook), RANK_Y(sqRook))->wRookCap & wCentreFileBit) != 0) {
              vl += 80;
            }
          }
        }
      } else if (y == cnHomeRank[sd] && (RankMaskPtr(x, y)->wRookCap & wCentreFileBit) != 0) {
        vl += sd == 0 ? PreEvalEx.vlWhiteBottomThreat[x] : PreEvalEx.vlBlackBottomThreat[x];
      }
    }
    vlPenalty[sd] = vl;
  }
  return SIDE_VALUE(sdPlayer, vlPenalty[1] - vlPenalty[0]);
}

int PositionStruct::StringHold() const {
  int vlString[2] = {0, 0};
  for (int sd = 0; sd < 2; sd++) {
    int sdOpp = OPP_SIDE(sd);
    int pcOwn = SIDE_TAG(sd), pcOpp = OPP_SIDE_TAG(sd);
    // Targets: the enemy king first, then the enemy rooks. dwLines has bit x for a target on
    // file x and bit 16 + y for one on rank y: a piece on none of those lines pins nothing.
    int sqTargets[3], nTargets = 0;
    bool bRookTarget[3];
    uint32_t dwLines = 0;
    for (int pc : {pcOpp + KING_FROM, pcOpp + ROOK_FROM, pcOpp + ROOK_TO}) {
      int sqDst = ucsqPieces[pc];
      if (sqDst != 0) {
        ENGINE_ASSERT(IN_BOARD(sqDst));
        bRookTarget[nTargets] = pc != pcOpp + KING_FROM;
        sqTargets[nTargets++] = sqDst;
        // A target on file 7, rank 3 sets bits 7 and 19. The test on dwLines then skips a piece
        // that shares no line with a target.
        dwLines |= (uint32_t(1) << FILE_X(sqDst)) | (uint32_t(1) << (16 + RANK_Y(sqDst)));
      }
    }
    for (int i = ROOK_FROM; i <= CANNON_TO; i++) {
      int sqSrc = ucsqPieces[pcOwn + i];
      if (sqSrc == 0) {
        continue;
      }
      ENGINE_ASSERT(IN_BOARD(sqSrc));
      bool bCannon = i >= CANNON_FROM;
      int x = FILE_X(sqSrc), y = RANK_Y(sqSrc);
      if ((dwLines & ((uint32_t(1) << x) | (uint32_t(1) << (16 + y)))) == 0) {
        continue;
      }
      for (int t = 0; t < nTargets; t++) {
        int sqDst = sqTargets[t];
        int nDir = sqDst <= sqSrc ? 1 : 0;
        int sqStr, sqBehind;  // the pinned piece and the one behind it
        if (x == FILE_X(sqDst)) {
          // A rook pins the first piece it meets with the target second. A cannon needs a screen
          // first, so it pins the second piece with the target third.
          const SlideMoveStruct *lpsmv = FileMovePtr(x, y);
          sqBehind = (bCannon ? lpsmv->ucSuperCap[nDir] : lpsmv->ucCannonCap[nDir]) + FILE_DISP(x);
          sqStr = (bCannon ? lpsmv->ucCannonCap[nDir] : lpsmv->ucRookCap[nDir]) + FILE_DISP(x);
        } else if (y == RANK_Y(sqDst)) {
          const SlideMoveStruct *lpsmv = RankMovePtr(x, y);
          sqBehind = (bCannon ? lpsmv->ucSuperCap[nDir] : lpsmv->ucCannonCap[nDir]) + RANK_DISP(y);
          sqStr = (bCannon ? lpsmv->ucCannonCap[nDir] : lpsmv->ucRookCap[nDir]) + RANK_DISP(y);
        } else {
          continue;
        }
        // sqStr is relied on only after this match, which is why its board assertion comes later.
        if (sqBehind != sqDst) {
          continue;
        }
        ENGINE_ASSERT(IN_BOARD(sqStr));
        int pcStr = ucpcSquares[sqStr];
        if ((pcStr & pcOpp) == 0 || cnStringPieceValue[pcStr] < (bCannon ? 2 : 1)) {
          continue;
        }
        if (Protected(sdOpp, sqStr, sqDst)) {
          continue;
        }
        // A rook's pin against a rook holds only when that rook is undefended too.
        if (!bCannon && bRookTarget[t] && Protected(sdOpp, sqDst)) {
          continue;
        }
        // A piece pinned on rank 5 against a king on rank 3 of the same file gives index 256 - 32
        // = 224, worth 36. Pins by several pieces add up.
        vlString[sd] += ccvlStringValueTab[sqDst - sqStr + 256];
      }
    }
  }
  return SIDE_VALUE(sdPlayer, vlString[0] - vlString[1]);
}

int PositionStruct::RookMobility() const {
  int vlRookMobility[2] = {0, 0};
  for (int sd = 0; sd < 2; sd++) {
    int pcOwn = SIDE_TAG(sd);
    for (int i = ROOK_FROM; i <= ROOK_TO; i++) {
      int sqSrc = ucsqPieces[pcOwn + i];
      if (sqSrc != 0) {
        ENGINE_ASSERT(IN_BOARD(sqSrc));
        int x = FILE_X(sqSrc), y = RANK_Y(sqSrc);
        vlRookMobility[sd] += PreEvalEx.ucPopCnt16[RankMaskPtr(x, y)->wNonCap] +
                              PreEvalEx.ucPopCnt16[FileMaskPtr(x, y)->wNonCap];
      }
    }
    ENGINE_ASSERT(vlRookMobility[sd] <= 34);
  }
  // Halving keeps this term within 17 points either way, since each side counts at most 34 empty
  // squares.
  return SIDE_VALUE(sdPlayer, vlRookMobility[0] - vlRookMobility[1]) >> 1;
}

int PositionStruct::KnightTrap() const {
  int vlKnightTraps[2] = {0, 0};
  for (int sd = 0; sd < 2; sd++) {
    int sdOpp = OPP_SIDE(sd);
    int pcOwn = SIDE_TAG(sd);
    for (int i = KNIGHT_FROM; i <= KNIGHT_TO; i++) {
      int sqSrc = ucsqPieces[pcOwn + i];
      if (sqSrc == 0) {
        continue;
      }
      ENGINE_ASSERT(IN_BOARD(sqSrc));
      int nMovable = 0;
      const uint8_t *lpucsqDst = PreGen.ucsqKnightMoves[sqSrc];
      const uint8_t *lpucsqPin = PreGen.ucsqKnightPins[sqSrc];
      // The move list ends with a 0 entry. A destination counts when it is empty, not a poor
      // square, not covered by the opponent, and the matching pin square is empty; captures do not
      // count.
      for (int j = 0; lpucsqDst[j] != 0; j++) {
        int sqDst = lpucsqDst[j];
        ENGINE_ASSERT(IN_BOARD(sqDst));
        if (cbcKnightPoorSquare[sqDst] == 0 && ucpcSquares[sqDst] == 0 &&
            ucpcSquares[lpucsqPin[j]] == 0 && !Protected(sdOpp, sqDst)) {
          nMovable++;
          // Two good moves already mean no penalty, so the costly Protected calls stop here.
          if (nMovable > 1) {
            break;
          }
        }
      }
      if (nMovable == 0) {
        vlKnightTraps[sd] += 10;
      } else if (nMovable == 1) {
        vlKnightTraps[sd] += 5;
      }
    }
    ENGINE_ASSERT(vlKnightTraps[sd] <= 20);
  }
  return SIDE_VALUE(sdPlayer, vlKnightTraps[1] - vlKnightTraps[0]);
}

int PositionStruct::Evaluate(int vlAlpha, int vlBeta) const {
  int vl = Material();
  // With vlAlpha 200 and material 30, 190 is still not above alpha, so 190 is returned and the
  // other terms are skipped.
  if (vl + 160 <= vlAlpha) {
    return vl + 160;
  }
  if (vl - 160 >= vlBeta) {
    return vl - 160;
  }
  vl += AdvisorShape();
  if (vl + 80 <= vlAlpha) {
    return vl + 80;
  }
  if (vl - 80 >= vlBeta) {
    return vl - 80;
  }
  vl += StringHold();
  // The two terms left can add at most 17 + 20 = 37 either way, which the margin of 40 covers.
  if (vl + 40 <= vlAlpha) {
    return vl + 40;
  }
  if (vl - 40 >= vlBeta) {
    return vl - 40;
  }
  vl += RookMobility();
  // Only KnightTrap is left, and it stays within 20. Raising its penalties means raising this
  // margin too.
  if (vl + 20 <= vlAlpha) {
    return vl + 20;
  }
  if (vl - 20 >= vlBeta) {
    return vl - 20;
  }
  return vl + KnightTrap();
}
