/*
 * Builds the menu once in init and then reacts to touches, the back key and the CoinChanged event.
 * The main buttons share one handler, which tells them apart by tag and either moves to another
 * scene or opens a prompt over the menu. The coin button's text doubles as the record of the count
 * last shown: onCoinChanged compares it with the store to find the change to animate. The button
 * pointers are plain ones into the scene's children, so they are valid while those children stay
 * attached.
 */
#include "Classes/scenes/MenuScene.h"

#include <cstdio>
#include <string>

#include "Classes/data/AdUtils.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/data/Player.h"
#include "Classes/popups/ConfirmQuitLayer.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/SettingLayer.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/popups/SpriteButton.h"
#include "Classes/scenes/BackKey.h"
#include "Classes/scenes/EditorScene.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/HistoryScene.h"
#include "Classes/scenes/LevelScene.h"
#include "Classes/scenes/Navigation.h"
#include "Classes/scenes/SceneBackground.h"
#include "Classes/scenes/StatisticsScene.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/bridge/JavaClasses.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/InstantActions.h"
#include "platform/scene/IntervalActions.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/Sprite.h"

using namespace plat;
using popup_text::localized;

namespace {

constexpr float kEdge = 10;
constexpr float kCoinHeight = 60;
constexpr float kCoinExtraWidth = 153;
constexpr float kCoinPop = 1.1f;
constexpr float kCoinPopSeconds = 0.125f;
constexpr float kFloatRise = 60;
constexpr float kFloatSeconds = 0.25f;
constexpr float kTallOffset = 44;
constexpr float kSetupHeight = 130;

struct MainButton {
    int tag;
    const char* spriteKey;
    float height;
};
// The last value is the height of the button's centre above the bottom edge, in steps of 200
// points; init adds the offset for tall screens to it.
constexpr MainButton kMainButtons[] = {
    {MenuScene::kTagVSAI, "Sprite_VSAI", 920},
    {MenuScene::kTagVSPlayer, "Sprite_VSPlayer", 720},
    {MenuScene::kTagHistory, "Sprite_History", 520},
    {MenuScene::kTagStatistics, "Sprite_Statistics", 320},
};

}  // namespace

RefPtr<MenuScene> MenuScene::create() {
    RefPtr<MenuScene> s(new MenuScene());
    return s->init() ? s : nullptr;
}

bool MenuScene::init() {
    if (!Scene::init()) return false;
    const Size size = getContentSize();
    const float W = size.width, H = size.height;
    // Needed before layoutCoinButton runs, which reads it to place the button below the top
    // margin.
    marginTop = CommonUtils::designMarginTop();
    const float b = CommonUtils::designiPhoneX() ? kTallOffset : 0;
    const std::string font = CommonUtils::getSystemFont();

    // 1. Background.
    addChild(createSceneBackground(size), -9);

    // 2. Coin button.
    auto coinLabel = Label::createWithSystemFont(std::to_string(Player::getCoins()), font, 36);
    auto coinBg = Scale9Sprite::createWithFrameName("game-coin.png", Rect(61, 29, 1, 2));
    auto coin = ControlButton::create(coinLabel, coinBg);
    coin->setName(kCoinButtonName);
    coin->addHandler(this, [this](Ref* s, ControlEvent e) { coinBtnTouchUpInside(s, e); },
                     ControlEvent::TOUCH_UP_INSIDE);
    addChild(coin);
    // layoutCoinButton and onCoinChanged both work through this pointer, so it is set before
    // either is called. The label was made from the stored count just above, so the call to
    // onCoinChanged below normally finds no difference and plays no animation.
    coinBtn = coin.get();
    layoutCoinButton();
    auto coinListener = EventListenerCustom::create("CoinChanged", [this](CustomEvent*) { onCoinChanged(); });
    Director::getInstance()->getEventDispatcher()->addListenerForNode(coinListener, this);
    onCoinChanged();

    // 3. Settings button.
    auto setting = createSpriteButton("game-setting.png");
    const Size settingSize = setting->getContentSize();
    setting->setName(kSettingButtonName);
    setting->setPosition(W - kEdge - settingSize.width / 2, H - kEdge - marginTop - settingSize.height / 2);
    setting->addHandler(this, [this](Ref* s, ControlEvent e) { settingBtnTouchUpInside(s, e); },
                        ControlEvent::TOUCH_UP_INSIDE);
    addChild(setting);

    // 4. Video button.
    if (CommonUtils::isVideoEnable()) {
        auto videoBg = Scale9Sprite::createWithFrameName("game-video-bg.png", Rect(14, 14, 2, 2));
        auto video = ControlButton::create(videoBg);
        const Size videoSize(300, 58);
        video->setPreferredSize(videoSize);
        auto icon = Sprite::createWithFrameName("game-video.png");
        auto text = Label::createWithSystemFont(localized("WatchAds"), font, 30);
        text->setTextColor({129, 57, 7, 255});
        const float iconW = icon->getContentSize().width, textW = text->getContentSize().width;
        // Centres the icon, a gap of 10 and the text as one group. With an icon 40 wide and a text
        // of 150, left is (300 - 200) / 2 = 50, the icon's centre is at 70 and the text's at 175,
        // which leaves 50 free on the right too.
        const float left = (videoSize.width - (iconW + 10 + textW)) / 2;
        icon->setPosition(left + iconW / 2, videoSize.height / 2);
        text->setPosition(left + iconW + 10 + textW / 2, videoSize.height / 2);
        video->addChild(icon, 1);
        video->addChild(text, 1);
        video->setName(kVideoButtonName);
        const float settingLeft = W - kEdge - settingSize.width;
        // Leaves 20 points to the settings button. The inset of 11 and half the height of 58 put
        // the centre 40 points below the top margin, level with the coin button, whose 10 and 30
        // give the same sum.
        video->setPosition(settingLeft - 20 - videoSize.width / 2, H - 11 - marginTop - videoSize.height / 2);
        video->addHandler(this, [this](Ref* s, ControlEvent e) { adsBtnTouchUpInside(s, e); },
                          ControlEvent::TOUCH_UP_INSIDE);
        addChild(video);
    }

    // 5. Title.
    auto title =
        Sprite::createWithFrameName(std::string("home-title-") + LocalLanguage::getInstance()->pictureSuffix() + ".png");
    title->setPosition(W / 2, 1168 + b);
    addChild(title);

    // 6. The four main buttons.
    for (const MainButton& m : kMainButtons) {
        auto button = ControlButton::create(Scale9Sprite::createWithFrameName("home-btn.png"));
        const Size bs = button->getContentSize();
        auto word = Sprite::createWithFrameName(localized(m.spriteKey));
        word->setPosition(bs.width / 2, bs.height / 2);
        button->addChild(word, 1);
        button->setTag(m.tag);
        button->setPosition(W / 2, m.height + b);
        button->addHandler(this, [this](Ref* s, ControlEvent e) { startBtnTouchUpInside(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        addChild(button);
        // The tag is also the index here, so tags must run from 0 and stay below the size of
        // startBtns; a further button needs a larger array.
        startBtns[m.tag] = button.get();
    }
    // Built like the four above, but outside their table: it has a name as well as a tag, and
    // stands 190 points below the last of them, not 200.
    if (auto button = ControlButton::create(Scale9Sprite::createWithFrameName("home-btn.png"))) {
        const Size bs = button->getContentSize();
        auto word = Sprite::createWithFrameName(localized("Sprite_Setup"));
        word->setPosition(bs.width / 2, bs.height / 2);
        button->addChild(word, 1);
        button->setTag(kTagSetup);
        button->setName("setupBtn");
        button->setPosition(W / 2, kSetupHeight + b);
        button->addHandler(this, [this](Ref* s, ControlEvent e) { startBtnTouchUpInside(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        addChild(button);
        startBtns[kTagSetup] = button.get();
    }

    // 7. The back key on the bare menu asks before the app is left (a popup open over the menu
    // takes the key first and closes).
    back_key::listen(this, [this] {
        if (auto quit = ConfirmQuitLayer::create()) addChild(quit, 100);
    });
    return true;
}

// Lags behind the store while the label swells, because the text is changed only at the top of the
// animation.
std::string MenuScene::shownCoins() const { return coinBtn->getTitleForState(ControlState::NORMAL); }

// The range check relies on kTagSetup being the highest tag.
ControlButton* MenuScene::getStartButton(int tag) const {
    return tag >= 0 && tag <= kTagSetup ? startBtns[tag] : nullptr;
}

void MenuScene::layoutCoinButton() {
    Label* label = coinBtn->getTitleLabel();
    // The width follows the number of digits while the left edge stays at kEdge. A label 80 wide
    // gives a button of 233 with its centre at x = 126.5. Call this after each change of the text,
    // or the button keeps the width of the old one.
    const float width = label->getContentSize().width + kCoinExtraWidth;
    coinBtn->setPreferredSize({width, kCoinHeight});
    coinBtn->setPosition(kEdge + width / 2, getContentSize().height - kEdge - marginTop - kCoinHeight / 2);
}

void MenuScene::onCoinChanged() {
    const std::string stored = std::to_string(Player::getCoins());
    const std::string shown = coinBtn->getTitleForState(ControlState::NORMAL);
    if (stored == shown) {
        layoutCoinButton();
        return;
    }
    Label* label = coinBtn->getTitleLabel();
    // The change is measured from the shown text, not from the previous event. If 100 is shown and
    // the store goes to 150 and then to 170 before the text is updated, the second call stops the
    // first animation and floats 70, the whole gain. Once 150 is shown, the same step floats 20.
    // An empty text counts as 0.
    const long delta = std::stol(stored) - std::stol(shown.empty() ? "0" : shown);
    // Without this two animations would run at once and float two differences; the new one ends
    // with a scale to 1, so a label stopped half swollen still settles.
    label->stopAllActions();
    label->runAction(Sequence::create({
        ScaleTo::create(kCoinPopSeconds, kCoinPop),
        CallFunc::create([this, delta] {
            Label* l = coinBtn->getTitleLabel();
            auto floating = Label::createWithSystemFont(std::to_string(delta), l->getSystemFontName(),
                                                        l->getSystemFontSize());
            floating->setName(kFloatingCoinsName);
            // The floating number is a child of the scene and not of the label, so it does not
            // swell or move with it. The label's anchor in world coordinates serves as its
            // position, which fits while the scene itself stands at the origin.
            floating->setPosition(l->convertToWorldSpaceAR({}));
            floating->runAction(Sequence::create({
                Spawn::create({MoveBy::create(kFloatSeconds, {0, kFloatRise}), FadeOut::create(kFloatSeconds)}),
                RemoveSelf::create(),
            }));
            addChild(floating, 10);
            // The count is read again rather than carried from the start of the animation, so the
            // text matches the store at this moment.
            coinBtn->setTitleForState(std::to_string(Player::getCoins()), ControlState::NORMAL);
            layoutCoinButton();
        }),
        ScaleTo::create(kCoinPopSeconds, 1),
    }));
}

void MenuScene::coinBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    if (auto shop = ShopLayer::create()) addChild(shop, 100);
}

void MenuScene::settingBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    if (auto setting = SettingLayer::create()) addChild(setting, 100);
}

void MenuScene::adsBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    AdUtils::videoShow();
}

void MenuScene::startBtnTouchUpInside(Ref* sender, ControlEvent) {
    CommonUtils::playClickSound();
    // An unchecked cast: this handler may be attached only to nodes, as init does with its
    // buttons.
    auto* button = static_cast<Node*>(sender);
    switch (button->getTag()) {
        case kTagVSAI:
            Navigation::forward(LevelScene::create());
            break;
        case kTagVSPlayer:
            // A prompt means that there is a game to continue, and the menu stays beneath it until
            // the player decides. With no prompt a new game replaces the menu at once. The setup
            // button below follows the same pattern, but goes forward to the editor.
            if (auto prompt = ContinueLayer::create(GameScene::kModeTwoPlayers, 1)) {
                addChild(prompt, 100);
                break;
            }
            Navigation::replace(GameScene::create(GameScene::kModeTwoPlayers, 1));
            break;
        case kTagHistory:
            Navigation::forward(HistoryScene::create());
            break;
        case kTagStatistics:
            Navigation::forward(StatisticsScene::create());
            break;
        case kTagSetup:
            if (auto prompt = ContinueLayer::createForSetUpGame()) {
                addChild(prompt, 100);
                break;
            }
            Navigation::forward(EditorScene::create());
            break;
        default:
            std::fprintf(stderr, "MenuScene: no main button with tag %d\n", button->getTag());
            break;
    }
}
