#include "Classes/popups/ReplaySettingLayer.h"

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/popups/QnControlSwitch.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

using namespace plat;

RefPtr<ReplaySettingLayer> ReplaySettingLayer::create() {
    RefPtr<ReplaySettingLayer> layer(new ReplaySettingLayer());
    return layer->init() ? layer : nullptr;
}

bool ReplaySettingLayer::init() {
    LocalLanguage* lang = LocalLanguage::getInstance();
    if (!PopupLayer::init(lang->localizedString("Setting"), kHeight, true)) return false;
    Node* panel = getPanel();

    struct Row {
        const char* key;
        bool on;
        void (ReplaySettingLayer::*handler)(Ref*, ControlEvent);
        float y;
    };
    const Row rows[] = {
        {"Music", CommonUtils::getMusicAvailable(), &ReplaySettingLayer::musicSwitchValueChange, 195},
        {"Sound", CommonUtils::getSoundAvailable(), &ReplaySettingLayer::soundSwitchValueChange, 85},
    };
    for (const Row& row : rows) {
        RefPtr<Label> label = Label::createWithSystemFont(lang->localizedString(row.key), CommonUtils::getSystemFont(), 36);
        if (label) {
            label->setTextColor({153, 120, 76, 255});
            label->setAnchorPoint({0, 0.5f});
            label->setPosition(130, row.y);
            panel->addChild(label);
        }
        RefPtr<QnControlSwitch> toggle = QnControlSwitch::create(Sprite::createWithFrameName("window-setting-on.png"),
                                                                 Sprite::createWithFrameName("window-setting-off.png"),
                                                                 Sprite::createWithFrameName("window-setting-switch.png"));
        if (!toggle) continue;
        toggle->setPosition(kPanelWidth - 130 - toggle->getContentSize().width / 2, row.y);
        // The stored state first, so building the popup changes nothing.
        toggle->setOn(row.on);
        toggle->setName(std::string(row.key) + "Switch");
        auto handler = row.handler;
        toggle->addHandler(this, [this, handler](Ref* s, ControlEvent e) { (this->*handler)(s, e); },
                           ControlEvent::VALUE_CHANGED);
        panel->addChild(toggle);
    }
    return true;
}

void ReplaySettingLayer::musicSwitchValueChange(Ref* sender, ControlEvent) {
    CommonUtils::playClickSound();
    auto* toggle = dynamic_cast<QnControlSwitch*>(sender);
    if (!toggle) return;
    CommonUtils::setMusicAvailable(toggle->isOn());
    AudioEngine::setBackgroundMusicEnable(toggle->isOn());
}

void ReplaySettingLayer::soundSwitchValueChange(Ref* sender, ControlEvent) {
    auto* toggle = dynamic_cast<QnControlSwitch*>(sender);
    if (toggle) {
        CommonUtils::setSoundAvailable(toggle->isOn());
        AudioEngine::setEffectsEnable(toggle->isOn());
    }
    CommonUtils::playClickSound();
}
