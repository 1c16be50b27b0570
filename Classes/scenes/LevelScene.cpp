/*
 * Builds a table for which the scene is its own data source, and turns a tap on a row into a game
 * of that level. init fills the table; onEnter then scrolls it, which needs the rows loaded so
 * that the offset can be limited to the list's ends. Each row's button gets its own touch
 * listener, which judges the touch and leaves the decision to chooseLevel. The progress is read
 * from Player when needed and not copied, so a row shows the lock state of the moment it was
 * filled.
 */
#include "Classes/scenes/LevelScene.h"

#include <algorithm>
#include <string>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/data/Player.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/SpriteButton.h"
#include "Classes/scenes/BackKey.h"
#include "Classes/scenes/GameScene.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/Navigation.h"
#include "Classes/scenes/SceneBackground.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/IntervalActions.h"
#include "platform/ui/CharMapLabel.h"
#include "platform/ui/Sprite.h"

using namespace plat;
using popup_text::localized;

namespace {

constexpr float kBackInset = 25;
constexpr float kTableBottom = 60;
constexpr float kPressScale = 1.1f;
constexpr float kPressSeconds = 1.0f / 24;

// Stops the swelling first; left running, it would go on setting the scale against this action.
void scaleBack(Node* sprite) {
    sprite->stopAllActions();
    sprite->runAction(ScaleTo::create(kPressSeconds, 1));
}

}  // namespace

RefPtr<LevelScene> LevelScene::create() {
    RefPtr<LevelScene> s(new LevelScene());
    return s->init() ? s : nullptr;
}

bool LevelScene::init() {
    if (!Scene::init()) return false;
    const Size size = getContentSize();
    const float W = size.width, H = size.height;
    const float t = CommonUtils::designMarginTopCompact();

    addChild(createSceneBackground(size), -9);

    auto back = createSpriteButton("home-back.png");
    const Size bs = back->getContentSize();
    const float backY = H - kBackInset - t - bs.height / 2;
    back->setName(kBackButtonName);
    back->setPosition(kBackInset + bs.width / 2, backY);
    back->addHandler(this, [this](Ref* s, ControlEvent e) { backBtnTouchUpInside(s, e); },
                     ControlEvent::TOUCH_UP_INSIDE);
    addChild(back);

    auto title = Sprite::createWithFrameName(localized("Sprite_Title_VSAI"));
    title->setPosition(W / 2, backY);
    addChild(title);

    // The table ends as far below the centre of the back button as the screen's top edge is above
    // it. With H = 1334 and backY = 1234 the height is 1334 - 200 - 60 = 1074, so the table runs
    // from 60 to 1134. On a very low screen it becomes 0, not negative.
    const float tableHeight = H - 2 * (H - backY) - kTableBottom;
    tableView = TableView::create(this, Size(W, std::max(0.0f, tableHeight)));
    tableView->setDirection(ScrollDirection::VERTICAL);
    tableView->setVerticalFillOrder(VerticalFillOrder::TOP_DOWN);
    tableView->setPosition(0, kTableBottom);
    addChild(tableView);
    tableView->reloadData();

    back_key::listen(this, [this, back = back.get()] { backBtnTouchUpInside(back, ControlEvent::TOUCH_UP_INSIDE); });
    return true;
}

Vec2 LevelScene::offsetForLevel(int level) const {
    const float h = kRowHeight;
    const float v = tableView->getViewSize().height;
    // Counted from the bottom of the content, the middle of the row is at h * (kLevels - level +
    // 0.5); the offset moves it to v / 2. For level 5 in a view 1000 high the middle is at 1210
    // and y = -1210 + 500 = -710. Levels near either end give offsets past the list, which
    // clampOffset pulls back.
    const float y = h * (static_cast<float>(level) - kLevels - 0.5f) + v / 2;
    return tableView->clampOffset(Vec2(0, y));
}

void LevelScene::onEnter() {
    Scene::onEnter();
    if (!tableView->isLoaded()) tableView->reloadData();
    // Raised to at least 1 because std::clamp needs its upper bound not below its lower one; the
    // upper bound also stops at kLevels, the last row there is.
    const int unlocked = std::max(1, Player::getLevel());
    const int last = std::clamp(Player::getLastChoiceLevel(), 1, std::min(unlocked, kLevels));
    tableView->setContentOffset(offsetForLevel(last), false);
}

Size LevelScene::cellSizeForTable(TableView* table) { return {table->getViewSize().width, kRowHeight}; }

Size LevelScene::tableCellSizeForIndex(TableView* table, long) { return cellSizeForTable(table); }

long LevelScene::numberOfCellsInTableView(TableView*) { return kLevels; }

RefPtr<TableViewCell> LevelScene::tableCellAtIndex(TableView* table, long idx) {
    RefPtr<TableViewCell> cell = table->dequeueCell();
    if (!cell) cell = TableViewCell::create();
    // A reused cell still holds the button of another level, with that level's tag and lock, so
    // the row is built afresh.
    cell->removeAllChildren();
    const int level = static_cast<int>(idx) + 1;
    const float rowWidth = table->getViewSize().width;

    auto button = Sprite::createWithFrameName("home-btn.png");
    const Size bs = button->getContentSize();
    button->setName(kRowButtonName);
    button->setTag(level);
    button->setPosition(rowWidth / 2, kRowHeight / 2);
    cell->addChild(button);

    const bool chinese = LocalLanguage::getInstance()->isChinese();
    auto word = Sprite::createWithFrameName(localized("Sprite_Level"));
    auto number = chinese ? CharMapLabel::create(std::to_string(level), "digit-cn.png", 43, 50, '0')
                          : CharMapLabel::create(std::to_string(level), "digit-en.png", 34, 42, '0');
    const float wordW = word->getContentSize().width;
    const float numberW = number->getContentSize().width;
    // Lock, word and number stand edge to edge, centred as one group; the lock pushes the other
    // two right by half its width. With widths 40, 100 and 60 on a button 400 wide, the centres
    // are 120, 190 and 270, and the group spans 100 to 300.
    float shift = 0;
    const bool locked = Player::getLevel() < level;
    if (locked) {
        auto lock = Sprite::createWithFrameName("home-level-lock.png");
        lock->setName(kLockName);
        const float lockW = lock->getContentSize().width;
        shift = lockW / 2;
        lock->setPosition(bs.width / 2 - numberW / 2 + shift - wordW / 2 - lockW / 2, bs.height / 2);
        button->addChild(lock);
    }
    word->setPosition(bs.width / 2 - numberW / 2 + shift, bs.height / 2);
    number->setPosition(bs.width / 2 + wordW / 2 + shift, bs.height / 2);
    button->addChild(word);
    button->addChild(number);

    Sprite* sprite = button.get();
    auto listener = TouchListener::create();
    listener->onTouchBegan = [sprite](Touch* touch, Event*) {
        if (!sprite->hitTest(touch->getLocation())) return false;
        sprite->stopAllActions();
        sprite->runAction(ScaleTo::create(kPressSeconds, kPressScale));
        return true;
    };
    // The first real movement ends the pressed look, but not the tap: whether the touch counts is
    // settled when it ends.
    listener->onTouchMoved = [sprite](Touch* touch, Event*) {
        if (touch->getDelta() != Vec2()) scaleBack(sprite);
    };
    listener->onTouchCancelled = [sprite](Touch*, Event*) { scaleBack(sprite); };
    listener->onTouchEnded = [this, sprite, level](Touch* touch, Event*) {
        // chooseLevel may replace the scene that owns the button, so the sprite is held until this
        // handler has returned.
        RefPtr<Node> keep(sprite);
        scaleBack(sprite);
        if (!sprite->hitTest(touch->getLocation()) || tableScrolledDuringTouch()) return;
        CommonUtils::playClickSound();
        chooseLevel(level);
    };
    Director::getInstance()->getEventDispatcher()->addListenerForNode(listener, sprite);
    return cell;
}

bool LevelScene::tableScrolledDuringTouch() const { return tableView->isTouchMoved(); }

void LevelScene::chooseLevel(int level) {
    if (Player::getLevel() < level) {
        CommonUtils::showMsg(popup_text::localizedFormat("LevelUnlock", level), kToastSeconds);
        return;
    }
    // Stored before the prompt is tried, so the list opens at this level next time even if the
    // prompt is then dismissed.
    Player::setLastChoiceLevel(level);
    if (auto prompt = ContinueLayer::create(GameScene::kModeComputer, level)) {
        addChild(prompt, 100);
        return;
    }
    Navigation::replace(GameScene::create(GameScene::kModeComputer, level));
}

void LevelScene::backBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    Navigation::back(MenuScene::create());
}
