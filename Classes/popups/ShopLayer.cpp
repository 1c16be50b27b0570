/*
 * Shows two pages behind two tabs, one for earning coins with a video and one for buying packs of
 * props with coins. init builds tabs and pages in the same order, and selectTab uses a tab's tag
 * as the index of its page, so that order is what links them. On the props page the row number
 * serves as the button's tag, as index into kOffers and as argument of packPrice. Purchases go
 * through prop_purchase::buy, and a player short of coins is led to the coin tab through the same
 * handler that a tap on it uses.
 */
#include "Classes/popups/ShopLayer.h"

#include <iterator>

#include "Classes/data/AdUtils.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/data/Player.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/PropPurchase.h"
#include "platform/base/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"

using namespace plat;
using popup_text::localized;
using popup_text::localizedFormat;

namespace {

constexpr float kHeight = 736;
// The pages fill the panel below the tabs, inside the window's frame.
constexpr float kPageX = 24;
constexpr float kPageY = 30;
constexpr float kPageWidth = PopupLayer::kPanelWidth - 48;
constexpr float kPageHeight = 520;
// Tabs 80 high around 591 reach down to 551, one point above the top of the pages at 30 + 520 =
// 550. Changing the page height or the tab size means checking this again.
constexpr float kTabY = kHeight - 145;
constexpr float kRowHeight = 150;
// Taken from AdUtils, so the amount printed on the coin page follows the reward constant there.
constexpr int kVideoCoins = AdUtils::kVideoRewardCoins;

const ColorRGBA kTitleColor{153, 120, 76, 255};
const ColorRGBA kTextColor{135, 113, 86, 255};
const ColorRGBA kOutline{0, 0, 0, 140};

// The title and intro are text keys, looked up as the page is built; the icon is a picture frame
// name.
struct PropOffer {
    const char* title;
    const char* intro;
    const char* icon;
    const char* name;  // the buy button's name: "buy" and this
    Player::Prop prop;
};

// The row order is tied to the kRow constants: packPrice picks the price by row and
// propsPurchaseTouchUpInside picks the prop by it. Moving a row here without them would sell one
// prop at another's price.
constexpr PropOffer kOffers[] = {
    {"ShopUndo", "ShopUndoIntro", "game-undo.png", "Undo", Player::Prop::Undo},
    {"ShopHint", "ShopHintIntro", "game-hint.png", "Hint", Player::Prop::Hint},
    {"ShopRelive", "ShopReliveIntro", "game-help.png", "Relive", Player::Prop::Relive},
};

RefPtr<Label> makeLabel(const std::string& text, float size, ColorRGBA color) {
    auto label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), size);
    label->setTextColor(color);
    return label;
}

// A button drawn by one picture at its own size (a picture that is not meant to stretch).
RefPtr<ControlButton> makePictureButton(const char* frame) {
    auto picture = Sprite::createWithFrameName(frame);
    auto button = ControlButton::create();
    const Size size = picture->getContentSize();
    button->setPreferredSize(size);
    // Children are placed from the button's lower left corner, so half the size centres the
    // picture. The order -1 keeps it beneath the text and icons that callers add at 1.
    picture->setPosition(size.width / 2, size.height / 2);
    button->addChild(picture, -1);
    return button;
}

// A buy button: the picture, and on it the coin icon and the price in white with a dark outline.
RefPtr<ControlButton> makePriceButton(int price) {
    auto button = makePictureButton("window-store-btn.png");
    const Size size = button->getContentSize();
    auto coin = Sprite::createWithFrameName("common-coin-l.png");
    auto label = makeLabel(std::to_string(price), 28, {255, 255, 255, 255});
    label->enableOutline(kOutline, 2);
    const float gap = 8;
    // The coin and the price are centred as one group, whatever the number of digits. With a coin
    // 40 wide and a label 60 wide, total is 108, the coin's centre lies 34 left of the middle and
    // the label's 24 right of it, which leaves the gap of 8.
    const float total = coin->getContentSize().width + gap + label->getContentSize().width;
    coin->setPosition(size.width / 2 - total / 2 + coin->getContentSize().width / 2, size.height / 2);
    label->setPosition(size.width / 2 + total / 2 - label->getContentSize().width / 2, size.height / 2);
    button->addChild(coin, 1);
    button->addChild(label, 1);
    return button;
}

}  // namespace

RefPtr<ShopLayer> ShopLayer::create() {
    RefPtr<ShopLayer> layer(new ShopLayer());
    return layer->init() ? layer : nullptr;
}

// The price of a whole pack of kPackSize, not of a single prop. The button's label and the
// purchase both take it from here, so the price shown and the price charged stay the same.
int ShopLayer::packPrice(int row) { return row == kRowHint ? 3000 : 2000; }

bool ShopLayer::init() {
    if (!PopupLayer::init(localized("Shop"), kHeight, true)) return false;
    Node* panel = getPanel();

    const char* tabKeys[] = {"Coins", "Props"};
    for (int tag = 0; tag < 2; ++tag) {
        auto title = makeLabel(localized(tabKeys[tag]), 36, {255, 255, 255, 255});
        title->enableOutline({76, 57, 38, 255}, 2);
        auto button = ControlButton::create(title, Scale9Sprite::createWithFrameName("window-store-box.png",
                                                                                      Rect(30, 30, 240, 20)));
        button->setBackgroundSpriteForState(
            Scale9Sprite::createWithFrameName("window-store-box-click.png", Rect(30, 30, 240, 20)),
            ControlState::DISABLED);
        button->setPreferredSize({300, 80});
        button->setTag(tag);
        button->setName(tag == kTabCoins ? "tabCoins" : "tabProps");
        // Tabs 300 wide with centres 155 points from the middle leave 10 points between them.
        button->setPosition(PopupLayer::kPanelWidth / 2 + (tag == 0 ? -155.0f : 155.0f), kTabY);
        button->addHandler(this, [this](Ref* sender, ControlEvent e) { itemBtnTouchUpInside(sender, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        panel->addChild(button);
        tabButtons.push_back(button.get());
    }

    const Size pageSize{kPageWidth, kPageHeight};
    auto coinPage = createCoinPage(pageSize);
    auto propsPage = createPropsPage(pageSize);
    // The pages must go into tabPages in the order of the tab tags, coins first, as selectTab
    // indexes the list by tag.
    for (const auto& page : {coinPage, propsPage}) {
        page->setPosition(kPageX, kPageY);
        panel->addChild(page);
        tabPages.push_back(page.get());
    }
    // Both pages have been added to the panel by now; this call hides the one that is not chosen
    // and presses the matching tab.
    selectTab(kTabCoins);
    return true;
}

RefPtr<Node> ShopLayer::createCoinPage(Size size) {
    auto page = Layer::create();
    page->setContentSize(size);
    // Without video the page stays empty but is still returned, so tabPages keeps its two entries
    // and the props page its index.
    if (!CommonUtils::isVideoEnable()) return page;

    const float rowY = size.height - kRowHeight / 2 - 10;
    auto bar = Scale9Sprite::createWithFrameName("common-bar.png", Rect(4, 4, 2, 2));
    bar->setPreferredSize({size.width, kRowHeight});
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setPosition(size.width / 2, rowY);
    page->addChild(bar);

    auto icon = Sprite::createWithFrameName("window-store-coin.png");
    icon->setPosition(25 + icon->getContentSize().width / 2, rowY);
    page->addChild(icon);

    auto amount = makeLabel(localizedFormat("ShopCoin", kVideoCoins), 36, kTitleColor);
    amount->setAnchorPoint({0, 0.5f});
    amount->setPosition(25 + icon->getContentSize().width + 20, rowY);
    page->addChild(amount);

    // The button's text is part of the program, not of the string tables.
    const char* words[] = {"看广告得铜钱", "看廣告得銅錢", "Watch Video", "Xem video"};
    // The language value is used directly as the index, so words has to keep the order of that
    // enumeration, and a new language needs its entry here.
    auto text = makeLabel(words[static_cast<int>(LocalLanguage::getInstance()->language())], 28, {255, 255, 255, 255});
    text->enableOutline(kOutline, 2);
    auto button = makePictureButton("window-store-btn2.png");
    text->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
    button->addChild(text, 1);
    button->setPosition(size.width - 20 - button->getContentSize().width / 2, rowY);
    button->setName("coinPurchase");
    button->addHandler(this, [this](Ref* sender, ControlEvent e) { coinPurchaseTouchUpInside(sender, e); },
                       ControlEvent::TOUCH_UP_INSIDE);
    page->addChild(button);
    // Labels may not run under the button.
    amount->setDimensions(button->getPositionX() - button->getContentSize().width / 2 - amount->getPositionX() - 10, 0);
    return page;
}

RefPtr<Node> ShopLayer::createPropsPage(Size size) {
    const int rows = static_cast<int>(std::size(kOffers));
    // Three rows make 450 points, less than the 520 of the page, so the list needs no scrolling
    // until a fourth row brings it to 600.
    const float contentHeight = rows * kRowHeight;
    auto container = Layer::create();
    container->setContentSize({size.width, contentHeight});
    auto view = ScrollView::create(size, container.get());
    view->setDirection(ScrollDirection::VERTICAL);
    view->setContainerSize({size.width, contentHeight});
    // The offset asked for lines the top of the list up with the top of the view: 520 - 450 = 70
    // for three rows, and it would be 520 - 600 = -80 for four. clampOffset has the last word on
    // it.
    view->setContentOffset(view->clampOffset({0, size.height - contentHeight}));
    // The buy handlers capture this plain pointer. A RefPtr in them would let a button inside the
    // list keep the list itself alive.
    ScrollView* scroll = view.get();

    for (int row = 0; row < rows; ++row) {
        const PropOffer& offer = kOffers[row];
        // Heights count upwards, so the first offer takes the highest centre: 375, then 225 and
        // 75.
        const float y = contentHeight - kRowHeight * row - kRowHeight / 2;
        if (row % 2 == 0) {
            auto bar = Scale9Sprite::createWithFrameName("common-bar.png", Rect(4, 4, 2, 2));
            bar->setPreferredSize({size.width, kRowHeight});
            bar->setAnchorPoint({0.5f, 0.5f});
            bar->setPosition(size.width / 2, y);
            container->addChild(bar);
        }
        auto icon = Sprite::createWithFrameName(offer.icon);
        icon->setPosition(25 + icon->getContentSize().width / 2, y);
        container->addChild(icon);

        auto button = makePriceButton(packPrice(row));
        button->setTag(row);
        button->setName(std::string("buy") + offer.name);
        button->setPosition(size.width - 20 - button->getContentSize().width / 2, y);
        button->addHandler(this,
                           [this, scroll](Ref* sender, ControlEvent e) {
                               // A touch that scrolled the list buys nothing.
                               if (!scroll->isTouchMoved()) propsPurchaseTouchUpInside(sender, e);
                           },
                           ControlEvent::TOUCH_UP_INSIDE);
        container->addChild(button);

        const float textX = 25 + icon->getContentSize().width + 20;
        // The text ends 10 points short of the button's left edge. In a page 500 wide with a
        // button of 160 and an icon of 80, the button starts at 320, textX is 125 and the width
        // 185.
        const float textWidth = button->getPositionX() - button->getContentSize().width / 2 - textX - 10;
        auto title = makeLabel(localized(offer.title), 34, kTitleColor);
        title->setDimensions(textWidth, 0);
        // The title grows upwards from 4 points above the row's centre and the intro downwards
        // from 4 below it, so a text that wraps in one does not run into the other.
        title->setAnchorPoint({0, 0});
        title->setPosition(textX, y + 4);
        container->addChild(title);
        auto intro = makeLabel(localized(offer.intro), 26, kTextColor);
        intro->setDimensions(textWidth, 0);
        intro->setAnchorPoint({0, 1});
        intro->setPosition(textX, y - 4);
        container->addChild(intro);
    }
    return view;
}

// Everything is reset first, so the result does not depend on which tab was open before. A tag
// that no button carries would leave both tabs tappable and no page visible.
void ShopLayer::selectTab(int tag) {
    for (auto* button : tabButtons) button->setEnabled(true);
    for (auto* page : tabPages) page->setVisible(false);
    for (auto* button : tabButtons) {
        if (button->getTag() != tag) continue;
        button->setEnabled(false);
        if (tag >= 0 && tag < static_cast<int>(tabPages.size())) tabPages[tag]->setVisible(true);
    }
}

void ShopLayer::itemBtnTouchUpInside(Ref* sender, ControlEvent) {
    CommonUtils::playClickSound();
    auto* button = dynamic_cast<ControlButton*>(sender);
    if (!button) return;
    selectTab(button->getTag());
}

// Starts the video and credits nothing itself.
void ShopLayer::coinPurchaseTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    AdUtils::videoShow();
}

void ShopLayer::propsPurchaseTouchUpInside(Ref* sender, ControlEvent) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    const int row = button->getTag();
    // The tag is about to index kOffers, so a row outside the offers ends here.
    if (row < kRowUndo || row > kRowRelive) return;
    const int price = packPrice(row);
    // The click is played here if the coins suffice; otherwise the switch to the coin tab plays
    // it, so a tap is not heard twice. With 2500 coins, the undo pack at 2000 clicks here and the
    // hint pack at 3000 does not. The balance is read before buy is called.
    if (Player::getCoins() >= price) CommonUtils::playClickSound();
    if (prop_purchase::buy(kOffers[row].prop, kPackSize, price) == prop_purchase::Outcome::ShortOfCoins)
        itemBtnTouchUpInside(tabButtons[kTabCoins], ControlEvent::TOUCH_UP_INSIDE);
}

void ShopLayer::onExit() { PopupLayer::onExit(); }
