/*
 * Builds two labelled switches, music and sound, from a small table. Each row supplies the text
 * key, the starting state, the change handler and the height, and the handlers pass the switch on
 * to the shared apply functions.
 */
#include "Classes/popups/ReplaySettingLayer.h"

#include "Classes/data/CommonUtils.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/QnControlSwitch.h"
#include "Classes/popups/SettingSwitches.h"
#include "platform/ui/Label.h"

using namespace plat;
using popup_text::localized;

RefPtr<ReplaySettingLayer> ReplaySettingLayer::create() {
    RefPtr<ReplaySettingLayer> layer(new ReplaySettingLayer());
    return layer->init() ? layer : nullptr;
}

bool ReplaySettingLayer::init() {
    if (!PopupLayer::init(localized("Setting"), kHeight, true)) return false;
    Node* panel = getPanel();

    struct Row {
        const char* key;
        bool on;
        void (ReplaySettingLayer::*handler)(Ref*, ControlEvent);
        float y;
    };
    // The states are read once, when the popup is built; later changes made elsewhere do not move
    // the switches.
    const Row rows[] = {
        {"Music", CommonUtils::getMusicAvailable(), &ReplaySettingLayer::musicSwitchValueChange, 195},
        {"Sound", CommonUtils::getSoundAvailable(), &ReplaySettingLayer::soundSwitchValueChange, 85},
    };
    for (const Row& row : rows) {
        RefPtr<Label> label = Label::createWithSystemFont(localized(row.key), CommonUtils::getSystemFont(), 36);
        if (label) {
            label->setTextColor({153, 120, 76, 255});
            // Anchored at the left, so every label starts at x = 130 however long its translation
            // is.
            label->setAnchorPoint({0, 0.5f});
            label->setPosition(130, row.y);
            panel->addChild(label);
        }
        // Copied out of the row because the table is local to init(), while the lambda is called
        // long after it has returned.
        auto handler = row.handler;
        auto onChange = [this, handler](Ref* s, ControlEvent e) { (this->*handler)(s, e); };
        // The key also forms the name, giving "MusicSwitch" and "SoundSwitch".
        RefPtr<QnControlSwitch> toggle = createSettingSwitch(row.on, std::string(row.key) + "Switch", this, onChange);
        // A switch that could not be created is skipped, and the remaining rows are still built.
        if (!toggle) continue;
        // Puts the right edge 130 from the panel's side, mirroring the labels: a switch 100 wide
        // is centred at kPanelWidth - 180.
        toggle->setPosition(kPanelWidth - 130 - toggle->getContentSize().width / 2, row.y);
        panel->addChild(toggle);
    }
    return true;
}

void ReplaySettingLayer::musicSwitchValueChange(Ref* sender, ControlEvent) { applyMusicSwitch(sender); }

void ReplaySettingLayer::soundSwitchValueChange(Ref* sender, ControlEvent) { applySoundSwitch(sender); }
