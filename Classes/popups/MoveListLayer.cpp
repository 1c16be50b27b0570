/*
 * Fits a scrolling move list into a popup panel: the panel is built first, then the list is sized
 * to the room left in it, given the moves and added as a child.
 */
#include "Classes/popups/MoveListLayer.h"

#include <cmath>

#include "Classes/popups/LocalizedFormat.h"
#include "Classes/scenes/MoveListView.h"

using namespace plat;

namespace {
constexpr float kSideInset = 48;
constexpr float kTitleRoom = 110;  // the title and the close button above the list
constexpr float kBottomInset = 40;
}  // namespace

RefPtr<MoveListLayer> MoveListLayer::create(const std::vector<ShownMove>& moves, bool blackFirst) {
    RefPtr<MoveListLayer> layer(new MoveListLayer());
    return layer->initWithMoves(moves, blackFirst) ? layer : nullptr;
}

bool MoveListLayer::initWithMoves(const std::vector<ShownMove>& moves, bool blackFirst) {
    if (!PopupLayer::init(popup_text::localized("MoveListTitle"), kHeight, true)) return false;
    // A whole number of rows, so that no row shows cut in half.
    const float room = kHeight - kTitleRoom - kBottomInset - 20;
    // At least one row, even if the room were smaller. The room is 1000 - 110 - 40 - 20 = 830;
    // were a row 60 high, 830 / 60 = 13.8 would give 13 rows and a list 800 high, the 20 being
    // added back below.
    const float rows = std::max(1.0f, std::floor(room / MoveListView::kRowHeight));
    const Size size(kPanelWidth - 2 * kSideInset, rows * MoveListView::kRowHeight + 20);
    RefPtr<MoveListView> list = MoveListView::create(size);
    if (!list) return false;
    list->setPosition(kPanelWidth / 2, kBottomInset + size.height / 2);
    list->setBlackFirst(blackFirst);
    list->setMoves(moves);
    getPanel()->addChild(list, 1);
    list_ = list.get();
    return true;
}
