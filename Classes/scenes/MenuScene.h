// MenuScene: the main menu. The player sees the wooden background, the coin button at the top
// left (the coin count; tap: the shop), the settings button at the top right, beside it the
// "free coins" video button while the platform has a video to show, the title, and four main
// buttons: against the computer (to the level list), two players (continue prompt or a new
// two-player game), the saved games and the statistics; under them the position editor (the
// question whether to continue a set-up game under way, else the editor). The back key (Escape) closes a popup
// open over the menu; on the bare menu it asks whether to leave (ConfirmQuitLayer), and only
// Confirm asks the platform to leave the app.
//
// The coin label follows "CoinChanged": when the stored count differs from the one shown, the
// label swells to 1.1, the difference (a plain integer, negative for a loss) floats up 60
// points and fades out in 0.25 s, the text, the button's size and its place are updated and the
// label settles back to 1. The menu writes nothing to the store itself.
#pragma once

#include "platform/scene/Scene.h"
#include "platform/ui/ControlButton.h"

namespace plat {
class Label;
}  // namespace plat

class MenuScene : public plat::Scene {
public:
    // Tags of the four main buttons.
    static constexpr int kTagVSAI = 0;
    static constexpr int kTagVSPlayer = 1;
    static constexpr int kTagHistory = 2;
    static constexpr int kTagStatistics = 3;
    // The position editor's button, under the four (words on the button, not a picture).
    static constexpr int kTagSetup = 4;
    // Names of the controls, for tests and the tour.
    static constexpr const char* kCoinButtonName = "coinBtn";
    static constexpr const char* kSettingButtonName = "settingBtn";
    static constexpr const char* kVideoButtonName = "adsBtn";
    static constexpr const char* kFloatingCoinsName = "coinDelta";

    static plat::RefPtr<MenuScene> create();
    bool init() override;

    void coinBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void settingBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void adsBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void startBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    plat::ControlButton* getCoinButton() const { return coinBtn; }
    // The coin count the label shows now.
    std::string shownCoins() const;
    // A main button by its tag (kTagVSAI ...), or null.
    plat::ControlButton* getStartButton(int tag) const;

protected:
    MenuScene() = default;
    void onCoinChanged();
    // Sizes the coin button to its label and puts it back at the top left.
    void layoutCoinButton();

    plat::ControlButton* coinBtn = nullptr;
    plat::ControlButton* startBtns[5] = {};
    float marginTop = 0;
};
