/*
 * Keeps the replay speed as an index into two parallel tables, passing every index through one
 * check on its way in or out.
 */
#include "Classes/scenes/AutoSpeed.h"

#include "platform/base/UserDefault.h"

namespace auto_speed {

namespace {
constexpr const char* kPreference = "ReplaySpeed";
constexpr float kIntervals[kCount] = {2.0f, 1.0f, 0.5f, 0.25f};
// In the order of kIntervals: 0.5 seconds at index 2 goes with "2×".
const char* const kLabels[kCount] = {"½×", "1×", "2×", "4×"};

int valid(int index) { return index >= 0 && index < kCount ? index : kDefault; }
}  // namespace

int stored() { return valid(plat::UserDefault::getInstance()->getIntegerForKey(kPreference, kDefault)); }

void store(int index) {
    plat::UserDefault::getInstance()->setIntegerForKey(kPreference, valid(index));
    plat::UserDefault::getInstance()->flush();
}

float interval(int index) { return kIntervals[valid(index)]; }

std::string label(int index) { return kLabels[valid(index)]; }

}  // namespace auto_speed
