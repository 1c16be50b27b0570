/*
 * Shows a fixed header box above a scrolling table, with the scene itself as the table's data
 * source. init places everything downwards from the back button's height, then the table asks the
 * scene for the row count, the row size and each cell. A cell is filled from Player whenever it is
 * requested, so new counts appear only when rows are requested again. Header and rows share the
 * box width and nearly the same column offsets, which keeps headings over their values.
 */
#include "Classes/scenes/StatisticsScene.h"

#include <cstdint>
#include <cstdio>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/data/Player.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/SpriteButton.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/Navigation.h"
#include "Classes/scenes/RecordsHeader.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/Sprite.h"

using namespace plat;
using popup_text::localized;

namespace {

constexpr float kBoxWidth = 688;
constexpr float kBoxHeight = 80;
constexpr float kBackInset = 25;
const ColorRGBA kHeaderText{245, 179, 98, 255};
const ColorRGB kLockedText{140, 115, 90};
const ColorRGB kOpenText{232, 226, 216};

bool chinese() { return LocalLanguage::getInstance()->isChinese(); }

// x is the text's left edge and y its middle, because of the anchor. Returns null when the label
// cannot be made, and the callers then leave that column out.
RefPtr<Label> columnLabel(const std::string& text, float size, ColorRGBA color, float x, float y) {
    RefPtr<Label> label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), size);
    if (!label) return nullptr;
    label->setTextColor(color);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(x, y);
    return label;
}

}  // namespace

RefPtr<StatisticsScene> StatisticsScene::create(std::function<void()> backAction) {
    RefPtr<StatisticsScene> scene(new StatisticsScene());
    scene->backAction = std::move(backAction);
    return scene->init() ? scene : nullptr;
}

bool StatisticsScene::init() {
    if (!Scene::init()) return false;
    const Size size = getContentSize();

    addCenteredBackground(this);
    const float backY = addBackButton(this, kBackInset, [this](Ref* s, ControlEvent e) { backBtnTouchUpInside(s, e); });

    float titleY = backY;
    if (RefPtr<Sprite> title = Sprite::createWithFrameName(localized("Sprite_Title_STA"))) {
        title->setPosition(size.width / 2, titleY);
        addChild(title);
    }

    // The title's distance from the screen's top is repeated below it, plus 60. With a height of
    // 1366 and the title at 1300, the box starts at 1300 - 60 - 66 = 1174.
    const float boxTop = titleY - 60 - (size.height - titleY);
    const float boxLeft = (size.width - kBoxWidth) / 2;
    if (RefPtr<Scale9Sprite> box = Scale9Sprite::createWithFrameName("window-statistics-box.png", Rect(19, 19, 2, 2))) {
        box->setPreferredSize(Size(kBoxWidth, kBoxHeight));
        box->setAnchorPoint({0, 1});
        box->setPosition(boxLeft, boxTop);
        box->setName("headerBox");
        addChild(box);
        const bool zh = chinese();
        // Left edges inside the box. The rows in tableCellAtIndex write their own offsets, so a
        // column moved here has to be moved there too.
        const float xs[4] = {20, 200, 408, zh ? 598.0f : 588.0f};
        for (int c = 0; c < 4; ++c) {
            const std::string heading = localized("StatisticsColumn_" + std::to_string(c + 1));
            if (RefPtr<Label> l = columnLabel(heading, 36, kHeaderText, xs[c], kBoxHeight / 2))
                box->addChild(l);
        }
    }

    // Leaves 60 points free at the bottom and lets the table end at the header box's lower edge: a
    // boxTop of 1174 gives 1034. On a very low screen the height stays at one row instead of
    // falling to zero or below.
    float tableHeight = boxTop - kBoxHeight - 60;
    if (tableHeight < kRowHeight) tableHeight = kRowHeight;
    tableView = TableView::create(this, Size(kBoxWidth, tableHeight));
    if (!tableView) return false;
    tableView->setDirection(ScrollDirection::VERTICAL);
    // Puts index 0, which is level 1, at the top.
    tableView->setVerticalFillOrder(VerticalFillOrder::TOP_DOWN);
    tableView->setPosition(boxLeft, 60);
    tableView->setName("statisticsTable");
    addChild(tableView);
    return true;
}

Size StatisticsScene::cellSizeForTable(TableView* table) { return Size(table->getViewSize().width, kRowHeight); }

Size StatisticsScene::tableCellSizeForIndex(TableView* table, long) { return cellSizeForTable(table); }

long StatisticsScene::numberOfCellsInTableView(TableView*) { return kLevels; }

RefPtr<TableViewCell> StatisticsScene::tableCellAtIndex(TableView* table, long idx) {
    // A reused cell still holds the labels of the row it showed before, so it is emptied first;
    // otherwise the old and new texts would overlap.
    RefPtr<TableViewCell> cell = table->dequeueCell();
    if (cell)
        cell->removeAllChildren();
    else
        cell = TableViewCell::create();
    if (!cell) return nullptr;
    const Size row = cellSizeForTable(table);
    cell->setContentSize(row);

    const int level = static_cast<int>(idx) + 1;
    std::uint32_t played = 0, wins = 0;
    Player::getPlayInfo(level, played, wins);
    // With a highest level of 3, levels 4 to 10 are locked.
    const bool locked = Player::getLevel() < level;
    const ColorRGB c = locked ? kLockedText : kOpenText;
    const ColorRGBA text{c.r, c.g, c.b, 255};
    const float y = row.height / 2;

    // Every second row, starting with level 2, gets a bar; its order of -1 keeps it behind the
    // texts.
    if (idx % 2 == 1) {
        if (RefPtr<Scale9Sprite> bar = Scale9Sprite::createWithFrameName("common-bar2.png", Rect(4, 4, 2, 2))) {
            bar->setPreferredSize(row);
            bar->setAnchorPoint({0, 0});
            bar->setPosition(0, 0);
            cell->addChild(bar, -1);
        }
    }
    // The level's name starts at 20, or 5 points after the lock where one is drawn: a lock 30 wide
    // moves it to 22 + 30 + 5 = 57.
    float levelX = 20;
    if (locked) {
        if (RefPtr<Sprite> lock = Sprite::createWithFrameName("window-level-lock.png")) {
            lock->setColor(c);
            lock->setAnchorPoint({0, 0.5f});
            lock->setPosition(22, y);
            lock->setName("lock");
            cell->addChild(lock);
            levelX = 22 + lock->getContentSize().width + 5;
        }
    }
    // Computed even for a level with no games; the "-" format below then ignores the extra
    // argument.
    const int rate = Player::winRatePercent(played, wins);
    char rateText[16];
    // A level never played has no rate: a dash, not "0%".
    std::snprintf(rateText, sizeof rateText, played == 0 ? "-" : "%d%%", rate);

    // The names are set on the labels, so a cell's values can be found by name.
    const struct {
        const char* name;
        std::string value;
        float x;
    } columns[4] = {
        {"level", popup_text::levelName(level), levelX},
        {"played", std::to_string(played), 200},
        {"wins", std::to_string(wins), 408},
        {"rate", rateText, chinese() ? 598.0f : 590.0f},
    };
    for (const auto& col : columns) {
        if (RefPtr<Label> l = columnLabel(col.value, 32, text, col.x, y)) {
            l->setName(col.name);
            cell->addChild(l);
        }
    }
    return cell;
}

void StatisticsScene::backBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    if (backAction) {
        // Called through a local copy, since the action may replace this scene and so destroy the
        // member while it is still running.
        std::function<void()> action = backAction;
        action();
        return;
    }
    Navigation::back(MenuScene::create());
}
