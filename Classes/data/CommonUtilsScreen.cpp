// Answers about the screen's shape that the layouts use.
#include "Classes/data/CommonUtils.h"
#include "platform/scene/Director.h"

namespace {

constexpr float kTallMargin = 64;

}  // namespace

// A non-positive height returns false before the division. Either orientation can match: 1125 by
// 2436 gives about 0.46, 2436 by 1125 about 2.17, but 1080 by 1920 gives 0.5625 and fails.
bool CommonUtils::designiPhoneX() {
    const plat::Size frame = plat::Director::getInstance()->getFrameSize();
    if (frame.height <= 0) return false;
    const float ratio = frame.width / frame.height;
    return ratio < 0.55f || ratio > 1.8f;
}

float CommonUtils::designMarginTop() { return designiPhoneX() ? kTallMargin : 0; }

float CommonUtils::designMarginTopCompact() { return designiPhoneX() ? kTallMargin : 0; }

// Stays 0 even on screens where designiPhoneX() holds; only the top margins depend on the shape.
float CommonUtils::designMarginBottom() { return 0; }
