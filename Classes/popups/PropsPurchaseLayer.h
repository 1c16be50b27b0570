// PropsPurchaseLayer: the small popup that sells one prop for coins during a game, opened by the
// game's Undo and Hint buttons when their counter is empty, and by the relive popup when no
// relive is left.
//
// What the player sees: a panel over the game (the game is not dimmed) asking whether to buy
// one unit of the prop, a text button for a rewarded video while the platform has one to show,
// and the buttons Confirm and Cancel. Confirm buys one unit: 600 coins for a hint, 400 for an undo or a relive.
// With too few coins a toast tells how many are missing and the shop opens on top; the purchase
// popup stays. Otherwise the popup closes after the purchase (also when it could not be stored).
// Every touch is swallowed while the popup is open, so nothing under it can be tapped; the back
// key (Escape) is Cancel, and goes no further (Classes/scenes/BackKey.h).
//
// What the store holds after Confirm: the balance lowered by the price and the counter raised
// by one, stored as one write ("CoinChanged", then the prop's event; PropPurchase.h). A purchase
// the store cannot keep, or one killed midway, costs nothing. Buying does not use the prop.
//
// onClose (may be empty) runs once when the popup closes by Confirm or Cancel, after its closing
// animation; then the popup removes itself.
#pragma once

#include <functional>

#include "platform/scene/Layer.h"
#include "platform/ui/ControlButton.h"

class PropsPurchaseLayer : public plat::Layer {
public:
    static constexpr int kKindUndo = 0;
    static constexpr int kKindHint = 1;
    static constexpr int kKindRelive = 2;

    // kind: 0 undo, 1 hint, 2 relive; null for any other kind.
    static plat::RefPtr<PropsPurchaseLayer> create(int kind);
    bool init() override;

    // Price in coins of one unit: 600 for a hint, otherwise 400.
    static int unitPrice(int kind);
    int getKind() const { return kind; }

    // Watch video: shows the rewarded video; its coins arrive later through AdUtils.
    void adsBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // Confirm: buys one unit, or opens the shop when coins are missing.
    void purchaseBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // Cancel: closes with the pop-out animation, then runs onClose.
    void closeBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    void onEnter() override;

    // Run when the popup closes; set by the owner.
    std::function<void()> onClose;

protected:
    PropsPurchaseLayer() = default;

private:
    void close();

    int kind = 0;
    bool closing = false;
    plat::Node* panel = nullptr;
};
