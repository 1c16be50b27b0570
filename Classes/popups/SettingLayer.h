// SettingLayer: the settings popup of the main menu.
//
// What the player sees: a popup titled "Setting" with three switches at the top — music, sound
// effects and move marks, each starting in its stored state — then three buttons — share the
// app (the share sheet of the platform with the app's share text), rate it (the app's store
// page) and help (the help popup in place of the settings; closing the help brings the settings
// back unchanged) — then the switch "Think on my time" (on unless turned off: the computer
// thinks on the player's time, ComputerMove::ponder) — and at the bottom two rows of choices: the language (follow the system,
// 简体中文, 繁體中文, English, Tiếng Việt; each language named in its own words) and the
// characters on the pieces (simplified or traditional), and what the game's hint does (play the
// engine's move, the default, or show it as an arrow on the board; "HintArrow"). The choice in force is drawn pressed
// and cannot be tapped again.
//
// What the store holds: a switch stores its preference ("Music", "Sound", "Mark", "ThinkOnMyTime"
// in the settings store) at once and the audio follows at once (music muted in place, effects silenced). Turning
// sound on is heard (the click plays after the change), turning it off is not. A language
// choice is stored as "Language" ("" to follow the system) and acts at once: the menu behind
// and this popup are built again in the new language (without animation, the popup still
// open). A piece style is stored as "PieceStyle"; the next board drawn shows it. Rating and
// sharing go through the platform bridge only.
#pragma once

#include <string>
#include <vector>

#include "Classes/popups/PopupLayer.h"
#include "platform/ui/ControlButton.h"

class QnControlSwitch;

class SettingLayer : public PopupLayer {
public:
    // Names of the choice buttons: kLanguageButtonPrefix + "system", "zh-Hans", "zh-Hant",
    // "en", "vi"; kPieceButtonPrefix + "simplified", "traditional".
    static constexpr const char* kLanguageButtonPrefix = "language-";
    static constexpr const char* kPieceButtonPrefix = "pieces-";
    // kHintButtonPrefix + "play", "arrow".
    static constexpr const char* kHintButtonPrefix = "hint-";
    // Name of the "Think on my time" switch.
    static constexpr const char* kThinkSwitchName = "ThinkOnMyTime";

    static plat::RefPtr<SettingLayer> create();
    bool init() override;

    void shareBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void rateBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void helpBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void musicSwitchValueChange(plat::Ref* sender, plat::ControlEvent event);
    void soundSwitchValueChange(plat::Ref* sender, plat::ControlEvent event);
    void markSwitchValueChange(plat::Ref* sender, plat::ControlEvent event);
    // Stores whether the computer thinks on the player's time (read as each ponder would start).
    void thinkSwitchValueChange(plat::Ref* sender, plat::ControlEvent event);
    // The language button tagged with its row index: stores the choice, speaks it at once.
    void languageBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // Tag 0 simplified, 1 traditional: stores the piece style.
    void pieceStyleBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // Tag 0 the hint plays its move, 1 it shows the move as an arrow: stores "HintArrow".
    void hintBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // Always closes with the pop-out animation.
    void closeBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event) override;

protected:
    SettingLayer() = default;

private:
    plat::RefPtr<plat::ControlButton> createActionButton(const std::string& icon, const std::string& labelKey);
    void addChoiceRows(plat::Node* panel);
    // The choice in force drawn pressed (disabled), the others tappable.
    void showPieceStyle();
    void showHintChoice();

    std::vector<plat::ControlButton*> pieceButtons_;
    std::vector<plat::ControlButton*> hintButtons_;
};
