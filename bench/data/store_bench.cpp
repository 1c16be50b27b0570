// Time per write of the protected store with 101 long saved games stored: a coin change (the
// "Base" group) and a saved-game append (the "Game" group, every record rewritten). Each is
// measured against a reference in the same run and the same folder: a plain atomic write
// (temporary file, flush, rename) of a file of the same size. Last, the main thread's share of
// a game's snapshot stored after a move (the "Game" group handed to the store's writer thread
// without waiting), against the whole write of the same change done while the caller waits; the
// same for the snapshot in its own "Play" group, and for a game's end handed over against the
// end waited for.
//
//   store_bench [folder] [rounds]     default: a new folder under /tmp, 41 rounds
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/GameInPlay.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileUtils.h"
#include "platform/base/UserDefault.h"

#include "bench/SavedGames.h"

namespace {

double microsecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::uintmax_t sizeOf(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// Runs the store write and the reference write alternately, so both see the same disk state.
void compare(const char* name, const std::string& groupFile, const std::function<void()>& storeWrite,
             const std::string& referenceFile, int rounds) {
    const std::string bytes(sizeOf(groupFile), 'x');
    std::vector<double> measured, reference;
    for (int i = 0; i < rounds; ++i) {
        measured.push_back(microsecondsOf(storeWrite));
        reference.push_back(microsecondsOf([&] { plat::writeFileAtomically(referenceFile, bytes); }));
    }
    const double m = median(measured), r = median(reference);
    std::printf("%-22s file %8ju bytes   store %9.1f us   plain atomic write %9.1f us   ratio %5.2f\n", name,
                sizeOf(groupFile), m, r, m / r);
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    if (argc > 1) {
        folder = argv[1];
        std::filesystem::create_directories(folder);
    } else {
        std::string pattern = (std::filesystem::temp_directory_path() / "varnesh-store-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return 1;
        folder = pattern;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 41;
    ::setenv("VARNESH_HOME", folder.c_str(), 1);
    plat::FileUtils::getInstance()->setSearchPaths({"sound"});
    auto* files = plat::FileUtils::getInstance();
    const std::string home = files->getWritablePath();

    // 101 long games, written once as the list they form (the setup is not measured).
    saved_games::storeFullHistory();
    Player::changeCoins(0);  // opens the audio device and writes the "Base" group once
    std::printf("folder %s, %d rounds, %zu saved games of %d moves, median per write\n", home.c_str(), rounds,
                Player::getRecordGame().size(), saved_games::kMovesPerGame);

    int sign = 1;
    compare("coin change", home + "VarneshInfoBase.plist",
            [&] {
                Player::changeCoins(sign);
                sign = -sign;
            },
            home + "reference-base.plist", rounds);
    const plat::Value game = saved_games::longGame(1000);
    compare("saved-game append", home + "VarneshInfoGame.plist", [&] { Player::recordGame(game); },
            home + "reference-game.plist", rounds);

    // A snapshot after each move: handed over, then (untimed) written before the next one.
    const std::string snapshotKey = store::entryKeyForLevel(store::kLevelSnapshotPrefix, 1);
    std::vector<double> handOver, waited;
    for (int i = 0; i < rounds; ++i) {
        plat::Value snapshot = saved_games::longGame(2000 + i);
        handOver.push_back(microsecondsOf(
            [&] { InfoUtils::getInstance()->setValueForKeyLater(store::kGroupGame, snapshotKey, std::move(snapshot)); }));
        InfoUtils::getInstance()->flush();
        snapshot = saved_games::longGame(3000 + i);
        waited.push_back(microsecondsOf(
            [&] { InfoUtils::getInstance()->setValueForKey(store::kGroupGame, snapshotKey, std::move(snapshot)); }));
    }
    const double h = median(handOver), w = median(waited);
    std::printf("%-22s main thread %9.1f us   the write waited for %9.1f us   ratio %5.3f\n", "snapshot after a move", h,
                w, h / w);

    // The game in play in its own group: a snapshot of a long game handed over, and a game's end
    // (decided, then appended and counted) handed over, against the end as one waited write of
    // "Game" (the record in, the snapshot out).
    std::vector<double> encoding, playSnapshot, playEnd, waitedEnd;
    for (int i = 0; i < rounds; ++i) {
        plat::Value snapshot;
        encoding.push_back(microsecondsOf([&] { snapshot = saved_games::longGame(4000 + i); }));
        playSnapshot.push_back(microsecondsOf([&] { game_in_play::storeSnapshot(snapshotKey, std::move(snapshot)); }));
        InfoUtils::getInstance()->flush();
        const plat::Value finished = saved_games::longGame(5000 + i);
        playEnd.push_back(microsecondsOf([&] {
            game_in_play::decide(snapshotKey, finished);
            game_in_play::conclude(snapshotKey, finished);
        }));
        InfoUtils::getInstance()->flush();
        const plat::Value other = saved_games::longGame(6000 + i);
        waitedEnd.push_back(microsecondsOf([&] { Player::recordGame(other, snapshotKey); }));
    }
    std::printf("%-22s main thread %9.1f us   (header and %d moves encrypted)\n", "encoding a snapshot",
                median(encoding), saved_games::kMovesPerGame);
    std::printf("%-22s main thread %9.1f us   (\"Play\" group)   against the above: %5.3f\n", "snapshot in its group",
                median(playSnapshot), median(playSnapshot) / w);
    std::printf("%-22s main thread %9.1f us   the end waited for %9.1f us   ratio %5.3f\n", "end of a game",
                median(playEnd), median(waitedEnd), median(playEnd) / median(waitedEnd));

    InfoUtils::destroyInstance();
    plat::UserDefault::destroyInstance();
    if (argc <= 1) std::filesystem::remove_all(folder);
    return 0;
}
