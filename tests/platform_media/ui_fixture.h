// A small resource folder made in the test (a sprite sheet of coloured blocks, timelines) and
// a director drawing into a 100 × 100 offscreen surface that shows 100 × 100 points.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/FileUtils.h"
#include "platform/base/Value.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Animation.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/SpriteFrame.h"
#include "platform/ui/Timeline.h"
#include "platform/video/Image.h"
#include "platform/video/Texture.h"
#include "platform/video/sdl/SdlRenderer.h"

namespace uitest {

namespace fs = std::filesystem;
using namespace plat;

constexpr ColorRGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255};

inline Value num(int v) { return Value(v); }
inline Value list(std::initializer_list<Value> v) { return Value(ValueVector(v)); }

// Sheet rectangles are in image pixels, not points, so callers multiply by the scale before they
// come here.
inline ValueMap frameRecord(int x, int y, int w, int h) {
    return ValueMap{{"x", num(x)}, {"y", num(y)}, {"w", num(w)}, {"h", num(h)}};
}

// The sheet "sheet.plist" over a 24 × 8 image at the given pixels a point:
//   red.png, blue.png  4 × 4 solid blocks
//   nine.png           12 × 6: caps of 2 pixels a side, the centre green, the caps white
//   x_1.png..x_4.png   2 × 2 blocks in four shades of grey
//   outside.png        a rectangle outside the image (skipped)
inline void writeSheet(const fs::path& dir, int scale) {
    // Every block below is given in points with y counted from the image's top row, and the lambda
    // turns it into pixels. At scale 2 the block (4, 0, 4, 4) fills pixels 8..15 across and 0..7
    // down.
    fs::create_directories(dir);
    Image img(24 * scale, 8 * scale);
    auto block = [&](int x, int y, int w, int h, ColorRGBA c) {
        for (int j = y * scale; j < (y + h) * scale; ++j)
            for (int i = x * scale; i < (x + w) * scale; ++i) img.setPixel(i, j, c);
    };
    block(0, 0, 4, 4, kRed);
    block(4, 0, 4, 4, kBlue);
    block(8, 0, 12, 6, kWhite);
    // Painted after the white block because it overwrites its middle: white spans x 8..20 and y
    // 0..6, green x 10..18 and y 2..4, which leaves a white cap of 2 on each side.
    block(10, 2, 8, 2, kGreen);
    for (int k = 0; k < 4; ++k) block(k * 2, 4, 2, 2, ColorRGBA{uint8_t(50 * (k + 1)), uint8_t(50 * (k + 1)), uint8_t(50 * (k + 1)), 255});
    ASSERT_TRUE(img.savePng((dir / "sheet.png").string()));
    // These rectangles must agree with the blocks painted above. "outside.png" starts at 20 and is
    // 8 wide, so it ends at 28, past the image's width of 24.
    ValueMap frames{{"red.png", Value(frameRecord(0, 0, 4 * scale, 4 * scale))},
                    {"blue.png", Value(frameRecord(4 * scale, 0, 4 * scale, 4 * scale))},
                    {"nine.png", Value(frameRecord(8 * scale, 0, 12 * scale, 6 * scale))},
                    {"outside.png", Value(frameRecord(20 * scale, 0, 8 * scale, 8 * scale))}};
    for (int k = 0; k < 4; ++k)
        frames["x_" + std::to_string(k + 1) + ".png"] = Value(frameRecord(k * 2 * scale, 4 * scale, 2 * scale, 2 * scale));
    ValueMap sheet{{"format", num(1)}, {"image", Value("sheet.png")},
                   {"size", list({num(24 * scale), num(8 * scale)})}, {"frames", Value(frames)}};
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMap(sheet, (dir / "sheet.plist").string()));
}

// Gives each test its own folder, offscreen renderer and running scene, and takes the shared
// singletons down again so that no cached sheet, timeline or path reaches the next test.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running at the same time out of
        // each other's folder.
        root_ = fs::temp_directory_path() / ("varnesh-ui-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        writeSheet(root_ / "hd", 1);
        writeSheet(root_ / "fhd", 2);
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "home");
        auto* files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(root_.string());
        // Names are looked up in "data" and "hd" under the root, so "sheet.plist" is found in
        // "hd", at one pixel a point. The "fhd" copy is not on this list.
        files->setSearchPaths({"data", "hd"});
        files->setWritablePath((root_ / "home").string());
        renderer_ = SdlRenderer::createOffscreen(100, 100);
        ASSERT_TRUE(renderer_);
        renderer_->setClearColor(kBlack);
        auto* d = Director::getInstance();
        // The director gets a plain pointer while the fixture keeps ownership, so the renderer has
        // to outlive the director.
        d->setRenderer(renderer_.get());
        d->setDesignResolutionSize(100, 100, ResolutionPolicy::FIXED_HEIGHT);  // passed on to the renderer
        // Needs the search paths set above, since the sheet is asked for by its bare name.
        ASSERT_TRUE(FrameCache::getInstance()->loadSheet("sheet.plist"));
        scene_ = Scene::create();
        d->runWithScene(scene_);
        // After this step the scene is running, and tests count on a node added to scene_ entering
        // at once.
        d->step(1.0f / 60);
    }
    void TearDown() override {
        // The director goes first because it still points at renderer_, which is released only
        // after the caches have gone too.
        Director::destroyInstance();
        FrameCache::destroyInstance();
        TextureCache::destroyInstance();
        AnimationCache::destroyInstance();
        TimelineLoader::purgeCache();
        FileUtils::getInstance()->setWritablePath("");
        renderer_.reset();
        fs::remove_all(root_);
    }
    // Each step advances time by a sixtieth of a second, so step(600) is ten seconds of play.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->step(1.0f / 60);
    }
    // The last frame's pixel at a design point.
    ColorRGBA pixelAt(float x, float y) {
        Image img;
        EXPECT_TRUE(renderer_->readFrame(img));
        // Design points count y upwards and image rows count downwards, so y 20 reads row 80. Keep
        // y above 0: y 0 would ask for row 100, one past the last.
        return img.pixel(static_cast<int>(x), static_cast<int>(100 - y));
    }

    fs::path root_;
    std::unique_ptr<SdlRenderer> renderer_;
    RefPtr<Scene> scene_;
};

}  // namespace uitest
