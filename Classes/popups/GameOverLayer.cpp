/*
 * Shows how a game ended and offers the ways on from there. create copies the Ending into the
 * layer before init, which builds the panel from the bottom up: the buttons, then the divider or
 * the statistics, the ending's words, and the player columns in the space left over. The running
 * value floor carries the height already used from one part to the next. The stamp is made hidden
 * and runs once the entry transition has finished. shareFloor, set during init, later tells
 * flauntBtnTouchUpInside where to cut the picture.
 */
#include "Classes/popups/GameOverLayer.h"

#include <cstdint>

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/data/Player.h"
#include "Classes/popups/CaptionedIconButton.h"
#include "Classes/popups/CoveringPopup.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/ViewLayer.h"
#include "Classes/scenes/EndingText.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/Navigation.h"
#include "Classes/scenes/PlayerBar.h"
#include "Classes/scenes/ShareCard.h"
#include "platform/scene/InstantActions.h"
#include "platform/scene/IntervalActions.h"
#include "platform/ui/Label.h"
#include "platform/ui/RenderTexture.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/Sprite.h"

using namespace plat;
using popup_text::localized;

namespace {

constexpr float kButtonWidth = 160;
constexpr float kRowY = 135;
constexpr float kEndingTextSize = 30;

bool chinese() { return LocalLanguage::getInstance()->isChinese(); }

}  // namespace

RefPtr<GameOverLayer> GameOverLayer::create(const Ending& ending) {
    RefPtr<GameOverLayer> layer(new GameOverLayer());
    layer->mode = ending.mode;
    layer->level = ending.level;
    layer->setUp = ending.setUp;
    layer->playerFirst = ending.playerFirst;
    layer->blackWon = ending.blackWon;
    layer->decisive = ending.decisive;
    layer->blackTime = ending.blackTime;
    layer->redTime = ending.redTime;
    layer->reason = ending.reason;
    return layer->init() ? layer : nullptr;
}

RefPtr<ControlButton> GameOverLayer::createRowButton(const char* icon, const char* labelKey) {
    auto button = createCaptionedIconButton(icon, labelKey, kButtonWidth);
    button->setName(labelKey);
    return button;
}

bool GameOverLayer::init() {
    const bool two = mode == GameScene::kModeTwoPlayers;
    const float height = two ? kHeightTwoPlayers : kHeightComputer;
    std::string title = two ? localized("VSPlayer") : popup_text::levelName(level);
    if (!PopupLayer::init(title, height, false)) return false;
    Node* panel = getPanel();

    // The button row.
    struct Row {
        const char* icon;
        const char* label;
        void (GameOverLayer::*handler)(Ref*, ControlEvent);
    };
    const Row row[] = {
        {"window-score-home.png", "Back", &GameOverLayer::closeBtnTouchUpInside},
        {"window-score-flaunt.png", "Flaunt", &GameOverLayer::flauntBtnTouchUpInside},
        {"window-score-view.png", "View", &GameOverLayer::viewBtnTouchUpInside},
        {"window-score-reset.png", "Retry", &GameOverLayer::retryBtnTouchUpInside},
    };
    // Four buttons leave five equal gaps. On a panel 800 wide, for example, each gap is 32 and the
    // centres are 112, 304, 496 and 688.
    const float gap = (kPanelWidth - 4 * kButtonWidth) / 5;
    float columnX[4];
    for (int k = 0; k < 4; ++k) {
        auto button = createRowButton(row[k].icon, row[k].label);
        columnX[k] = gap + kButtonWidth / 2 + (kButtonWidth + gap) * k;
        button->setPosition(columnX[k], kRowY);
        auto handler = row[k].handler;
        button->addHandler(this, [this, handler](Ref* s, ControlEvent e) { (this->*handler)(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        panel->addChild(button);
    }

    // The divider, or the level's statistics (the game just ended included).
    float floor = 0;
    // A set-up game gets the divider even against the computer, and no level statistics are shown
    // for it.
    if (two || setUp) {
        auto line = Sprite::createWithFrameName("window-line.png");
        line->setPosition(kPanelWidth / 2, 246);
        panel->addChild(line);
        floor = 246;
    } else {
        auto bar = Scale9Sprite::createWithFrameName("common-bar.png", Rect(4, 4, 2, 2));
        bar->setPreferredSize({688, 80});
        bar->setAnchorPoint({0.5f, 0.5f});
        bar->setPosition(kPanelWidth / 2, 286);
        bar->setName("PlayInfoBar");
        std::uint32_t played = 0, wins = 0;
        Player::getPlayInfo(level, played, wins);
        const int rate = Player::winRatePercent(played, wins);
        auto info = Label::createWithSystemFont(
            popup_text::localizedFormat(played == 1 ? "PlayerInfoOne" : "PlayerInfo",
                                        {std::to_string(played), std::to_string(wins), std::to_string(rate)}),
            CommonUtils::getSystemFont(), 30);
        info->setTextColor({168, 130, 76, 255});
        info->setPosition(344, 40);
        info->setName("PlayInfo");
        bar->addChild(info);
        panel->addChild(bar);
        // The top edge of the bar: its centre 286 plus half its height, 40.
        floor = 326;
    }

    // Who won and why, just above that.
    const int result = decisive ? (blackWon ? 1 : 0) : 2;
    auto said = Label::createWithSystemFont(endingText({!two, playerFirst, result, reason}), CommonUtils::getSystemFont(),
                                            kEndingTextSize, Size(kPanelWidth - 96, 0), TextHAlignment::CENTER);
    said->setTextColor({135, 113, 86, 255});
    // Anchored at its lower edge, the text grows upwards when it wraps, and its measured height
    // then moves the columns up.
    said->setAnchorPoint({0.5f, 0});
    said->setPosition(kPanelWidth / 2, floor + 12);
    said->setName("EndingText");
    panel->addChild(said);
    // Lies between the divider or bar and the text, which starts 8 higher, so the shared picture
    // keeps the words and leaves out what is beneath. A floor of 246 gives 250.
    shareFloor = floor + 4;
    floor += 12 + said->getContentSize().height;

    // The two player columns, centred in the room between that and the title.
    const float ceiling = height - 90;
    // Made only to be measured; both columns are laid out with the black picture's size.
    auto picture = Sprite::createWithFrameName("game-player-black.png");
    const float picH = picture->getContentSize().height, picW = picture->getContentSize().width;
    const float columnH = picH + 36 + 30;
    // Centres the whole column, then steps down from its top to the picture's centre. With floor
    // 300, ceiling 700 and a picture 134 high, the column is 200 high and picY is 500 + 100 - 67 =
    // 533, so the column spans 400 to 600.
    const float picY = (floor + ceiling) / 2 + columnH / 2 - picH / 2;
    auto column = [&](bool black, float x) {
        auto pic = Sprite::createWithFrameName(black ? "game-player-black.png" : "game-player-red.png");
        pic->setPosition(x, picY);
        panel->addChild(pic);
        auto plate = Scale9Sprite::createWithFrameName("score-name-bg.png", Rect(19, 17, 2, 2));
        plate->setPreferredSize({picW - 10, 36});
        plate->setAnchorPoint({0.5f, 1});
        plate->setPosition(x, picY - picH / 2);
        panel->addChild(plate);
        // Between two players the side alone names the column. Against the computer, playerFirst
        // true makes Red the Player and Black the AI, and false swaps them.
        std::string key = two ? (black ? "BlackStone" : "WhiteStone")
                              : (black ? (playerFirst ? "AI" : "Player") : (playerFirst ? "Player" : "AI"));
        auto name = Label::createWithSystemFont(localized(key), CommonUtils::getSystemFont(), chinese() ? 24 : 20);
        name->setNormalizedPosition({0.5f, 0.5f});
        plate->addChild(name);
        auto clock = Label::createWithSystemFont(
            CommonUtils::formatTime(wholeSeconds(black ? blackTime : redTime)), CommonUtils::getSystemFont(), 24);
        clock->setTextColor({122, 103, 78, 255});
        clock->setAnchorPoint({0.5f, 1});
        clock->setPosition(x, picY - picH / 2 - 36 - 2);
        clock->setName(black ? "BlackTime" : "RedTime");
        panel->addChild(clock);
    };
    column(true, columnX[0]);
    column(false, columnX[3]);
    auto vs = Sprite::createWithFrameName("score-vs.png");
    vs->setPosition(kPanelWidth / 2, picY);
    panel->addChild(vs);

    // The stamp and its light twin, hidden until the popup is up.
    const char* lang = LocalLanguage::getInstance()->pictureSuffix();
    std::string base = std::string(decisive ? "score-win-" : "score-draw-") + lang;
    auto s = Sprite::createWithFrameName(base + ".png");
    auto light = Sprite::createWithFrameName(base + "-light.png");
    Vec2 at;
    // A draw puts the stamp in the middle, under the vs picture. A win puts it beside the winner's
    // picture on the inner side: right of Black's, left of Red's.
    if (!decisive) {
        at = {kPanelWidth / 2, picY - vs->getContentSize().height / 2 - s->getContentSize().height / 2};
    } else {
        const float off = picW / 2 + s->getContentSize().width / 2;
        at = blackWon ? Vec2(columnX[0] + off, picY) : Vec2(columnX[3] - off, picY);
    }
    for (Sprite* n : {s.get(), light.get()}) {
        n->setPosition(at);
        n->setVisible(false);
        n->setScale(3.0f);
    }
    s->setName("Stamp");
    light->setName("StampLight");
    panel->addChild(s, 2);
    panel->addChild(light, 3);
    stamp = s.get();
    stampLight = light.get();
    return true;
}

void GameOverLayer::onEnterTransitionDidFinish() {
    PopupLayer::onEnterTransitionDidFinish();
    runStamp();
}

void GameOverLayer::runStamp() {
    // The flag lets the stamp run once, which matters because the light removes itself at the end
    // and stampLight must not be used after that.
    if (stampShown || !stamp) return;
    stampShown = true;
    Node* light = stampLight;
    // The stamp shrinks for 1/6 s and rests for 1/24 s; at 5/24 s the light appears, growing for
    // 1/4 s while it fades for 7/24 s, so the whole ends after half a second.
    stamp->runAction(Sequence::create(
        {Show::create(), ScaleTo::create(1.0f / 6, 1.0f), DelayTime::create(1.0f / 24), CallFunc::create([light] {
             light->setVisible(true);
             light->setScale(1.0f);
             light->runAction(Sequence::create({Spawn::create({ScaleTo::create(0.25f, 1.5f), FadeTo::create(7.0f / 24, 0)}),
                                                RemoveSelf::create()}));
         })}));
    AudioEngine::playEffect("over", 1.0f);
}

void GameOverLayer::closeBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    Navigation::replace(MenuScene::create());
}

void GameOverLayer::viewBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    coverPopup(this, ViewLayer::create());
}

void GameOverLayer::retryBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    // A set-up game starts again from its position; the game scene knows it.
    auto* game = dynamic_cast<GameScene*>(getParent());
    // Without a GameScene as parent, the stored mode and level start the game.
    Navigation::replace(game ? game->createAgain() : GameScene::create(mode, level));
}

// Draws the panel into a texture and hands it to shareCard with the pressed button's place. The
// panel is moved and rescaled for the drawing and then put back.
void GameOverLayer::flauntBtnTouchUpInside(Ref* sender, ControlEvent) {
    CommonUtils::playClickSound();
    Vec2 at;
    if (auto* node = dynamic_cast<Node*>(sender)) at = node->convertToWorldSpaceAR({});
    Node* panel = getPanel();
    const Size ps = panel->getContentSize();
    // Everything above the buttons and the bar (or the divider), the ending's words included.
    const Size part(ps.width - 48, ps.height - shareFloor);
    auto shot = RenderTexture::create(static_cast<int>(part.width), static_cast<int>(part.height));
    if (!shot) return;
    // The panel is anchored in its middle; placed so that its upper part (above the buttons and
    // the bar) fills the texture.
    Vec2 home = panel->getPosition();
    float homeScale = panel->getScale();
    panel->setScale(1);
    // A panel 900 high with shareFloor 250 gives a part 650 high and y = 650 - 450 = 200, so the
    // panel reaches from -250 to 650 and its lower 250 fall outside the texture. Sideways, 24 are
    // cut at each edge.
    panel->setPosition(part.width / 2, part.height - ps.height / 2 + 0);
    bool drawn = shot->beginWithClear(0, 0, 0, 0);
    if (drawn) {
        shot->drawNode(panel);
        shot->end();
    }
    // Put back before the early return, so a failed drawing leaves the panel as it was.
    panel->setPosition(home);
    panel->setScale(homeScale);
    if (!drawn) return;

    shareCard({Size(768, 820), 60, 520}, Sprite::createWithTexture(shot->getTexture()), at);
}
