/*
 * Chooses the localised words for why a file, a game, its start position or one of its moves was
 * refused. For files, games and moves the reader's reason is mapped to a localisation key, with
 * the reader's own text or a general phrase as the fallback. The start position is different: its
 * FEN tag is parsed and checked again here to find the reason. GameFileOpener sets the results
 * into its toast formats.
 */
#include "Classes/scenes/GameFileWords.h"

#include "Classes/notation/PositionCheck.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/scenes/SetupReason.h"

using popup_text::localized;
using popup_text::localizedFormat;

std::string fileRefusalWords(const PgnFile& file) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a new kind is added.
    switch (file.refusalKind) {
        case FileRefusal::Unreadable: return localized("FileWhyUnreadable");
        case FileRefusal::TooLarge: return localized("FileWhyTooLarge");
        case FileRefusal::Binary: return localized("FileWhyBinary");
        case FileRefusal::NothingReadable: return localized("FileWhyNothing");
        case FileRefusal::None: break;
    }
    // Reached when the reader gave no kind. Its text is then shown as it stands, and an empty text
    // means that the file simply held no games.
    return file.refusal.empty() ? localized("FileWhyNoGame") : file.refusal;
}

std::string moveRefusalWords(const MoveRefusal& refusal) {
    // This value stands for both Unreadable and None, which leave the switch without changing it.
    const char* why = "MoveWhyUnreadable";
    switch (refusal.reason) {
        case MoveError::NoSuchPiece: why = "MoveWhyNoSuchPiece"; break;
        case MoveError::Ambiguous: why = "MoveWhyAmbiguous"; break;
        case MoveError::Illegal: why = "MoveWhyIllegal"; break;
        case MoveError::Unreadable:
        case MoveError::None: break;
    }
    // The format is filled in this order: move number, side, the move's text, reason. Each
    // language's "FileMoveAt" has to suit it.
    return localizedFormat("FileMoveAt", std::vector<std::string>{std::to_string(refusal.moveNumber),
                                                                  localized(refusal.black ? "ReviewBlack" : "ReviewRed"),
                                                                  refusal.text, localized(why)});
}

std::string gameProblemWords(const PgnGame& game) {
    // Besides choosing the fallback text, this keeps front() below from being called on an empty
    // list. When a game has several problems, only the first is put into words.
    if (game.problemKinds.empty()) return game.problem;
    switch (game.problemKinds.front()) {
        case GameProblem::OpenVariation: return localized("FileWhyOpenVariation");
        case GameProblem::OpenComment: return localized("FileWhyOpenComment");
        case GameProblem::DamagedTag: return localized("FileWhyDamagedTag");
        case GameProblem::TooManyTags: return localized("FileWhyTooManyTags");
        case GameProblem::TagCut: return localized("FileWhyLongTag");
        case GameProblem::TooManyMoves: return localized("FileWhyTooManyMoves");
    }
    return game.problem;
}

std::string startRefusalWords(const PgnGame& game) {
    const std::string* fen = findTag(game, "FEN");
    SetupBoard board;
    std::string error;
    // The null test comes first, so a missing tag is never dereferenced. A missing FEN and one
    // that does not parse get the same words, and the parser's error text is not shown.
    if (fen == nullptr || !setupOfFen(*fen, board, error)) return localized("FileWhyFen");
    const SetupCheck check = checkSetup(board);
    // A board that passes the check was refused for its other fields (the move counters).
    return check.ok() ? localized("FileWhyFen") : setupReasonWithoutBoard(check, board.sideToMove);
}
