// What the offscreen frame benchmarks share (bench-frame, bench-game-frame, bench-history):
// the director on an offscreen 768 × 1366 surface with the game's texture sheet, a fresh
// temporary writable directory, timed frames, and their median and 90th percentile.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/ui/SpriteFrame.h"
#include "platform/video/sdl/SdlRenderer.h"

namespace offscreen_bench {

using Clock = std::chrono::steady_clock;
constexpr float kFrameSeconds = 1.0f / 60;

struct Stats {
    double median, p90;
};

inline Stats summarize(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)]};
}

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A fresh temporary folder made the writable directory, so that nothing of the user's is read
// or written; its path, or "" (with a message naming `program`) when it cannot be made.
inline std::string useTemporaryWritableDirectory(const char* program) {
    std::string pattern = std::string("/tmp/varnesh-") + program + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror((std::string(program) + ": mkdtemp").c_str());
        return "";
    }
    plat::FileUtils::getInstance()->setWritablePath(pattern);
    return pattern;
}

// The resources (the source tree's unless VARNESH_RESOURCES names others) with the given search
// paths, the director drawing at the design size 768 × 1366 on an offscreen surface of that
// size, and the texture sheet loaded. The renderer, which must outlive the director's use of
// it, or null (with a message naming `program`) when any of this fails.
inline std::unique_ptr<plat::SdlRenderer> startOffscreen(const char* program,
                                                         const std::vector<std::string>& searchPaths) {
    auto* files = plat::FileUtils::getInstance();
    if (!std::getenv("VARNESH_RESOURCES")) files->setDefaultResourceRootPath(VARNESH_BENCH_RESOURCES);
    files->setSearchPaths(searchPaths);
    auto renderer = plat::SdlRenderer::createOffscreen(768, 1366);
    if (!renderer) {
        std::fprintf(stderr, "%s: no offscreen renderer\n", program);
        return nullptr;
    }
    auto* d = plat::Director::getInstance();
    d->setRenderer(renderer.get());
    d->setDesignResolutionSize(768, 1366, plat::ResolutionPolicy::FIXED_HEIGHT);
    if (!plat::FrameCache::getInstance()->loadSheet("texture.plist")) {
        std::fprintf(stderr, "%s: texture.plist cannot be loaded\n", program);
        return nullptr;
    }
    return renderer;
}

// The time of each of `frames` director steps of 1/60 s, in ms; beforeEach (untimed) runs
// ahead of every step.
inline std::vector<double> timeSteps(int frames, const std::function<void()>& beforeEach = {}) {
    auto* d = plat::Director::getInstance();
    std::vector<double> ms;
    ms.reserve(frames);
    for (int i = 0; i < frames; ++i) {
        if (beforeEach) beforeEach();
        auto t0 = Clock::now();
        d->step(kFrameSeconds);
        ms.push_back(msSince(t0));
    }
    return ms;
}

}  // namespace offscreen_bench
