// ReviewScene: a finished game reviewed by the engine, opened from the replay of a saved or an
// opened game.
//
// What the player sees: at the top the back button, the title and a summary per side (how many
// inaccuracies "?!", mistakes "?" and blunders "??"); the board (smaller than in the game) at
// the shown position, with the move that led there marked and the engine's best move there as
// an arrow; under it the best move with its score from Red's side in pawns ("+0.35", "#3" Red
// mates in three, "#-3" Black does) and the engine's line in the notation of the move list; the
// evaluation graph of the whole game (EvalGraph); the move list with each move's mark glued to
// it; at the bottom the progress bar ("12 of 121 · 35 s left"), the depth (− and +, 1 to
// kMaxDepth, 8 at first) and one action button.
//
// States (one value, ReviewState) and what the controls do in each:
//   state     action button   depth − +   the review
//   Choosing  "Start": runs   tappable    none running (none yet, or cancelled: what was
//                                         scored stays shown)
//   Running   "Cancel"        disabled    ReviewRun on the engine's worker, polled every frame
//   Done      "Again": runs   tappable    whole; kept with the saved game
// In every state a tap on the graph or on a move, Left/Right (one position), Home/End and
// the step buttons < > change the shown position; the back button and the back key (Escape)
// return to the replay, cancelling a running review. The main thread never waits for the
// engine: progress and scores are read from the run each frame.
//
// Layout: in portrait the board stands above one column of the rest, the screen's width; in a
// window wider than tall the board stands on the left at full height and the column beside it.
// A change of the window's shape moves the same nodes between the two layouts (placeForScreen);
// a running review goes on.
//
// The store: a whole review of a saved game is kept with it (ReviewStore.h) as soon as it is
// done, and a game with a kept review opens in Done at once, at the kept depth. An opened game
// (from a file) is reviewed the same way but nothing is kept. Nothing else is written.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes/review/GameReview.h"
#include "Classes/scenes/BoardView.h"
#include "Classes/scenes/EvalGraph.h"
#include "Classes/scenes/MoveListView.h"
#include "Classes/scenes/ScreenFit.h"
#include "platform/base/Value.h"
#include "platform/scene/Scene.h"
#include "platform/ui/ControlButton.h"
#include "platform/ui/Label.h"

class ReviewRun;
class ShapeNode;

enum class ReviewState { Choosing, Running, Done };

class ReviewScene : public plat::Scene, public screen_fit::ShapeAwareScene {
public:
    static constexpr int kMaxDepth = 12;
    static constexpr int kMinDepth = 1;

    struct Source {
        std::vector<std::pair<int, int>> cells;  // the game's moves as (from, to) cells, from startFen
        std::string startFen;                    // a set-up game's start (checked); "" for the start position
        plat::Value record;                      // the saved game's record; null for an opened game
        bool turned = false;                     // Black at the bottom
        std::function<plat::RefPtr<plat::Scene>()> back;  // the screen the back button returns to
    };

    static plat::RefPtr<ReviewScene> create(Source source);

    void onEnter() override;
    void onExitTransitionDidStart() override;
    void placeForScreen() override;

    // What a test or the tour may read.
    ReviewState getState() const { return state_; }
    const GameReview& getReview() const { return review_; }
    int getDepth() const { return depth_; }
    size_t getShown() const { return shown_; }
    size_t positionCount() const { return fens_.size(); }
    bool wasKept() const { return kept_; }
    BoardView* getBoardView() const { return board_; }
    EvalGraph* getGraph() const { return graph_; }
    MoveListView* getMoveList() const { return list_; }
    plat::ControlButton* getActionButton() const { return action_; }
    plat::ControlButton* getDepthButton(bool plus) const { return plus ? plus_ : minus_; }
    plat::ControlButton* getStepButton(bool forward) const { return forward ? next_ : prev_; }
    plat::Label* getProgressLabel() const { return progressLabel_; }
    plat::Label* getBestLabel() const { return bestLabel_; }
    plat::Label* getLineLabel() const { return lineLabel_; }
    plat::Label* getSummaryLabel(bool red) const { return red ? redSummary_ : blackSummary_; }
    // The progress bar's filled part, 0 to 1.
    float progressFraction() const { return fraction_; }
    bool isWideLayout() const { return wide_; }

protected:
    ReviewScene() = default;
    bool initWithSource(Source source);
    // The nodes, once; placeForScreen places them for the scene's shape.
    void build();
    void drawBar();
    void actionBtnTouchUpInside();
    void depthBtnTouchUpInside(int delta);
    void leave();
    void startReview();
    void poll();
    void setState(ReviewState state);
    // The review's scores into the graph, the list's marks and the summary.
    void showReview();
    void show(size_t index);
    void showProgress(int done, int total, double secondsLeft);
    void onKey(plat::KeyCode key);

    Source source_;
    std::vector<int> moves_;         // engine move codes
    std::vector<std::string> fens_;  // every position, the start first
    GameReview review_;
    std::shared_ptr<ReviewRun> run_;
    int polledDone_ = -1;
    ReviewState state_ = ReviewState::Choosing;
    int depth_ = kReviewDefaultDepth;
    size_t shown_ = 0;
    size_t placed_ = static_cast<size_t>(-1);  // the position whose pieces the board shows
    bool engineStarted_ = false;
    bool kept_ = false;
    float fraction_ = 0;
    float textWidth_ = 0;  // the room of a line of text (the column's width)
    float titleLine_ = 0;  // the height of the back button's middle
    bool wide_ = false;
    std::vector<ShownMove> shownMoves_;

    BoardView* board_ = nullptr;
    EvalGraph* graph_ = nullptr;
    MoveListView* list_ = nullptr;
    ShapeNode* bar_ = nullptr;
    plat::ControlButton* action_ = nullptr;
    plat::ControlButton* minus_ = nullptr;
    plat::ControlButton* plus_ = nullptr;
    plat::ControlButton* prev_ = nullptr;
    plat::ControlButton* next_ = nullptr;
    plat::Label* title_ = nullptr;
    plat::Label* depthLabel_ = nullptr;
    plat::Label* progressLabel_ = nullptr;
    plat::Label* bestLabel_ = nullptr;
    plat::Label* lineLabel_ = nullptr;
    plat::Label* redSummary_ = nullptr;
    plat::Label* blackSummary_ = nullptr;
};
