/*
 * Offers to resume a stored game, or to drop it and begin afresh. Both factories look for the
 * snapshot first and return null without one, so a popup exists only where there is something to
 * continue. The setUp flag then decides which path an answer takes: a GameScene for the stored
 * mode and level, or the set-up game with the position editor as its alternative. The button
 * helpers also serve other popups.
 */
#include "Classes/popups/ContinueLayer.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/data/GameInPlay.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/scenes/EditorScene.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/Navigation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"

using namespace plat;
using popup_text::localized;

RefPtr<ContinueLayer> ContinueLayer::create(int mode, int level) {
    Value snapshot = game_in_play::snapshot(GameScene::snapshotKey(mode, level));
    if (snapshot.isNull()) return nullptr;
    RefPtr<ContinueLayer> layer(new ContinueLayer());
    layer->mode = mode;
    layer->level = level;
    return layer->init() ? layer : nullptr;
}

// mode and level keep their defaults here; with setUp true neither button handler reads them.
RefPtr<ContinueLayer> ContinueLayer::createForSetUpGame() {
    Value snapshot = game_in_play::snapshot(store::kSetupSnapshot);
    if (snapshot.isNull()) return nullptr;
    RefPtr<ContinueLayer> layer(new ContinueLayer());
    layer->setUp = true;
    return layer->init() ? layer : nullptr;
}

RefPtr<ControlButton> ContinueLayer::createPairButton(const std::string& text, bool confirm) {
    auto label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), 34);
    label->setTextColor({255, 255, 255, 255});
    label->enableOutline({0, 0, 0, 140}, 2);
    auto bg = Scale9Sprite::createWithFrameName(confirm ? "window-btn-g.png" : "window-btn-r.png");
    return ControlButton::create(label, bg);
}

// Positions are button centres, so half of each width is counted in: two buttons 200 wide sit at
// mid - 150 and mid + 150, with their inner edges at mid - 50 and mid + 50.
void ContinueLayer::placePair(ControlButton* confirm, ControlButton* cancel) {
    const float mid = kPanelWidth / 2;
    const float cw = confirm->getContentSize().width;
    confirm->setPosition(mid - 50 - cw / 2, 90);
    cancel->setPosition(mid - 50 + 100 + cancel->getContentSize().width / 2, 90);
}

bool ContinueLayer::init() {
    if (!PopupLayer::init(localized("Continue"), kHeight, true)) return false;
    Node* panel = getPanel();
    // The width is fixed and the height is 0, so the text wraps and grows as high as it needs.
    auto text = Label::createWithSystemFont(localized("ContinueConfirm"), CommonUtils::getSystemFont(), 36,
                                            Size(kPanelWidth - 96, 0), TextHAlignment::CENTER);
    text->setTextColor({135, 113, 86, 255});
    // With kHeight 540 the height comes to 147 + 132 = 279.
    text->setPosition(kPanelWidth / 2, (kHeight - 246) / 2 + 132);
    panel->addChild(text);

    auto yes = createPairButton(localized("YES"), true);
    auto no = createPairButton(localized("NO"), false);
    yes->setName("ContinueYes");
    no->setName("ContinueNo");
    placePair(yes.get(), no.get());
    yes->addHandler(this, [this](Ref* s, ControlEvent e) { confirmBtnTouchUpInside(s, e); }, ControlEvent::TOUCH_UP_INSIDE);
    no->addHandler(this, [this](Ref* s, ControlEvent e) { cancelBtnTouchUpInside(s, e); }, ControlEvent::TOUCH_UP_INSIDE);
    panel->addChild(yes);
    panel->addChild(no);
    return true;
}

void ContinueLayer::confirmBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    if (!setUp) {
        // The snapshot is left in place, because the new scene reads it to continue.
        Navigation::replace(GameScene::create(mode, level));
        return;
    }
    // A stored game that no longer reads is not offered again: the editor opens instead.
    if (RefPtr<GameScene> game = GameScene::continueSetup()) {
        Navigation::replace(game);
        return;
    }
    game_in_play::clearSnapshot(store::kSetupSnapshot);
    Navigation::forward(EditorScene::create());
}

void ContinueLayer::cancelBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    if (setUp) {
        game_in_play::clearSnapshot(store::kSetupSnapshot);
        Navigation::forward(EditorScene::create());
        return;
    }
    // Cleared before the scene is created; otherwise the scene would find the snapshot and
    // continue the game just refused.
    game_in_play::clearSnapshot(GameScene::snapshotKey(mode, level));
    Navigation::replace(GameScene::create(mode, level));
}
