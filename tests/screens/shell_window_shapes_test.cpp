// Every screen and popup stays whole and usable at any window shape the program accepts: on
// narrow, very tall, small and wide outputs, each control and the board lie inside the visible
// area, and the popups open and close through taps; a window resized while a screen or popup
// shows fits it to the new shape at once.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "Classes/popups/HelpLayer.h"
#include "Classes/popups/PauseLayer.h"
#include "Classes/popups/PlayPositionLayer.h"
#include "Classes/popups/PropsPurchaseLayer.h"
#include "Classes/popups/SettingLayer.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/EditorScene.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/HistoryScene.h"
#include "Classes/scenes/LevelScene.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/ReviewScene.h"
#include "Classes/scenes/StatisticsScene.h"
#include "platform/ui/Control.h"
#include "tests/screens/driver/ScreenDriver.h"
#include "tests/screens/records_support.h"
#include "tests/screens/shell_support.h"

using namespace plat;

namespace {

constexpr float kSlack = 1;  // points

// The world rectangle of a node's content.
Rect worldBox(const Node* n) {
    const Size s = n->getContentSize();
    const Vec2 a = n->convertToWorldSpace({0, 0}), b = n->convertToWorldSpace({s.width, s.height});
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Whether the part of a control that is drawn lies inside the area: its box less a sixth on each
// side, since an icon button's touch area is one and a half times its picture (the game's pause
// button reaches over the screen's edge by design, its picture does not).
bool inside(const Rect& r, Size area) {
    const float mx = r.size.width / 6, my = r.size.height / 6;
    return r.minX() + mx >= -kSlack && r.minY() + my >= -kSlack && r.maxX() - mx <= area.width + kSlack &&
           r.maxY() - my <= area.height + kSlack;
}

// The controls shown (visible, and not scrolled out of a list) and the board that do not lie
// wholly inside the visible area, by name or type.
std::vector<std::string> cutOff(ScreenDriver& d) {
    const Size area = Director::getInstance()->getVisibleSize();
    std::vector<std::string> out;
    for (Node* n : d.findAll([](Node* n) {
             return (dynamic_cast<Control*>(n) || dynamic_cast<BoardView*>(n)) && n->isVisibleInTree();
         })) {
        const Rect box = worldBox(n);
        const Vec2 centre(box.minX() + box.size.width / 2, box.minY() + box.size.height / 2);
        if (!n->isInsideAncestorClips(centre)) continue;
        if (!inside(box, area)) out.push_back(n->getName().empty() ? typeid(*n).name() : n->getName());
    }
    return out;
}

using shell_support::openScreen;
using shell_support::tapAndSettle;

// A game at level 1 after its start effect, with the help on in the first game of a player.
bool openGame(ScreenDriver& d) {
    if (!d.show(GameScene::create(GameScene::kModeComputer, 1))) return false;
    d.waitUntil([&] { return d.find<HelpLayer>() != nullptr; }, 3);
    d.advance(shell_support::kPopSeconds);
    return true;
}

// Closes the help, when it shows, by its close button.
bool closeHelp(ScreenDriver& d) {
    auto* help = d.find<HelpLayer>();
    return !help || (tapAndSettle(d, help->getCloseButton()) && !d.find<HelpLayer>());
}

// The replay of a saved two-player game (the thirteen-ply mate), through the history.
bool openReplay(ScreenDriver& d) {
    Player::recordGame(records_test::makeRecord(1, 1, true, 20, 25, "0", 1766000000, records_test::kMateCells));
    HistoryScene* history = records_test::openHistory(d);
    if (!history || !records_test::tapRowButton(d, history, 0, true) || !d.waitForScene<ReplayScene>()) return false;
    d.step(2);
    return true;
}

// Whether a screen with a layout of its own for each shape has its wide one; nothing for the
// other screens.
std::optional<bool> layoutIsWide(Scene* scene) {
    if (auto* s = dynamic_cast<GameScene*>(scene)) return s->isWideLayout();
    if (auto* s = dynamic_cast<ReplayScene*>(scene)) return s->isWideLayout();
    if (auto* s = dynamic_cast<EditorScene*>(scene)) return s->isWideLayout();
    if (auto* s = dynamic_cast<ReviewScene*>(scene)) return s->isWideLayout();
    return std::nullopt;
}

struct Place {
    const char* what;
    std::function<bool(ScreenDriver&)> reach;
};

const Place kPlaces[] = {
    {"menu", [](ScreenDriver&) { return true; }},
    {"shop, props page",
     [](ScreenDriver& d) {
         return tapAndSettle(d, d.findByName(MenuScene::kCoinButtonName)) &&
                tapAndSettle(d, d.findByName("tabProps", d.find<ShopLayer>()));
     }},
    {"settings", [](ScreenDriver& d) { return tapAndSettle(d, d.findByName(MenuScene::kSettingButtonName)); }},
    {"level list", [](ScreenDriver& d) { return openScreen(d, MenuScene::kTagVSAI); }},
    {"history", [](ScreenDriver& d) { return openScreen(d, MenuScene::kTagHistory); }},
    {"statistics", [](ScreenDriver& d) { return openScreen(d, MenuScene::kTagStatistics); }},
    {"game with its help", [](ScreenDriver& d) { return openGame(d) && d.find<HelpLayer>(); }},
    {"game", [](ScreenDriver& d) { return openGame(d) && closeHelp(d); }},
    {"pause over the game",
     [](ScreenDriver& d) { return openGame(d) && closeHelp(d) && tapAndSettle(d, d.findByName("PauseButton")); }},
    {"purchase over the game",
     [](ScreenDriver& d) {
         return openGame(d) && closeHelp(d) &&
                tapAndSettle(d, d.scene<GameScene>()->getPropButton(GameScene::kPropHint)) &&
                d.find<PropsPurchaseLayer>();
     }},
    {"position editor", [](ScreenDriver& d) { return openScreen(d, MenuScene::kTagSetup) && d.find<EditorScene>(); }},
    {"play popup over the editor",
     [](ScreenDriver& d) {
         return openScreen(d, MenuScene::kTagSetup) && tapAndSettle(d, d.findByName("playBtn")) &&
                d.find<PlayPositionLayer>();
     }},
    {"replay", [](ScreenDriver& d) { return openReplay(d) && d.scene<ReplayScene>(); }},
    {"play popup over the replay",
     [](ScreenDriver& d) {
         return openReplay(d) && tapAndSettle(d, d.scene<ReplayScene>()->getPlayHereButton()) &&
                d.find<PlayPositionLayer>();
     }},
    {"review",
     [](ScreenDriver& d) {
         return openReplay(d) && d.tap(d.scene<ReplayScene>()->getReviewButton()) && d.waitForScene<ReviewScene>();
     }},
};

struct Shape {
    const char* what;
    Size frame;
};

const Shape kShapes[] = {
    {"narrow 500x1366", {500, 1366}},
    {"very tall 320x1600", {320, 1600}},
    {"the smallest, 320x480", {320, 480}},
    {"wide 1366x768", {1366, 768}},
};

}  // namespace

TEST(ShellWindowShapes, EveryPlaceShowsWholeAtEveryShape) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.what);
        DriverOptions o;
        o.frameSize = shape.frame;
        ScreenDriver d(o);
        const Size design = Director::getInstance()->getDesignResolutionSize();
        const Size visible = Director::getInstance()->getVisibleSize();
        EXPECT_GE(visible.width, design.width) << "the whole design width shows";
        EXPECT_EQ(visible.height, design.height);
        for (const Place& place : kPlaces) {
            SCOPED_TRACE(place.what);
            ASSERT_TRUE(d.show(MenuScene::create()));
            ASSERT_TRUE(place.reach(d));
            EXPECT_EQ(cutOff(d), std::vector<std::string>{});
        }
    }
}

TEST(ShellWindowShapes, PopupsOpenAndCloseByTapsOnANarrowWindow) {
    // The popups that could not be opened or closed when the window was narrower than them.
    DriverOptions o;
    o.frameSize = {320, 1600};
    ScreenDriver d(o);
    ASSERT_TRUE(tapAndSettle(d, d.findByName(MenuScene::kCoinButtonName)));
    auto* shop = d.find<ShopLayer>();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(tapAndSettle(d, shop->getCloseButton()));
    EXPECT_EQ(d.find<ShopLayer>(), nullptr);

    ASSERT_TRUE(openGame(d));
    ASSERT_TRUE(closeHelp(d));
    ASSERT_TRUE(tapAndSettle(d, d.findByName("PauseButton")));
    auto* pause = d.find<PauseLayer>();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(tapAndSettle(d, pause->getCloseButton()));
    EXPECT_EQ(d.find<PauseLayer>(), nullptr);
}

TEST(ShellWindowShapes, EveryPlaceStaysWholeWhenTheWindowChangesShape) {
    // The window resized by hand while a screen or popup shows, to the other shape and back:
    // the screen follows at once and nothing is cut off at either shape.
    const Size portrait{768, 1366}, wide{1366, 768};
    for (const Size& start : {portrait, wide}) {
        SCOPED_TRACE(start.width);
        DriverOptions o;
        o.frameSize = start;
        ScreenDriver d(o);
        for (const Place& place : kPlaces) {
            SCOPED_TRACE(place.what);
            ASSERT_TRUE(d.show(MenuScene::create()));
            ASSERT_TRUE(place.reach(d));
            Scene* scene = d.runningScene();
            PopupLayer* popup = d.find<PopupLayer>();
            for (const Size& shape : {start.width == wide.width ? portrait : wide, start}) {
                SCOPED_TRACE(shape.width);
                d.resize(shape);
                EXPECT_EQ(d.runningScene(), scene) << "the same screen, fitted";
                EXPECT_EQ(d.find<PopupLayer>(), popup) << "the popup stays open";
                if (std::optional<bool> wideNow = layoutIsWide(scene)) {
                    EXPECT_EQ(*wideNow, shape.width > shape.height) << "laid out again for the new shape";
                }
                EXPECT_NEAR(Director::getInstance()->getVisibleSize().width,
                            std::max(768.0f, shape.width * 1366 / shape.height), 0.5f);
                EXPECT_EQ(cutOff(d), std::vector<std::string>{});
            }
        }
    }
}
