/*
 * Asks before a running game is thrown away and, on yes, swaps the scene for a fresh game. The
 * parent GameScene supplies both the snapshot key and the successor, so this popup needs no mode
 * or level of its own.
 */
#include "Classes/popups/ConfirmRestartLayer.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/data/GameInPlay.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/QuestionPopup.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/Navigation.h"

using namespace plat;
using popup_text::localized;

RefPtr<ConfirmRestartLayer> ConfirmRestartLayer::create() {
    RefPtr<ConfirmRestartLayer> layer(new ConfirmRestartLayer());
    return layer->init() ? layer : nullptr;
}

bool ConfirmRestartLayer::init() {
    if (!PopupLayer::init(localized("Restart"), kHeight, false)) return false;
    bAnimate = false;
    addQuestion(this, kHeight, localized("RestartConfirm"), "RestartConfirm", "RestartCancel",
                [this](Ref* s, ControlEvent e) { confirmBtnTouchUpInside(s, e); },
                [this](Ref* s, ControlEvent e) { cancelBtnTouchUpInside(s, e); });
    return true;
}

void ConfirmRestartLayer::confirmBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    auto* game = dynamic_cast<GameScene*>(getParent());
    // Without a GameScene as parent there is no key to clear and nothing to start again.
    if (!game) return;
    // The snapshot goes before the new game is made, since a game scene continues one it finds.
    game_in_play::clearSnapshot(game->storeKey());
    // The given-up game must not store itself again as it leaves.
    game->discard();
    Navigation::replace(game->createAgain());
}

void ConfirmRestartLayer::cancelBtnTouchUpInside(Ref* sender, ControlEvent event) {
    PopupLayer::closeBtnTouchUpInside(sender, event);
}
