/*
 * Runs one popup with two views over the same table: the game files found on disk, or the games
 * inside one file. show() switches between them by setting state, which the table callbacks then
 * read to decide what a row holds. A tapped row goes through rowTapped: a game is handed to
 * GameFileOpener, while a file is read first and either opens its single game or becomes
 * openedFile and shows its games. files, details and detailRead run in parallel, one entry for
 * each file.
 */
#include "Classes/popups/OpenFileLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Classes/data/CommonUtils.h"
#include "Classes/engine/pregen.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/popups/SpriteButton.h"
#include "Classes/scenes/GameFileOpener.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/EventListener.h"
#include "platform/ui/ControlButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

using namespace plat;
using popup_text::localized;
using popup_text::localizedFormat;

namespace {

constexpr float kListWidth = 640;
constexpr float kTitleBand = 150;  // the title and the line under it
constexpr float kBottomMargin = 50;
constexpr float kMaxHeight = 1100;
// Larger files get only their time in the row, so that building a row doesn't parse a big file.
constexpr std::uintmax_t kDetailBytes = 256 * 1024;  // files read for their row's line
constexpr float kToastSeconds = 3;
const ColorRGBA kNameText{135, 113, 86, 255};
const ColorRGBA kDetailText{122, 103, 78, 255};

RefPtr<Label> makeLabel(const std::string& text, float size, ColorRGBA color) {
    RefPtr<Label> label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), size);
    if (label) label->setTextColor(color);
    return label;
}

// Cuts the label's text, at a character, until it is at most width wide ("…" at the end).
void fitWidth(Label* label, float width) {
    // text holds the name without the ellipsis, which is added afresh each round before measuring.
    // A two-byte "é" (C3 A9) loses A9 in the inner loop, then C3, so no broken UTF-8 is left. If
    // even one character is too wide, the label ends as "…" alone.
    std::string text = label->getString();
    if (label->getContentSize().width <= width) return;
    while (!text.empty() && label->getContentSize().width > width) {
        // One character off: its continuation bytes, then its lead byte.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
        if (!text.empty()) text.pop_back();
        label->setString(text + "\xE2\x80\xA6");
    }
}

std::string localTime(std::time_t t) {
    if (t <= 0) return "";
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M", &tm);
    return buf;
}

// A tag that is missing, empty or "?", which is PGN's mark for an unknown value, counts as absent.
std::string tagOr(const PgnGame& game, const char* name, const std::string& otherwise) {
    const std::string* value = findTag(game, name);
    return value && !value->empty() && *value != "?" ? *value : otherwise;
}

std::string players(const PgnGame& game) {
    return tagOr(game, "Red", localized("WhiteStone")) + " \xE2\x80\x93 " + tagOr(game, "Black", localized("BlackStone"));
}

// The folder as the player knows it: ~ for the home folder.
std::string shortFolder(const std::string& folder) {
    const char* home = std::getenv("HOME");
    const std::string h = home ? home : "";
    // With HOME at /home/me, /home/me/games becomes ~/games, while /home/me2 stays as it is
    // because the character after the prefix must be a slash or the end. An unset or empty HOME
    // leaves the folder unchanged.
    if (!h.empty() && folder.compare(0, h.size(), h) == 0 && (folder.size() == h.size() || folder[h.size()] == '/'))
        return "~" + folder.substr(h.size());
    return folder;
}

}  // namespace

RefPtr<OpenFileLayer> OpenFileLayer::create() {
    RefPtr<OpenFileLayer> layer(new OpenFileLayer());
    layer->files = game_file_folders::findGameFiles();
    // Sized before initWith, whose show() loads the table and so may call fileDetail, which
    // indexes both without a check.
    layer->details.assign(layer->files.size(), "");
    layer->detailRead.assign(layer->files.size(), false);
    return layer->initWith(State::Files) ? layer : nullptr;
}

RefPtr<OpenFileLayer> OpenFileLayer::createForGames(PgnFile file, const std::string& path) {
    RefPtr<OpenFileLayer> layer(new OpenFileLayer());
    // With no file list behind it, this popup hides its back button, and the back key goes
    // straight to PopupLayer's handling.
    layer->beganWithFiles = false;
    layer->openedFile = std::move(file);
    const size_t slash = path.find_last_of('/');
    layer->openedName = slash == std::string::npos ? path : path.substr(slash + 1);
    return layer->initWith(State::Games) ? layer : nullptr;
}

bool OpenFileLayer::initWith(State first) {
    // A visible height of 1200 gives 1000, and from 1300 up the cap of 1100 holds. The table gets
    // this height less 150 and 50, so 900 at the cap.
    const float height = std::min(kMaxHeight, Director::getInstance()->getVisibleSize().height - 200);
    if (!PopupLayer::init(localized("FileOpen"), height, true)) return false;
    Node* panel = getPanel();
    // The panel holds each label and button; the plain pointers kept here are for show(). A label
    // or button that can't be made is skipped, and show() tests for that, but without the table
    // the popup fails.
    if (RefPtr<Label> line = Label::createWithSystemFont("", CommonUtils::getSystemFont(), 22, Size(kListWidth, 0),
                                                         TextHAlignment::CENTER)) {
        line->setTextColor(kDetailText);
        line->setAnchorPoint({0.5f, 1});
        line->setPosition(kPanelWidth / 2, height - 92);
        line->setName("fileSubtitle");
        panel->addChild(line);
        subtitle = line.get();
    }
    // Back to the files, at the title's left, while a file's games show: over the title bar's
    // ornament, wholly (its small ring reaches 74 points in).
    if (RefPtr<ControlButton> back = createSpriteButton("home-back.png", 1.2f)) {
        back->setScale(0.8f);
        back->setPosition(24 + back->getContentSize().width * 0.4f, height - 45);
        back->setName("filesBackBtn");
        back->addHandler(this, [this](Ref*, ControlEvent) { backKeyPressed(); }, ControlEvent::TOUCH_UP_INSIDE);
        panel->addChild(back, 1);
        backButton = back.get();
    }
    table = TableView::create(this, Size(kListWidth, height - kTitleBand - kBottomMargin));
    if (!table) return false;
    table->setDirection(ScrollDirection::VERTICAL);
    table->setVerticalFillOrder(VerticalFillOrder::TOP_DOWN);
    table->setPosition((kPanelWidth - kListWidth) / 2, kBottomMargin);
    table->setName("fileTable");
    panel->addChild(table);
    if (RefPtr<Label> empty = Label::createWithSystemFont(localized("FileNoneFound"), CommonUtils::getSystemFont(), 30,
                                                          Size(kListWidth - 40, 0), TextHAlignment::CENTER)) {
        empty->setTextColor(kNameText);
        empty->setPosition(kPanelWidth / 2, kBottomMargin + table->getViewSize().height / 2);
        empty->setName("fileEmpty");
        panel->addChild(empty, 1);
        emptyLabel = empty.get();
    }
    show(first);
    return true;
}

void OpenFileLayer::show(State next) {
    // Set before reloadData, since the table's callbacks choose between files and openedFile by
    // it. A caller that shows the games must have filled openedFile and openedName already.
    state = next;
    if (getTitleLabel()) getTitleLabel()->setString(state == State::Files ? localized("FileOpen") : openedName);
    if (getTitleLabel()) fitWidth(getTitleLabel(), kListWidth - 120);
    if (subtitle) {
        std::string line;
        if (state == State::Files) {
            std::vector<std::string> where;
            for (const std::string& folder : game_file_folders::searchFolders()) where.push_back(shortFolder(folder));
            std::string joined;
            for (const std::string& w : where) joined += (joined.empty() ? "" : ", ") + w;
            line = localizedFormat("FileLookIn", joined);
        } else {
            line = localizedFormat("FileGamesIn", static_cast<long long>(openedFile.games.size()));
        }
        subtitle->setString(line);
    }
    if (emptyLabel) emptyLabel->setVisible(state == State::Files && files.empty());
    if (backButton) backButton->setVisible(state == State::Games && beganWithFiles);
    if (table) {
        table->reloadData();
        // Puts the list back at its first row; done after the reload, so that the offset is worked
        // out for the new rows rather than the former view's.
        table->setContentOffset(table->minContainerOffset(), false);
    }
}

void OpenFileLayer::backKeyPressed() {
    if (isClosing()) return;
    // Games reached through the file list step back to it; the list kept its files and the lines
    // already read, so nothing is searched again.
    if (state == State::Games && beganWithFiles) {
        CommonUtils::playClickSound();
        show(State::Files);
        return;
    }
    PopupLayer::backKeyPressed();
}

Size OpenFileLayer::cellSizeForTable(TableView* t) { return Size(t->getViewSize().width, kRowHeight); }

long OpenFileLayer::numberOfCellsInTableView(TableView*) {
    return static_cast<long>(state == State::Files ? files.size() : openedFile.games.size());
}

const std::string& OpenFileLayer::fileDetail(size_t index) {
    // Each file is read for its line at most once. The flag is separate from the text because an
    // empty line is a valid result, and it is set before reading. The index must be below
    // files.size().
    if (detailRead[index]) return details[index];
    detailRead[index] = true;
    const game_file_folders::FoundFile& f = files[index];
    std::string line = localTime(f.modified);
    if (f.bytes <= kDetailBytes) {
        PreGenInit();
        PgnLimits limits;
        // The reader gets the same limit, because f.bytes dates from the search and the file may
        // have grown since.
        limits.maxFileBytes = kDetailBytes;
        PgnReader reader(limits);
        const PgnFile read = reader.readFile(f.path);
        std::string about;
        if (read.games.size() == 1) {
            about = players(read.games.front());
            const std::string date = tagOr(read.games.front(), "Date", "");
            if (!date.empty()) about += ", " + date;
        } else if (read.games.size() > 1) {
            about = localizedFormat("FileGameCount", static_cast<long long>(read.games.size()));
        }
        if (!about.empty()) line += (line.empty() ? "" : "  \xC2\xB7  ") + about;
    }
    details[index] = line;
    return details[index];
}

RefPtr<TableViewCell> OpenFileLayer::tableCellAtIndex(TableView* t, long idx) {
    // A reused cell still carries the labels of its former row, so they are removed before it is
    // filled.
    RefPtr<TableViewCell> cell = t->dequeueCell();
    if (cell)
        cell->removeAllChildren();
    else
        cell = TableViewCell::create();
    if (!cell) return nullptr;
    const Size size = cellSizeForTable(t);
    cell->setContentSize(size);
    std::string name, detail;
    if (state == State::Files) {
        if (idx < 0 || idx >= static_cast<long>(files.size())) return cell;
        name = files[idx].name;
        detail = fileDetail(static_cast<size_t>(idx));
    } else {
        if (idx < 0 || idx >= static_cast<long>(openedFile.games.size())) return cell;
        const PgnGame& game = openedFile.games[idx];
        name = std::to_string(idx + 1) + ". " + players(game);
        detail = tagOr(game, "Date", "");
        detail += (detail.empty() ? "" : "  \xC2\xB7  ") + game.result;
        detail += "  \xC2\xB7  " + localizedFormat("FileMoveCount", static_cast<long long>(game.moves.size()));
    }
    if (RefPtr<Label> title = makeLabel(name, 30, kNameText)) {
        title->setAnchorPoint({0, 0.5f});
        title->setPosition(20, size.height * 0.64f);
        title->setName("rowName");
        fitWidth(title.get(), size.width - 40);
        cell->addChild(title);
    }
    if (RefPtr<Label> under = makeLabel(detail, 22, kDetailText)) {
        under->setAnchorPoint({0, 0.5f});
        under->setPosition(20, size.height * 0.28f);
        under->setName("rowDetail");
        fitWidth(under.get(), size.width - 40);
        cell->addChild(under);
    }
    if (RefPtr<Sprite> line = Sprite::createWithFrameName("window-line.png")) {
        const Size ls = line->getContentSize();
        if (ls.width > 0) line->setScaleX(size.width / ls.width);
        if (ls.height > 0) line->setScaleY(1 / Director::getInstance()->getContentScaleFactor() / ls.height);
        line->setPosition(size.width / 2, 0);
        cell->addChild(line);
    }
    // A tap on the row, unless the list scrolled during the touch or it fell outside the list.
    Node* row = cell.get();
    RefPtr<TouchListener> listener = TouchListener::create();
    // The touch must go on to the table, or a drag that starts on a row would not scroll it.
    listener->setSwallowing(false);
    listener->onTouchBegan = [this, row](Touch* touch, Event*) {
        // Also tests the table, because a row partly scrolled out reaches beyond the visible list.
        return row->hitTest(touch->getLocation()) && table && table->hitTest(touch->getLocation());
    };
    listener->onTouchEnded = [this, row](Touch* touch, Event*) {
        // Holds the popup until the tap is done, since opening a game may release it while this
        // handler still runs.
        RefPtr<OpenFileLayer> keep(this);
        // The index is asked of the cell at the tap rather than captured, as the table reuses
        // cells for other rows.
        if (!isClosing() && row->hitTest(touch->getLocation()) && table && !table->isTouchMoved())
            rowTapped(static_cast<TableViewCell*>(row)->getIdx());
    };
    Director::getInstance()->getEventDispatcher()->addListenerForNode(listener, row);
    return cell;
}

void OpenFileLayer::rowTapped(long row) {
    if (row < 0) return;
    CommonUtils::playClickSound();
    if (state == State::Files) {
        if (row < static_cast<long>(files.size())) fileChosen(static_cast<size_t>(row));
    } else if (row < static_cast<long>(openedFile.games.size())) {
        GameFileOpener::openGame(openedFile.games[row]);
    }
}

void OpenFileLayer::fileChosen(size_t index) {
    std::string refusal;
    std::optional<PgnFile> file = GameFileOpener::read(files[index].path, refusal);
    // On failure the popup stays on the file list, with the reason shown for 3 seconds.
    if (!file) {
        CommonUtils::showMsg(refusal, kToastSeconds);
        return;
    }
    if (file->games.size() == 1) {
        GameFileOpener::openGame(file->games.front());
        return;
    }
    openedFile = std::move(*file);
    openedName = files[index].name;
    show(State::Games);
}
