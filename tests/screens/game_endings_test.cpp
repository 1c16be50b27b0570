// The end of a game in words and the endings the players choose, through taps: resigning and
// offering a draw from the pause popup (against the computer, which answers from its own search,
// and between two players, where the other one answers), each read back in the statistics and the
// history, also after a restart; the reason said on the game-over popup, in the history row and
// at the end of the replay for endings played by taps; records of older versions without the
// reason.
#include "Classes/popups/ConfirmResignLayer.h"
#include "Classes/popups/DrawOfferLayer.h"
#include "Classes/popups/PauseLayer.h"
#include "Classes/popups/GameOverLayer.h"
#include "Classes/popups/ContinueLayer.h"
#include "Classes/popups/ReliveLayer.h"
#include "tests/screens/records_support.h"

using namespace records_test;
using plat::Value;

namespace {

struct Counts {
    std::uint32_t wins = 0, draws = 0, losses = 0;
    bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << c.wins << " won, " << c.draws << " drawn, " << c.losses << " lost";
}
Counts countsOf(int level) {
    Counts c;
    std::string key;
    playInfo(level, key, c.wins, c.draws, c.losses);
    return c;
}

std::vector<std::string> headerFields(const Value& record) {
    std::vector<std::string> out;
    const std::string h = CommonUtils::decrypt(record.asValueVector()[0].asString());
    size_t start = 0;
    for (size_t bar; (bar = h.find('|', start)) != std::string::npos; start = bar + 1) out.push_back(h.substr(start, bar - start));
    out.push_back(h.substr(start));
    return out;
}

std::string text(plat::Node* node) {
    auto* label = dynamic_cast<plat::Label*>(node);
    return label ? label->getString() : "<none>";
}

// A stored game under way at level 1, the player Red, as the game writes its snapshot.
Value snapshotOf(const std::vector<std::string>& moves) {
    ValueVector texts;
    for (const auto& m : moves) texts.emplace_back(CommonUtils::encrypt(m));
    ValueVector record;
    record.emplace_back(CommonUtils::encrypt("0|1|1|3.000000|4.000000|0|0"));
    record.emplace_back(std::move(texts));
    return Value(std::move(record));
}

// The central cannons: an even opening.
const std::vector<std::string> kEven = {"70,67", "25,22"};
// Red's rook walks into Black's cannon (i0i1 a9a8 i1h1 h7xh1): Red is a rook down.
const std::vector<std::string> kRookDown = {"89,80", "0,9", "80,79", "25,79"};
// Black's rook walks into Red's cannon (a0a1 i9i8 a1a2 i8h8 h2xh8): the computer is a rook down.
const std::vector<std::string> kRookUp = {"81,72", "8,17", "72,63", "17,16", "70,16"};

// The newest history row's words, through the menu's History button.
std::string newestRowWords(ScreenDriver& d) {
    if (!d.show(MenuScene::create())) return "<no menu>";
    HistoryScene* history = openHistory(d);
    if (!history || history->getTableView()->numberOfCells() < 1) return "<no row>";
    return labelText(history->getTableView()->cellAtIndex(0), "endingText");
}

// The replay of the newest history row, at its end: the last line of its move list.
std::string newestReplayWords(ScreenDriver& d) {
    HistoryScene* history = d.scene<HistoryScene>();
    if (!history && !(history = openHistory(d))) return "<no history>";
    if (!tapRowButton(d, history, 0, true) || !d.waitForScene<ReplayScene>()) return "<no replay>";
    ReplayScene* replay = d.scene<ReplayScene>();
    d.waitUntil([&] { return !replay->isAnimating(); }, 2);
    if (!d.tap(replay->getLastButton())) return "<no last>";
    return text(replay->getMoveList()->endLabel());
}

class Endings : public ::testing::Test {
protected:
    ScreenDriver d;

    GameScene* game() { return d.scene<GameScene>(); }

    // A game against the computer at level 1 from a stored game under way, ready for the player.
    GameScene* continueComputerGame(const std::vector<std::string>& moves) {
        InfoUtils::getInstance()->setValueForKey(store::kGroupGame, GameScene::snapshotKey(0, 1), snapshotOf(moves));
        if (!d.show(GameScene::create(GameScene::kModeComputer, 1))) return nullptr;
        GameScene* g = game();
        if (!d.waitUntil([&] { return !g->isStopped(); }, 10)) return nullptr;
        if (HelpLayer* help = d.find<HelpLayer>()) {
            d.advance(0.3f);
            d.tap(help->getCloseButton());
        }
        if (!d.waitUntil([&] { return g->getPlayState() == PlayState::PlayerToMove; }, 10)) return nullptr;
        return g;
    }

    // The pause popup by its button, popped in.
    PauseLayer* pause() {
        if (!d.tap(d.findByName("PauseButton"))) return nullptr;
        d.advance(0.3f);
        return d.find<PauseLayer>();
    }

    // Pause, then a decision button and its confirmation.
    bool decide(const char* button, const char* confirm) {
        PauseLayer* p = pause();
        if (!p || !d.tap(d.findByName(button, p))) return false;
        return !confirm || d.tap(d.findByName(confirm));
    }

    GameOverLayer* waitForGameOver() {
        d.waitUntil([&] { return d.find<GameOverLayer>() != nullptr; }, 15);
        return d.find<GameOverLayer>();
    }

    std::string historyWords() { return newestRowWords(d); }
    std::string replayWords() { return newestReplayWords(d); }
};

}  // namespace

TEST_F(Endings, ResigningAgainstTheComputerIsALossInTheStatisticsAndTheHistory) {
    GameScene* g = continueComputerGame(kEven);
    ASSERT_NE(g, nullptr);
    // Cancel first: the game goes on and the pause popup shows again.
    ASSERT_TRUE(decide("ResignButton", nullptr));
    ASSERT_NE(d.find<ConfirmResignLayer>(), nullptr);
    EXPECT_TRUE(d.hasText("Resign this game? It counts as a loss."));
    ASSERT_TRUE(d.tap(d.findByName("ResignCancel")));
    ASSERT_TRUE(d.waitUntil([&] { return d.find<ConfirmResignLayer>() == nullptr; }, 2));
    ASSERT_NE(d.find<PauseLayer>(), nullptr);
    EXPECT_TRUE(d.find<PauseLayer>()->isVisible());
    ASSERT_TRUE(d.tap(d.find<PauseLayer>()->getCloseButton()));
    ASSERT_TRUE(d.waitUntil([&] { return g->getPlayState() == PlayState::PlayerToMove; }, 2));
    EXPECT_TRUE(Player::getRecordGame().empty());

    ASSERT_TRUE(decide("ResignButton", "ResignConfirm"));
    GameOverLayer* over = waitForGameOver();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(d.find<PauseLayer>(), nullptr) << "the pause popup goes with the game";
    EXPECT_EQ(text(d.findByName("EndingText", over)), "You lose: resignation");
    EXPECT_EQ(text(d.findByName("PlayInfo", over)), "This level: 1 game, 0 won, win rate 0%");
    EXPECT_EQ(text(d.findByName("RateText", g)), "Rate 0%") << "the game's header follows the record at once";
    EXPECT_EQ(d.find<ReliveLayer>(), nullptr) << "no relive after resigning";
    for (bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "in the same run");
        EXPECT_EQ(countsOf(1), (Counts{0, 0, 1}));
        const ValueVector games = Player::getRecordGame();
        ASSERT_EQ(games.size(), 1u);
        const std::vector<std::string> f = headerFields(games[0]);
        ASSERT_EQ(f.size(), 8u);
        EXPECT_EQ(f[5], "1") << "Black won: the player had Red";
        EXPECT_EQ(f[7], "resignation");
        EXPECT_EQ(games[0].asValueVector()[1].asValueVector().size(), 2u);
        EXPECT_TRUE(InfoUtils::getInstance()->valueForKey(store::kGroupGame, GameScene::snapshotKey(0, 1)).isNull());
        EXPECT_EQ(historyWords(), "You lose: resignation");
        EXPECT_EQ(replayWords(), "You lose: resignation");
        if (!restarted) d.restart();
    }
}

TEST_F(Endings, TheComputerAcceptsADrawInAnEvenPositionAndDeclinesWhenItIsAhead) {
    const struct {
        const char* name;
        const std::vector<std::string>& moves;
        bool accepted;
    } cases[] = {
        {"the central cannons, even", kEven, true},
        {"Red a rook down: the computer is winning", kRookDown, false},
        // Far from even the other way too: the offer is a draw for an even game only.
        {"the computer a rook down", kRookUp, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InfoUtils::getInstance()->setValueForKey(store::kGroupGame, store::kSavedGames, Value());
        GameScene* g = continueComputerGame(c.moves);
        ASSERT_NE(g, nullptr);
        const Counts before = countsOf(1);
        ASSERT_TRUE(decide("OfferDrawButton", nullptr));
        ASSERT_TRUE(d.hasText("Offer the computer a draw?"));
        ASSERT_TRUE(d.tap(d.findByName("DrawOfferConfirm")));
        // The engine searches on its worker; the frames go on meanwhile and say so.
        if (DrawOfferLayer* offer = d.find<DrawOfferLayer>(); offer && offer->getStep() == DrawOfferLayer::Step::Thinking) {
            EXPECT_TRUE(d.hasText("The computer is considering your offer…"));
            d.backKey();
            EXPECT_NE(d.find<DrawOfferLayer>(), nullptr) << "the back key waits for the answer";
        }
        ASSERT_TRUE(d.waitUntil([&] { return d.find<DrawOfferLayer>() == nullptr; }, 20));
        if (c.accepted) {
            GameOverLayer* over = waitForGameOver();
            ASSERT_NE(over, nullptr);
            EXPECT_EQ(text(d.findByName("EndingText", over)), "Draw: by agreement");
            EXPECT_EQ(countsOf(1), (Counts{before.wins, before.draws + 1, before.losses}));
            ASSERT_EQ(Player::getRecordGame().size(), 1u);
            const std::vector<std::string> f = headerFields(Player::getRecordGame()[0]);
            EXPECT_EQ(f[5], "2");
            EXPECT_EQ(f[7], "agreement");
            d.restart();
            EXPECT_EQ(countsOf(1), (Counts{before.wins, before.draws + 1, before.losses}));
            EXPECT_EQ(historyWords(), "Draw: by agreement");
        } else {
            EXPECT_EQ(d.toastText(), "The computer declines the draw");
            EXPECT_EQ(d.find<PauseLayer>(), nullptr);
            EXPECT_EQ(g->getPlayState(), PlayState::PlayerToMove) << "play goes on";
            EXPECT_EQ(d.find<GameOverLayer>(), nullptr);
            EXPECT_EQ(countsOf(1), before);
            EXPECT_TRUE(Player::getRecordGame().empty());
            // The board takes the player's move at once: the engine's search is over.
            const size_t moves = g->getMoves().size();
            playByTaps(d, {64, 67});  // the cannon b2 to e2
            EXPECT_EQ(g->getMoves().size(), moves + 1);
            d.restart();
            EXPECT_TRUE(Player::getRecordGame().empty());
            EXPECT_EQ(countsOf(1), before);
            EXPECT_NE(ContinueLayer::create(GameScene::kModeComputer, 1), nullptr) << "still a game under way";
        }
        ASSERT_TRUE(d.show(MenuScene::create()));
    }
}

TEST_F(Endings, BetweenTwoPlayersTheOtherPlayerAnswersAndTheSideToMoveResigns) {
    GameScene* g = startTwoPlayerGame(d);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(playByTaps(d, {70, 67}));  // Red's cannon; Black to move
    ASSERT_TRUE(d.waitUntil([&] { return g->getPlayState() == PlayState::PlayerToMove; }, 5));

    // Black offers, Red declines: play goes on with Black to move.
    ASSERT_TRUE(decide("OfferDrawButton", nullptr));
    EXPECT_TRUE(d.hasText("Does Black offer Red a draw?"));
    ASSERT_TRUE(d.tap(d.findByName("DrawOfferConfirm")));
    EXPECT_TRUE(d.hasText("Black offers a draw. Red, do you accept?"));
    ASSERT_TRUE(d.tap(d.findByName("DrawDecline")));
    EXPECT_EQ(d.toastText(), "Red declines the draw");
    EXPECT_EQ(d.find<DrawOfferLayer>(), nullptr);
    EXPECT_EQ(d.find<PauseLayer>(), nullptr);
    EXPECT_EQ(g->getPlayState(), PlayState::PlayerToMove);
    EXPECT_TRUE(g->isBlackTurn());
    EXPECT_TRUE(Player::getRecordGame().empty());

    // Black resigns: Red wins.
    ASSERT_TRUE(decide("ResignButton", nullptr));
    EXPECT_TRUE(d.hasText("Does Black resign this game?"));
    ASSERT_TRUE(d.tap(d.findByName("ResignConfirm")));
    GameOverLayer* over = waitForGameOver();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(text(d.findByName("EndingText", over)), "Red wins: resignation");
    ASSERT_EQ(Player::getRecordGame().size(), 1u);
    std::vector<std::string> f = headerFields(Player::getRecordGame()[0]);
    EXPECT_EQ(f[0], "1");
    EXPECT_EQ(f[5], "0");
    EXPECT_EQ(f[7], "resignation");

    // A second game: Red offers at once, Black accepts.
    ASSERT_TRUE(d.tap(d.findByName("Retry", over)));
    ASSERT_TRUE(d.waitForScene<GameScene>());
    g = game();
    ASSERT_TRUE(d.waitUntil([&] { return g->getPlayState() == PlayState::PlayerToMove; }, 10));
    ASSERT_TRUE(decide("OfferDrawButton", "DrawOfferConfirm"));
    EXPECT_TRUE(d.hasText("Red offers a draw. Black, do you accept?"));
    ASSERT_TRUE(d.tap(d.findByName("DrawAccept")));
    over = waitForGameOver();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(text(d.findByName("EndingText", over)), "Draw: by agreement");
    d.restart();
    const ValueVector games = Player::getRecordGame();
    ASSERT_EQ(games.size(), 2u);
    f = headerFields(games[1]);
    EXPECT_EQ(f[5], "2");
    EXPECT_EQ(f[7], "agreement");
    for (int level = 1; level <= 10; ++level) EXPECT_EQ(countsOf(level), Counts{}) << "two-player games are not counted";
    EXPECT_EQ(historyWords(), "Draw: by agreement");
}

TEST(EndingWords, TheReasonOfEndingsPlayedByTapsOnThePopupInTheHistoryAndInTheReplay) {
    const struct {
        const char* name;
        std::vector<int> cells;
        const char* language;
        const char* words;
    } cases[] = {
        {"a mate", kMateCells, "en", "Red wins: checkmate"},
        {"Red's rook checks without end", perpetualCells(), "en", "Black wins: perpetual check"},
        {"both rooks shuffle", drawCells(), "en", "Draw: repetition"},
        {"a mate, in Chinese", kMateCells, "zh", "红方胜：将死"},
        {"perpetual check, in Vietnamese", perpetualCells(), "vi", "Đen thắng: chiếu dai"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DriverOptions o;
        o.language = c.language;
        ScreenDriver driver(o);
        GameScene* g = startTwoPlayerGame(driver);
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(playByTaps(driver, c.cells));
        ASSERT_TRUE(driver.waitUntil([&] { return driver.find<GameOverLayer>() != nullptr; }, 20));
        EXPECT_EQ(text(driver.findByName("EndingText", driver.find<GameOverLayer>())), c.words);
        EXPECT_EQ(newestRowWords(driver), c.words);
        EXPECT_EQ(newestReplayWords(driver), c.words);
    }
}

TEST_F(Endings, OldRecordsWithoutTheReasonReadWithTheReasonTheirMovesShowOrNone) {
    // Seven-field headers, as every older version wrote them; and eight-field ones whose reason
    // does not go with the result or is no word of ours.
    auto withReason = [](const Value& record, const std::string& word) {
        ValueVector r = record.asValueVector();
        r[0] = Value(CommonUtils::encrypt(CommonUtils::decrypt(r[0].asString()) + "|" + word));
        return Value(std::move(r));
    };
    const struct {
        const char* name;
        Value record;
        const char* words;
    } cases[] = {
        {"old: a mate recorded as Red's win", makeRecord(1, 1, true, 5, 6, "0", 1772694489, kMateCells),
         "Red wins: checkmate"},
        {"old: the perpetual check as Black's win", makeRecord(1, 1, true, 5, 6, "1", 1772694489, perpetualCells()),
         "Black wins: perpetual check"},
        {"old: against the computer, the repetition draw", makeRecord(0, 2, false, 5, 6, "2", 1772694489, drawCells()),
         "Draw: repetition"},
        {"old: a result the moves do not show", makeRecord(1, 1, true, 5, 6, "2", 1772694489, kMateCells), "Draw"},
        {"old: Red's mate recorded as Black's win", makeRecord(1, 1, true, 5, 6, "1", 1772694489, kMateCells),
         "Black wins"},
        {"old: moves that end nothing", makeRecord(0, 1, true, 5, 6, "1", 1772694489, {70, 67, 25, 22}), "You lose"},
        {"a stored reason that does not fit the result",
         withReason(makeRecord(1, 1, true, 5, 6, "2", 1772694489, kMateCells), "checkmate"), "Draw"},
        {"a word of no version", withReason(makeRecord(1, 1, true, 5, 6, "0", 1772694489, kMateCells), "timeout"),
         "Red wins"},
        {"a stored reason the moves cannot show",
         withReason(makeRecord(0, 3, true, 5, 6, "1", 1772694489, {70, 67}), "resignation"), "You lose: resignation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InfoUtils::getInstance()->setValueForKey(store::kGroupGame, store::kSavedGames, Value());
        Player::recordGame(c.record);
        EXPECT_EQ(historyWords(), c.words);
        EXPECT_EQ(replayWords(), c.words);
        ASSERT_TRUE(d.show(MenuScene::create()));
    }
}
