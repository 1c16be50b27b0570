// The shop, through taps: its tabs, buying packs of props, the rewarded video for coins, the
// counters after a restart, and purchases the store cannot keep.
#include <gtest/gtest.h>

#include "Classes/data/Player.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/scenes/LevelScene.h"
#include "Classes/scenes/MenuScene.h"
#include "platform/bridge/DesktopJavaSide.h"
#include "platform/ui/ControlButton.h"
#include "tests/screens/economy_fixtures.h"

using namespace plat;
using economy::EventLog;
using economy::FailingWrites;

namespace {

struct Pack {
    const char* button;
    const char* event;
    int price;
    int (*count)();
    const char* name;
};

const Pack kPacks[] = {
    {"buyUndo", "UndoChanged", 2000, &Player::getUndos, "Undo"},
    {"buyHint", "HintChanged", 3000, &Player::getHints, "Hint"},
    {"buyRelive", "ReliveChanged", 2000, &Player::getRelives, "Relive"},
};

void setCoins(int coins) { ASSERT_TRUE(Player::changeCoins(coins - Player::getCoins())); }

// The shop opened from the menu's coin button, its pop-in finished.
ShopLayer* openShop(ScreenDriver& d) {
    if (!d.tap(d.findByName(MenuScene::kCoinButtonName))) return nullptr;
    d.advance(0.3f);
    return d.find<ShopLayer>();
}

// The shop on its props page.
ShopLayer* openPropsPage(ScreenDriver& d) {
    ShopLayer* shop = openShop(d);
    if (!shop || !d.tap(d.findByName("tabProps", shop))) return nullptr;
    return shop;
}

bool showsPage(ShopLayer* shop, int tab) {
    const auto& pages = shop->getTabPages();
    const auto& buttons = shop->getTabButtons();
    for (int i = 0; i < 2; ++i) {
        if (pages[i]->isVisible() != (i == tab)) return false;
        // The selected tab is drawn as a disabled button.
        if (buttons[i]->isEnabled() == (i == tab)) return false;
    }
    return true;
}

}  // namespace

TEST(EconomyShop, OpensOnCoinsAndTheTabsSwitchPages) {
    ScreenDriver d;
    ShopLayer* shop = openShop(d);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(d.hasText("Shop", shop));
    EXPECT_TRUE(showsPage(shop, ShopLayer::kTabCoins));
    EXPECT_NE(d.findByName("coinPurchase", shop), nullptr) << "the desktop has a video to show";

    ASSERT_TRUE(d.tap(d.findByName("tabProps", shop)));
    EXPECT_TRUE(showsPage(shop, ShopLayer::kTabProps));
    // A tap on the selected tab changes nothing.
    ASSERT_FALSE(d.tap(d.findByName("coinPurchase", shop))) << "the hidden coin page takes no taps";
    d.tap(d.findByName("tabProps", shop));
    EXPECT_TRUE(showsPage(shop, ShopLayer::kTabProps));
    ASSERT_TRUE(d.tap(d.findByName("tabCoins", shop)));
    EXPECT_TRUE(showsPage(shop, ShopLayer::kTabCoins));

    // Closed and opened again, it starts on "Coins".
    ASSERT_TRUE(d.tap(d.findByName("tabProps", shop)));
    ASSERT_TRUE(d.tap(shop->getCloseButton()));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<ShopLayer>() == nullptr; }, 1));
    shop = openShop(d);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(showsPage(shop, ShopLayer::kTabCoins));
}

TEST(EconomyShop, BuysEachPackWithEnoughCoins) {
    for (const Pack& pack : kPacks) {
        SCOPED_TRACE(pack.button);
        ScreenDriver d;
        setCoins(pack.price);  // exactly enough
        ShopLayer* shop = openPropsPage(d);
        ASSERT_NE(shop, nullptr);
        EventLog log;
        ASSERT_TRUE(d.tap(d.findByName(pack.button, shop)));
        EXPECT_EQ(Player::getCoins(), 0);
        EXPECT_EQ(pack.count(), 5);
        EXPECT_EQ(log.events(), (std::vector<std::string>{"CoinChanged", pack.event}))
            << "the balance is announced first, then the prop";
        EXPECT_EQ(d.toastText(), "");
        EXPECT_TRUE(showsPage(shop, ShopLayer::kTabProps)) << "a purchase stays on the props page";
        const auto lines = economy::analytics(d);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), std::string("exchange\t") + pack.name + "\t5\t" + std::to_string(pack.price / 5));
        // The menu behind shows the new balance.
        d.advance(0.5f);
        EXPECT_EQ(d.find<MenuScene>()->shownCoins(), "0");
    }
}

TEST(EconomyShop, TooFewCoinsTellsTheMissingAmountAndShowsTheCoinsTab) {
    for (const Pack& pack : kPacks) {
        SCOPED_TRACE(pack.button);
        ScreenDriver d;
        setCoins(pack.price - 1);
        ShopLayer* shop = openPropsPage(d);
        ASSERT_NE(shop, nullptr);
        EventLog log;
        ASSERT_TRUE(d.tap(d.findByName(pack.button, shop)));
        EXPECT_EQ(d.toastText(), "Not enough coins: 1 more needed");
        EXPECT_TRUE(showsPage(shop, ShopLayer::kTabCoins));
        EXPECT_EQ(Player::getCoins(), pack.price - 1);
        EXPECT_EQ(pack.count(), 0);
        EXPECT_TRUE(log.events().empty());
        // The toast goes after 1.5 seconds.
        d.advance(1.6f);
        EXPECT_EQ(d.toastText(), "");
    }
}

TEST(EconomyShop, TheMissingAmountIsCountedFromTheBalance) {
    ScreenDriver d;
    setCoins(120);
    ShopLayer* shop = openPropsPage(d);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(d.tap(d.findByName("buyHint", shop)));
    EXPECT_EQ(d.toastText(), "Not enough coins: 2880 more needed");
}

TEST(EconomyShop, ChineseTextsOfTheShop) {
    DriverOptions options;
    options.language = "zh";
    ScreenDriver d(options);
    setCoins(0);
    ShopLayer* shop = openShop(d);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(d.hasText("商店", shop));
    EXPECT_TRUE(d.hasText("看广告得铜钱", shop)) << "the video button's own text";
    EXPECT_TRUE(d.hasText("1200铜钱", shop));
    ASSERT_TRUE(d.tap(d.findByName("tabProps", shop)));
    ASSERT_TRUE(d.tap(d.findByName("buyUndo", shop)));
    EXPECT_EQ(d.toastText(), "铜钱不足，还差2000铜钱");
}

TEST(EconomyShop, AVideoPaysOnceOnTheMainThreadAfterThePlayerLeft) {
    ScreenDriver d;
    // A sponsor screen long enough to leave the shop and the menu while it runs.
    DesktopJavaSettings settings = DesktopJavaSide::shared().settings();
    settings.sponsorSeconds = 1.5;
    DesktopJavaSide::shared().configure(settings);

    ShopLayer* shop = openShop(d);
    ASSERT_NE(shop, nullptr);
    EventLog log;
    Node* video = d.findByName("coinPurchase", shop);
    ASSERT_TRUE(d.tap(video));
    ASSERT_GE(DesktopJavaSide::shared().sponsorSecondsLeft(), 0) << "the sponsor screen runs";
    // A second tap while it runs does not start a second one.
    ASSERT_TRUE(d.tap(video));

    // The player closes the shop and goes on to the level list meanwhile.
    ASSERT_TRUE(d.tap(shop->getCloseButton()));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<ShopLayer>() == nullptr; }, 1));
    // While it runs there is no video to offer: the coin page opens empty.
    shop = openShop(d);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->getTabPages()[ShopLayer::kTabCoins]->isVisible());
    EXPECT_EQ(shop->getTabPages()[ShopLayer::kTabCoins]->getChildrenCount(), 0u);
    ASSERT_TRUE(d.tap(shop->getCloseButton()));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<ShopLayer>() == nullptr; }, 1));
    ASSERT_TRUE(d.tap(d.find<MenuScene>()->getStartButton(MenuScene::kTagVSAI)));
    ASSERT_TRUE(d.waitForScene<LevelScene>());
    ASSERT_GE(DesktopJavaSide::shared().sponsorSecondsLeft(), 0) << "still running: the test left in time";
    EXPECT_EQ(Player::getCoins(), 10000);

    // The sponsor screen ends on its own thread; the coins wait there for the main thread.
    DesktopJavaSide::shared().waitForSponsor();
    EXPECT_EQ(Player::getCoins(), 10000) << "nothing is paid off the main thread";
    d.step();
    EXPECT_EQ(Player::getCoins(), 11200);
    // Nothing more arrives afterwards.
    d.advance(1);
    EXPECT_EQ(Player::getCoins(), 11200);
    EXPECT_EQ(log.count("CoinChanged"), 1);
    EXPECT_TRUE(log.allOnThisThread()) << "the reward reaches the store on the main thread";
}

TEST(EconomyShop, CountersSurviveARestart) {
    ScreenDriver d;
    ShopLayer* shop = openPropsPage(d);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(d.tap(d.findByName("buyUndo", shop)));
    ASSERT_TRUE(d.tap(d.findByName("buyHint", shop)));
    ASSERT_TRUE(d.tap(d.findByName("buyRelive", shop)));
    ASSERT_EQ(Player::getCoins(), 10000 - 2000 - 3000 - 2000);

    d.restart();
    ASSERT_NE(d.find<MenuScene>(), nullptr);
    EXPECT_EQ(Player::getCoins(), 3000);
    EXPECT_EQ(Player::getUndos(), 5);
    EXPECT_EQ(Player::getHints(), 5);
    EXPECT_EQ(Player::getRelives(), 5);
    EXPECT_EQ(d.find<MenuScene>()->shownCoins(), "3000");
}

TEST(EconomyShop, APurchaseTheStoreCannotKeepCostsNothing) {
    // The purchase is one write of the balance and the counter.
    for (const economy::WriteFault& c : economy::kPurchaseWriteFaults) {
        SCOPED_TRACE(c.what);
        ScreenDriver d;
        ShopLayer* shop = openPropsPage(d);
        ASSERT_NE(shop, nullptr);
        {
            FailingWrites failing(c.failing);
            ASSERT_TRUE(d.tap(d.findByName("buyHint", shop)));
        }
        const bool stored = c.bought();
        const int coins = stored ? 7000 : 10000, hints = stored ? 5 : 0;
        EXPECT_EQ(Player::getCoins(), coins);
        EXPECT_EQ(Player::getHints(), hints);
        int exchanges = 0;
        for (const auto& line : economy::analytics(d)) exchanges += line.find("exchange") != std::string::npos;
        EXPECT_EQ(exchanges, stored ? 1 : 0);
        d.advance(0.5f);
        EXPECT_EQ(d.find<MenuScene>()->shownCoins(), std::to_string(coins));

        d.restart();
        EXPECT_EQ(Player::getCoins(), coins);
        EXPECT_EQ(Player::getHints(), hints);
    }
}

TEST(EconomyShop, APurchaseKilledAtAnyMomentPaysForThePackOrCostsNothing) {
    // Killed at each step of the first and second store write of a purchase: the next run has
    // paid and holds the pack, or holds the old balance and no pack, never coins paid for
    // nothing. The purchase is one write, complete once its file is renamed into place.
    for (int write = 1; write <= 2; ++write) {
        for (int step = 0; step < economy::kWriteSteps; ++step) {
            SCOPED_TRACE("killed at write " + std::to_string(write) + ", step " + economy::kWriteStepNames[step]);
            ScreenDriver d;
            ShopLayer* shop = openPropsPage(d);
            ASSERT_NE(shop, nullptr);
            economy::KillAtWrite kill(d, write, static_cast<InfoUtils::WriteStep>(step));
            ASSERT_TRUE(d.tap(d.findByName("buyHint", shop)));
            const bool stored =
                !kill.killed() || (write == 1 && step == static_cast<int>(InfoUtils::WriteStep::FileRenamed));
            kill.restart();
            ASSERT_NE(d.find<MenuScene>(), nullptr);
            EXPECT_EQ(Player::getCoins(), stored ? 7000 : 10000);
            EXPECT_EQ(Player::getHints(), stored ? 5 : 0);
            EXPECT_EQ(d.find<MenuScene>()->shownCoins(), stored ? "7000" : "10000");
        }
    }
}
