// BoardView's arrow (declared in BoardView.h): a shaft and a head from one cell towards another,
// drawn as flat shapes over the pieces.
#include <cmath>

#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/ShapeNode.h"

using namespace plat;

namespace {
constexpr int kArrowDepth = 3;
constexpr float kShaftWidth = 14, kHeadLength = 40, kHeadWidth = 46;
// The shaft leaves the moving piece's centre a little way in, so the piece stays readable.
constexpr float kStartInset = 18;
const ColorRGBA kArrowColor{24, 150, 72, 215};
}  // namespace

void BoardView::showArrow(int from, int to) {
    if (!isInBoard(from % kColumns, from / kColumns) || !isInBoard(to % kColumns, to / kColumns) || from == to ||
        from < 0 || to < 0 || from >= kCells || to >= kCells) {
        hideArrow();
        return;
    }
    if (!arrow_) {
        RefPtr<ShapeNode> node = ShapeNode::create();
        if (!node) return;
        node->setName("moveArrow");
        boardLayer_->addChild(node, kArrowDepth);
        arrow_ = node.get();
    }
    auto* shapes = static_cast<ShapeNode*>(arrow_);
    shapes->clear();
    const Vec2 a = cellPosition(from), b = cellPosition(to);
    const Vec2 d = b - a;
    const float len = d.length();
    const Vec2 u = d * (1 / len), n{-u.y, u.x};
    const Vec2 start = a + u * kStartInset, headBase = b - u * kHeadLength;
    shapes->addSegment(start, headBase, kShaftWidth, kArrowColor);
    shapes->addTriangle(headBase + n * (kHeadWidth / 2), headBase - n * (kHeadWidth / 2), b, kArrowColor);
    arrow_->setVisible(true);
    arrowFrom_ = from;
    arrowTo_ = to;
}

void BoardView::hideArrow() {
    if (arrow_) arrow_->setVisible(false);
    arrowFrom_ = arrowTo_ = -1;
}

Node* BoardView::getArrow() const { return arrow_ && arrow_->isVisible() ? arrow_ : nullptr; }
