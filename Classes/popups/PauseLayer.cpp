#include "Classes/popups/PauseLayer.h"

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/popups/ConfirmRestartLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/QnControlSwitch.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/Navigation.h"
#include "platform/scene/Director.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

using namespace plat;
using popup_text::localized;

namespace {

constexpr float kInner = PopupLayer::kPanelWidth - 48;
constexpr float kButtonWidth = 80;
constexpr float kLineY = 236;

RefPtr<ControlButton> iconButton(const char* icon, const char* labelKey) {
    auto button = ControlButton::create();
    auto sprite = Sprite::createWithFrameName(icon);
    auto label = Label::createWithSystemFont(localized(labelKey), CommonUtils::getSystemFont(), 25);
    label->setTextColor({135, 113, 86, 255});
    const Size is = sprite->getContentSize(), ls = label->getContentSize();
    const float height = is.height + ls.height + 10;
    button->setPreferredSize({kButtonWidth, height});
    sprite->setPosition(kButtonWidth / 2, height - is.height / 2);
    label->setPosition(kButtonWidth / 2, ls.height / 2);
    button->addChild(sprite);
    button->addChild(label);
    return button;
}

}  // namespace

RefPtr<PauseLayer> PauseLayer::create() {
    RefPtr<PauseLayer> layer(new PauseLayer());
    return layer->init() ? layer : nullptr;
}

bool PauseLayer::init() {
    if (!PopupLayer::init(localized("Pause"), kHeight, true)) return false;
    Node* panel = getPanel();

    struct Toggle {
        const char* label;
        bool on;
        void (PauseLayer::*handler)(Ref*, ControlEvent);
    };
    const Toggle toggles[] = {
        {"Music", CommonUtils::getMusicAvailable(), &PauseLayer::musicSwitchValueChange},
        {"Sound", CommonUtils::getSoundAvailable(), &PauseLayer::soundSwitchValueChange},
        {"Mark", CommonUtils::getMarkAvailable(), &PauseLayer::markSwitchValueChange},
    };
    const float r = kHeight - 90 - 212 - 24;
    for (int k = 0; k < 3; ++k) {
        auto toggle = QnControlSwitch::create(Sprite::createWithFrameName("window-setting-on.png"),
                                              Sprite::createWithFrameName("window-setting-off.png"),
                                              Sprite::createWithFrameName("window-setting-switch.png"));
        if (!toggle) continue;
        const float x = (2 * k + 1) * kInner / 6 + 24;
        const float h = toggle->getContentSize().height;
        toggle->setPosition(x, r / 2 + kLineY - h / 2);
        toggle->setOn(toggles[k].on);
        toggle->setName(std::string(toggles[k].label) + "Switch");
        auto handler = toggles[k].handler;
        toggle->addHandler(this, [this, handler](Ref* s, ControlEvent e) { (this->*handler)(s, e); },
                           ControlEvent::VALUE_CHANGED);
        panel->addChild(toggle);
        auto label = Label::createWithSystemFont(localized(toggles[k].label), CommonUtils::getSystemFont(), 32);
        label->setTextColor({153, 120, 76, 255});
        label->setAnchorPoint({0.5f, 0});
        label->setPosition(x, r / 2 + kLineY + h / 2 + 5);
        panel->addChild(label);
    }

    auto line = Sprite::createWithFrameName("window-line.png");
    const auto* director = Director::getInstance();
    const float frameWidth = director->getFrameSize().width;
    if (frameWidth > 0) line->setScaleY(director->getWinSizeInPixels().width / frameWidth);
    line->setPosition(kPanelWidth / 2, kLineY);
    panel->addChild(line);

    const float gap = (kInner - kButtonWidth * 2) / 2;
    auto home = iconButton("window-score-home.png", "Home");
    auto restart = iconButton("window-score-reset.png", "Restart");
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

void PauseLayer::musicSwitchValueChange(Ref* sender, ControlEvent) {
    CommonUtils::playClickSound();
    auto* toggle = dynamic_cast<QnControlSwitch*>(sender);
    if (!toggle) return;
    CommonUtils::setMusicAvailable(toggle->isOn());
    AudioEngine::setBackgroundMusicEnable(toggle->isOn());
}

void PauseLayer::soundSwitchValueChange(Ref* sender, ControlEvent) {
    auto* toggle = dynamic_cast<QnControlSwitch*>(sender);
    if (toggle) {
        CommonUtils::setSoundAvailable(toggle->isOn());
        AudioEngine::setEffectsEnable(toggle->isOn());
    }
    CommonUtils::playClickSound();
}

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
    Node* parent = getParent();
    auto confirm = ConfirmRestartLayer::create();
    if (!parent || !confirm) return;
    setVisible(false);
    RefPtr<PauseLayer> self(this);
    confirm->onClose = [self] { self->setVisible(true); };
    parent->addChild(confirm, getLocalZOrder());
}
