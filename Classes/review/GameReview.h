// A game reviewed by the engine: every position of the game searched, and each move marked by how
// much it lost against the engine's best move there.
//
// Scores. The engine scores in its own units from the side to move; a review keeps them from
// Red's side. One pawn is kUnitsPerPawn (20) units: a chariot is worth about 10 pawns, a horse
// or a cannon 4 to 5, a pawn 0.5 before the river and 1 to 2 after it. A mate is kept as the
// engine's mate score (MATE_VALUE minus the plies to mate, signed for Red); mateMoves() gives the
// full moves to mate. A game decided by the repetition rule scores as a mate in 0 for the winner.
//
// Marks. The loss of a move is the score of the position before it, from the mover's side, less
// the score of the position after it, from the mover's side, in pawns, each first clamped to
// +-kMarkCapPawns (a mate for a side counts as the cap): so a move that keeps a won game won,
// or a lost one lost, loses little, and a move that lets a mate go or leaves a chariot en prise
// in a balanced game loses most of the cap. A move that is the engine's best move loses nothing,
// and a loss is never below 0 (a deeper look after the move may find more than the search before
// it). The thresholds, in pawns of loss:
//   inaccuracy  >= kInaccuracyPawns (1.0)
//   mistake     >= kMistakePawns    (2.0)
//   blunder     >= kBlunderPawns    (4.0)
// A move whose positions were not both searched (a cancelled review) gets no mark.
#pragma once

#include <string>
#include <vector>

#include "Classes/engine/facade.h"

inline constexpr int kReviewDefaultDepth = 8;
inline constexpr int kUnitsPerPawn = 20;
inline constexpr double kMarkCapPawns = 15.0;
inline constexpr double kInaccuracyPawns = 1.0;
inline constexpr double kMistakePawns = 2.0;
inline constexpr double kBlunderPawns = 4.0;

enum class MoveMark { None, Inaccuracy, Mistake, Blunder };

// "?!", "?", "??" and "" for None.
const char *markGlyph(MoveMark mark);

// One position of a reviewed game: the search of it, or the game's end when it is over.
struct PositionScore {
  bool searched = false;   // a search or the game's end gave the score
  int redScore = 0;        // engine units from Red's side (a mate: see the header)
  int bestMove = 0;        // the engine's move here, 0 when none (the game is over)
  std::vector<int> line;   // the best line, bestMove first
  int depth = 0;           // the deepest completed iteration; 0 when the game is over here
  bool stopped = false;    // the think-time guard or a cancel cut the search short
};

// The score as an Analysis of the position with the given side to move (0 Red, 1 Black) sees it.
PositionScore scoreOfAnalysis(const tavrin::Analysis &analysis, int sdPlayer);

// A mate score: > 0 Red mates, < 0 Black mates, in the returned number of full moves (0: the side
// to move is already mated, or the game is decided); 0 together with false when it is no mate.
bool isMateScore(int redScore);
int mateMoves(int redScore);
// The score in pawns from Red's side, clamped to +-kMarkCapPawns (a mate is the cap): the value a
// graph draws.
double clampedPawns(int redScore);
// "0.35", "-1.20", "#3", "#-3" (Black mates in 3), "#0"/"#-0" at a mated position.
std::string scoreText(int redScore);

// The loss in pawns of the move played from positions[ply] (the mover: Red when redMoved) to
// positions[ply + 1]; 0 when one of them is not searched or the move is the best move.
double moveLoss(const PositionScore &before, const PositionScore &after, int playedMove, bool redMoved);
MoveMark markOfLoss(double lossPawns);

struct MarkCounts {
  int inaccuracies = 0, mistakes = 0, blunders = 0;
};

struct GameReview {
  int depth = kReviewDefaultDepth;    // the depth asked for
  bool redMovesFirst = true;           // the side to move at the start position
  std::vector<int> moves;              // the game's moves from its start position
  std::vector<PositionScore> positions;  // moves.size() + 1: before each move, then the end
  std::vector<MoveMark> marks;         // one per move (None until both positions are scored)

  bool redMoves(size_t ply) const { return ((ply & 1) == 0) == redMovesFirst; }
  // Recomputes marks from positions.
  void markMoves();
  MarkCounts counts(bool red) const;
};
