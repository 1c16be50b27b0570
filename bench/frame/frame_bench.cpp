// Frame time of the offscreen SDL backend on a 768 × 1366 surface: one Director::step (the
// scheduler, the actions and the drawing of the whole tree) of a scene of 200 moving sprites and
// 50 labels, against an empty scene measured in the same run and against the 1/60 s budget.
//
//   bench-frame [frames]      default 600 measured frames after 60 warm-up frames
//
// The sprites move every frame. Two more rows: 50 of the sprites turning freely (the slow path
// of the software renderer), and 10 labels changing their text every frame (clocks change once
// a second in the game; this is the worst case of labels drawn again).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteFrame.h"
#include "platform/video/sdl/SdlRenderer.h"

#include "bench/OffscreenBench.h"

using namespace plat;
using namespace offscreen_bench;

namespace {

const char* kPieces[] = {"game-chessr-king1.png", "game-chessr-car1.png",  "game-chessr-horse1.png",
                         "game-chessb-cannon1.png", "game-chessb-soldier1.png", "game-chessbg-r1.png",
                         "game-chessbg-b1.png",   "game-chess-tips.png"};

class BenchScene : public Scene {
public:
    static RefPtr<BenchScene> create(int sprites, int labels, int changingLabels, int turning) {
        RefPtr<BenchScene> s(new BenchScene());
        s->init();
        s->turning_ = turning;
        s->build(sprites, labels, changingLabels);
        return s;
    }
    void update(float dt) override {
        t_ += dt;
        for (size_t i = 0; i < sprites_.size(); ++i) {
            float a = t_ + i * 0.37f;
            sprites_[i]->setPosition(384 + 300 * std::sin(a * 0.7f + i), 683 + 600 * std::cos(a * 0.5f + i * 1.3f));
            if (static_cast<int>(i) < turning_) sprites_[i]->setRotation(a * 40);
        }
        ++frame_;
        for (size_t i = 0; i < changing_.size(); ++i) changing_[i]->setString("00:" + std::to_string(10 + (frame_ + i) % 50));
    }

private:
    void build(int sprites, int labels, int changingLabels) {
        auto bg = Sprite::createWithFrameName("game-bg.png");
        bg->setScale(1366 / bg->getContentSize().height * 1.01f);
        bg->setPosition(384, 683);
        addChild(bg, -1);
        for (int i = 0; i < sprites; ++i) {
            auto s = Sprite::createWithFrameName(kPieces[i % 8]);
            addChild(s, i % 3);
            sprites_.push_back(s.get());
        }
        for (int i = 0; i < labels; ++i) {
            auto l = Label::createWithSystemFont(i % 2 ? "第 " + std::to_string(i) + " 局 红方胜" : "Level " + std::to_string(i),
                                                 "PingFangSC-Regular", 24 + (i % 4) * 6);
            if (i % 5 == 0) l->enableOutline({76, 57, 38, 255}, 2);
            l->setPosition(60 + (i % 5) * 150, 40 + (i / 5) * 130);
            addChild(l, 5);
            if (i < changingLabels) changing_.push_back(l.get());
        }
        scheduleUpdate();
    }
    std::vector<Sprite*> sprites_;
    std::vector<Label*> changing_;
    float t_ = 0;
    long frame_ = 0;
    int turning_ = 0;
};

Stats measure(const RefPtr<Scene>& scene, int frames) {
    auto* d = Director::getInstance();
    d->replaceScene(scene);
    for (int i = 0; i < 60; ++i) d->step(kFrameSeconds);
    return summarize(timeSteps(frames));
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (frames < 10) frames = 10;
    auto renderer = startOffscreen("bench-frame", {"data", "hd"});
    if (!renderer) return 1;
    auto* d = Director::getInstance();
    d->runWithScene(Scene::create());
    d->step(1.0f / 60);

    const double budget = 1000.0 / 60;
    Stats empty = measure(Scene::create(), frames);
    Stats full = measure(BenchScene::create(200, 50, 0, 0), frames);
    Stats turning = measure(BenchScene::create(200, 50, 0, 50), frames);
    Stats changing = measure(BenchScene::create(200, 50, 10, 0), frames);
    std::printf("offscreen 768x1366, %d frames each (ms per Director::step)\n", frames);
    std::printf("%-44s %8s %8s %12s %12s\n", "scene", "median", "p90", "p90/budget", "median/empty");
    auto row = [&](const char* name, Stats s) {
        std::printf("%-44s %8.3f %8.3f %12.3f %12.2f\n", name, s.median, s.p90, s.p90 / budget, s.median / empty.median);
    };
    row("empty scene (reference)", empty);
    row("200 sprites + 50 labels", full);
    row("the same, 50 of the sprites turning", turning);
    row("the same, 10 label texts changing each frame", changing);
    std::printf("budget at 60 frames a second: %.3f ms\n", budget);
    Director::destroyInstance();
    return 0;
}
