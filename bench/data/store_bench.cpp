// Time per write of the protected store with 101 long saved games stored: a coin change (the
// "Base" group) and a saved-game append (the "Game" group, every record rewritten). Each is
// measured against a reference in the same run and the same folder: a plain atomic write
// (temporary file, flush, rename) of a file of the same size.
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
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileUtils.h"
#include "platform/base/UserDefault.h"

namespace {

constexpr int kMovesPerGame = 300;

plat::Value longGame(int n) {
    char header[128];
    std::snprintf(header, sizeof header, "0|%d|1|%f|%f|%d|%d", 1 + n % 10, 1234.5 + n, 1500.25 + n, n % 3,
                  1766400000 + n);
    plat::ValueVector moves;
    for (int k = 0; k < kMovesPerGame; ++k) {
        char move[16];
        std::snprintf(move, sizeof move, "%d,%d", (k * 7 + n) % 90, (k * 13 + n) % 90);
        moves.emplace_back(CommonUtils::encrypt(move));
    }
    return plat::Value(plat::ValueVector{plat::Value(CommonUtils::encrypt(header)), plat::Value(std::move(moves))});
}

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
    plat::ValueVector games;
    for (int n = 0; n < static_cast<int>(Player::kMaxRecords); ++n) games.push_back(longGame(n));
    InfoUtils::getInstance()->setValueForKey("Game", "E99EFAD0-B373-4FCB-9DF9-AB959F5614F8", plat::Value(games));
    Player::changeCoins(0);  // opens the audio device and writes the "Base" group once
    std::printf("folder %s, %d rounds, %zu saved games of %d moves, median per write\n", home.c_str(), rounds,
                Player::getRecordGame().size(), kMovesPerGame);

    int sign = 1;
    compare("coin change", home + "VarneshInfoBase.plist",
            [&] {
                Player::changeCoins(sign);
                sign = -sign;
            },
            home + "reference-base.plist", rounds);
    const plat::Value game = longGame(1000);
    compare("saved-game append", home + "VarneshInfoGame.plist", [&] { Player::recordGame(game); },
            home + "reference-game.plist", rounds);

    InfoUtils::destroyInstance();
    plat::UserDefault::destroyInstance();
    if (argc <= 1) std::filesystem::remove_all(folder);
    return 0;
}
