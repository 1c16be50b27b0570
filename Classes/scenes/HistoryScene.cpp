/*
 * Lists the saved games in a scrolling table and lets the player delete, export or replay each
 * one, or open a game file. The list read from Player is kept in records; the table asks for rows
 * by number, and each row is drawn from one record, the last stored at the top. Row buttons carry
 * the record's place in records, not the row number, so a release leads straight to the right
 * record. Deleting takes two steps: the place is remembered while a popup asks, then
 * confirmPendingDelete() removes the record and reload() reads the list again. End reasons are
 * cached beside the records and must be dropped whenever the list is read anew.
 */
#include "Classes/scenes/HistoryScene.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoredRecord.h"
#include "Classes/engine/pregen.h"
#include "Classes/notation/GameEnding.h"
#include "Classes/notation/SavedGame.h"
#include "Classes/popups/ConfirmDeleteLayer.h"
#include "Classes/popups/OpenFileLayer.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/SpriteButton.h"
#include "Classes/scenes/EndingText.h"
#include "Classes/scenes/GameFileExport.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/Navigation.h"
#include "Classes/scenes/PlayerBar.h"
#include "Classes/scenes/RecordsHeader.h"
#include "Classes/scenes/ReplayScene.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Event.h"
#include "platform/scene/IntervalActions.h"
#include "platform/ui/ControlButton.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/Sprite.h"

using namespace plat;
using popup_text::localized;

namespace {

constexpr float kTableWidth = 718;
constexpr float kBandHeight = 72;
constexpr float kBackInset = 25;
constexpr float kPressSeconds = 1.0f / 24;
// The clocks are centred 150 from either edge, so in a row 718 wide their centres are 418 apart;
// 330 in the middle ends 44 short of each centre.
constexpr float kEndingTextWidth = 330;  // between the two clocks
constexpr float kRowStampScale = 0.85f;
constexpr float kToastSeconds = 3;
const ColorRGBA kBrown{140, 95, 41, 255};
const ColorRGBA kRowText{135, 113, 86, 255};
const ColorRGBA kTimeText{122, 103, 78, 255};

bool chinese() { return LocalLanguage::getInstance()->isChinese(); }

// Gives null when the label cannot be made, so callers test the result before placing it.
RefPtr<Label> makeLabel(const std::string& text, float size, ColorRGBA color) {
    RefPtr<Label> label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), size);
    if (label) label->setTextColor(color);
    return label;
}

// Pads by choosing the format: 7 gives "07", 12 gives "12". It expects a number that is not
// negative, as the calendar fields in formatDate() are.
std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, n < 10 ? "0%d" : "%d", n);
    return buf;
}

// The end time in local time as "year/MM/DD hh:mm:ss"; empty when the record has none.
std::string formatDate(long long seconds) {
    // readHeader() stores 0 for a missing end time, which ends here as an empty date.
    if (seconds <= 0) return "";
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // localtime_r gives null when the time cannot be expressed as a calendar date, for instance
    // when the year is too large.
    if (!localtime_r(&t, &tm)) return "";
    char buf[96];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 are written as 2024 and 01.
    std::snprintf(buf, sizeof buf, "%d/%s/%s %s:%s:%s", tm.tm_year + 1900, twoDigits(tm.tm_mon + 1).c_str(),
                  twoDigits(tm.tm_mday).c_str(), twoDigits(tm.tm_hour).c_str(), twoDigits(tm.tm_min).c_str(),
                  twoDigits(tm.tm_sec).c_str());
    return buf;
}

}  // namespace

// A scene whose init() fails is never handed out; the caller gets null instead.
RefPtr<HistoryScene> HistoryScene::create() {
    RefPtr<HistoryScene> scene(new HistoryScene());
    return scene->init() ? scene : nullptr;
}

// Turns a stored record into the values a row shows. A record that is not a list of at least two
// parts, or whose header has no fields, gives a header left at its defaults.
HistoryHeader HistoryScene::readHeader(const Value& record) {
    HistoryHeader h;
    if (record.getType() != Value::Type::VECTOR || record.asValueVector().size() < 2) return h;
    const stored_record::Header f = stored_record::readHeader(record);
    if (f.fieldCount == 0) return h;
    // Missing numbers become 0, so a record without a mode is treated as mode 0 and one without a
    // level gets the title that names no level.
    h.mode = f.mode.value_or(0);
    h.level = f.level.value_or(0);
    h.first = f.first;
    h.blackTime = f.blackTime.value_or(0);
    h.redTime = f.redTime.value_or(0);
    // Any other text leaves the result at its default. fillCell() relies on this when it turns the
    // first character into a number.
    if (f.sixth == "0" || f.sixth == "1" || f.sixth == "2") h.result = f.sixth;
    // The optional is tested before it is read, and zero or negative times are folded into 0, the
    // mark for no date.
    h.endTime = f.seventhNumber && *f.seventhNumber > 0 ? *f.seventhNumber : 0;
    // With another field count the values read so far are still returned, but fillCell() then does
    // not claim which side the player had.
    h.valid = f.fieldCount == 7 || f.fieldCount == 8;  // eight with the end reason
    return h;
}

bool HistoryScene::init() {
    if (!Scene::init()) return false;
    // Must come before the table and the empty label are made, since both depend on how many
    // records there are.
    records = Player::getRecordGame();

    const Size size = getContentSize();

    addCenteredBackground(this);
    // The height of the back button is the reference line for the open button, the title and the
    // table below.
    const float backY = addBackButton(this, kBackInset, [this](Ref* s, ControlEvent e) { backBtnTouchUpInside(s, e); });

    if (RefPtr<Scale9Sprite> bg = Scale9Sprite::createWithFrameName("game-btn.png")) {
        RefPtr<Label> caption = makeLabel(localized("FileOpenShort"), 26, {238, 221, 204, 255});
        if (RefPtr<ControlButton> open = caption ? ControlButton::create(caption, bg) : nullptr) {
            // Wide enough that the caption stays clear of the rounded ends.
            const Size bs(std::max(130.0f, std::ceil(caption->getContentSize().width) + 2 * (std::ceil(64.0f / 3) + 2)), 64);
            // A caption 100 wide gives 100 + 2 * (22 + 2) = 148, while one 60 wide gives 108 and
            // is raised to the minimum of 130.
            open->setPreferredSize(bs);
            open->setPosition(size.width - kBackInset - bs.width / 2, backY);
            open->setName("openFileBtn");
            open->addHandler(this, [this](Ref* s, ControlEvent e) { openFileBtnTouchUpInside(s, e); },
                             ControlEvent::TOUCH_UP_INSIDE);
            addChild(open, 1);
        }
    }

    RefPtr<Sprite> title = Sprite::createWithFrameName(localized("Sprite_Title_HIS"));
    // Without the title picture the warning is placed from the button line instead.
    float titleBottom = backY;
    if (title) {
        title->setPosition(size.width / 2, backY);
        addChild(title);
        titleBottom = backY - title->getContentSize().height / 2;
    }
    RefPtr<Label> warning = makeLabel(localized("RecordWarning"), 28, kBrown);
    if (warning) {
        // Anchored at its top edge, so a taller text grows downwards and not into the title.
        warning->setAnchorPoint({0.5f, 1});
        warning->setPosition(size.width / 2, titleBottom - 10);
        warning->setName("warningLabel");
        addChild(warning);
    }

    // The table starts 60 above the bottom. With a height of 1136 and backY at 1080 it gets 1136 -
    // 2 * 76 - 60 = 924 and ends at 984, leaving 96 below the button line for title and warning.
    float tableHeight = size.height - 2 * (size.height - backY + 20) - 60;
    // On a very short screen the table still has room for one whole row.
    if (tableHeight < kRowHeight) tableHeight = kRowHeight;
    tableView = TableView::create(this, Size(kTableWidth, tableHeight));
    // The table is the one part the scene cannot do without; missing labels and pictures are
    // merely left out.
    if (!tableView) return false;
    tableView->setDirection(ScrollDirection::VERTICAL);
    tableView->setVerticalFillOrder(VerticalFillOrder::TOP_DOWN);
    tableView->setPosition((size.width - kTableWidth) / 2, 60);
    tableView->setName("historyTable");
    addChild(tableView);

    // Made even when there are records, because reload() shows it once the last one has been
    // deleted.
    emptyLabel = makeLabel(localized("RecordEmpty"), 36, kBrown);
    if (emptyLabel) {
        emptyLabel->setPosition(size.width / 2, 60 + tableHeight / 2);
        emptyLabel->setName("emptyLabel");
        emptyLabel->setVisible(records.empty());
        addChild(emptyLabel, 1);
    }
    return true;
}

// Rows share one height and take the width of the view. fillCell() reads this size back from the
// cell, so it has to be set before filling.
Size HistoryScene::cellSizeForTable(TableView* table) { return Size(table->getViewSize().width, kRowHeight); }

Size HistoryScene::tableCellSizeForIndex(TableView* table, long) { return cellSizeForTable(table); }

long HistoryScene::numberOfCellsInTableView(TableView*) { return static_cast<long>(records.size()); }

RefPtr<TableViewCell> HistoryScene::tableCellAtIndex(TableView* table, long idx) {
    // A reused cell still holds the labels, buttons and listeners of the row it showed before, so
    // its children are removed before it is filled again.
    RefPtr<TableViewCell> cell = table->dequeueCell();
    if (cell)
        cell->removeAllChildren();
    else
        cell = TableViewCell::create();
    if (!cell) return nullptr;
    cell->setContentSize(cellSizeForTable(table));
    // Turns the order round: with 5 records row 0 shows record 4 and row 4 shows record 0.
    long stored = static_cast<long>(records.size()) - 1 - idx;
    // A row number outside the list gives an empty cell instead of reading past the end of
    // records.
    if (stored >= 0 && stored < static_cast<long>(records.size())) fillCell(cell.get(), static_cast<int>(stored));
    return cell;
}

// Builds the whole row from scratch. storedIndex must be a valid place in records;
// tableCellAtIndex() checks it before the call.
void HistoryScene::fillCell(TableViewCell* cell, int storedIndex) {
    const Value& record = records[storedIndex];
    // Such a record keeps its place in the table but gets a blank row without buttons, so the
    // numbering of the others is not disturbed.
    if (record.getType() != Value::Type::VECTOR || record.asValueVector().size() < 2) return;
    const HistoryHeader h = readHeader(record);
    const bool kept = h.mode == stored_record::kModeKept;
    const bool zh = chinese();
    const Size row = cell->getContentSize();
    const float w = row.width;
    // The background is 15 lower than the row and centred in it, which leaves 7.5 free above and
    // below and 15 between neighbouring rows.
    const float bgHeight = row.height - 15;
    const float bgBottom = (row.height - bgHeight) / 2;
    const float bgTop = bgBottom + bgHeight;

    RefPtr<Scale9Sprite> bg = Scale9Sprite::createWithFrameName("home-history-bg.png", Rect(29, 29, 2, 2));
    if (bg) {
        bg->setPreferredSize(Size(w, bgHeight));
        bg->setAnchorPoint({0.5f, 0.5f});
        bg->setPosition(w / 2, row.height / 2);
        cell->addChild(bg, -1);
    }

    // Top band: the kind of game and the date.
    const float inset = zh ? 40 : 30;
    const float topY = bgTop - kBandHeight / 2;
    std::string titleText;
    if (kept) {
        titleText = localized("FileKeptTitle");
    } else if (h.mode == 1) {
        // The order of the tests matters: the level only counts once kept games and mode 1 have
        // been ruled out.
        titleText = localized("VSPlayer");
    } else if (h.level >= 1) {
        titleText = popup_text::localizedFormat("HistoryTitleVSAI",
                                                std::vector<std::string>{localized("VSAI"), popup_text::levelName(h.level)});
    } else {
        titleText = localized("VSAI");
    }
    if (RefPtr<Label> title = makeLabel(titleText, 30, kRowText)) {
        title->setAnchorPoint({0, 0.5f});
        title->setPosition(inset, topY);
        title->setName("title");
        cell->addChild(title);
    }
    if (RefPtr<Label> date = makeLabel(formatDate(h.endTime), 30, kRowText)) {
        date->setAnchorPoint({1, 0.5f});
        date->setPosition(w - inset, topY);
        date->setName("date");
        cell->addChild(date);
    }
    // The size of one screen pixel in scene units: a scale factor of 2 gives 0.5. The separators
    // are scaled to this so they stay hairlines.
    const float pixel = 1 / Director::getInstance()->getContentScaleFactor();
    auto hline = [&](float y) {
        if (RefPtr<Sprite> line = Sprite::createWithFrameName("window-line.png")) {
            Size ls = line->getContentSize();
            // In a row 718 wide the line becomes 688 long, 15 short at either end. The tests keep
            // an empty picture from causing a division by zero.
            if (ls.width > 0) line->setScaleX((w - 30) / ls.width);
            if (ls.height > 0) line->setScaleY(pixel / ls.height);
            line->setPosition(w / 2, y);
            cell->addChild(line);
        }
    };
    hline(bgTop - kBandHeight);
    hline(bgBottom + kBandHeight);

    // Middle: black on the left, red on the right.
    std::string blackName, redName;
    // When there is no computer opponent, or the header cannot be relied on to tell who had which
    // side, the sides are named by their stones.
    if (h.mode == 1 || kept || !h.valid) {
        blackName = localized("BlackStone");
        redName = localized("WhiteStone");
        if (kept) {
            const std::string black = stored_record::keptTag(record, "Black"), red = stored_record::keptTag(record, "Red");
            // A tag missing from the game file leaves the stone's name in place.
            if (!black.empty()) blackName = black;
            if (!red.empty()) redName = red;
        }
    } else if (h.first) {
        blackName = localized("AI");
        redName = localized("Player");
    } else {
        blackName = localized("Player");
        redName = localized("AI");
    }
    const float midY = row.height / 2;
    float spriteBottom = midY;
    float timeY = midY;
    // Bare pointers for placing the badge further down. The cell owns these sprites, so the
    // pointers hold only while its children stay in place.
    Sprite* sideSprite[2] = {nullptr, nullptr};
    Sprite* vsSprite = nullptr;
    for (int side = 0; side < 2; ++side) {  // 0 black (left), 1 red (right)
        const float cx = side == 0 ? 150 : w - 150;
        RefPtr<Sprite> avatar = Sprite::createWithFrameName(side == 0 ? "game-player-black.png" : "game-player-red.png");
        RefPtr<Label> time = makeLabel(CommonUtils::formatTime(wholeSeconds(side == 0 ? h.blackTime : h.redTime)), 24,
                                       kTimeText);
        const float plateHeight = 36;
        const float timeHeight = time ? time->getContentSize().height : 0;
        // A missing picture still takes up 96 by 96, so plate and clock keep sensible places.
        const Size avatarSize = avatar ? avatar->getContentSize() : Size(96, 96);
        // Centres picture, plate and clock as one block. With a picture 96 high and a clock 28
        // high the picture's centre is 32 above the middle; the block then runs from 80 above to
        // 80 below, with the clock centred 66 below.
        const float spriteY = midY + (plateHeight + timeHeight) / 2;
        if (avatar) {
            avatar->setPosition(cx, spriteY);
            avatar->setName(side == 0 ? "blackSprite" : "redSprite");
            sideSprite[side] = avatar.get();
            cell->addChild(avatar);
        }
        spriteBottom = spriteY - avatarSize.height / 2;
        const float plateY = spriteBottom - plateHeight / 2;
        // The plate grows with a long name (a game file's players) up to twice the face's
        // width; a longer name is scaled down inside it.
        RefPtr<Label> name = makeLabel(side == 0 ? blackName : redName, zh ? 24 : 20, {255, 255, 255, 255});
        // For a face 96 wide the name has 168 of room. A name 40 wide gets the smallest plate, 86;
        // one 100 wide gets 124; one 200 wide gets 192 and is scaled to 168 / 200 = 0.84.
        const float nameRoom = avatarSize.width * 2 - 24, nameW = name ? name->getContentSize().width : 0;
        const float plateW = std::max(avatarSize.width - 10, std::min(nameW, nameRoom) + 24);
        if (RefPtr<Scale9Sprite> plate = Scale9Sprite::createWithFrameName("score-name-bg.png", Rect(19, 17, 2, 2))) {
            plate->setPreferredSize(Size(plateW, plateHeight));
            plate->setName(side == 0 ? "blackPlate" : "redPlate");
            plate->setAnchorPoint({0.5f, 0.5f});
            plate->setPosition(cx, plateY);
            cell->addChild(plate);
        }
        if (name) {
            if (nameW > nameRoom) name->setScale(nameRoom / nameW);
            name->setPosition(cx, plateY);
            name->setName(side == 0 ? "blackName" : "redName");
            cell->addChild(name);
        }
        timeY = plateY - plateHeight / 2 - timeHeight / 2;
        // Emptied only after its height was measured, so kept games are laid out like the others.
        if (time && kept) time->setString("");  // a game file keeps no clocks
        if (time) {
            time->setPosition(cx, timeY);
            time->setName(side == 0 ? "blackTime" : "redTime");
            cell->addChild(time);
        }
        // Placed once, in the first pass, level with the faces. Without the black picture there is
        // no "vs", and then a draw gets no badge either.
        if (side == 0 && avatar) {
            if (RefPtr<Sprite> vs = Sprite::createWithFrameName("score-vs.png")) {
                vs->setPosition(w / 2, spriteY);
                cell->addChild(vs);
                vsSprite = vs.get();
            }
        }
    }

    // Result badge, in the words of the language: a draw's in the middle in place of "vs", a
    // win's beside the winner's picture on its inner side, so no face is covered.
    const std::string language = LocalLanguage::getInstance()->pictureSuffix();
    // Results as stored: "1" is a win for black, "0" a win for red and "2" a draw.
    if (h.result == "2" && vsSprite) {
        if (RefPtr<Sprite> badge = Sprite::createWithFrameName("score-draw-" + language + ".png")) {
            badge->setPosition(vsSprite->getPosition());
            badge->setName("drawBadge");
            // Hidden only once the badge exists, so a missing badge picture leaves "vs" showing.
            vsSprite->setVisible(false);
            cell->addChild(badge, 2);
        }
    } else if ((h.result == "1" && sideSprite[0]) || (h.result == "0" && sideSprite[1])) {
        const bool blackWon = h.result == "1";
        Sprite* winner = sideSprite[blackWon ? 0 : 1];
        if (RefPtr<Sprite> badge = Sprite::createWithFrameName("score-win-" + language + ".png")) {
            const float toMiddle = blackWon ? 1 : -1;
            // A little smaller than on the game-over panel, so it also stays clear of "vs".
            badge->setScale(kRowStampScale);
            // Half of both widths puts the two edge to edge. A face 96 wide and a badge 80 wide,
            // scaled to 68, give 82: for black the badge is centred at 232 and starts at 198,
            // where the face ends. The scale is multiplied in because the content size does not
            // include it.
            const float half = (winner->getContentSize().width + badge->getContentSize().width * kRowStampScale) / 2;
            badge->setPosition(winner->getPositionX() + toMiddle * half, winner->getPositionY());
            badge->setName(blackWon ? "winBadgeBlack" : "winBadgeRed");
            cell->addChild(badge, 2);
        }
    }
    // Who won and why in words, between the two clocks.
    if (!h.result.empty()) {
        // The result is a single digit here, so subtracting '0' gives 0, 1 or 2.
        const EndingWords ending{h.mode == 0 && h.valid, h.first, h.result[0] - '0', endReasonOf(storedIndex)};
        RefPtr<Label> said = Label::createWithSystemFont(endingText(ending), CommonUtils::getSystemFont(), 24,
                                                         Size(kEndingTextWidth, 0), TextHAlignment::CENTER);
        if (said) {
            said->setTextColor(kRowText);
            said->setPosition(w / 2, timeY);
            said->setName("endingText");
            cell->addChild(said, 1);
        }
    }

    // Bottom band: Delete, Export and Replay, a third each.
    const float third = w / 3;
    const float bottomY = bgBottom + kBandHeight / 2;
    for (int k = 1; k < 3; ++k) {
        if (RefPtr<Sprite> vline = Sprite::createWithFrameName("home-history-line.png")) {
            Size ls = vline->getContentSize();
            if (ls.width > 0) vline->setScaleX(pixel / ls.width);
            if (ls.height > 0) vline->setScaleY(kBandHeight / ls.height);
            vline->setPosition(third * k, bottomY);
            cell->addChild(vline);
        }
    }
    struct RowButton {
        RowAction action;
        const char* name;
        const char* icon;
        const char* key;
    };
    const RowButton buttons[] = {{RowAction::Delete, "deleteBtn", "home-history-delete.png", "Delete"},
                                 {RowAction::Export, "exportBtn", "window-setting-share.png", "FileExportShort"},
                                 {RowAction::Replay, "replayBtn", "home-history-replay.png", "Replay"}};
    // Set by the delete icon in the first pass, so Delete has to stay first in the list. If its
    // picture is missing this stays 0 and the other icons keep their own size.
    float iconHeight = 0;
    for (int kind = 0; kind < 3; ++kind) {
        const RowButton& b = buttons[kind];
        RefPtr<Node> button = Node::create();
        button->setContentSize(Size(third, kBandHeight));
        button->setAnchorPoint({0.5f, 0.5f});
        button->setPosition(third * kind + third / 2, bottomY);
        button->setName(b.name);
        button->setTag(storedIndex);
        RefPtr<Sprite> icon = Sprite::createWithFrameName(b.icon);
        // Every icon of the band as high as the delete icon (the share icon is drawn larger).
        if (icon && kind > 0 && iconHeight > 0 && icon->getContentSize().height > 0)
            icon->setScale(iconHeight / icon->getContentSize().height);
        if (icon && kind == 0) iconHeight = icon->getContentSize().height;
        RefPtr<Label> label = makeLabel(localized(b.key), 30, kRowText);
        // The content size ignores the scale just set, so the width on screen has to be worked
        // out.
        const float iw = icon ? icon->getContentSize().width * icon->getScale() : 0;
        const float lw = label ? label->getContentSize().width : 0;
        const float gap = 10;
        // Centres icon, gap and caption together: in a third of 239 an icon of 30 and a caption of
        // 79 take 119, leaving 60 on each side.
        const float left = (third - iw - gap - lw) / 2;
        if (icon) {
            icon->setPosition(left + iw / 2, kBandHeight / 2);
            button->addChild(icon);
        }
        if (label) {
            label->setAnchorPoint({0, 0.5f});
            label->setPosition(left + iw + gap, kBandHeight / 2);
            button->addChild(label);
        }
        cell->addChild(button, 1);

        // The listener's functions hold a bare pointer, since a RefPtr inside them would keep the
        // button alive for as long as its own listener exists.
        Node* node = button.get();
        RefPtr<TouchListener> listener = TouchListener::create();
        // The touch is passed on so that the table can still be scrolled with a finger that starts
        // on a button.
        listener->setSwallowing(false);
        listener->onTouchBegan = [node](Touch* touch, Event*) {
            if (!node->hitTest(touch->getLocation())) return false;
            // Stopping the running action first keeps a press and a release from pulling the scale
            // in two directions.
            node->stopAllActions();
            node->runAction(ScaleTo::create(kPressSeconds, 1.1f));
            return true;
        };
        auto release = [node](Touch*, Event*) {
            node->stopAllActions();
            node->runAction(ScaleTo::create(kPressSeconds, 1.0f));
        };
        // Any movement ends the pressed look, but not the touch: onTouchEnded still decides
        // whether the action runs.
        listener->onTouchMoved = release;
        listener->onTouchCancelled = release;
        // Copied out because b refers to a local array that is gone by the time the button is
        // released.
        const RowAction action = b.action;
        listener->onTouchEnded = [this, node, storedIndex, action](Touch* touch, Event*) {
            // Keeps the button alive until this function returns, since the action below may
            // replace the scene the button belongs to.
            RefPtr<Node> keep(node);
            node->stopAllActions();
            node->runAction(ScaleTo::create(kPressSeconds, 1.0f));
            // A release counts only on the button itself and only if the table was not being
            // dragged, so scrolling never sets off an action.
            if (node->hitTest(touch->getLocation()) && !(tableView && tableView->isTouchMoved()))
                rowButtonReleased(storedIndex, action);
        };
        Director::getInstance()->getEventDispatcher()->addListenerForNode(listener, node);
    }
}

// Carries out a row's action. The index was fixed when the row was drawn, so it is checked again
// against the present list.
void HistoryScene::rowButtonReleased(int storedIndex, RowAction action) {
    if (storedIndex < 0 || storedIndex >= static_cast<int>(records.size())) return;
    CommonUtils::playClickSound();
    if (action == RowAction::Export) {
        PreGenInit();  // the record's moves are read under the rules, on the engine's tables
        // Filled in when the record cannot be turned into a game, and then shown to the player as
        // the reason.
        std::string why;
        if (const std::optional<PgnGame> game = gameOfSavedRecord(records[storedIndex], why))
            CommonUtils::showMsg(game_file_export::describe(game_file_export::exportGame(*game)), kToastSeconds);
        else
            CommonUtils::showMsg(popup_text::localizedFormat("FileCannotWrite", why), kToastSeconds);
        return;
    }
    if (action == RowAction::Replay) {
        const Value& record = records[storedIndex];
        if (record.getType() != Value::Type::VECTOR) return;
        Navigation::replace(ReplayScene::create(record.asValueVector()));
        return;
    }
    // Nothing is deleted yet. The place is only noted, for confirmPendingDelete() to use once the
    // player has agreed.
    pendingDelete = storedIndex;
    if (RefPtr<ConfirmDeleteLayer> popup = ConfirmDeleteLayer::create()) addChild(popup, 100);
}

void HistoryScene::confirmPendingDelete() {
    // A negative value means that no deletion is waiting, so a stray call changes nothing.
    if (pendingDelete < 0) return;
    Player::deleteRecord(pendingDelete);
    // Cleared at once so that a second confirmation cannot delete the record that has moved into
    // the freed place.
    pendingDelete = -1;
    // Records behind the deleted one have moved down by one, so rows drawn earlier carry wrong
    // indices until they are rebuilt.
    reload();
}

// Works out a record's end reason the first time it is asked for and remembers it, so scrolling a
// row back into view does not repeat the work. In the cache -1 stands for not yet known.
EndReason HistoryScene::endReasonOf(int storedIndex) {
    if (storedIndex < 0 || storedIndex >= static_cast<int>(records.size())) return EndReason::None;
    if (endReasons.size() != records.size()) endReasons.assign(records.size(), -1);
    int& known = endReasons[storedIndex];
    if (known < 0) known = static_cast<int>(savedEndReason(records[storedIndex]));
    return static_cast<EndReason>(known);
}

void HistoryScene::reload() {
    records = Player::getRecordGame();
    // The size check in endReasonOf() would not notice a list of equal length with different
    // records, so the cache is emptied here.
    endReasons.clear();
    if (tableView) {
        // Taken before reloadData() so the player stays at the same spot. It is clamped afterwards
        // because a shorter list may no longer reach that far.
        Vec2 offset = tableView->getContentOffset();
        tableView->reloadData();
        tableView->setContentOffset(tableView->clampOffset(offset), false);
    }
    if (emptyLabel) emptyLabel->setVisible(records.empty());
}

// Only puts up the popup. A game added to the saved list appears in this table once reload() has
// read the list again.
void HistoryScene::openFileBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    if (RefPtr<OpenFileLayer> popup = OpenFileLayer::create()) addChild(popup, 100);
}

void HistoryScene::backBtnTouchUpInside(Ref*, ControlEvent) {
    CommonUtils::playClickSound();
    Navigation::back(MenuScene::create());
}
