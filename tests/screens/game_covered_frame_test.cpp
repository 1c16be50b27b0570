// The game under the shop, drawn through the offscreen SDL renderer: while the shop covers the
// game the frames are kept and redrawn only where they change, and what changes under it (the
// coin label of the game counting a reward) shows in the next frame as a whole redraw of the
// screen draws it.
#include "tests/screens/game_support.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Classes/popups/ShopLayer.h"
#include "platform/bridge/DesktopJavaSide.h"
#include "platform/scene/Director.h"
#include "platform/video/Image.h"
#include "platform/video/Texture.h"
#include "platform/video/sdl/SdlRenderer.h"

using namespace plat;
using namespace game_support;

namespace {

// The director drawing onto an offscreen surface for as long as the object lives; the same
// tree is drawn whole into a picture of the renderer's own for comparison.
class DrawnFrames {
public:
    DrawnFrames() : shown_(SdlRenderer::createOffscreen(768, 1366)), whole_(Texture::createTarget(768, 1366)) {
        if (shown_) Director::getInstance()->setRenderer(shown_.get());
    }
    ~DrawnFrames() { Director::getInstance()->setRenderer(nullptr); }
    bool ready() const { return shown_ != nullptr; }
    const RetainedFrame& kept() const { return shown_->retainedFrame(); }

    // Pixels of the last frame that differ from the tree drawn whole now by more than the
    // rounding of a scaled image drawn clipped (RetainedFrame.h): two steps of a channel.
    int differing() {
        Image a, b;
        if (!shown_->readFrame(a) || !shown_->beginTarget(*whole_, true, shown_->clearColor())) return -1;
        Director::getInstance()->getRootScene()->visit(*shown_, Affine{}, Tint{});
        shown_->endTarget();
        if (!shown_->readTarget(*whole_, b)) return -1;
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const ColorRGBA p = a.pixel(x, y), q = b.pixel(x, y);
                n += std::abs(p.r - q.r) > 2 || std::abs(p.g - q.g) > 2 || std::abs(p.b - q.b) > 2;
            }
        return n;
    }

private:
    std::unique_ptr<SdlRenderer> shown_;
    std::shared_ptr<Texture> whole_;
};

using GameCoveredFrame = GameFixture;

}  // namespace

TEST_F(GameCoveredFrame, WhatChangesUnderTheShopShowsInTheNextFrame) {
    DrawnFrames frames;
    ASSERT_TRUE(frames.ready());
    InfoUtils::getInstance()->setStringForKey(store::kGroupBase, store::kHelpShownTime, "1");
    openLevel(1);
    waitForPlay();

    // The shop opens over the game; once it has popped in, every frame matches a whole redraw.
    ASSERT_TRUE(d.tap(d.findByName("CoinButton")));
    ASSERT_NE(d.find<ShopLayer>(), nullptr);
    ASSERT_TRUE(Director::getInstance()->isSceneCovered());
    d.advance(0.35f);
    for (int i = 0; i < 3; ++i) {
        d.step();
        EXPECT_EQ(frames.differing(), 0);
        EXPECT_FALSE(frames.kept().drewStraight());
    }

    // A rewarded video watched from the shop: the coin label of the game under the dim grows,
    // shows the difference floating up and settles, redrawn where it changes.
    ASSERT_TRUE(d.tap(d.findByName("coinPurchase", d.find<ShopLayer>())));
    DesktopJavaSide::shared().waitForSponsor();
    const int coins = Player::getCoins();
    float least = 0;
    int changed = 0;
    for (int i = 0; i < 60; ++i) {
        d.step();
        const float area = frames.kept().redrawnArea();
        if (area > 0) {
            ++changed;
            least = least > 0 ? std::min(least, area) : area;
        }
        ASSERT_EQ(frames.differing(), 0) << "frame " << i << " after the reward";
    }
    EXPECT_EQ(Player::getCoins(), coins + 1200);
    EXPECT_GT(changed, 5) << "the label's animation is drawn";
    EXPECT_LT(least, 0.1f * 768 * 1366) << "a part of the screen, not all of it";
}
