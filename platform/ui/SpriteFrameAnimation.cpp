/*
 * Resolves the names when called and holds references to the frames found, so the sheets must be
 * loaded beforehand, while clearing the cache later leaves the animation's frames alive.
 */
#include "platform/ui/SpriteFrameAnimation.h"

#include <cstdio>

#include "platform/ui/SpriteFrame.h"

namespace plat {

RefPtr<Animation> createAnimationWithFrameNames(const std::vector<std::string>& names, float delay, unsigned loops) {
    std::vector<RefPtr<Ref>> frames;
    for (const auto& n : names) {
        SpriteFrame* f = FrameCache::getInstance()->getSpriteFrameByName(n);
        if (f)
            frames.emplace_back(f);
        else
            std::fprintf(stderr, "animation: frame \"%s\" cannot be found\n", n.c_str());
    }
    return Animation::create(std::move(frames), delay, loops);
}

}  // namespace plat
