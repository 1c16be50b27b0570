/*
 * Picks localisation keys for a finished game's result and its reason, then joins the two through
 * the "ResultReason" format; a result without a reason key stands alone.
 */
#include "Classes/scenes/EndingText.h"

#include <vector>

#include "Classes/popups/LocalizedFormat.h"

const char* endReasonKey(EndReason reason) {
    switch (reason) {
    case EndReason::Checkmate: return "Reason_Checkmate";
    case EndReason::NoMove: return "Reason_NoMove";
    case EndReason::PerpetualCheck: return "Reason_PerpetualCheck";
    case EndReason::PerpetualChase: return "Reason_PerpetualChase";
    case EndReason::Repetition: return "Reason_Repetition";
    case EndReason::NoAttackers: return "Reason_NoAttackers";
    case EndReason::NoCapture: return "Reason_NoCapture";
    case EndReason::Length: return "Reason_Length";
    case EndReason::Resignation: return "Reason_Resignation";
    case EndReason::Agreement: return "Reason_Agreement";
    case EndReason::None: break;
    }
    return nullptr;
}

std::string endingText(const EndingWords& ending) {
    // Values outside 0 to 2 stop here, so below a result that is neither 2 nor 0 can only be a win
    // for Black.
    if (ending.result < 0 || ending.result > 2) return "";
    const char* said;
    if (ending.result == 2) {
        said = "ResultDraw";
    } else if (ending.vsComputer) {
        // Compares "Red won" with "the player had Red": result 1 with playerRed false is false ==
        // false, a win for the player, while result 1 with playerRed true is a loss.
        said = (ending.result == 0) == ending.playerRed ? "ResultYouWin" : "ResultYouLose";
    } else {
        said = ending.result == 0 ? "ResultRedWins" : "ResultBlackWins";
    }
    const std::string words = popup_text::localized(said);
    const char* why = endReasonKey(ending.reason);
    if (!why) return words;
    return popup_text::localizedFormat("ResultReason", std::vector<std::string>{words, popup_text::localized(why)});
}
