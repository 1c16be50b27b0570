// PlayPositionLayer: how to play a position, before its game starts. The position editor's Play
// and the replay's "Play from here" open it; both start their games here, the one way a game
// from a set-up position begins.
//
// What the player sees: a popup titled "Play this position" with a close button and three rows
// of choices, the chosen one bright and the others dimmed: the opponent (Computer, Two players),
// the player's side against the computer (Red, Black; at first the side shown below on the
// board) and the level (−, its number, +; from 1 to the highest unlocked level, at first the
// level chosen last in the level list). Between two players the side and level rows are
// hidden and a line says that Red plays from the bottom and which side moves first. The Play button drops the set-up game stored under way (there is one such game),
// then starts the new one (GameScene::createFromSetup). The close button and the back key
// (Escape) close the popup.
#pragma once

#include <string>

#include "Classes/popups/PopupLayer.h"
#include "platform/ui/ControlButton.h"

class PlayPositionLayer : public PopupLayer {
public:
    static constexpr float kHeight = 620;

    // fen: a position that passed checkSetup; null when it does not.
    static plat::RefPtr<PlayPositionLayer> create(const std::string& fen, bool playerRed);
    using PopupLayer::init;
    bool init() override;

    void opponentBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void sideBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void levelBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void playBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    // What a test or the tour may read.
    bool againstComputer() const { return computer; }
    bool playsRed() const { return red; }
    int getLevel() const { return level; }

protected:
    PlayPositionLayer() = default;

private:
    void refresh();

    std::string fen;
    bool computer = true;
    bool red = true;
    int level = 1;
    int highest = 1;
    plat::ControlButton* opponentButtons[2] = {};
    plat::ControlButton* sideButtons[2] = {};
    plat::ControlButton* levelButtons[2] = {};  // minus, plus
    plat::Node* sideRow = nullptr;
    plat::Node* levelRow = nullptr;
    plat::Label* levelLabel = nullptr;
    plat::Label* twoPlayersNote = nullptr;
    bool blackToMove = false;
};
