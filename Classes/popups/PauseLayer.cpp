/*
 * Builds the pause panel in init and routes each control to its handler. The handlers that need
 * the running game reach it through getParent(), so the popup has to be a direct child of the
 * GameScene; under another parent both decisions are faded and their handlers return at once.
 * Permission is asked twice: onEnter asks in order to set the fading, and each decision's handler
 * asks again before acting, because fading alone does not disable a button. Restart and the
 * decisions put their question over this popup with coverPopup, while Home replaces the whole
 * scene.
 */
#include "Classes/popups/PauseLayer.h"

#include <utility>

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/CaptionedIconButton.h"
#include "Classes/popups/ConfirmResignLayer.h"
#include "Classes/popups/ConfirmRestartLayer.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/DrawOfferLayer.h"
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

// Leaves a margin of 24 points on each side: 724 - 48 = 676.
constexpr float kInner = PopupLayer::kPanelWidth - 48;
constexpr float kButtonWidth = 80;
// Both heights are raised by the 120 points of the decisions' row, which makes room for it
// underneath: the line lies at 356 and the icons at 250 in a panel 660 high.
constexpr float kLineY = 236 + PauseLayer::kDecisionRow;
constexpr float kIconRowY = 130 + PauseLayer::kDecisionRow;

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

    // Each button is centred in its half of the inner width. The gap is (676 - 160) / 2 = 258, so
    // the centres lie at 129 + 24 + 40 = 193 and at 193 + 80 + 258 = 531, equally far from the
    // panel's middle at 362.
    const float gap = (kInner - kButtonWidth * 2) / 2;
    auto home = createCaptionedIconButton("window-score-home.png", "Home", kButtonWidth);
    auto restart = createCaptionedIconButton("window-score-reset.png", "Restart", kButtonWidth);
    home->setPosition(gap / 2 + 24 + kButtonWidth / 2, kIconRowY);
    restart->setPosition(gap / 2 + 24 + kButtonWidth / 2 + kButtonWidth + gap, kIconRowY);
    home->setName("HomeButton");
    restart->setName("RestartButton");
    home->addHandler(this, [this](Ref* s, ControlEvent e) { homeBtnTouchUpInside(s, e); }, ControlEvent::TOUCH_UP_INSIDE);
    restart->addHandler(this, [this](Ref* s, ControlEvent e) { restartBtnTouchUpInside(s, e); },
                        ControlEvent::TOUCH_UP_INSIDE);
    panel->addChild(home);
    panel->addChild(restart);

    // The decisions: a draw offer (green) and resigning (red), as a confirm and cancel pair.
    auto draw = ContinueLayer::createPairButton(localized("OfferDraw"), true);
    auto resign = ContinueLayer::createPairButton(localized("Resign"), false);
    draw->setName("OfferDrawButton");
    resign->setName("ResignButton");
    ContinueLayer::placePair(draw.get(), resign.get());
    draw->addHandler(this, [this](Ref* s, ControlEvent e) { drawBtnTouchUpInside(s, e); }, ControlEvent::TOUCH_UP_INSIDE);
    resign->addHandler(this, [this](Ref* s, ControlEvent e) { resignBtnTouchUpInside(s, e); },
                       ControlEvent::TOUCH_UP_INSIDE);
    panel->addChild(draw);
    panel->addChild(resign);
    // The panel holds the buttons from here on; these plain pointers let onEnter find them after
    // the local references are gone.
    drawButton = draw.get();
    resignButton = resign.get();
    return true;
}

// Sets the fading on entering and not in init, because a layer still being created has no parent
// to ask.
void PauseLayer::onEnter() {
    PopupLayer::onEnter();
    // What the game under it allows now; the game does not change while this covers it.
    auto* game = dynamic_cast<GameScene*>(getParent());
    const std::pair<ControlButton*, GameControl> decisions[] = {{drawButton, GameControl::OfferDraw},
                                                               {resignButton, GameControl::Resign}};
    for (const auto& [button, control] : decisions) {
        const bool may = game && game->allowsUnderPopup(control);
        // Without cascading, the opacity would stay on the button itself and not reach its child
        // nodes.
        button->setCascadeOpacityEnabled(true);
        button->setOpacity(may ? 255 : 110);
    }
}

void PauseLayer::musicSwitchValueChange(Ref* sender, ControlEvent) { applyMusicSwitch(sender); }

void PauseLayer::soundSwitchValueChange(Ref* sender, ControlEvent) { applySoundSwitch(sender); }

void PauseLayer::markSwitchValueChange(Ref* sender, ControlEvent) {
    CommonUtils::playClickSound();
    auto* toggle = dynamic_cast<QnControlSwitch*>(sender);
    if (!toggle) return;
    CommonUtils::setMarkAvailable(toggle->isOn());
    // Switching on changes only the preference; switching off also clears the marks already on the
    // board.
    if (!toggle->isOn())
        if (auto* game = dynamic_cast<GameScene*>(getParent())) game->removeTips();
}

void PauseLayer::homeBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    // This way out does not pass through closeBtnTouchUpInside, so onClose is not called from
    // here.
    Navigation::replace(MenuScene::create());
}

void PauseLayer::resignBtnTouchUpInside(Ref*, ControlEvent) {
    auto* game = dynamic_cast<GameScene*>(getParent());
    // Tested before the click sound, so a tap on a faded button is silent too.
    if (!game || !game->allowsUnderPopup(GameControl::Resign)) return;
    CommonUtils::playClickSound();
    coverPopup(this, ConfirmResignLayer::create(game->getMode() == GameScene::kModeComputer, game->resigningSideIsBlack()));
}

void PauseLayer::drawBtnTouchUpInside(Ref*, ControlEvent) {
    auto* game = dynamic_cast<GameScene*>(getParent());
    if (!game || !game->allowsUnderPopup(GameControl::OfferDraw)) return;
    CommonUtils::playClickSound();
    coverPopup(this, DrawOfferLayer::create(game->getMode() == GameScene::kModeComputer, game->isBlackTurn()));
}

void PauseLayer::restartBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    coverPopup(this, ConfirmRestartLayer::create());
}
