// ShopLayer: the shop popup, opened from the coin button of the menu and of the game, and from
// the prop purchase popup when coins run short.
//
// What the player sees: a popup titled "Shop" with two tabs. "Coins" (selected at every
// opening) offers 1200 coins for watching a rewarded video, shown only while the platform has
// a video to show; otherwise the page is empty. "Props" lists three packs of five: undos for
// 2000 coins, hints for 3000, relives for 2000. A pack costing more than the balance shows the
// missing amount as a toast and switches to the "Coins" tab; nothing changes in the store.
//
// What the store holds after a purchase: the balance lowered by the price and the prop counter
// raised by five, stored as one write ("CoinChanged", then the prop's event; PropPurchase.h).
// A purchase the store cannot keep, or one killed midway, costs nothing and gives nothing.
// The video's coins are not paid here: the reward arrives later, on the main thread, through
// AdUtils, whether or not the shop is still open.
//
// The opener adds the popup to the running scene and sets onClose (run when it closes).
#pragma once

#include <vector>

#include "Classes/popups/PopupLayer.h"
#include "platform/ui/ControlButton.h"

class ShopLayer : public PopupLayer {
public:
    static constexpr int kTabCoins = 0;
    static constexpr int kTabProps = 1;
    // Prop rows of the props page (button tags).
    static constexpr int kRowUndo = 0;
    static constexpr int kRowHint = 1;
    static constexpr int kRowRelive = 2;
    static constexpr int kPackSize = 5;

    static plat::RefPtr<ShopLayer> create();
    bool init() override;

    // Price in coins of a pack of five of a row's prop: 3000 for hints, otherwise 2000.
    static int packPrice(int row);

    // A tab button: shows the page of the button's tag.
    void itemBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // The coin row's button: asks the platform for the rewarded video.
    void coinPurchaseTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // A prop row's button (tag = row): buys a pack of five.
    void propsPurchaseTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    void onExit() override;

    // The two tab buttons (tag 0 "Coins", tag 1 "Props") and their pages, in the same order.
    const std::vector<plat::ControlButton*>& getTabButtons() const { return tabButtons; }
    const std::vector<plat::Node*>& getTabPages() const { return tabPages; }

protected:
    ShopLayer() = default;

private:
    void selectTab(int tag);
    plat::RefPtr<plat::Node> createCoinPage(plat::Size size);
    plat::RefPtr<plat::Node> createPropsPage(plat::Size size);

    std::vector<plat::ControlButton*> tabButtons;
    std::vector<plat::Node*> tabPages;
};
