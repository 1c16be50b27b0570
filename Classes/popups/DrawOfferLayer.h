// DrawOfferLayer: a draw offer, opened from the pause popup, in up to three steps on one panel.
//
// What the player sees, under the title "Offer draw", with no close button and no animation:
//   1. Ask: "Offer the computer a draw?" (between two players: "Does Red offer Black a draw?",
//      the side to move offering), Confirm and Cancel. Cancel, or the back key, closes it and
//      runs onClose (the pause popup shows again).
//   2. Against the computer, after Confirm: "The computer is considering your offer…" and no
//      buttons, while the engine searches the position on its worker (DrawOffer.h); the frame
//      goes on and the back key does nothing. Accepted: the game ends drawn by agreement
//      (GameScene::agreeDraw: recorded, counted, the game-over popup shows). Declined: the
//      toast "The computer declines the draw", this popup and the pause popup go, play goes on.
//   3. Between two players, after Confirm: "Red offers a draw. Black, do you accept?" with
//      Accept and Decline for the other player. Accept ends the game drawn by agreement;
//      Decline (or the back key) shows "Black declines the draw" and play goes on.
// Nothing here writes the store: the game scene records the drawn game.
#pragma once

#include <memory>

#include "Classes/popups/PopupLayer.h"
#include "platform/ui/ControlButton.h"

class DrawOffer;

class DrawOfferLayer : public PopupLayer {
public:
    static constexpr float kHeight = 540;
    // Without an answer from the engine by then, the offer counts as declined.
    static constexpr float kAnswerSeconds = 15;

    enum class Step { Ask, Thinking, Answer };

    // vsComputer: against the computer; blackOffers: between two players, Black is to move.
    static plat::RefPtr<DrawOfferLayer> create(bool vsComputer, bool blackOffers);
    using PopupLayer::init;
    bool init() override;
    void onExit() override;
    void backKeyPressed() override;

    void confirmBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void cancelBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void acceptBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    void declineBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    Step getStep() const { return step; }

protected:
    DrawOfferLayer() = default;

private:
    void showStep(Step next);
    void askComputer();
    void pollAnswer(float dt);
    void declined(const char* toastKey);

    bool vsComputer = true;
    bool blackOffers = false;
    Step step = Step::Ask;
    float waited = 0;
    std::shared_ptr<DrawOffer> offer;
    plat::Label* text = nullptr;
    plat::ControlButton* buttons[4] = {nullptr, nullptr, nullptr, nullptr};  // confirm, cancel, accept, decline
};
