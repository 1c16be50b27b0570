#include "Classes/popups/PauseLayer.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/CaptionedIconButton.h"
#include "Classes/popups/ConfirmRestartLayer.h"
#include "Classes/popups/CoveringPopup.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/PanelDivider.h"
#include "Classes/popups/QnControlSwitch.h"
#include "Classes/popups/SettingSwitches.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/Navigation.h"

using namespace plat;
using popup_text::localized;

namespace {

constexpr float kInner = PopupLayer::kPanelWidth - 48;
constexpr float kButtonWidth = 80;
constexpr float kLineY = 236;

}  // namespace

RefPtr<PauseLayer> PauseLayer::create() {
    RefPtr<PauseLayer> layer(new PauseLayer());
    return layer->init() ? layer : nullptr;
}

bool PauseLayer::init() {
    if (!PopupLayer::init(localized("Pause"), kHeight, true)) return false;
    Node* panel = getPanel();

    const SettingSwitchEntry switches[] = {
        {"Music", CommonUtils::getMusicAvailable(), "MusicSwitch",
         [this](Ref* s, ControlEvent e) { musicSwitchValueChange(s, e); }},
        {"Sound", CommonUtils::getSoundAvailable(), "SoundSwitch",
         [this](Ref* s, ControlEvent e) { soundSwitchValueChange(s, e); }},
        {"Mark", CommonUtils::getMarkAvailable(), "MarkSwitch",
         [this](Ref* s, ControlEvent e) { markSwitchValueChange(s, e); }},
    };
    addSettingSwitchRow(panel, this, switches, kInner, kHeight, kLineY);

    addPanelDivider(panel, kLineY);

    const float gap = (kInner - kButtonWidth * 2) / 2;
    auto home = createCaptionedIconButton("window-score-home.png", "Home", kButtonWidth);
    auto restart = createCaptionedIconButton("window-score-reset.png", "Restart", kButtonWidth);
    home->setPosition(gap / 2 + 24 + kButtonWidth / 2, 130);
    restart->setPosition(gap / 2 + 24 + kButtonWidth / 2 + kButtonWidth + gap, 130);
    home->setName("HomeButton");
    restart->setName("RestartButton");
    home->addHandler(this, [this](Ref* s, ControlEvent e) { homeBtnTouchUpInside(s, e); }, ControlEvent::TOUCH_UP_INSIDE);
    restart->addHandler(this, [this](Ref* s, ControlEvent e) { restartBtnTouchUpInside(s, e); },
                        ControlEvent::TOUCH_UP_INSIDE);
    panel->addChild(home);
    panel->addChild(restart);
    return true;
}

void PauseLayer::musicSwitchValueChange(Ref* sender, ControlEvent) { applyMusicSwitch(sender); }

void PauseLayer::soundSwitchValueChange(Ref* sender, ControlEvent) { applySoundSwitch(sender); }

void PauseLayer::markSwitchValueChange(Ref* sender, ControlEvent) {
    CommonUtils::playClickSound();
    auto* toggle = dynamic_cast<QnControlSwitch*>(sender);
    if (!toggle) return;
    CommonUtils::setMarkAvailable(toggle->isOn());
    if (!toggle->isOn())
        if (auto* game = dynamic_cast<GameScene*>(getParent())) game->removeTips();
}

void PauseLayer::homeBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    Navigation::replace(MenuScene::create());
}

void PauseLayer::restartBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    coverPopup(this, ConfirmRestartLayer::create());
}
