// RandomPlay: the whole program under a seeded stream of random input, as players break it.
//
// A ScreenDriver runs the real application delegate headless on a fresh writable directory. Each
// event of the stream is drawn from one std::mt19937_64 seeded with the run's seed:
//   - a tap on a visible, enabled control on screen (a button, a switch, a list row), half of
//     the events, so that every screen and popup is reached;
//   - on a game board, a piece of the side to move and one of its targets (by taps or a drag);
//   - a tap, a press-and-move or a drag at a random design point; the back key;
//   - the app sent to the background and brought back;
//   - a restart (a new delegate on the same writable directory), also when the program asked
//     the platform to leave (the back key on the menu);
//   - the way out: from wherever the stream is, the popups' own ways out (their close buttons,
//     or Cancel / No / Back where a popup has none), the screens' back buttons and the back key
//     must reach the menu with no popup within kEscapeEvents events.
// After each event time passes (whole frames of 1/60 s) and, unless the event says otherwise,
// the computer's search and the sponsor screen are waited for, so that a seed replays the same
// run (the few events that tap while the computer thinks race with its worker by design).
//
// Checks (a failure stops the run with "seed S, event N: what"):
//   - after every restart: both store groups verify against their tokens and none was set
//     aside as rejected; no counter is negative; coins, hints, undos and relives equal what the
//     store held just before the restart; the saved games are the same number;
//   - after every restart and every kCheckEvery events: every saved game decrypts and replays
//     with the engine's rules on a position of its own (each move legal, nothing after the
//     deciding move, the last move decides the game as its header says), every interrupted
//     game decrypts and replays without ending; the number of saved games never drops except
//     by the delete confirmations the stream tapped;
//   - after every restart: no interrupted game holds a deciding move (a decided game is never
//     offered to continue), and each level's played count rose by exactly the number of that
//     level's games against the computer that ended since the last restart (the saved games
//     that appeared, noted after every event, so that a game deleted later still counts);
//   - the way out above, at random and at the end of the run.
//
// Reproducing: the same seed and a number of events at least the failing event's.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"

class ScreenDriver;

namespace plat {
class Node;
}

struct RandomPlayOptions {
    std::uint64_t seed = 1;
    long events = 2000;
    // Percent chance per event of a restart and of the way out to the menu.
    double restartPercent = 0.5;
    double escapePercent = 1.0;
    bool verbose = false;
};

struct RandomPlayResult {
    bool ok = true;
    std::string failure;  // "seed S, event N: ..." when !ok
    long events = 0;
    long restarts = 0;
    long backgrounds = 0;
    long escapes = 0;
    long storeChecks = 0;
    long gamesChecked = 0;   // saved-game and interrupted-game records replayed
    long deletesTapped = 0;
    long exitRequests = 0;
    long movesTried = 0;
    long gamesEnded = 0;     // saved games that appeared during the run (both modes)
    std::map<std::string, long> screens;  // scene or popup class -> events seen on it
};

class RandomPlay {
public:
    static constexpr int kEscapeEvents = 40;
    static constexpr int kCheckEvery = 25;

    explicit RandomPlay(RandomPlayOptions options);
    ~RandomPlay();

    RandomPlayResult run();

private:
    struct Counters {
        long long coins = 0, hints = 0, undos = 0, relives = 0;
        long records = 0;
    };

    void event(long n);
    void settle(bool waitForWorkers);
    void tapControl();
    void boardMove();
    void randomTap();
    void randomDrag();
    void background();
    void restart(const char* why);
    bool escapeToMenu(std::string& why);
    void noteScreens();

    Counters counters() const;
    // Store and record checks; false with the reason in why.
    bool checkStore(std::string& why);
    bool checkRecords(std::string& why);
    bool checkRecordCount(std::string& why);
    // Notes the saved games that appeared since the last call, by level (games against the
    // computer only).
    void noteEndedGames();
    // The levels' played counts against the games noted since the last call; starts afresh.
    bool checkPlayedCounts(std::string& why);

    plat::Vec2 randomPoint();
    int below(int n);
    bool chance(double percent);
    void fail(const std::string& why);

    RandomPlayOptions options_;
    RandomPlayResult result_;
    std::mt19937_64 rng_;
    std::unique_ptr<ScreenDriver> driver_;
    long current_ = 0;
    long lastRecordCount_ = 0;
    long pendingDeletes_ = 0;
    int exitsSeen_ = 0;
    const void* lastGame_ = nullptr;  // the game scene of the last event (compared, never used)
    bool focused_ = false;
    std::vector<std::string> seenRecords_;      // stored headers of the saved games last seen
    std::map<int, long> endedSinceCheck_;       // level -> games ended since the last check
    std::map<int, std::uint32_t> playedAtCheck_; // level -> played count at the last check
};
