// Fixtures shared by the economy screen tests: a record of the counters' change events, a
// store write that fails at a chosen moment, recorders of the bridge's share and rating calls,
// and the analytics log the desktop Java side writes.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes/data/InfoUtils.h"
#include "platform/base/FileUtils.h"
#include "platform/bridge/DesktopJavaSide.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/bridge/JavaClasses.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "tests/screens/driver/ScreenDriver.h"

namespace economy {

// The counters' change events in the order they were dispatched, with the thread each one
// ran on. Lives as long as the director it listens on.
class EventLog {
public:
    EventLog() {
        auto* dispatcher = plat::Director::getInstance()->getEventDispatcher();
        for (const char* name : {"CoinChanged", "HintChanged", "UndoChanged", "ReliveChanged"}) {
            listeners_.push_back(dispatcher->addCustomEventListener(name, [this, name](plat::CustomEvent*) {
                events_.push_back(name);
                threads_.insert(std::this_thread::get_id());
            }));
        }
    }
    ~EventLog() {
        if (auto* director = plat::Director::peekInstance())
            for (auto* l : listeners_) director->getEventDispatcher()->removeEventListener(l);
    }
    const std::vector<std::string>& events() const { return events_; }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events_) n += e == name;
        return n;
    }
    // Every event ran on the calling (main) thread.
    bool allOnThisThread() const {
        return threads_.empty() || (threads_.size() == 1 && *threads_.begin() == std::this_thread::get_id());
    }
    void clear() { events_.clear(); }

private:
    std::vector<plat::EventListenerCustom*> listeners_;
    std::vector<std::string> events_;
    std::set<std::thread::id> threads_;
};

// Makes the chosen writes of the protected store fail (1 = the next write), through the
// store's write seam: just before the new file would be renamed into place, a folder takes the
// group file's place, so the rename fails as it would on a full or broken disk; the file is put
// back when the next write starts and when the fixture ends. Writes of every group are counted;
// the file swapped is the "Base" group's (the profile and the counters).
class FailingWrites {
public:
    explicit FailingWrites(std::set<int> failing) : failing_(std::move(failing)) {
        InfoUtils::getInstance()->setWriteObserver([this](InfoUtils::WriteStep step) { onStep(step); });
    }
    ~FailingWrites() {
        // The writer thread calls the observer: once it is gone (after the writes handed over),
        // nothing else swaps the file.
        if (InfoUtils* store = InfoUtils::getInstance()) store->setWriteObserver(nullptr);
        restore();
    }
    int writes() const { return writes_; }

private:
    void onStep(InfoUtils::WriteStep step) {
        if (step == InfoUtils::WriteStep::Started) {
            restore();
            ++writes_;
        } else if (step == InfoUtils::WriteStep::FileSynced && failing_.count(writes_)) {
            path_ = plat::FileUtils::getInstance()->getWritablePath() + "VarneshInfoBase.plist";
            aside_ = path_ + ".aside";
            std::rename(path_.c_str(), aside_.c_str());
            ::mkdir(path_.c_str(), 0700);
        }
    }
    void restore() {
        if (path_.empty()) return;
        ::rmdir(path_.c_str());
        std::rename(aside_.c_str(), path_.c_str());
        path_.clear();
    }

    std::set<int> failing_;
    int writes_ = 0;
    std::string path_, aside_;
};

// A kill at one moment of one store write (1 = the next write; the step as the store's write
// seam reports it): at that moment the files of the writable directory are copied, which is
// what the disk holds after a kill there (ScreenDriver::restartAfterKill). The program itself
// runs on; the test then restarts from the image, or normally when the write never came.
class KillAtWrite {
public:
    KillAtWrite(ScreenDriver& d, int write, InfoUtils::WriteStep step) : d_(d), write_(write), step_(step) {
        InfoUtils::getInstance()->setWriteObserver([this](InfoUtils::WriteStep s) {
            if (s == InfoUtils::WriteStep::Started) ++writes_;
            if (writes_ == write_ && s == step_ && image_.empty()) image_ = d_.takeDiskImage();
        });
    }
    ~KillAtWrite() {
        if (InfoUtils* store = InfoUtils::getInstance()) store->setWriteObserver(nullptr);
    }
    bool killed() const { return !image_.empty(); }
    // The restart after the kill, or a plain one when the write never reached its step.
    void restart() {
        InfoUtils::getInstance()->setWriteObserver(nullptr);
        if (killed()) d_.restartAfterKill(image_);
        else d_.restart();
    }

private:
    ScreenDriver& d_;
    int write_;
    InfoUtils::WriteStep step_;
    int writes_ = 0;
    std::string image_;
};

// Store writes failing around a purchase, which is write 1: when it fails nothing is bought,
// also when the write after it (putting the old values back) fails too; later failures leave it.
struct WriteFault {
    const char* what;
    std::set<int> failing;
    bool bought() const { return failing.count(1) == 0; }
};
inline const WriteFault kPurchaseWriteFaults[] = {
    {"the purchase cannot be written", {1}},
    {"the purchase and the write after it fail", {1, 2}},
    {"only a later write fails", {2}},
    {"the two writes after the purchase fail", {2, 3}},
};

constexpr const char* kWriteStepNames[] = {"Started",     "TokensStored", "FileOpened", "FileHalfWritten",
                                           "FileWritten", "FileSynced",   "FileRenamed"};
constexpr int kWriteSteps = 7;

// Replaces a static method of the Java utility class with a recorder of its calls; the desktop
// Java side is installed again at the end.
class BridgeRecorder {
public:
    BridgeRecorder(std::string method, std::string signature)
        : method_(std::move(method)), signature_(std::move(signature)) {
        plat::JavaBridge::getInstance().registerStaticMethod(
            plat::java::kQnUtils, method_, signature_, [this](const std::vector<plat::JavaArg>& args) {
                std::vector<std::string> texts;
                for (const auto& a : args)
                    if (auto* s = std::get_if<std::string>(&a)) texts.push_back(*s);
                calls_.push_back(texts);
                return plat::JavaResult{};
            });
    }
    ~BridgeRecorder() { plat::DesktopJavaSide::shared().install(plat::JavaBridge::getInstance()); }
    // The text arguments of each call.
    const std::vector<std::vector<std::string>>& calls() const { return calls_; }

private:
    std::string method_, signature_;
    std::vector<std::vector<std::string>> calls_;
};

// The lines of the analytics log (event and fields, without the time stamp).
inline std::vector<std::string> analytics(const ScreenDriver& d) {
    std::ifstream in(d.home() + "analytics.log");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        lines.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
    }
    return lines;
}

}  // namespace economy
