// Frames kept while a covering layer is shown: through the director on the offscreen SDL
// renderer, with the game's own sprite sheet, every change under and on the cover must show in
// the very next frame exactly as a whole redraw draws it, an unchanged frame must cost no
// redrawing, and the covered scene's own picture is redrawn only where the scene under the cover
// changed (not when the cover fades or its panel grows).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/scene/IntervalActions.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteFrame.h"
#include "platform/video/Image.h"
#include "platform/video/Texture.h"
#include "platform/video/sdl/SdlRenderer.h"

namespace {

using namespace plat;

constexpr int kWide = 768, kHigh = 1366;

// A game-like screen: the scaled background, a row of pieces, a turning piece and a clock label,
// then a dimming layer that covers the scene with a framed panel on it.
class RetainedFrameTest : public ::testing::Test {
public:
    void SetUp() override {
        auto* files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(VARNESH_SOURCE_RESOURCES);
        files->setSearchPaths({"data", "hd"});
        renderer_ = SdlRenderer::createOffscreen(kWide, kHigh);
        reference_ = SdlRenderer::createOffscreen(kWide, kHigh);
        ASSERT_TRUE(renderer_ && reference_);
        reference_->setDesignResolutionSize(kWide, kHigh, ResolutionPolicy::FIXED_HEIGHT);
        auto* d = Director::getInstance();
        d->setRenderer(renderer_.get());
        d->setDesignResolutionSize(kWide, kHigh, ResolutionPolicy::FIXED_HEIGHT);
        ASSERT_TRUE(FrameCache::getInstance()->loadSheet("texture.plist"));

        scene_ = Scene::create();
        auto bg = Sprite::createWithFrameName("game-bg.png");
        ASSERT_TRUE(bg);
        bg->setScale(kHigh / bg->getContentSize().height * 1.01f);
        bg->setPosition(kWide / 2.0f, kHigh / 2.0f);
        scene_->addChild(bg, -1);
        for (int i = 0; i < 9; ++i) {
            auto piece = Sprite::createWithFrameName(i % 2 ? "game-chessr-car1.png" : "game-chessb-cannon1.png");
            piece->setPosition(60 + i * 81, 300);
            scene_->addChild(piece);
            pieces_.push_back(piece.get());
        }
        auto turning = Sprite::createWithFrameName("game-chessr-horse1.png");
        turning->setPosition(384, 700);
        turning->setRotation(30);
        scene_->addChild(turning);
        turning_ = turning.get();
        auto clock = Label::createWithSystemFont("00:00", "PingFangSC-Regular", 36);
        clock->setPosition(600, 1200);
        scene_->addChild(clock);
        clock_ = clock.get();

        auto cover = LayerColor::create({0, 0, 0, 204});
        cover->setCoversScene(true);
        auto panel = Scale9Sprite::createWithFrameName("window-bg.png", Rect(361, 103, 2, 2));
        ASSERT_TRUE(panel);
        panel->setPreferredSize({724, 600});
        panel->setPosition(384, 683);
        cover->addChild(panel);
        auto title = Label::createWithSystemFont("Shop", "PingFangSC-Regular", 43);
        title->setPosition(362, 555);
        panel->addChild(title);
        scene_->addChild(cover, 100);
        cover_ = cover.get();
        panel_ = panel.get();
        title_ = title.get();

        d->runWithScene(scene_);
        step();
        step();
    }
    void TearDown() override {
        Director::destroyInstance();
        FrameCache::destroyInstance();
        TextureCache::destroyInstance();
        renderer_.reset();
        reference_.reset();
    }
    void step() { Director::getInstance()->step(1.0f / 60); }

    // The same tree drawn whole onto a second surface.
    Image wholeRedraw() {
        reference_->beginFrame();
        scene_->visit(*reference_, Affine{}, Tint{});
        reference_->endFrame();
        Image img;
        EXPECT_TRUE(reference_->readFrame(img));
        return img;
    }
    Image shown() {
        Image img;
        EXPECT_TRUE(renderer_->readFrame(img));
        return img;
    }
    // Pixels that differ between two frames by more than the rounding of a scaled image drawn
    // clipped (RetainedFrame.h), two steps of a channel; and the first of them.
    static int differing(const Image& a, const Image& b, std::string& first) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                ColorRGBA p = a.pixel(x, y), q = b.pixel(x, y);
                if (std::abs(p.r - q.r) <= 2 && std::abs(p.g - q.g) <= 2 && std::abs(p.b - q.b) <= 2) continue;
                if (n++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(p.r) + "," +
                            std::to_string(p.g) + "," + std::to_string(p.b) + " against " + std::to_string(q.r) + "," +
                            std::to_string(q.g) + "," + std::to_string(q.b);
            }
        return n;
    }

    std::unique_ptr<SdlRenderer> renderer_, reference_;
    RefPtr<Scene> scene_;
    std::vector<Sprite*> pieces_;
    Sprite* turning_ = nullptr;
    Label* clock_ = nullptr;
    LayerColor* cover_ = nullptr;
    Scale9Sprite* panel_ = nullptr;
    Label* title_ = nullptr;
};

TEST_F(RetainedFrameTest, EveryChangeShowsInTheNextFrameAsAWholeRedrawDrawsIt) {
    enum class Redraw { None, Part, Whole };
    struct Case {
        const char* name;
        std::function<void(RetainedFrameTest&)> change;
        Redraw redraw, coveredRedraw;
    };
    // Each case: what the frame's picture redraws, then what the covered scene's picture redraws.
    const Case cases[] = {
        {"nothing changes", [](RetainedFrameTest&) {}, Redraw::None, Redraw::None},
        {"the clock label under the dim ticks", [](RetainedFrameTest& t) { t.clock_->setString("00:01"); }, Redraw::Part,
         Redraw::Part},
        {"a piece half under the panel moves in", [](RetainedFrameTest& t) { t.pieces_[4]->setPosition(384, 420); },
         Redraw::Part, Redraw::Part},
        {"a piece moves under the panel's middle, across the seam of its slices",
         [](RetainedFrameTest& t) { t.pieces_[4]->setPosition(390, 690); }, Redraw::Part, Redraw::Part},
        // Hidden under the opaque panel, the change waits in the covered picture until it shows.
        {"the piece moves on across the seam", [](RetainedFrameTest& t) { t.pieces_[4]->setPosition(380, 700); },
         Redraw::None, Redraw::None},
        {"the piece moves on under one slice of the panel",
         [](RetainedFrameTest& t) { t.pieces_[4]->setPosition(200, 690); }, Redraw::None, Redraw::None},
        {"the panel slides off the piece: the waiting change shows",
         [](RetainedFrameTest& t) { t.panel_->setPosition(384, 1000); }, Redraw::Whole, Redraw::Part},
        {"the panel comes back", [](RetainedFrameTest& t) { t.panel_->setPosition(384, 683); }, Redraw::Whole,
         Redraw::None},
        {"a turning piece under the panel's edge turns on",
         [](RetainedFrameTest& t) {
             t.turning_->setPosition(40, 700);
             t.turning_->setRotation(75);
         },
         Redraw::Part, Redraw::Part},
        {"a piece is taken and another arrives (a move under the popup)",
         [](RetainedFrameTest& t) {
             t.pieces_[0]->removeFromParent();
             t.pieces_.erase(t.pieces_.begin());
             auto arrived = Sprite::createWithFrameName("game-chessb-soldier1.png");
             arrived->setPosition(100, 1000);
             t.scene_->addChild(arrived);
         },
         Redraw::Part, Redraw::Part},
        {"a piece is hidden", [](RetainedFrameTest& t) { t.pieces_[1]->setVisible(false); }, Redraw::Part,
         Redraw::Part},
        {"a piece's frame changes (an animation's next frame)",
         [](RetainedFrameTest& t) { t.pieces_[2]->setSpriteFrame(FrameCache::getInstance()->getSpriteFrameByName("game-chessr-king1.png")); },
         Redraw::Part, Redraw::Part},
        {"the title on the panel changes", [](RetainedFrameTest& t) { t.title_->setString("Props"); }, Redraw::Part,
         Redraw::None},
        {"the dim fades", [](RetainedFrameTest& t) { t.cover_->setOpacity(150); }, Redraw::Whole, Redraw::None},
        {"the panel pops (scaled)", [](RetainedFrameTest& t) { t.panel_->setScale(1.12f); }, Redraw::Part,
         Redraw::None},
        {"the dim fades and the panel pops, as a popup enters, while the clock under them ticks",
         [](RetainedFrameTest& t) {
             t.cover_->setOpacity(60);
             t.panel_->setScale(1.05f);
             t.panel_->setOpacity(120);
             t.clock_->setString("00:02");
         },
         Redraw::Whole, Redraw::Part},
        {"a second cover opens over the first (the first joins the covered scene)",
         [](RetainedFrameTest& t) {
             auto second = LayerColor::create({0, 0, 0, 120});
             second->setCoversScene(true);
             auto label = Label::createWithSystemFont("Sure?", "PingFangSC-Regular", 40);
             label->setPosition(384, 683);
             second->addChild(label);
             second->setName("second");
             t.scene_->addChild(second, 200);
         },
         Redraw::Whole, Redraw::Whole},
        {"the clock ticks under both", [](RetainedFrameTest& t) { t.clock_->setString("00:03"); }, Redraw::Part,
         Redraw::Part},
        {"the second cover closes", [](RetainedFrameTest& t) { t.scene_->getChildByName("second")->removeFromParent(); },
         Redraw::Whole, Redraw::Whole},
        {"the dim goes fully dark", [](RetainedFrameTest& t) { t.cover_->setOpacity(255); }, Redraw::Whole,
         Redraw::None},
        {"the dim turns from black to a colour", [](RetainedFrameTest& t) { t.cover_->setColor({40, 10, 90}); },
         Redraw::Whole, Redraw::None},
    };
    auto expect = [](Redraw redraw, float area) {
        switch (redraw) {
            case Redraw::None: EXPECT_EQ(area, 0.0f); break;
            case Redraw::Part:
                EXPECT_GT(area, 0.0f);
                EXPECT_LT(area, 0.5f * kWide * kHigh);
                break;
            case Redraw::Whole: EXPECT_GE(area, 1.0f * kWide * kHigh); break;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*this);
        step();
        const RetainedFrame& kept = renderer_->retainedFrame();
        EXPECT_FALSE(kept.drewStraight());
        expect(c.redraw, kept.redrawnArea());
        expect(c.coveredRedraw, kept.coveredRedrawnArea());
        std::string first;
        EXPECT_EQ(differing(shown(), wholeRedraw(), first), 0) << "first at " << first;
    }
}

// An action that finishes under the popup leaves its last position on the screen, and the
// frames after it, unchanged, redraw nothing.
TEST_F(RetainedFrameTest, AnAnimationFinishingUnderTheCoverShowsItsLastStep) {
    pieces_[6]->runAction(MoveTo::create(0.2f, {700, 1100}));
    for (int i = 0; i < 20; ++i) step();
    EXPECT_EQ(pieces_[6]->getPosition(), Vec2(700, 1100));
    std::string first;
    EXPECT_EQ(differing(shown(), wholeRedraw(), first), 0) << "first at " << first;
    step();
    EXPECT_EQ(renderer_->retainedFrame().redrawnArea(), 0.0f);
}

// With the cover gone the frames are drawn straight again, and a cover coming back starts from
// a whole picture rather than from the one kept before.
TEST_F(RetainedFrameTest, FramesAreKeptOnlyWhileACoverRuns) {
    RefPtr<Node> keep(cover_);
    cover_->removeFromParent();
    EXPECT_FALSE(Director::getInstance()->isSceneCovered());
    clock_->setString("00:09");
    step();
    std::string first;
    EXPECT_EQ(differing(shown(), wholeRedraw(), first), 0) << "first at " << first;

    pieces_[3]->setPosition(200, 1300);
    scene_->addChild(keep, 100);
    EXPECT_TRUE(Director::getInstance()->isSceneCovered());
    step();
    EXPECT_GE(renderer_->retainedFrame().redrawnArea(), 1.0f * kWide * kHigh);
    EXPECT_EQ(differing(shown(), wholeRedraw(), first), 0) << "first at " << first;
}

// The opaque core of an image rectangle: the translucent border lines go, a hole inside leaves
// nothing, a rectangle outside the image is not opaque.
TEST(TextureOpaqueCore, TranslucentBordersGoAndHolesLeaveNothing) {
    Image img(10, 6);
    img.fill({10, 20, 30, 255});
    for (int y = 0; y < 6; ++y) img.setPixel(0, y, {0, 0, 0, 0});  // a clear left column
    img.setPixel(9, 0, {0, 0, 0, 128});                            // a translucent corner
    auto tex = Texture::create(img);
    struct Case {
        Rect source, core;
    };
    const Case cases[] = {
        {Rect(1, 1, 8, 4), Rect(1, 1, 8, 4)},   // wholly opaque: itself
        {Rect(0, 1, 10, 4), Rect(1, 1, 9, 4)},  // the clear column goes
        {Rect(0, 0, 10, 6), Rect(1, 0, 8, 6)},  // the column, then the column with the corner
        {Rect(5, 0, 8, 6), Rect()},             // reaches outside the image
    };
    for (const Case& c : cases) {
        Rect got = tex->opaqueCore(c.source);
        EXPECT_EQ(got, c.core) << c.source.minX() << "," << c.source.minY() << " " << c.source.size.width << "x"
                               << c.source.size.height;
    }
    img.setPixel(5, 3, {0, 0, 0, 200});
    tex->setImage(img);
    EXPECT_EQ(tex->opaqueCore(Rect(1, 1, 8, 4)), Rect()) << "a hole inside, seen after the image changed";
}

}  // namespace
