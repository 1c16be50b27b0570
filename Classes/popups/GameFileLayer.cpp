/*
 * Offers a replayed game as a file, as clipboard text or as a kept record. init builds a list of
 * rows and sizes the panel to fit them; a handler then asks the parent scene for what it needs,
 * does its work and ends in closeAndSay. Handlers that need the whole game go through
 * gameOrSayWhy, which has already closed the popup with the reason when the game cannot be
 * written, so they simply stop on an empty result.
 */
#include "Classes/popups/GameFileLayer.h"

#include <ctime>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/Player.h"
#include "Classes/engine/pregen.h"
#include "Classes/notation/SavedGame.h"
#include "Classes/popups/LocalizedFormat.h"
#include "Classes/scenes/GameFileExport.h"
#include "Classes/scenes/MoveListView.h"
#include "Classes/scenes/ReplayScene.h"
#include "platform/bridge/Clipboard.h"
#include "platform/ui/ControlButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"

using namespace plat;
using popup_text::localized;
using popup_text::localizedFormat;

namespace {

constexpr float kToastSeconds = 3;
constexpr float kButtonWidth = 500, kButtonHeight = 88, kButtonGap = 24;
constexpr float kTitleBand = 130, kBottomMargin = 60;

// Null when the label, the background or the button cannot be made; init then leaves that row out.
RefPtr<ControlButton> rowButton(const std::string& text, const char* name) {
    RefPtr<Label> label = Label::createWithSystemFont(text, CommonUtils::getSystemFont(), 32);
    RefPtr<Scale9Sprite> bg = Scale9Sprite::createWithFrameName("window-btn-g.png");
    if (!label || !bg) return nullptr;
    label->setTextColor({255, 255, 255, 255});
    label->enableOutline({0, 0, 0, 140}, 2);
    RefPtr<ControlButton> button = ControlButton::create(label, bg);
    if (!button) return nullptr;
    button->setPreferredSize(Size(kButtonWidth, kButtonHeight));
    button->setName(name);
    return button;
}

}  // namespace

RefPtr<GameFileLayer> GameFileLayer::create(ReplayScene* replay) {
    RefPtr<GameFileLayer> layer(new GameFileLayer());
    return layer->init(replay) ? layer : nullptr;
}

bool GameFileLayer::init(ReplayScene* replay) {
    if (!replay) return false;
    using Handler = void (GameFileLayer::*)(Ref*, ControlEvent);
    struct Row {
        const char* key;
        const char* name;
        Handler handler;
    };
    std::vector<Row> rows = {{"FileExport", "exportBtn", &GameFileLayer::exportBtnTouchUpInside},
                             {"FileCopyFen", "copyFenBtn", &GameFileLayer::copyFenBtnTouchUpInside},
                             {"FileCopyPgn", "copyPgnBtn", &GameFileLayer::copyPgnBtnTouchUpInside}};
    // Decided once, while the popup is built; keepBtnTouchUpInside asks again before it writes.
    if (replay->canKeep()) rows.push_back({"FileKeep", "keepBtn", &GameFileLayer::keepBtnTouchUpInside});
    // The last gap is taken off, as gaps lie only between rows. Three rows give 130 + 3 * 112 - 24
    // + 60 = 502, four give 614.
    const float height = kTitleBand + rows.size() * (kButtonHeight + kButtonGap) - kButtonGap + kBottomMargin;
    if (!PopupLayer::init(localized("FileTitle"), height, true)) return false;
    // Rows are placed by their centres from the top: with a height of 502 they sit at 328, 216 and
    // 104, and the lowest ends at 60, the bottom margin.
    float y = height - kTitleBand - kButtonHeight / 2;
    for (const Row& row : rows) {
        RefPtr<ControlButton> button = rowButton(localized(row.key), row.name);
        // y is not moved, so the next row takes the free place.
        if (!button) continue;
        button->setPosition(kPanelWidth / 2, y);
        const Handler handler = row.handler;
        button->addHandler(this, [this, handler](Ref* s, ControlEvent e) { (this->*handler)(s, e); },
                           ControlEvent::TOUCH_UP_INSIDE);
        getPanel()->addChild(button);
        y -= kButtonHeight + kButtonGap;
    }
    return true;
}

// Looked up at each use instead of stored; null unless the parent is a ReplayScene.
ReplayScene* GameFileLayer::replay() const { return dynamic_cast<ReplayScene*>(getParent()); }

void GameFileLayer::closeAndSay(const std::string& text) {
    closeBtnTouchUpInside(nullptr, ControlEvent::TOUCH_UP_INSIDE);
    CommonUtils::showMsg(text, kToastSeconds);
}

std::optional<PgnGame> GameFileLayer::gameOrSayWhy() {
    ReplayScene* scene = replay();
    // This exit is silent; only a game that cannot be written closes the popup with a message.
    if (isClosing() || !scene) return std::nullopt;
    PreGenInit();  // the notation floor reads and writes moves on the engine's tables
    std::string why;
    std::optional<PgnGame> game = scene->wholeGame(why);
    if (!game) closeAndSay(localizedFormat("FileCannotWrite", why));
    return game;
}

void GameFileLayer::exportBtnTouchUpInside(Ref*, ControlEvent) {
    if (const std::optional<PgnGame> game = gameOrSayWhy())
        closeAndSay(game_file_export::describe(game_file_export::exportGame(*game)));
}

// Needs just the shown position, so it does not go through gameOrSayWhy and does not depend on the
// whole game being writable.
void GameFileLayer::copyFenBtnTouchUpInside(Ref*, ControlEvent) {
    ReplayScene* scene = replay();
    if (isClosing() || !scene) return;
    PreGenInit();
    closeAndSay(localized(setClipboardText(scene->shownFen()) ? "FileFenCopied" : "FileCopyFailed"));
}

void GameFileLayer::copyPgnBtnTouchUpInside(Ref*, ControlEvent) {
    if (const std::optional<PgnGame> game = gameOrSayWhy()) {
        PgnWriter writer;
        const bool copied = setClipboardText(writer.write(*game, MoveListView::preferredNotation()));
        closeAndSay(localized(copied ? "FilePgnCopied" : "FileCopyFailed"));
    }
}

void GameFileLayer::keepBtnTouchUpInside(Ref*, ControlEvent) {
    ReplayScene* scene = replay();
    if (!scene || !scene->canKeep()) return;
    const std::optional<PgnGame> game = gameOrSayWhy();
    if (!game) return;
    // Only the saved-games list changes: one write, put back as it was when it fails.
    const bool stored = Player::recordGame(keptRecordOfGame(*game, static_cast<long long>(std::time(nullptr))), "");
    if (stored) scene->markKept();
    closeAndSay(localized(stored ? "FileKept" : "FileKeepFailed"));
}
