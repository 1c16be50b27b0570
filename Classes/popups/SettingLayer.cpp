#include "Classes/popups/SettingLayer.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/CaptionedIconButton.h"
#include "Classes/popups/CoveringPopup.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/PanelDivider.h"
#include "Classes/popups/QnControlSwitch.h"
#include "Classes/popups/SettingSwitches.h"

using namespace plat;
using popup_text::localized;
using popup_text::localizedFormat;

namespace {

constexpr float kHeight = 540;
constexpr float kInner = PopupLayer::kPanelWidth - 48;  // the panel inside its frame
constexpr float kButtonWidth = 80;
constexpr float kLineY = 236;

}  // namespace

RefPtr<SettingLayer> SettingLayer::create() {
    RefPtr<SettingLayer> layer(new SettingLayer());
    return layer->init() ? layer : nullptr;
}

RefPtr<ControlButton> SettingLayer::createActionButton(const std::string& icon, const std::string& labelKey) {
    return createCaptionedIconButton(icon, labelKey, kButtonWidth);
}

bool SettingLayer::init() {
    if (!PopupLayer::init(localized("Setting"), kHeight, true)) return false;
    Node* panel = getPanel();

    struct Action {
        const char* icon;
        const char* label;
        void (SettingLayer::*handler)(Ref*, ControlEvent);
    };
    const Action actions[] = {
        {"window-setting-share.png", "Share", &SettingLayer::shareBtnTouchUpInside},
        {"window-setting-rate.png", "Rate", &SettingLayer::rateBtnTouchUpInside},
        {"window-setting-help.png", "Help", &SettingLayer::helpBtnTouchUpInside},
    };
    const int n = 3;
    const float gap = (kInner - kButtonWidth * n) / n;
    for (int k = 0; k < n; ++k) {
        auto button = createActionButton(actions[k].icon, actions[k].label);
        button->setPosition(gap / 2 + 24 + kButtonWidth / 2 + (kButtonWidth + gap) * k, 130);
        button->setName(actions[k].label);
        auto handler = actions[k].handler;
        button->addHandler(this, [this, handler](Ref* s, ControlEvent e) { (this->*handler)(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        panel->addChild(button);
    }

    addPanelDivider(panel, kLineY);

    const SettingSwitchEntry switches[] = {
        {"Music", CommonUtils::getMusicAvailable(), "Music",
         [this](Ref* s, ControlEvent e) { musicSwitchValueChange(s, e); }},
        {"Sound", CommonUtils::getSoundAvailable(), "Sound",
         [this](Ref* s, ControlEvent e) { soundSwitchValueChange(s, e); }},
        {"Mark", CommonUtils::getMarkAvailable(), "Mark",
         [this](Ref* s, ControlEvent e) { markSwitchValueChange(s, e); }},
    };
    addSettingSwitchRow(panel, this, switches, kInner, kHeight, kLineY);
    return true;
}

void SettingLayer::shareBtnTouchUpInside(Ref* sender, ControlEvent) {
    CommonUtils::playClickSound();
    Vec2 at;
    if (auto* node = dynamic_cast<Node*>(sender)) at = node->convertToWorldSpaceAR({});
    CommonUtils::share(at, localizedFormat("AppShareWord", localized("AppName")), "", nullptr, true);
}

void SettingLayer::rateBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    CommonUtils::rateUs();
}

void SettingLayer::helpBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    auto help = HelpLayer::create();
    if (!help) return;
    // The help takes the settings' place at once, without popping in.
    help->bAnimate = false;
    coverPopup(this, help);
}

void SettingLayer::musicSwitchValueChange(Ref* sender, ControlEvent) { applyMusicSwitch(sender); }

void SettingLayer::soundSwitchValueChange(Ref* sender, ControlEvent) { applySoundSwitch(sender); }

void SettingLayer::markSwitchValueChange(Ref* sender, ControlEvent) {
    CommonUtils::playClickSound();
    auto* toggle = dynamic_cast<QnControlSwitch*>(sender);
    if (!toggle) return;
    CommonUtils::setMarkAvailable(toggle->isOn());
}

void SettingLayer::closeBtnTouchUpInside(Ref* sender, ControlEvent event) {
    bAnimate = true;
    PopupLayer::closeBtnTouchUpInside(sender, event);
}
