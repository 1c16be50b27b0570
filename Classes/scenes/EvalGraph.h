// EvalGraph: the evaluation of a reviewed game over all its positions, as a bar per position:
// the score from Red's side in pawns, up (red) when Red stands better and down (dark) when Black
// does, clamped to ±kMarkCapPawns at the edges; a mate reaches the edge and carries a bright cap
// there. A position not scored yet has no bar. A thin line marks the shown position.
//
// A tap (one that does not drag off) calls onPositionChosen with the position's index under it:
// 0 the start, n after n plies. The view keeps no store and plays nothing.
#pragma once

#include <functional>
#include <vector>

#include "Classes/review/GameReview.h"
#include "platform/scene/EventListener.h"
#include "platform/scene/Node.h"

class ShapeNode;

class EvalGraph : public plat::Node {
public:
    static plat::RefPtr<EvalGraph> create(plat::Size size);
    // A new size (the screen's layout changed); redraws.
    void resize(plat::Size size);

    // The positions' scores (GameReview::positions); redraws.
    void setPositions(const std::vector<PositionScore>& positions);
    // The shown position (clamped to the last one).
    void setShown(size_t index);
    size_t getShown() const { return shown_; }
    size_t positionCount() const { return count_; }
    // The centre of the position's column in world coordinates (what a tap on it hits).
    plat::Vec2 worldPointOf(size_t index) const;

    std::function<void(size_t index)> onPositionChosen;

protected:
    EvalGraph() = default;
    bool initWithSize(plat::Size size);
    void redraw();
    float columnWidth() const;

    std::vector<PositionScore> positions_;
    size_t count_ = 0;
    size_t shown_ = 0;
    ShapeNode* bars_ = nullptr;
    ShapeNode* cursor_ = nullptr;
    plat::RefPtr<plat::TouchListener> listener_;
};
