/*
 * Turns the outcome of a position check into one sentence for the player. setupRefusal runs the
 * whole path: it checks the board, then asks whether the side to move can move, and hands the
 * first failure to the text functions. Those pick a text key by problem and fill in side and piece
 * names, themselves looked up by keys built from numbers. An empty string means nothing stands
 * against playing.
 */
#include "Classes/scenes/SetupReason.h"

#include <vector>

#include "Classes/engine/fencheck.h"
#include "Classes/popups/LocalizedFormat.h"

using popup_text::localized;
using popup_text::localizedFormat;

namespace {

std::string sideName(int side) { return localized(side == 1 ? "SetupSide1" : "SetupSide0"); }

// The key is built from prefix, side and type: side 1, type 3, plural gives "SetupPieces13". A
// type outside 0 to 6 is read as 0, so the key keeps its two digits.
std::string pieceName(int side, int type, bool plural) {
    if (type < 0 || type > 6) type = 0;
    return localized((plural ? "SetupPieces" : "SetupPiece") + std::to_string(side == 1 ? 1 : 0) + std::to_string(type));
}

}  // namespace

std::string setupReasonText(const SetupCheck& check, int sideToMove) {
    const int side = check.side == 1 ? 1 : 0;
    switch (check.problem) {
    case SetupProblem::None:
        return "";
    case SetupProblem::TooMany:
        if (check.pieceType < 0) return localized("SetupNoFen");  // a letter that names no piece
        return localizedFormat("SetupTooMany", std::vector<std::string>{sideName(side), pieceName(side, check.pieceType, true),
                                                                        std::to_string(MaxPiecesOfType(check.pieceType))});
    case SetupProblem::MissingGeneral:
        return localizedFormat("SetupNoGeneral", std::vector<std::string>{sideName(side), pieceName(side, 0, false)});
    case SetupProblem::OutsidePalace:
        return localizedFormat("SetupOutsidePalace", std::vector<std::string>{sideName(side), pieceName(side, 0, false)});
    case SetupProblem::Unreachable:
        return localizedFormat("SetupUnreachable",
                               std::vector<std::string>{sideName(side), pieceName(side, check.pieceType, false)});
    case SetupProblem::GeneralsFacing:
        return localized("SetupGeneralsFacing");
    case SetupProblem::NotToMoveInCheck:
        return localizedFormat("SetupNotToMoveInCheck", std::vector<std::string>{sideName(side), sideName(sideToMove)});
    }
    // Reached only by a value that matches no case; it then reads as no problem.
    return "";
}

std::string setupReasonWithoutBoard(const SetupCheck& check, int sideToMove) {
    // Only Unreachable has a second wording; every other problem goes through setupReasonText
    // unchanged.
    if (check.problem != SetupProblem::Unreachable) return setupReasonText(check, sideToMove);
    const int side = check.side == 1 ? 1 : 0;
    return localizedFormat("FileWhyUnreachable", std::vector<std::string>{sideName(side), pieceName(side, check.pieceType, false)});
}

std::string setupNoMoveText(int sideToMove) { return localizedFormat("SetupNoMove", sideName(sideToMove)); }

std::string setupRefusal(const SetupBoard& board, int* point) {
    const SetupCheck check = checkSetup(board);
    // Written before any return, so the caller's point is refreshed even when the board is
    // accepted.
    if (point) *point = check.point;
    if (!check.ok()) return setupReasonText(check, board.sideToMove);
    // Asked only once the check has passed, so a faulty board is refused for its fault and not for
    // a lack of moves.
    if (!sideToMoveCanMove(board)) return setupNoMoveText(board.sideToMove);
    return "";
}
