#include "platform/ui/TableView.h"

#include <algorithm>

namespace plat {

RefPtr<TableViewCell> TableViewCell::create() { return RefPtr<TableViewCell>(new TableViewCell()); }

RefPtr<TableView> TableView::create(TableViewDataSource* dataSource, Size viewSize) {
    RefPtr<TableView> t(new TableView());
    if (!t->initWith(viewSize, nullptr)) return nullptr;
    t->dataSource_ = dataSource;
    t->setDirection(ScrollDirection::VERTICAL);
    return t;
}

namespace {
// Stops the actions and timed callbacks of a subtree; its listeners stay (paused while out of
// the tree).
void stopSubtree(Node* n) {
    n->stopAllActions();
    n->unscheduleAllCallbacks();
    for (const auto& c : n->getChildren()) stopSubtree(c.get());
}
}  // namespace

void TableView::retire(TableViewCell* cell) {
    if (cell->getParent() != container_.get()) return;
    RefPtr<TableViewCell> keep(cell);
    container_->removeChild(cell, false);
    stopSubtree(cell);
}

void TableView::onEnter() {
    ScrollView::onEnter();
    if (!loaded_ && dataSource_) reloadData();
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    if (loaded_) reloadData();
}

void TableView::reloadData() {
    for (auto& c : used_) {
        c->reset();
        retire(c.get());
        queue_.push_back(c);
    }
    used_.clear();
    count_ = dataSource_ ? std::max(0L, dataSource_->numberOfCellsInTableView(this)) : 0;
    edges_.assign(1, 0.0f);
    float width = getViewSize().width;
    for (long i = 0; i < count_; ++i) {
        Size s = dataSource_->tableCellSizeForIndex(this, i);
        edges_.push_back(edges_.back() + std::max(0.0f, s.height));
        width = std::max(width, s.width);
    }
    container_->setContentSize({getViewSize().width, edges_.back()});
    if (!loaded_) {
        loaded_ = true;
        Vec2 top = fillOrder_ == VerticalFillOrder::TOP_DOWN ? minContainerOffset() : maxContainerOffset();
        container_->setPosition({0, top.y});
    }
    updateCells();
}

RefPtr<TableViewCell> TableView::dequeueCell() {
    if (queue_.empty()) return nullptr;
    RefPtr<TableViewCell> c = queue_.front();
    queue_.erase(queue_.begin());
    // Parked among the used cells until updateCells sees whether it came back.
    used_.push_back(c);
    return c;
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    for (const auto& c : used_)
        if (c->getIdx() == idx && c->getParent() == container_.get()) return c.get();
    return nullptr;
}

std::vector<long> TableView::visibleIndices() const {
    std::vector<long> out;
    for (const auto& c : used_)
        if (c->getParent() == container_.get()) out.push_back(c->getIdx());
    std::sort(out.begin(), out.end());
    return out;
}

Vec2 TableView::offsetFromIndex(long idx) const {
    if (idx < 0 || idx >= count_) return {};
    float total = edges_.back();
    if (fillOrder_ == VerticalFillOrder::TOP_DOWN) return {0, total - edges_[idx + 1]};
    return {0, edges_[idx]};
}

long TableView::indexAtDistance(float d) const {
    // The row whose span [edges_[i], edges_[i+1]) holds d.
    auto it = std::upper_bound(edges_.begin(), edges_.end(), d);
    long i = static_cast<long>(it - edges_.begin()) - 1;
    return std::clamp(i, 0L, std::max(0L, count_ - 1));
}

void TableView::scrollViewDidScroll() {
    if (loaded_) updateCells();
}

void TableView::updateCells() {
    // The drop of the unwanted cells comes first, so a dequeued cell can be reused at once.
    if (!dataSource_ || count_ == 0) {
        for (auto& c : used_) {
            c->reset();
            retire(c.get());
            queue_.push_back(c);
        }
        used_.clear();
        return;
    }
    const float total = edges_.back();
    const float viewH = getViewSize().height;
    // The part of the container in view, as distances from the container's bottom.
    float bottom = -getContentOffset().y, top = bottom + viewH;
    float from, to;  // distances along the fill order
    if (fillOrder_ == VerticalFillOrder::TOP_DOWN) {
        from = total - top;
        to = total - bottom;
    } else {
        from = bottom;
        to = top;
    }
    long first = -1, last = -2;
    if (to > 0 && from < total) {
        first = indexAtDistance(std::max(0.0f, from));
        last = indexAtDistance(std::min(total, to) - 1e-3f);
    }
    for (auto it = used_.begin(); it != used_.end();) {
        long i = (*it)->getIdx();
        if (i < first || i > last || i >= count_) {
            RefPtr<TableViewCell> c = *it;
            it = used_.erase(it);
            c->reset();
            retire(c.get());
            queue_.push_back(c);
        } else {
            ++it;
        }
    }
    for (long i = first; i <= last; ++i) {
        if (cellAtIndex(i)) continue;
        RefPtr<TableViewCell> cell = dataSource_->tableCellAtIndex(this, i);
        if (!cell) continue;
        // A dequeued cell is already in used_; a new one joins it.
        if (std::find(used_.begin(), used_.end(), cell) == used_.end()) used_.push_back(cell);
        cell->setIdx(i);
        cell->setAnchorPoint({0, 0});
        cell->setPosition(offsetFromIndex(i));
        if (cell->getParent() != container_.get()) {
            if (cell->getParent()) cell->removeFromParentAndCleanup(false);
            container_->addChild(cell);
        }
    }
    // Cells dequeued but not returned by the data source go back to the queue.
    for (auto it = used_.begin(); it != used_.end();) {
        if ((*it)->getParent() != container_.get()) {
            queue_.push_back(*it);
            it = used_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace plat
