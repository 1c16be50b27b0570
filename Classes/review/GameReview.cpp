/*
 * Turns engine scores into what a review shows: pawns, mate counts, score texts and move marks. A
 * search result becomes a PositionScore from Red's side, two neighbouring scores give the loss of
 * the move between them, and the loss picks the mark. GameReview applies this to the whole game
 * and counts the marks by side.
 */
#include "Classes/review/GameReview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Classes/engine/position.h"

const char *markGlyph(MoveMark mark) {
  switch (mark) {
    case MoveMark::Inaccuracy: return "?!";
    case MoveMark::Mistake: return "?";
    case MoveMark::Blunder: return "??";
    case MoveMark::None: break;
  }
  return "";
}

PositionScore scoreOfAnalysis(const tavrin::Analysis &analysis, int sdPlayer) {
  PositionScore score;
  score.searched = analysis.depth > 0;
  // The engine scores for the side to move, so a score of 40 with Black to move is kept as -40.
  score.redScore = sdPlayer == 0 ? analysis.vl : -analysis.vl;
  score.bestMove = analysis.mv;
  score.line = analysis.line;
  score.depth = analysis.depth;
  score.stopped = analysis.stopped;
  return score;
}

bool isMateScore(int redScore) { return std::abs(redScore) > BAN_VALUE; }

int mateMoves(int redScore) {
  if (!isMateScore(redScore)) return 0;
  // A mate 5 plies away gives (5 + 1) / 2 = 3 full moves, and 0 plies gives 0.
  int nPlies = MATE_VALUE - std::abs(redScore);
  int nMoves = (nPlies + 1) / 2;
  return redScore > 0 ? nMoves : -nMoves;
}

double clampedPawns(int redScore) {
  // Scores beyond WIN_VALUE are not material counts, so they go straight to the cap; the rest are
  // divided, so 30 units make 1.5 pawns.
  if (redScore > WIN_VALUE) return kMarkCapPawns;
  if (redScore < -WIN_VALUE) return -kMarkCapPawns;
  return std::clamp(static_cast<double>(redScore) / kUnitsPerPawn, -kMarkCapPawns, kMarkCapPawns);
}

std::string scoreText(int redScore) {
  char text[32];
  if (isMateScore(redScore)) {
    // The sign is taken from redScore because mateMoves returns 0 for either side at a mated
    // position, which would lose the minus of "#-0".
    std::snprintf(text, sizeof text, "#%s%d", redScore < 0 ? "-" : "", std::abs(mateMoves(redScore)));
  } else {
    // A win by the repetition rule ahead (beyond WIN_VALUE, not a mate) shows as the cap.
    double pawns = std::abs(redScore) > WIN_VALUE ? clampedPawns(redScore)
                                                   : static_cast<double>(redScore) / kUnitsPerPawn;
    std::snprintf(text, sizeof text, "%.2f", pawns);
  }
  return text;
}

double moveLoss(const PositionScore &before, const PositionScore &after, int playedMove, bool redMoved) {
  if (!before.searched || !after.searched || playedMove == before.bestMove) return 0.0;
  double sign = redMoved ? 1.0 : -1.0;
  // Red going from 30 to -50 units loses 1.5 - (-2.5) = 4 pawns, a blunder. For Black the sign
  // turns the difference round: from -30 to 10 loses 2, a mistake.
  double loss = sign * (clampedPawns(before.redScore) - clampedPawns(after.redScore));
  return std::max(0.0, loss);
}

MoveMark markOfLoss(double lossPawns) {
  // Tested from the largest threshold down, since a blunder's loss also passes the smaller ones.
  if (lossPawns >= kBlunderPawns) return MoveMark::Blunder;
  if (lossPawns >= kMistakePawns) return MoveMark::Mistake;
  if (lossPawns >= kInaccuracyPawns) return MoveMark::Inaccuracy;
  return MoveMark::None;
}

void GameReview::markMoves() {
  // Starts afresh each time, so it can be called again as scores come in; a move with an unscored
  // neighbour has loss 0 and stays None.
  marks.assign(moves.size(), MoveMark::None);
  for (size_t i = 0; i < moves.size() && i + 1 < positions.size(); i++) {
    marks[i] = markOfLoss(moveLoss(positions[i], positions[i + 1], moves[i], redMoves(i)));
  }
}

MarkCounts GameReview::counts(bool red) const {
  MarkCounts counted;
  for (size_t i = 0; i < marks.size(); i++) {
    if (redMoves(i) != red) continue;
    if (marks[i] == MoveMark::Inaccuracy) counted.inaccuracies++;
    if (marks[i] == MoveMark::Mistake) counted.mistakes++;
    if (marks[i] == MoveMark::Blunder) counted.blunders++;
  }
  return counted;
}
