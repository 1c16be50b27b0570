// The on/off switches of the settings popups (the settings, the pause and the replay's
// settings): drawn alike everywhere, the row of three (music, sound, target marks) under their
// captions, and what the music and sound switches do.
#pragma once

#include <string>

#include "Classes/popups/QnControlSwitch.h"
#include "platform/scene/Node.h"
#include "platform/ui/Control.h"

// A switch of the settings pictures, set to the stored state `on` before `handler` is attached
// (so building a popup changes nothing), named `name`; null when its pictures are missing.
plat::RefPtr<QnControlSwitch> createSettingSwitch(bool on, const std::string& name, plat::Ref* target,
                                                  plat::Control::Handler handler);

struct SettingSwitchEntry {
    const char* key;   // the caption's text key
    bool on;           // the stored state
    std::string name;  // the switch node's name
    plat::Control::Handler handler;
};

// Three switches side by side on a popup panel whose frame leaves `innerWidth` inside a
// 24-point border: each centred in its third, half way between the line at `lineY` and the
// title rows at the top of a panel `panelHeight` high, with its caption (32 points) above it.
void addSettingSwitchRow(plat::Node* panel, plat::Ref* target, const SettingSwitchEntry (&entries)[3],
                         float innerWidth, float panelHeight, float lineY);

// The music switch: the click first, then the choice stored and applied to the music at once.
void applyMusicSwitch(plat::Ref* sender);
// A switch of a stored choice only (move marks, thinking on the player's time): the click, then
// the choice stored with `store`.
void applyPreferenceSwitch(plat::Ref* sender, void (*store)(bool));
// The sound switch: the choice stored and applied first, then the click, so that turning sound
// on is heard and turning it off is not.
void applySoundSwitch(plat::Ref* sender);
