/*
 * Asks for confirmation before a resignation and hands a yes to the parent scene, which must be a
 * GameScene. The confirm handler neither ends the game nor closes the popup itself; it leaves both
 * to GameScene::resign.
 */
#include "Classes/popups/ConfirmResignLayer.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/QuestionPopup.h"
#include "Classes/scenes/GameScene.h"

using namespace plat;
using popup_text::localized;

// Both flags are stored before init runs, because init picks the question from them.
RefPtr<ConfirmResignLayer> ConfirmResignLayer::create(bool vsComputer, bool blackResigns) {
    RefPtr<ConfirmResignLayer> layer(new ConfirmResignLayer());
    layer->vsComputer = vsComputer;
    layer->blackResigns = blackResigns;
    return layer->init() ? layer : nullptr;
}

bool ConfirmResignLayer::init() {
    if (!PopupLayer::init(localized("Resign"), kHeight, false)) return false;
    bAnimate = false;
    // vsComputer is tested first, so blackResigns counts only between two players: false and true
    // give ResignConfirmBlack.
    const char* question = vsComputer ? "ResignConfirm" : blackResigns ? "ResignConfirmBlack" : "ResignConfirmRed";
    addQuestion(this, kHeight, localized(question), "ResignConfirm", "ResignCancel",
                [this](Ref* s, ControlEvent e) { confirmBtnTouchUpInside(s, e); },
                [this](Ref* s, ControlEvent e) { cancelBtnTouchUpInside(s, e); });
    return true;
}

void ConfirmResignLayer::confirmBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    // Under another kind of parent, or none, the press only clicks.
    if (auto* game = dynamic_cast<GameScene*>(getParent())) game->resign();
}

void ConfirmResignLayer::cancelBtnTouchUpInside(Ref* sender, ControlEvent event) {
    PopupLayer::closeBtnTouchUpInside(sender, event);
}
