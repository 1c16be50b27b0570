// A vertical table view: rows of cells from a data source, filled from the top down (row 0 at
// the top) or from the bottom up. Only the rows in view have cells; a row scrolled out gives
// its cell back to a queue, and the data source takes cells from dequeueCell() before making
// new ones.
//
// The data source hands each cell over as an owning reference, so the natural code is safe:
//     RefPtr<TableViewCell> cell = table->dequeueCell();
//     if (!cell) cell = TableViewCell::create();
//     ...fill it...
//     return cell;
// The table keeps the cells it shows and the ones in its queue; the data source keeps none.
//
// A cell leaving the view stops its actions and timed callbacks but keeps its children's
// touch listeners (paused until it is shown again), so a data source may reuse a dequeued cell
// as it is, or empty it and fill it anew.
//
// reloadData() asks the data source again: every cell goes back to the queue, the container
// takes the new total height, and the content offset stays where it was (the first load puts
// the top row at the top of the view). Callers clamp it with the minimum and maximum offsets
// (clampOffset). A table that was never loaded loads itself when it enters the running scene,
// so a screen that only creates it shows its rows; the data source is first asked then.
#pragma once

#include <vector>

#include "platform/ui/ScrollView.h"

namespace plat {

class TableView;

class TableViewCell : public Node {
public:
    static RefPtr<TableViewCell> create();
    long getIdx() const { return idx_; }
    void setIdx(long idx) { idx_ = idx; }
    // Called when the cell goes back to the queue.
    virtual void reset() { idx_ = -1; }

protected:
    TableViewCell() = default;
    long idx_ = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeForTable(TableView* table) { return {}; }
    virtual Size tableCellSizeForIndex(TableView* table, long idx) { return cellSizeForTable(table); }
    // The cell for a row, dequeued or new; null leaves the row empty.
    virtual RefPtr<TableViewCell> tableCellAtIndex(TableView* table, long idx) = 0;
    virtual long numberOfCellsInTableView(TableView* table) = 0;
};

enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

class TableView : public ScrollView {
public:
    // The data source is not retained; it must outlive the table (usually the screen owning it).
    static RefPtr<TableView> create(TableViewDataSource* dataSource, Size viewSize);

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    void reloadData();
    // A cell from the queue, or null when it is empty. A dequeued cell the data source does not
    // return goes back to the queue.
    RefPtr<TableViewCell> dequeueCell();
    // The cell shown for a row, or null when the row is not in view (the table owns it).
    TableViewCell* cellAtIndex(long idx) const;
    // Rows with a cell now, in increasing order.
    std::vector<long> visibleIndices() const;
    // Bottom-left corner of a row in the container.
    Vec2 offsetFromIndex(long idx) const;
    long numberOfCells() const { return count_; }
    size_t queuedCellCount() const { return queue_.size(); }
    bool isLoaded() const { return loaded_; }

    void onEnter() override;

protected:
    TableView() = default;
    void scrollViewDidScroll() override;
    void updateCells();
    // Takes a cell out of the container for the queue.
    void retire(TableViewCell* cell);
    // Row edges measured from the top (TOP_DOWN) or bottom (BOTTOM_UP) of the container.
    long indexAtDistance(float d) const;

    TableViewDataSource* dataSource_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TOP_DOWN;
    std::vector<float> edges_;  // edges_[i]: start of row i; edges_[count]: total height
    long count_ = 0;
    bool loaded_ = false;
    std::vector<RefPtr<TableViewCell>> used_;
    std::vector<RefPtr<TableViewCell>> queue_;
};

}  // namespace plat
