// Helper of the crash tests: writes to the protected store in VARNESH_HOME and is killed on
// the way.
//
//   store_crash_writer once <step> <group> <key> <text>
//       stores the text, killing itself with SIGKILL when the write reaches step (0-6, the
//       order of InfoUtils::WriteStep; -1 never)
//   store_crash_writer game <write> <step> <level> win|draw|loss
//       counts one finished game with Player::savePlayInfo, killing itself with SIGKILL when
//       the write-th store write (1, 2, ...) of it reaches step; exits 0 when that write
//       never comes
//   store_crash_writer waiting <step> <group> <key>
//       stores "1" and waits for it, then hands over "2" without waiting and holds the writer
//       when that write reaches step (0-6); meanwhile hands over "3" and "4" (the newer
//       replacing the older, still waiting), prints the number of writes waiting and kills
//       itself with SIGKILL
//   store_crash_writer loop <group> <key>
//       stores 1, 2, 3, ... one after the other and prints each number once it is stored,
//       until killed from outside
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/data/Player.h"

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "once") == 0) {
        const int killAt = std::atoi(argv[2]);
        InfoUtils::getInstance()->setWriteObserver([killAt](InfoUtils::WriteStep step) {
            if (static_cast<int>(step) == killAt) ::kill(::getpid(), SIGKILL);
        });
        return InfoUtils::getInstance()->setStringForKey(argv[3], argv[4], argv[5]) ? 0 : 1;
    }
    if (argc == 6 && std::strcmp(argv[1], "game") == 0) {
        const int killWrite = std::atoi(argv[2]);
        const int killStep = std::atoi(argv[3]);
        int write = 0;
        InfoUtils::getInstance()->setWriteObserver([&](InfoUtils::WriteStep step) {
            if (step == InfoUtils::WriteStep::Started) ++write;
            if (write == killWrite && static_cast<int>(step) == killStep) ::kill(::getpid(), SIGKILL);
        });
        const std::string result = argv[5];
        Player::savePlayInfo(std::atoi(argv[4]), result == "win", result == "draw");
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "waiting") == 0) {
        const int holdAt = std::atoi(argv[2]);
        const std::string group = argv[3], key = argv[4];
        auto* store = InfoUtils::getInstance();
        if (!store->setStringForKey(group, key, "1")) return 1;
        std::promise<void> held;
        int write = 0;
        store->setWriteObserver([&](InfoUtils::WriteStep step) {
            if (step == InfoUtils::WriteStep::Started) ++write;
            if (write == 1 && static_cast<int>(step) == holdAt) {
                held.set_value();
                for (;;) ::pause();  // the writer stays here until the kill
            }
        });
        store->setValueForKeyLater(group, key, plat::Value(CommonUtils::encrypt("2")));
        held.get_future().wait();
        store->setValueForKeyLater(group, key, plat::Value(CommonUtils::encrypt("3")));
        store->setValueForKeyLater(group, key, plat::Value(CommonUtils::encrypt("4")));
        std::printf("%zu\n", store->waitingWrites());
        std::fflush(stdout);
        ::kill(::getpid(), SIGKILL);
        return 3;
    }
    if (argc == 4 && std::strcmp(argv[1], "loop") == 0) {
        for (long i = 1;; ++i) {
            if (!InfoUtils::getInstance()->setStringForKey(argv[2], argv[3], std::to_string(i))) return 1;
            std::printf("%ld\n", i);
            std::fflush(stdout);
        }
    }
    std::fprintf(stderr,
                 "usage: store_crash_writer once <step> <group> <key> <text> | game <write> <step> <level> <result>"
                 " | waiting <step> <group> <key> | loop <group> <key>\n");
    return 2;
}
