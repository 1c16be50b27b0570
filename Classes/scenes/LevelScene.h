// LevelScene: the list of the ten levels against the computer, between the menu and a game.
//
// What the player sees: the back button and the title at the top, below them ten rows of
// 220 points, level n in row n − 1 ("Level" and the number on a button), the levels above the
// highest unlocked one with a lock. The list opens scrolled so that the level chosen last sits
// in the middle (as far as the list can scroll; a stored level above the highest unlocked one
// counts as the highest unlocked one).
//
// A tap on a row (not a drag: a touch that scrolled the list starts nothing) plays the click
// and then: on a locked level shows the "LevelUnlock" toast for 4 seconds; on an open level
// stores it as the last chosen level ("Base" store) and shows the continue prompt when a game
// of that level is stored, else starts a new game of it (no transition). The back button and
// the back key (Escape) slide back to the menu.
#pragma once

#include "platform/scene/Scene.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"

class LevelScene : public plat::Scene, public plat::TableViewDataSource {
public:
    static constexpr int kLevels = 10;
    static constexpr float kRowHeight = 220;
    static constexpr float kToastSeconds = 4;
    // The button sprite of each row carries this name and the level as its tag.
    static constexpr const char* kRowButtonName = "levelBtn";
    static constexpr const char* kLockName = "levelLock";
    static constexpr const char* kBackButtonName = "backBtn";

    static plat::RefPtr<LevelScene> create();
    bool init() override;
    void onEnter() override;

    plat::Size cellSizeForTable(plat::TableView* table) override;
    plat::Size tableCellSizeForIndex(plat::TableView* table, long idx) override;
    plat::RefPtr<plat::TableViewCell> tableCellAtIndex(plat::TableView* table, long idx) override;
    long numberOfCellsInTableView(plat::TableView* table) override;

    void backBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);

    plat::TableView* getTableView() const { return tableView.get(); }
    // The content offset that centres a level's row, limited to the list's ends.
    plat::Vec2 offsetForLevel(int level) const;

protected:
    LevelScene() = default;
    // What a tap on the row of a level does (after the checks of the touch).
    void chooseLevel(int level);
    bool tableScrolledDuringTouch() const;

    plat::RefPtr<plat::TableView> tableView;
};
