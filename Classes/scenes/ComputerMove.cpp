#include "Classes/scenes/ComputerMove.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/engine/facade.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/EventListener.h"
#include "platform/scene/Scheduler.h"

namespace {

// What a worker hands over: numbers only, so it is safe to create and destroy on any thread.
struct Arrival {
    int nRun;
    unsigned nRequest;
    int mv;
};

// The one place a worker writes to. It lives as long as the process (a worker may still be
// finishing its search while the program ends).
struct Mailbox {
    std::mutex mtx;
    std::vector<Arrival> arrivals;

    void post(const Arrival& arrival) {
        std::lock_guard<std::mutex> lock(mtx);
        arrivals.push_back(arrival);
    }
    std::vector<Arrival> take() {
        std::vector<Arrival> taken;
        std::lock_guard<std::mutex> lock(mtx);
        taken.swap(arrivals);
        return taken;
    }
};

Mailbox& mailbox() {
    static Mailbox* box = new Mailbox();  // never destroyed: see above
    return *box;
}

const std::string kPollKey = "ComputerMove";
const std::string kPonderKey = "ComputerMovePonder";
const char* const kEnterBackground = "ApplicationEnterBackground";

}  // namespace

// Main thread only: the pending requests and their handlers.
struct ComputerMoveRegistry {
    struct Pending {
        ComputerMove* owner;
        int nRun;
        ComputerMove::Handler handler;
    };
    std::map<unsigned, Pending> pending;
    unsigned nLastId = 0;

    static ComputerMoveRegistry& get() {
        static ComputerMoveRegistry registry;
        return registry;
    }

    unsigned add(ComputerMove* owner, int nRun, ComputerMove::Handler handler) {
        if (++nLastId == 0) nLastId = 1;
        pending[nLastId] = Pending{owner, nRun, std::move(handler)};
        return nLastId;
    }

    // Takes the request out; its handler goes to the caller, who destroys it after the registry
    // is consistent again (a handler's destructor may release a screen that cancels).
    ComputerMove::Handler remove(unsigned nId) {
        ComputerMove::Handler handler;
        auto it = pending.find(nId);
        if (it == pending.end()) return handler;
        handler = std::move(it->second.handler);
        if (it->second.owner->m_requestId == nId) it->second.owner->m_requestId = 0;
        pending.erase(it);
        return handler;
    }

    void ensurePolling() {
        plat::Scheduler* scheduler = plat::Director::getInstance()->getScheduler();
        if (!scheduler->isScheduled(kPollKey, this)) {
            scheduler->schedule([this](float) { poll(); }, this, 0, false, kPollKey);
        }
    }

    // Once per frame while requests are pending: delivers the moves that are still wanted and
    // drops requests whose engine run has ended.
    void poll() {
        for (const Arrival& arrival : mailbox().take()) {
            auto it = pending.find(arrival.nRequest);
            if (it == pending.end()) continue;  // cancelled or replaced
            bool bCurrent = it->second.nRun == arrival.nRun && arrival.nRun == tavrin::begin.load();
            ComputerMove::Handler handler = remove(arrival.nRequest);
            if (bCurrent && handler) handler(arrival.mv);
        }
        // A run that has ended never answers: its requests' handlers go now, not at the owner's
        // next request.
        std::vector<ComputerMove::Handler> dropped;
        int nRun = tavrin::begin.load();
        for (auto it = pending.begin(); it != pending.end();) {
            unsigned nId = it->first;
            ++it;
            if (pending[nId].nRun != nRun) dropped.push_back(remove(nId));
        }
        dropped.clear();
        if (pending.empty()) {
            if (plat::Director* director = plat::Director::peekInstance()) {
                director->getScheduler()->unschedule(kPollKey, this);
            }
        }
    }
};

ComputerMove::~ComputerMove() {
    cancel();
    stopPondering();
}

bool ComputerMove::request(int depth, Handler handler) {
    cancel();
    int nRun = tavrin::begin.load();
    if (nRun < 1) return false;
    ComputerMoveRegistry& registry = ComputerMoveRegistry::get();
    unsigned nId = registry.add(this, nRun, std::move(handler));
    m_requestId = nId;
    registry.ensurePolling();
    tavrin::search(depth, [nRun, nId](int mv) { mailbox().post(Arrival{nRun, nId, mv}); });
    return true;
}

bool ComputerMove::ponder(int depth, std::function<bool()> mayGoOn) {
    stopPondering();
    if (!CommonUtils::getThinkOnMyTime() || !mayGoOn || !mayGoOn()) return false;
    if (!tavrin::ponder(depth)) return false;
    m_mayPonder = std::move(mayGoOn);
    plat::Director* director = plat::Director::getInstance();
    director->getScheduler()->schedule([this](float dt) { watchPonder(dt); }, this, 0, false, kPonderKey);
    m_backgroundListener =
        director->getEventDispatcher()->addCustomEventListener(kEnterBackground, [this](plat::CustomEvent*) {
            stopPondering();
        });
    return true;
}

bool ComputerMove::isPondering() const { return m_mayPonder != nullptr && tavrin::pondering() != 0; }

// Once per frame while this owner's ponder runs: ends it when the screen no longer wants it, and
// stops watching once the player has moved (a hit is a search now, a miss ended it).
void ComputerMove::watchPonder(float) {
    if (tavrin::pondering() != 0 && m_mayPonder && m_mayPonder()) return;
    stopPondering();
}

void ComputerMove::stopPondering() {
    if (!m_mayPonder) return;
    m_mayPonder = nullptr;
    tavrin::ponderstop();
    if (plat::Director* director = plat::Director::peekInstance()) {
        director->getScheduler()->unschedule(kPonderKey, this);
        if (m_backgroundListener != nullptr) {
            director->getEventDispatcher()->removeEventListener(m_backgroundListener);
        }
    }
    m_backgroundListener = nullptr;
}

void ComputerMove::cancel() {
    stopPondering();
    if (m_requestId == 0) return;
    Handler dropped = ComputerMoveRegistry::get().remove(m_requestId);
    m_requestId = 0;
}

int ComputerMove::pendingCount() { return static_cast<int>(ComputerMoveRegistry::get().pending.size()); }
