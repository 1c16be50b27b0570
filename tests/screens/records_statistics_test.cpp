// The statistics screen as a player meets it: opened from the menu and from the game's level
// panel (each with its own way back), one row per level with games, wins and the win rate, and
// the levels above the highest unlocked one drawn locked, after games won and lost at two
// levels that unlock the next ones.
#include "tests/screens/records_support.h"

#include "Classes/popups/HelpLayer.h"

using namespace records_test;

namespace {

StatisticsScene* openStatistics(ScreenDriver& d) {
    auto* menu = d.scene<MenuScene>();
    if (!menu || !d.tap(menu->getStartButton(MenuScene::kTagStatistics))) return nullptr;
    if (!d.waitForScene<StatisticsScene>()) return nullptr;
    return d.scene<StatisticsScene>();
}

struct Row {
    std::string level, played, wins, rate;
    bool locked;
};

void expectRows(StatisticsScene* stats, const std::vector<Row>& rows) {
    plat::TableView* table = stats->getTableView();
    ASSERT_EQ(table->numberOfCells(), 10);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        plat::TableViewCell* cell = table->cellAtIndex(static_cast<long>(i));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(labelText(cell, "level"), rows[i].level);
        EXPECT_EQ(labelText(cell, "played"), rows[i].played);
        EXPECT_EQ(labelText(cell, "wins"), rows[i].wins);
        EXPECT_EQ(labelText(cell, "rate"), rows[i].rate);
        EXPECT_EQ(cell->getChildByName("lock") != nullptr, rows[i].locked);
        auto* level = dynamic_cast<plat::Label*>(cell->getChildByName("level"));
        ASSERT_NE(level, nullptr);
        const plat::ColorRGBA colour = rows[i].locked ? plat::ColorRGBA{140, 115, 90, 255} : plat::ColorRGBA{232, 226, 216, 255};
        EXPECT_EQ(level->getTextColor(), colour);
    }
}

}  // namespace

TEST(StatisticsTest, NewPlayerSeesLevelOneOpenAndTheRestLocked) {
    ScreenDriver d;
    StatisticsScene* stats = openStatistics(d);
    ASSERT_NE(stats, nullptr);
    // A level never played has no rate: a dash.
    std::vector<Row> rows = {{"Level 1", "0", "0", "-", false}};
    for (int l = 2; l <= 5; ++l) rows.push_back({"Level " + std::to_string(l), "0", "0", "-", true});
    expectRows(stats, rows);
    EXPECT_TRUE(d.hasText("Games"));
    EXPECT_TRUE(d.hasText("Rate"));
    ASSERT_TRUE(d.tap(d.findByName("backBtn")));
    EXPECT_TRUE(d.waitForScene<MenuScene>());
}

TEST(StatisticsTest, WinsAndLossesAtTwoLevelsUnlockTheNextLevels) {
    ScreenDriver d;
    // The results as the game scene counts them at the end of each game.
    Player::savePlayInfo(1, true, false);   // 1/1: level 2 unlocked
    Player::savePlayInfo(2, false, false);  // 0/1
    Player::savePlayInfo(2, true, false);   // 1/2: exactly one half, nothing unlocked
    EXPECT_EQ(Player::getLevel(), 2);
    Player::savePlayInfo(2, true, false);   // 2/3: level 3 unlocked
    Player::savePlayInfo(1, false, true);   // a draw below the highest level: only its counts
    Player::savePlayInfo(7, true, false);   // counts of a locked level (a damaged store's leftovers)
    Player::savePlayInfo(3, false, false);  // 0/1: played and never won is 0%, not a dash
    ASSERT_EQ(Player::getLevel(), 3);

    StatisticsScene* stats = openStatistics(d);
    ASSERT_NE(stats, nullptr);
    expectRows(stats, {{"Level 1", "2", "1", "50%", false},
                       {"Level 2", "3", "2", "66%", false},
                       {"Level 3", "1", "0", "0%", false},
                       {"Level 4", "0", "0", "-", true}});
    // Row 7 is locked but shows its counts: drag the list to it.
    plat::TableView* table = stats->getTableView();
    const plat::Vec2 mid = table->convertToWorldSpace({table->getViewSize().width / 2, table->getViewSize().height / 2});
    for (int i = 0; i < 10 && !table->cellAtIndex(9); ++i) d.drag(mid, mid + plat::Vec2(0, 300), 40);
    d.advance(2);
    plat::TableViewCell* seven = table->cellAtIndex(6);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(labelText(seven, "played"), "1");
    EXPECT_EQ(labelText(seven, "rate"), "100%");
    EXPECT_NE(seven->getChildByName("lock"), nullptr);

    // The same after a restart.
    d.restart();
    stats = openStatistics(d);
    ASSERT_NE(stats, nullptr);
    expectRows(stats, {{"Level 1", "2", "1", "50%", false}, {"Level 2", "3", "2", "66%", false}});
}

TEST(StatisticsTest, ChineseRowsAndColumns) {
    DriverOptions o;
    o.language = "zh";
    ScreenDriver d(o);
    Player::savePlayInfo(1, true, false);
    StatisticsScene* stats = openStatistics(d);
    ASSERT_NE(stats, nullptr);
    plat::TableViewCell* first = stats->getTableView()->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(labelText(first, "level"), "\xE7\xAC\xAC" "1\xE5\x85\xB3");
    EXPECT_EQ(labelText(first, "rate"), "100%");
    EXPECT_FLOAT_EQ(first->getChildByName("rate")->getPositionX(), 598);
    EXPECT_TRUE(d.hasText("\xE8\x83\x9C\xE7\x8E\x87"));
}

TEST(StatisticsTest, FromTheGamesLevelPanelBackReturnsToANewGameOfThatLevel) {
    ScreenDriver d;
    Player::savePlayInfo(1, true, false);
    ASSERT_TRUE(d.show(GameScene::create(GameScene::kModeComputer, 2)));
    GameScene* game = d.scene<GameScene>();
    ASSERT_TRUE(d.waitUntil([&] { return !game->isStopped(); }, 10));
    if (HelpLayer* help = d.find<HelpLayer>()) {
        d.advance(0.3f);
        ASSERT_TRUE(d.tap(help->getCloseButton()));
        ASSERT_TRUE(d.waitUntil([&] { return d.find<HelpLayer>() == nullptr; }, 2));
    }
    d.waitUntil([&] { return !game->isThinking() && !game->isAnimating(); }, 20);
    ASSERT_TRUE(d.tap(d.findByName("LevelButton")));
    ASSERT_TRUE(d.waitForScene<StatisticsScene>());
    StatisticsScene* stats = d.scene<StatisticsScene>();
    expectRows(stats, {{"Level 1", "1", "1", "100%", false}, {"Level 2", "0", "0", "-", false}});
    ASSERT_TRUE(d.tap(d.findByName("backBtn")));
    ASSERT_TRUE(d.waitForScene<GameScene>());
    EXPECT_EQ(d.scene<GameScene>()->getMode(), GameScene::kModeComputer);
    EXPECT_EQ(d.scene<GameScene>()->getLevel(), 2);
}
