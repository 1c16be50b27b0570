// GameOverLayer: the result of a finished game, shown by the game scene over the final board.
//
// What the player sees: the title (the level, or "two players"), the two players' pictures with
// their names and clocks, "vs" between them and a stamp that drops in once the popup is up — the
// win stamp beside the winner, or the draw stamp under "vs" — with the sound "over"; against the
// computer a bar with the games, wins and win rate of the level (the game just ended counted).
// Under the players, who won and why in words (EndingText.h: "You lose: perpetual check").
// Four buttons: Back (to the menu), Flaunt (share a picture of the result), View (the final
// board in a popup of its own; closing it shows this popup again), Retry (a new game of the same
// mode and level). The popup has no close button and stays until one of them leaves the scene.
// Nothing is written to the store here: the game scene has recorded the game already.
//
// Everything shown comes from the game that ended (its Ending, handed over by the game scene),
// never from whatever scene happens to be running.
#pragma once

#include "Classes/notation/GameMoves.h"
#include "Classes/popups/PopupLayer.h"
#include "platform/ui/ControlButton.h"

class GameScene;

class GameOverLayer : public PopupLayer {
public:
    // The game that ended: mode and level, whether the player moved first, the outcome and
    // the final clocks in seconds.
    struct Ending {
        int mode = 0;
        int level = 1;
        bool playerFirst = true;
        bool blackWon = false;
        bool decisive = false;
        float blackTime = 0;
        float redTime = 0;
        EndReason reason = EndReason::None;  // why it ended, said under the players
        // A game from a set-up position: not counted in the level's statistics, so none show.
        bool setUp = false;
    };
    static plat::RefPtr<GameOverLayer> create(const Ending& ending);

    using PopupLayer::init;
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Back: to the menu.
    void closeBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event) override;
    void flauntBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void viewBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void retryBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    // Panel heights: two players, against the computer; both with room for the ending's words.
    static constexpr float kEndingRoom = 70;
    static constexpr float kHeightTwoPlayers = 588 + kEndingRoom;
    static constexpr float kHeightComputer = 668 + kEndingRoom;

protected:
    GameOverLayer() = default;

private:
    plat::RefPtr<plat::ControlButton> createRowButton(const char* icon, const char* labelKey);
    void runStamp();

    int mode = 0;
    int level = 1;
    bool setUp = false;
    bool blackWon = false;
    bool decisive = false;
    bool playerFirst = true;
    float blackTime = 0, redTime = 0;
    EndReason reason = EndReason::None;
    float shareFloor = 338;  // the shared picture is the panel above this height
    plat::Node* stamp = nullptr;
    plat::Node* stampLight = nullptr;
    bool stampShown = false;
};
