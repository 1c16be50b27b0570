// Records the counter events the player profile dispatches, with what a listener saw at that
// moment: the getter's value and the value in the group file on disk.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/Player.h"
#include "Classes/data/StoreKeys.h"
#include "platform/base/FileUtils.h"
#include "platform/scene/EventDispatcher.h"

struct HeardEvent {
    std::string name;
    int getterValue;
    std::string onDisk;  // plain text of the counter's entry in the group file
};

class EventRecorder {
public:
    explicit EventRecorder(plat::EventDispatcher& dispatcher) : dispatcher_(dispatcher) {
        const struct {
            const char* event;
            const char* key;
            int (*getter)();
        } counters[] = {
            {"CoinChanged", store::kCoins, &Player::getCoins},
            {"HintChanged", store::kHints, &Player::getHints},
            {"UndoChanged", store::kUndos, &Player::getUndos},
            {"ReliveChanged", store::kRelives, &Player::getRelives},
        };
        for (const auto& c : counters) {
            const std::string key = c.key;
            const auto getter = c.getter;
            listeners_.push_back(dispatcher_.addCustomEventListener(c.event, [this, key, getter](plat::CustomEvent* e) {
                const auto file = plat::FileUtils::getInstance()->getWritablePath() + "VarneshInfoBase.plist";
                const auto values = plat::FileUtils::getInstance()->readValueMap(file);
                auto found = values.find(key);
                heard.push_back({e->getEventName(), getter(),
                                 found == values.end() ? "" : CommonUtils::decrypt(found->second.asString())});
            }));
        }
    }
    ~EventRecorder() {
        for (auto* l : listeners_) dispatcher_.removeEventListener(l);
    }

    std::vector<HeardEvent> heard;

private:
    plat::EventDispatcher& dispatcher_;
    std::vector<plat::EventListenerCustom*> listeners_;
};
