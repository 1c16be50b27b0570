#include "Classes/popups/ConfirmRestartLayer.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/StoreKeys.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/Navigation.h"
#include "platform/ui/Label.h"

using namespace plat;
using popup_text::localized;

RefPtr<ConfirmRestartLayer> ConfirmRestartLayer::create() {
    RefPtr<ConfirmRestartLayer> layer(new ConfirmRestartLayer());
    return layer->init() ? layer : nullptr;
}

bool ConfirmRestartLayer::init() {
    if (!PopupLayer::init(localized("Restart"), kHeight, false)) return false;
    bAnimate = false;
    Node* panel = getPanel();
    auto text = Label::createWithSystemFont(localized("RestartConfirm"), CommonUtils::getSystemFont(), 36,
                                            Size(kPanelWidth - 96, 0), TextHAlignment::CENTER);
    text->setTextColor({135, 113, 86, 255});
    text->setPosition(kPanelWidth / 2, (kHeight - 246) / 2 + 132);
    panel->addChild(text);

    auto confirm = ContinueLayer::createPairButton(localized("Confirm"), true);
    auto cancel = ContinueLayer::createPairButton(localized("Cancel"), false);
    confirm->setName("RestartConfirm");
    cancel->setName("RestartCancel");
    ContinueLayer::placePair(confirm.get(), cancel.get());
    confirm->addHandler(this, [this](Ref* s, ControlEvent e) { confirmBtnTouchUpInside(s, e); },
                        ControlEvent::TOUCH_UP_INSIDE);
    cancel->addHandler(this, [this](Ref* s, ControlEvent e) { cancelBtnTouchUpInside(s, e); },
                       ControlEvent::TOUCH_UP_INSIDE);
    panel->addChild(confirm);
    panel->addChild(cancel);
    return true;
}

void ConfirmRestartLayer::confirmBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    auto* game = dynamic_cast<GameScene*>(getParent());
    if (!game) return;
    const int mode = game->getMode(), level = game->getLevel();
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(mode, level), Value());
    // The given-up game must not store itself again as it leaves.
    game->discard();
    Navigation::replace(GameScene::create(mode, level));
}

void ConfirmRestartLayer::cancelBtnTouchUpInside(Ref* sender, ControlEvent event) {
    PopupLayer::closeBtnTouchUpInside(sender, event);
}
