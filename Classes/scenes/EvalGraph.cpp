/*
 * Draws a list of scores as bars on one shape node and a position marker on a second one above it,
 * and turns a tap back into a position index. A new size, new scores or a new shown position each
 * end in redraw, which clears both shapes and builds them again from the stored fields. Drawing,
 * tapping and worldPointOf share columnWidth and kInset, so a column is hit where it is drawn.
 * shown_ stays below count_, or is 0 when there are no positions.
 */
#include "Classes/scenes/EvalGraph.h"

#include <algorithm>
#include <cmath>

#include "Classes/scenes/ShapeNode.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"

using namespace plat;

namespace {
const ColorRGBA kBackground{52, 34, 22, 235};
const ColorRGBA kZeroLine{190, 160, 120, 160};
const ColorRGBA kRedBar{206, 62, 44, 255};
const ColorRGBA kBlackBar{22, 16, 12, 255};
const ColorRGBA kMateCap{255, 214, 64, 255};
const ColorRGBA kCursor{250, 236, 170, 255};
constexpr float kInset = 6, kMateCapHeight = 5, kCursorWidth = 3;
}  // namespace

RefPtr<EvalGraph> EvalGraph::create(Size size) {
    RefPtr<EvalGraph> graph(new EvalGraph());
    return graph->initWithSize(size) ? graph : nullptr;
}

bool EvalGraph::initWithSize(Size size) {
    if (!Node::init()) return false;
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    setName("EvalGraph");
    RefPtr<ShapeNode> bars = ShapeNode::create(), cursor = ShapeNode::create();
    if (!bars || !cursor) return false;
    addChild(bars, 0);
    addChild(cursor, 1);
    bars_ = bars.get();
    cursor_ = cursor.get();
    listener_ = TouchListener::create();
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        // A hidden or empty graph declines the touch, as does a point outside the node's own
        // rectangle.
        if (!isVisibleInTree() || count_ == 0) return false;
        const Vec2 p = convertToNodeSpace(t->getLocation());
        const Size s = getContentSize();
        return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        const Vec2 p = convertToNodeSpace(t->getLocation());
        const Size s = getContentSize();
        // Tested again at the release: a finger that slid off chooses nothing, and setPositions
        // may have emptied the list since the touch began, in which case count_ - 1 below would
        // wrap around.
        if (p.x < 0 || p.y < 0 || p.x > s.width || p.y > s.height || count_ == 0) return;
        // Taps in the side margins count for the first or last column. At width 212 with 10
        // positions the columns are 20 wide: a tap at x 50 becomes 44, and 44 / 20 gives index 2.
        // The 0.01 keeps the right edge inside the last column, and the min below catches what
        // rounding leaves.
        const float x = std::clamp(p.x - kInset, 0.0f, s.width - 2 * kInset - 0.01f);
        const size_t index = std::min(count_ - 1, static_cast<size_t>(x / columnWidth()));
        if (onPositionChosen) onPositionChosen(index);
    };
    Director::getInstance()->getEventDispatcher()->addListenerForNode(listener_, this);
    redraw();
    return true;
}

void EvalGraph::resize(Size size) {
    setContentSize(size);
    redraw();
}

float EvalGraph::columnWidth() const {
    // The test for zero avoids a division by zero when there are no positions.
    return count_ == 0 ? 0 : (getContentSize().width - 2 * kInset) / static_cast<float>(count_);
}

void EvalGraph::setPositions(const std::vector<PositionScore>& positions) {
    positions_ = positions;
    count_ = positions.size();
    // A shorter list pulls the marker back to its last position: with index 9 shown, a list of 5
    // gives 4.
    shown_ = std::min(shown_, count_ ? count_ - 1 : 0);
    redraw();
}

void EvalGraph::setShown(size_t index) {
    shown_ = count_ ? std::min(index, count_ - 1) : 0;
    redraw();
}

Vec2 EvalGraph::worldPointOf(size_t index) const {
    const Size s = getContentSize();
    return convertToWorldSpace({kInset + (static_cast<float>(index) + 0.5f) * columnWidth(), s.height / 2});
}

void EvalGraph::redraw() {
    const Size s = getContentSize();
    const float mid = s.height / 2, half = mid - kInset;
    bars_->clear();
    cursor_->clear();
    bars_->addRect({0, 0}, s, kBackground);
    bars_->addRect({kInset, mid - 0.5f}, Size(s.width - 2 * kInset, 1), kZeroLine);
    const float w = columnWidth();
    for (size_t i = 0; i < count_; ++i) {
        const PositionScore& p = positions_[i];
        // An unscored position still keeps its column, because x comes from i and not from the
        // number of bars drawn.
        if (!p.searched) continue;
        // The score's share of the cap, scaled to the room between the middle and the inset. At
        // height 112 that room is 50, so a score at half the cap gives a bar 25 high.
        const float h = static_cast<float>(clampedPawns(p.redScore) / kMarkCapPawns) * half;
        const float x = kInset + static_cast<float>(i) * w;
        // Neighbouring bars touch; a bar at least a pixel high shows where the score is even.
        const float barH = std::fabs(h) < 1 ? 1 : std::fabs(h);
        // A rectangle needs a positive height, so a bar for Black starts barH below the middle and
        // grows up to it. The minimum width keeps bars visible when there are more positions than
        // units of width; they then overlap.
        bars_->addRect({x, h >= 0 ? mid : mid - barH}, Size(std::max(w, 1.0f), barH), h >= 0 ? kRedBar : kBlackBar);
        if (isMateScore(p.redScore)) {
            const float y = p.redScore > 0 ? s.height - kInset - kMateCapHeight : kInset;
            bars_->addRect({x, y}, Size(std::max(w, 1.0f), kMateCapHeight), kMateCap);
        }
    }
    if (count_ > 0) {
        const float x = kInset + (static_cast<float>(shown_) + 0.5f) * w;
        cursor_->addRect({x - kCursorWidth / 2, kInset}, Size(kCursorWidth, s.height - 2 * kInset), kCursor);
    }
}
