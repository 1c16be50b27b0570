// A computer move for a screen: searched by the engine on its worker thread, handed to the
// screen on the main thread.
//
// The engine's worker never touches a node, a handler or the platform layer: its callback carries
// three plain numbers (the engine run number, the request id and the move) into a locked mailbox
// of this class, and a keyed scheduler callback on the main thread empties the mailbox once per
// frame while requests are pending. There a move reaches its handler only when
//   - the engine run that was current at the request (tavrin::begin) is still the current one
//     (tavrin::end or a new tavrin::start drops it), and
//   - the request is still the owner's pending one (cancel() and a newer request drop it).
// A dropped request's handler is destroyed on the main thread without being called. Handlers are
// created, called and destroyed on the main thread only, so a handler may capture the screen and
// hold nodes (plat::RefPtr), whose reference counts are not atomic.
//
// Use: one ComputerMove per screen, a member of it.
//   m_computer.request(level, [this](int mv) { playComputerMove(mv); });   // the computer's turn
//   m_computer.cancel();    // in onExitTransitionDidStart, before tavrin::end
// The destructor cancels as well. The handler receives the move code, or 0 when the engine found
// none (a position already decided, or a search that could not start). The move is the engine's
// choice for the position at the time of the request: the screen leaves the position alone while
// a request is pending (tavrin::move, undo and start are refused while a search runs).
//
// Thinking on the player's time: right after the computer's move has been played, with the player
// to move, ponder(depth, mayGoOn) lets the engine search the position after the reply its last
// search expected (tavrin::ponder), when the preference "ThinkOnMyTime" is on. If the player then
// plays that reply, the next request() is answered by that search, the engine's think-time guard
// counting from the player's move; any other move, an undo or a hint ends it first (the facade sees
// to that). It also ends on the first frame on which mayGoOn() is false (the game paused or
// ending), when the program goes to the background, at stopPondering(), cancel() and
// destruction. Only for a game against the computer: never between two players or in a review.
//
// The delivery needs the frame loop (plat::Director::step): a stopped loop (the program in the
// background) keeps the move in the mailbox until the loop runs again. Main thread only.
#pragma once

#include <functional>

namespace plat {
class EventListenerCustom;
}

class ComputerMove {
public:
    using Handler = std::function<void(int mv)>;

    ComputerMove() = default;
    ~ComputerMove();
    ComputerMove(const ComputerMove&) = delete;
    ComputerMove& operator=(const ComputerMove&) = delete;

    // Asks the engine for a move of its current position searched to `depth` (the search's time
    // guard may end it sooner with the best root move searched so far). Replaces this
    // owner's pending request, whose move is then dropped. False, with the handler dropped and
    // never called, when the engine is not running (before tavrin::start, after tavrin::end).
    bool request(int depth, Handler handler);
    // Drops the pending request, if any: its move, when it comes, is not delivered.
    void cancel();
    // A request is waiting for its move.
    bool isPending() const { return m_requestId != 0; }

    // Thinks on the player's time to `depth` while mayGoOn() holds (see above). False when the
    // preference is off or the engine has nothing to ponder (no expected reply for this position,
    // a search running).
    bool ponder(int depth, std::function<bool()> mayGoOn);
    // Ends this owner's ponder, if it runs and has not been hit.
    void stopPondering();
    // This owner's ponder runs and the player has not moved yet.
    bool isPondering() const;

    // Requests of every owner still waiting for their move (for tests and diagnostics).
    static int pendingCount();

private:
    friend struct ComputerMoveRegistry;
    void watchPonder(float);
    unsigned m_requestId = 0;
    std::function<bool()> m_mayPonder;  // set while this owner's ponder is watched
    plat::EventListenerCustom* m_backgroundListener = nullptr;  // "ApplicationEnterBackground" meanwhile
};
