// ReplaySettingLayer: the small settings popup of the replay ("Setting", with a close button):
// two rows, Music and Sound, each with a switch starting in its stored state.
//
// What the store holds: a switch stores its preference ("Music" or "Sound") at once and the
// audio follows at once. The music click plays before the change; the sound click after it, so
// turning sound on is heard and turning it off is not. Closing runs the opener's onClose (the
// replay resumes its automatic playback).
#pragma once

#include "Classes/popups/PopupLayer.h"

class QnControlSwitch;

class ReplaySettingLayer : public PopupLayer {
public:
    static plat::RefPtr<ReplaySettingLayer> create();
    bool init();

    void musicSwitchValueChange(plat::Ref* sender, plat::ControlEvent event);
    void soundSwitchValueChange(plat::Ref* sender, plat::ControlEvent event);

    static constexpr float kHeight = 360;

protected:
    ReplaySettingLayer() = default;
};
