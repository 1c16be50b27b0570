/*
 * Builds the strip of players above a board and moves it when the layout changes. Both jobs take
 * their coordinates from barPlaces, so a strip that is built and then moved to the same board does
 * not shift. The nodes belong to the parent; placePlayerBar finds them again by the names given at
 * creation, while the returned PlayerBar carries plain pointers, null for whatever could not be
 * made.
 */
#include "Classes/scenes/PlayerBar.h"

#include <climits>

#include "Classes/data/CommonUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Timeline.h"

using namespace plat;

namespace {

constexpr float kBoxSize = 116;
const ColorRGBA kNameColor{238, 221, 204, 255};

// Returns the turn indicator, not the box: null when the box picture or the timeline node is
// missing. The indicator's animation loops from the start even while hidden, so showing a turn
// needs no more than a visibility change.
Node* addBox(Node* parent, Vec2 at, const char* picture, const char* name, int z) {
    auto box = Scale9Sprite::createWithFrameName("game-player-box.png", Rect(19, 19, 2, 2));
    if (!box) return nullptr;
    box->setPreferredSize({kBoxSize, kBoxSize});
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(at);
    box->setName(name);
    if (auto pic = Sprite::createWithFrameName(picture)) {
        pic->setPosition(kBoxSize / 2, kBoxSize / 2);
        box->addChild(pic);
    }
    Node* indicator = nullptr;
    if (auto ind = TimelineLoader::createNode("player.csb")) {
        ind->setPosition(kBoxSize / 2, kBoxSize / 2);
        ind->setVisible(false);
        box->addChild(ind, 1);
        if (auto timeline = TimelineLoader::createTimeline("player.csb")) {
            ind->runAction(timeline);
            timeline->playFromFrame(0, true);
        }
        indicator = ind.get();
    }
    parent->addChild(box, z);
    return indicator;
}

Label* addText(Node* bar, const std::string& text, Vec2 anchor, Vec2 at, const char* name) {
    auto label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), 32);
    if (!label) return nullptr;
    label->setTextColor(kNameColor);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    label->setName(name);
    bar->addChild(label);
    return label.get();
}

}  // namespace

const char* PlayerBar::blackNameKey(bool twoPlayers, bool playerFirst) {
    return twoPlayers ? "BlackStone" : (playerFirst ? "AI" : "Player");
}

const char* PlayerBar::redNameKey(bool twoPlayers, bool playerFirst) {
    return twoPlayers ? "WhiteStone" : (playerFirst ? "Player" : "AI");
}

int wholeSeconds(float seconds) {
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // gives 0.
    if (!(seconds > 0)) return 0;
    // Converting a float outside the int range is undefined in C++, so the limit is tested before
    // the cast.
    if (seconds >= 2147483520.0f) return INT_MAX;  // the largest float below 2^31
    return static_cast<int>(seconds);
}

namespace {

// The places of the two boxes and the bar above a board.
struct BarPlaces {
    Vec2 black, red, bar;
};

// For a 720 × 800 board centred at (360, 640), y is 640 + 400 + 58 + 15 = 1113 and dx is 360 - 58
// - 5 = 297, which puts the boxes at x 63 and 657, each 5 inside the board's edge.
BarPlaces barPlaces(Vec2 boardCentre, Size boardSize) {
    const float y = boardCentre.y + boardSize.height / 2 + kBoxSize / 2 + 15;
    const float dx = boardSize.width / 2 - kBoxSize / 2 - 5;
    return {{boardCentre.x - dx, y}, {boardCentre.x + dx, y}, {boardCentre.x, y}};
}

}  // namespace

void placePlayerBar(Node* parent, Vec2 boardCentre, Size boardSize) {
    if (!parent) return;
    const BarPlaces at = barPlaces(boardCentre, boardSize);
    if (Node* n = parent->getChildByName("BlackBox")) n->setPosition(at.black);
    if (Node* n = parent->getChildByName("RedBox")) n->setPosition(at.red);
    if (Node* n = parent->getChildByName("NameBar")) n->setPosition(at.bar);
}

PlayerBar addPlayerBar(Node* parent, Vec2 boardCentre, Size boardSize, const std::string& blackName,
                       const std::string& redName, float blackSeconds, float redSeconds, int z) {
    PlayerBar p;
    const BarPlaces at = barPlaces(boardCentre, boardSize);
    const float y = at.bar.y;
    p.blackIndicator = addBox(parent, at.black, "game-player-black.png", "BlackBox", z);
    p.redIndicator = addBox(parent, at.red, "game-player-red.png", "RedBox", z);

    // The 30 is 5 outside each box and 10 between each box and the bar: a 720 board gives 720 -
    // 232 - 30 = 458.
    const float barW = boardSize.width - 2 * kBoxSize - 30;
    auto bar = Scale9Sprite::createWithFrameName("game-player-box.png", Rect(19, 19, 2, 2));
    if (!bar) return p;
    bar->setPreferredSize({barW, kBoxSize});
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setPosition(boardCentre.x, y);
    bar->setName("NameBar");
    parent->addChild(bar, z);
    p.bar = bar.get();
    // Names and clocks share the bar's middle line: anchor y 0 stands a name on it, anchor y 1
    // hangs a clock below it.
    addText(bar.get(), blackName, {0, 0}, {15, kBoxSize / 2}, "BlackName");
    p.blackClock = addText(bar.get(), CommonUtils::formatTime(wholeSeconds(blackSeconds)), {0, 1}, {15, kBoxSize / 2},
                           "BlackClock");
    addText(bar.get(), redName, {1, 0}, {barW - 15, kBoxSize / 2}, "RedName");
    p.redClock = addText(bar.get(), CommonUtils::formatTime(wholeSeconds(redSeconds)), {1, 1},
                         {barW - 15, kBoxSize / 2}, "RedClock");
    return p;
}
