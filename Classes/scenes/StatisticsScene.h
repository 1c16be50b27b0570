// StatisticsScene: the full-screen table of the play statistics, one 80-point row for each of
// the ten levels: the level, the games played against the computer, the games won and the win
// rate (the integer part, "66%" for two out of three; a dash for a level never played). Levels
// above the highest unlocked level are drawn dimmed with a lock, still with their counts.
//
// The rows are read from the store every time a row is filled; the scene keeps no copy.
// The back button and the back key (Escape) run the opener's backAction when one was given (the
// game scene returns to a new game of its mode and level); otherwise they return to the main
// menu (slide from the left).
#pragma once

#include <functional>
#include <string>

#include "platform/scene/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"

class StatisticsScene : public plat::Scene, public plat::TableViewDataSource {
public:
    // backAction: what the back button does instead of returning to the main menu; may be empty.
    static plat::RefPtr<StatisticsScene> create(std::function<void()> backAction = {});
    bool init();

    void setBackAction(std::function<void()> action) { backAction = std::move(action); }

    plat::Size cellSizeForTable(plat::TableView* table) override;
    plat::Size tableCellSizeForIndex(plat::TableView* table, long idx) override;
    plat::RefPtr<plat::TableViewCell> tableCellAtIndex(plat::TableView* table, long idx) override;
    long numberOfCellsInTableView(plat::TableView* table) override;

    void backBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    plat::TableView* getTableView() const { return tableView.get(); }

    static constexpr int kLevels = 10;
    static constexpr float kRowHeight = 80;

protected:
    StatisticsScene() = default;

    std::function<void()> backAction;
    plat::RefPtr<plat::TableView> tableView;
};
