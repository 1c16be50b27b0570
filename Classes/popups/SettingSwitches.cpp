/*
 * Builds the on/off switches shared by the settings popups and carries out their changes. A popup
 * passes its stored states and handlers to addSettingSwitchRow or createSettingSwitch; when a
 * switch changes, the popup's handler passes the sender to one of the apply functions, which reads
 * the new state from the switch itself.
 */
#include "Classes/popups/SettingSwitches.h"

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/popups/LocalizedFormat.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

using namespace plat;

RefPtr<QnControlSwitch> createSettingSwitch(bool on, const std::string& name, Ref* target, Control::Handler handler) {
    auto toggle = QnControlSwitch::create(Sprite::createWithFrameName("window-setting-on.png"),
                                          Sprite::createWithFrameName("window-setting-off.png"),
                                          Sprite::createWithFrameName("window-setting-switch.png"));
    if (!toggle) return nullptr;
    toggle->setOn(on);
    toggle->setName(name);
    toggle->addHandler(target, std::move(handler), ControlEvent::VALUE_CHANGED);
    return toggle;
}

void addSettingSwitchRow(Node* panel, Ref* target, const SettingSwitchEntry (&entries)[3], float innerWidth,
                         float panelHeight, float lineY) {
    // The room between the line and the title rows at the top.
    const float r = panelHeight - 90 - lineY;
    for (int k = 0; k < 3; ++k) {
        auto toggle = createSettingSwitch(entries[k].on, entries[k].name, target, entries[k].handler);
        // A switch that could not be made takes its caption with it, while the others keep their
        // places.
        if (!toggle) continue;
        // The centres fall at 1/6, 3/6 and 5/6 of the inner width, moved right by the 24-point
        // border.
        const float x = (2 * k + 1) * innerWidth / 6 + 24;
        const float h = toggle->getContentSize().height;
        // The switch goes half its height below the middle of the band and the caption's foot h /
        // 2 + 5 above it. With the middle at 819 and h = 60, that is 789 and 854.
        toggle->setPosition(x, r / 2 + lineY - h / 2);
        panel->addChild(toggle);

        auto label =
            Label::createWithSystemFont(popup_text::localized(entries[k].key), CommonUtils::getSystemFont(), 32);
        label->setTextColor({153, 120, 76, 255});
        label->setAnchorPoint({0.5f, 0});
        label->setPosition(x, r / 2 + lineY + h / 2 + 5);
        panel->addChild(label);
    }
}

void applyMusicSwitch(Ref* sender) {
    CommonUtils::playClickSound();
    auto* toggle = dynamic_cast<QnControlSwitch*>(sender);
    if (!toggle) return;
    CommonUtils::setMusicAvailable(toggle->isOn());
    AudioEngine::setBackgroundMusicEnable(toggle->isOn());
}

void applyPreferenceSwitch(Ref* sender, void (*store)(bool)) {
    CommonUtils::playClickSound();
    auto* toggle = dynamic_cast<QnControlSwitch*>(sender);
    if (!toggle) return;
    store(toggle->isOn());
}

void applySoundSwitch(Ref* sender) {
    auto* toggle = dynamic_cast<QnControlSwitch*>(sender);
    if (toggle) {
        CommonUtils::setSoundAvailable(toggle->isOn());
        AudioEngine::setEffectsEnable(toggle->isOn());
    }
    // Outside the test, so the click is asked for even when the sender is no switch.
    CommonUtils::playClickSound();
}
