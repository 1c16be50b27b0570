// SettingLayer: the settings popup of the main menu.
//
// What the player sees: a popup titled "Setting" with three buttons — share the app (the share
// sheet of the platform with the app's share text), rate it (the app's store page) and help (the
// help popup in place of the settings; closing the help brings the settings back unchanged) —
// and three switches: music, sound effects and move marks, each starting in its stored state.
//
// What the store holds: a switch stores its preference ("Music", "Sound", "Mark" in the settings
// store) at once and the audio follows at once (music muted in place, effects silenced). Turning
// sound on is heard (the click plays after the change), turning it off is not. Rating and sharing
// go through the platform bridge only.
#pragma once

#include <string>

#include "Classes/popups/PopupLayer.h"
#include "platform/ui/ControlButton.h"

class QnControlSwitch;

class SettingLayer : public PopupLayer {
public:
    static plat::RefPtr<SettingLayer> create();
    bool init() override;

    void shareBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void rateBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void helpBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void musicSwitchValueChange(plat::Ref* sender, plat::ControlEvent event);
    void soundSwitchValueChange(plat::Ref* sender, plat::ControlEvent event);
    void markSwitchValueChange(plat::Ref* sender, plat::ControlEvent event);
    // Always closes with the pop-out animation.
    void closeBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event) override;

protected:
    SettingLayer() = default;

private:
    plat::RefPtr<plat::ControlButton> createActionButton(const std::string& icon, const std::string& labelKey);
};
