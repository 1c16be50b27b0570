// The history list as a player meets it: opened from the menu, rows newest first with what each
// game was, deletion through the confirmation (at once and after a restart, never another row),
// a drag that starts on a row button, damaged records, and the way back to the menu.
#include <cstdlib>
#include <ctime>

#include "tests/screens/records_support.h"

using namespace records_test;
using plat::Value;
using plat::ValueVector;

namespace {

constexpr long long kMarch5 = 1772694489;  // 2026-03-05 07:08:09 UTC

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

// Stores n games, game k (oldest first) ending at kMarch5 + k, with varied kinds and results.
void storeGames(int n) {
    for (int k = 0; k < n; ++k) {
        const char* results[3] = {"0", "1", "2"};
        Player::recordGame(makeRecord(k % 4 == 3 ? 1 : 0, 1 + k % 10, k % 2 == 0, 10 + k, 20 + k, results[k % 3],
                                      kMarch5 + k, kMateCells));
    }
}

// Rectangles that share more than an edge.
bool overlap(const plat::Rect& a, const plat::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}
bool inside(const plat::Rect& outer, const plat::Rect& inner) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

std::string rowDate(long long endTime) {
    std::time_t t = static_cast<std::time_t>(endTime);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

TEST_F(HistoryTest, EmptyListShowsTheEmptyTextAndGoesBackToTheMenu) {
    ScreenDriver d;
    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->getTableView()->numberOfCells(), 0);
    ASSERT_NE(history->getEmptyLabel(), nullptr);
    EXPECT_TRUE(history->getEmptyLabel()->isVisible());
    EXPECT_TRUE(d.hasText("No finished games yet"));
    EXPECT_TRUE(d.hasText("Only the latest 101 games are kept"));
    ASSERT_TRUE(d.tap(d.findByName("backBtn")));
    EXPECT_TRUE(d.waitForScene<MenuScene>());
}

TEST_F(HistoryTest, OneGameRowShowsSidesLevelDateClocksAndResult) {
    struct Case {
        const char* language;
        int mode, level;
        bool first;
        const char* result;
        const char* title;
        const char* black;
        const char* red;
        const char* badge;  // node name of the badge, or "" for none
        const char* ending;  // who won and why; the reason only where the moves show it
    } cases[] = {
        // The mate's record says Red won: the reason is certain.
        {"en", 0, 3, true, "0", "VS Computer (Level 3)", "AI", "Player", "winBadgeRed", "You win: checkmate"},
        // Black won a game the player played as black: the badge is on black's side, the left.
        // The same moves end in Red's mate, so they tell nothing of why: the result alone.
        {"en", 0, 7, false, "1", "VS Computer (Level 7)", "Player", "AI", "winBadgeBlack", "You win"},
        {"en", 1, 1, true, "2", "Two Players", "Black", "Red", "drawBadge", "Draw"},
        {"zh", 0, 2, true, "1", "\xE4\xBA\xBA\xE6\x9C\xBA\xE5\xAF\xB9\xE6\x88\x98\xEF\xBC\x88\xE7\xAC\xAC" "2"
                                "\xE5\x85\xB3\xEF\xBC\x89",
         "\xE7\x94\xB5\xE8\x84\x91", "\xE7\x8E\xA9\xE5\xAE\xB6", "winBadgeBlack", "\xE4\xBD\xA0\xE8\xBE\x93\xE4\xBA\x86"},
        // The Vietnamese stamp ("THẮNG") is the widest: it too stays whole beside the face.
        {"vi", 0, 4, true, "0", "Đấu với máy (Cấp 4)", "Máy", "Bạn", "winBadgeRed", "Bạn thắng: chiếu bí"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.title);
        DriverOptions o;
        o.language = c.language;
        ScreenDriver d(o);
        Player::recordGame(makeRecord(c.mode, c.level, c.first, 65.9, 3725.2, c.result, kMarch5, kMateCells));
        HistoryScene* history = openHistory(d);
        ASSERT_NE(history, nullptr);
        ASSERT_EQ(history->getTableView()->numberOfCells(), 1);
        EXPECT_FALSE(history->getEmptyLabel()->isVisible());
        plat::TableViewCell* cell = history->getTableView()->cellAtIndex(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(labelText(cell, "title"), c.title);
        EXPECT_EQ(labelText(cell, "date"), "2026/03/05 07:08:09");
        EXPECT_EQ(labelText(cell, "blackName"), c.black);
        EXPECT_EQ(labelText(cell, "redName"), c.red);
        EXPECT_EQ(labelText(cell, "blackTime"), "01:05");
        EXPECT_EQ(labelText(cell, "redTime"), "01:02:05");
        EXPECT_EQ(labelText(cell, "endingText"), c.ending);
        const char* badges[3] = {"winBadgeRed", "winBadgeBlack", "drawBadge"};
        for (const char* b : badges) EXPECT_EQ(cell->getChildByName(b) != nullptr, std::string(b) == c.badge) << b;
        plat::Node* badge = cell->getChildByName(c.badge);
        ASSERT_NE(badge, nullptr);
        const plat::Rect stamp = badge->getBoundingBox();
        // Whole inside the row, and clear of both faces and of the words between the clocks.
        EXPECT_TRUE(inside(plat::Rect(0, 0, cell->getContentSize().width, cell->getContentSize().height), stamp));
        for (const char* face : {"blackSprite", "redSprite"})
            EXPECT_FALSE(overlap(stamp, cell->getChildByName(face)->getBoundingBox())) << face;
        EXPECT_FALSE(overlap(stamp, cell->getChildByName("endingText")->getBoundingBox()));
        if (std::string(c.badge) != "drawBadge") {
            // Beside the winner's picture on the side facing the middle, level with it.
            plat::Node* winner = cell->getChildByName(std::string(c.badge) == "winBadgeBlack" ? "blackSprite" : "redSprite");
            const bool left = winner->getPositionX() < cell->getContentSize().width / 2;
            EXPECT_EQ(badge->getPositionX() > winner->getPositionX(), left);
            EXPECT_NEAR(badge->getPositionY(), winner->getPositionY(), 0.01);
        }
    }
}

TEST_F(HistoryTest, HundredAndOneGamesNewestFirstAndScrollToTheOldest) {
    ScreenDriver d;
    storeGames(101);
    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->getTableView()->numberOfCells(), 101);
    EXPECT_EQ(labelText(history->getTableView()->cellAtIndex(0), "date"), rowDate(kMarch5 + 100));
    // Only the rows in view have cells.
    EXPECT_LE(history->getTableView()->visibleIndices().size(), 5u);
    plat::TableViewCell* last = scrollToRow(d, history, 100);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(labelText(last, "date"), rowDate(kMarch5));
    EXPECT_LE(history->getTableView()->visibleIndices().size(), 5u);
}

TEST_F(HistoryTest, DeletingFirstMiddleAndLastRowRemovesExactlyThatGame) {
    ScreenDriver d;
    storeGames(101);
    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    std::vector<long long> expected = storedEndTimes();
    ASSERT_EQ(expected.size(), 101u);

    // Cancel deletes nothing.
    ASSERT_TRUE(tapRowButton(d, history, 0, false));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<ConfirmDeleteLayer>() != nullptr; }, 2));
    d.advance(0.3f);
    ASSERT_TRUE(d.tap(d.findByName("cancelBtn", d.find<ConfirmDeleteLayer>())));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<ConfirmDeleteLayer>() == nullptr; }, 2));
    EXPECT_EQ(storedEndTimes(), expected);

    // The first row is the newest game.
    ASSERT_TRUE(deleteRow(d, history, 0));
    expected.erase(expected.end() - 1);
    EXPECT_EQ(storedEndTimes(), expected);
    EXPECT_EQ(history->getTableView()->numberOfCells(), 100);
    EXPECT_EQ(labelText(history->getTableView()->cellAtIndex(0), "date"), rowDate(expected.back()));

    // A middle row of the scrolled list: the rows below it stay where they were on screen.
    plat::TableView* table = history->getTableView();
    ASSERT_NE(scrollToRow(d, history, 50), nullptr);
    const float belowBefore = rowBottomInView(table, 51);
    const std::string belowDate = labelText(table->cellAtIndex(51), "date");
    ASSERT_TRUE(deleteRow(d, history, 50));
    expected.erase(expected.end() - 1 - 50);
    EXPECT_EQ(storedEndTimes(), expected);
    ASSERT_NE(table->cellAtIndex(50), nullptr);
    EXPECT_EQ(labelText(table->cellAtIndex(50), "date"), belowDate);
    EXPECT_NEAR(rowBottomInView(table, 50), belowBefore, 0.5);

    // The last row is the oldest game.
    ASSERT_TRUE(deleteRow(d, history, 98));
    expected.erase(expected.begin());
    EXPECT_EQ(storedEndTimes(), expected);
    EXPECT_EQ(table->numberOfCells(), 98);

    // After a restart the store and the list hold the same games.
    d.restart();
    EXPECT_EQ(storedEndTimes(), expected);
    history = openHistory(d);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->getTableView()->numberOfCells(), 98);
    EXPECT_EQ(labelText(history->getTableView()->cellAtIndex(0), "date"), rowDate(expected.back()));
}

TEST_F(HistoryTest, DeletingTheOnlyGameShowsTheEmptyText) {
    ScreenDriver d;
    storeGames(1);
    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(deleteRow(d, history, 0));
    EXPECT_TRUE(Player::getRecordGame().empty());
    EXPECT_EQ(history->getTableView()->numberOfCells(), 0);
    EXPECT_TRUE(history->getEmptyLabel()->isVisible());
}

TEST_F(HistoryTest, DragStartedOnARowButtonScrollsAndNeitherDeletesNorReplays) {
    ScreenDriver d;
    storeGames(10);
    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    plat::TableView* table = history->getTableView();
    for (const char* button : {"deleteBtn", "replayBtn"}) {
        SCOPED_TRACE(button);
        settle(d, table);
        const plat::Vec2 before = table->getContentOffset();
        plat::Node* node = d.findByName(button, table->cellAtIndex(table->visibleIndices().front()));
        ASSERT_NE(node, nullptr);
        const plat::Vec2 from = ScreenDriver::centerOf(node);
        // Up and back down again, ending on the same button.
        d.press(from);
        d.step();
        for (int i = 1; i <= 20; ++i) {
            d.moveTo(from + plat::Vec2(0, 8.0f * i));
            d.step();
        }
        EXPECT_NE(table->getContentOffset(), before);
        d.release(from + plat::Vec2(0, 160));
        d.step();
        settle(d, table);
        EXPECT_EQ(d.find<ConfirmDeleteLayer>(), nullptr);
        EXPECT_NE(d.scene<HistoryScene>(), nullptr);
        d.advance(0.2f);
        EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    }
    EXPECT_EQ(Player::getRecordGame().size(), 10u);
}

TEST_F(HistoryTest, DamagedRecordsShowAsFarAsTheyReadAndTouchNoOtherRecord) {
    ScreenDriver d;
    const Value good = makeRecord(0, 4, true, 30, 40, "0", kMarch5, kMateCells);
    ValueVector oneEntry;
    oneEntry.emplace_back(CommonUtils::encrypt("0|4|1|1.0|2.0|0|5"));
    ValueVector garbageHeader;
    garbageHeader.emplace_back(std::string("not a stored text"));
    garbageHeader.emplace_back(good.asValueVector()[1]);
    ValueVector shortHeader;
    shortHeader.emplace_back(CommonUtils::encrypt("0|6|1"));
    shortHeader.emplace_back(ValueVector{});
    ValueVector forgedNumbers;
    forgedNumbers.emplace_back(CommonUtils::encrypt("x|99999999999999999999|1|nan|-5|7|zz"));
    forgedNumbers.emplace_back(ValueVector{});
    const std::vector<Value> stored = {good, Value(std::string("a text, not a list")), Value(oneEntry),
                                       Value(garbageHeader), Value(shortHeader), Value(forgedNumbers),
                                       makeRecord(1, 1, true, 5, 6, "2", kMarch5 + 1, drawCells())};
    ValueVector list(stored.begin(), stored.end());
    InfoUtils::getInstance()->setValueForKey(store::kGroupGame, store::kSavedGames, Value(list));

    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    plat::TableView* table = history->getTableView();
    ASSERT_EQ(table->numberOfCells(), 7);
    // Row r shows stored record 6 - r.
    auto cellOf = [&](long storedIndex) { return scrollToRow(d, history, 6 - storedIndex); };
    // Not a two-value list: an empty row, nothing to press.
    for (long k : {1L, 2L}) {
        plat::TableViewCell* cell = cellOf(k);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getChildrenCount(), 0u) << k;
    }
    // An unreadable header: neutral names, no date, no badge, the clocks at zero; still a row.
    plat::TableViewCell* garbage = cellOf(3);
    ASSERT_NE(garbage, nullptr);
    EXPECT_EQ(labelText(garbage, "title"), "VS Computer");
    EXPECT_EQ(labelText(garbage, "blackName"), "Black");
    EXPECT_EQ(labelText(garbage, "redName"), "Red");
    EXPECT_EQ(labelText(garbage, "date"), "");
    EXPECT_EQ(labelText(garbage, "blackTime"), "00:00");
    EXPECT_EQ(garbage->getChildByName("winBadgeRed"), nullptr);
    EXPECT_NE(garbage->getChildByName("replayBtn"), nullptr);
    // Three fields: what is there counts, the rest is zero or empty.
    plat::TableViewCell* shortRow = cellOf(4);
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(labelText(shortRow, "title"), "VS Computer (Level 6)");
    EXPECT_EQ(labelText(shortRow, "date"), "");
    // Forged numbers: drawn as zero (no level) without a crash; result 7 is no result.
    plat::TableViewCell* forged = cellOf(5);
    ASSERT_NE(forged, nullptr);
    EXPECT_EQ(labelText(forged, "title"), "VS Computer");
    EXPECT_EQ(labelText(forged, "blackTime"), "00:00");
    EXPECT_EQ(labelText(forged, "redTime"), "00:00");
    EXPECT_EQ(forged->getChildByName("drawBadge"), nullptr);

    // Deleting the good game (the oldest, last row) leaves every damaged record as it was.
    ASSERT_TRUE(deleteRow(d, history, 6));
    ValueVector now = Player::getRecordGame();
    ASSERT_EQ(now.size(), 6u);
    for (size_t i = 0; i < now.size(); ++i) EXPECT_TRUE(now[i] == stored[i + 1]) << i;
    EXPECT_EQ(table->numberOfCells(), 6);
}

TEST_F(HistoryTest, ForgedClocksShowAsZeroInTheListAndTheReplay) {
    // Clocks no game reaches (beyond the int range, and far beyond it): not read, shown as zero,
    // on both screens that show a saved game.
    ScreenDriver d;
    Player::recordGame(makeRecord(0, 4, true, 1e30, 3e9, "0", kMarch5, kMateCells));
    HistoryScene* history = openHistory(d);
    ASSERT_NE(history, nullptr);
    plat::TableViewCell* row = scrollToRow(d, history, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(labelText(row, "blackTime"), "00:00");
    EXPECT_EQ(labelText(row, "redTime"), "00:00");
    EXPECT_EQ(labelText(row, "title"), "VS Computer (Level 4)") << "the other fields still read";

    ASSERT_TRUE(tapRowButton(d, history, 0, true));
    ASSERT_TRUE(d.waitForScene<ReplayScene>());
    ReplayScene* replay = d.scene<ReplayScene>();
    ASSERT_NE(replay, nullptr);
    plat::Node* bar = d.findByName("BlackName")->getParent();
    EXPECT_EQ(labelText(bar, "BlackClock"), "00:00");
    EXPECT_EQ(labelText(bar, "RedClock"), "00:00");
    EXPECT_EQ(labelText(bar, "BlackName"), "AI");
}
