#include "Classes/popups/SettingLayer.h"

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/popups/HelpLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/QnControlSwitch.h"
#include "platform/scene/Director.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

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
    auto button = ControlButton::create();
    auto sprite = Sprite::createWithFrameName(icon);
    auto label = Label::createWithSystemFont(localized(labelKey), CommonUtils::getSystemFont(), 25);
    label->setTextColor({135, 113, 86, 255});
    const Size is = sprite->getContentSize();
    const Size ls = label->getContentSize();
    const float height = is.height + ls.height + 10;
    button->setPreferredSize({kButtonWidth, height});
    sprite->setPosition(kButtonWidth / 2, height - is.height / 2);
    label->setPosition(kButtonWidth / 2, ls.height / 2);
    button->addChild(sprite);
    button->addChild(label);
    return button;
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

    // One device pixel thick, whatever the screen's scale.
    auto line = Sprite::createWithFrameName("window-line.png");
    const auto* director = Director::getInstance();
    const float frameWidth = director->getFrameSize().width;
    if (frameWidth > 0) line->setScaleY(director->getWinSizeInPixels().width / frameWidth);
    line->setPosition(kPanelWidth / 2, kLineY);
    panel->addChild(line);

    struct Toggle {
        const char* label;
        bool on;
        void (SettingLayer::*handler)(Ref*, ControlEvent);
    };
    const Toggle toggles[] = {
        {"Music", CommonUtils::getMusicAvailable(), &SettingLayer::musicSwitchValueChange},
        {"Sound", CommonUtils::getSoundAvailable(), &SettingLayer::soundSwitchValueChange},
        {"Mark", CommonUtils::getMarkAvailable(), &SettingLayer::markSwitchValueChange},
    };
    const float r = kHeight - 90 - 212 - 24;
    for (int j = 0; j < 3; ++j) {
        auto toggle = QnControlSwitch::create(Sprite::createWithFrameName("window-setting-on.png"),
                                              Sprite::createWithFrameName("window-setting-off.png"),
                                              Sprite::createWithFrameName("window-setting-switch.png"));
        if (!toggle) continue;
        const float x = (2 * j + 1) * kInner / 6 + 24;
        const float h = toggle->getContentSize().height;
        toggle->setPosition(x, r / 2 + kLineY - h / 2);
        // The stored state first, so building the popup changes nothing.
        toggle->setOn(toggles[j].on);
        toggle->setName(toggles[j].label);
        auto handler = toggles[j].handler;
        toggle->addHandler(this, [this, handler](Ref* s, ControlEvent e) { (this->*handler)(s, e); },
                           ControlEvent::VALUE_CHANGED);
        panel->addChild(toggle);

        auto label = Label::createWithSystemFont(localized(toggles[j].label), CommonUtils::getSystemFont(), 32);
        label->setTextColor({153, 120, 76, 255});
        label->setAnchorPoint({0.5f, 0});
        label->setPosition(x, r / 2 + kLineY + h / 2 + 5);
        panel->addChild(label);
    }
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
    Node* parent = getParent();
    auto help = HelpLayer::create();
    if (!parent || !help) return;
    setVisible(false);
    help->bAnimate = false;
    // The help keeps the settings alive until it closes, then shows them again as they were.
    RefPtr<SettingLayer> self(this);
    help->onClose = [self] { self->setVisible(true); };
    parent->addChild(help, getLocalZOrder());
}

void SettingLayer::musicSwitchValueChange(Ref* sender, ControlEvent) {
    CommonUtils::playClickSound();
    auto* toggle = dynamic_cast<QnControlSwitch*>(sender);
    if (!toggle) return;
    CommonUtils::setMusicAvailable(toggle->isOn());
    AudioEngine::setBackgroundMusicEnable(toggle->isOn());
}

void SettingLayer::soundSwitchValueChange(Ref* sender, ControlEvent) {
    auto* toggle = dynamic_cast<QnControlSwitch*>(sender);
    if (toggle) {
        CommonUtils::setSoundAvailable(toggle->isOn());
        AudioEngine::setEffectsEnable(toggle->isOn());
    }
    // After the change, so that turning sound on is heard and turning it off is not.
    CommonUtils::playClickSound();
}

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
