// The timeline player and the render texture against what their users do to them: nodes
// removed while a timeline plays, and translucent pictures drawn through a render texture.
#include <gtest/gtest.h>

#include "platform/scene/Layer.h"
#include "platform/ui/RenderTexture.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Timeline.h"
#include "tests/platform_media/ui_fixture.h"

namespace uitest {
namespace {

// A timeline of 30 frames moving two named sprites, "left" and "right", from x 0 to x 60.
ValueMap twoSpriteTimeline() {
    auto moving = [](const char* name) {
        ValueVector keys{list({num(0), num(0), num(10)}), list({num(30), num(60), num(10)})};
        return Value(ValueMap{{"name", Value(name)}, {"type", Value("sprite")}, {"frame", Value("red.png")},
                              {"tracks", Value(ValueMap{{"position", Value(keys)}})}});
    };
    return ValueMap{{"format", num(1)}, {"duration", num(30)}, {"loop", Value(false)},
                    {"size", list({Value(100.0), Value(100.0)})},
                    {"nodes", Value(ValueVector{moving("left"), moving("right")})}};
}

using TimelineOwnershipTest = UiTest;

TEST_F(TimelineOwnershipTest, ANodeRemovedWhileTheTimelinePlaysIsLeftAloneAndTheRestGoesOn) {
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMap(twoSpriteTimeline(), (root_ / "data" / "two.csb").string()));
    auto node = TimelineLoader::createNode("two.csb");
    auto timeline = TimelineLoader::createTimeline("two.csb");
    scene_->addChild(node);
    node->runAction(timeline);
    bool ended = false;
    timeline->setLastFrameCallback([&] { ended = true; });
    timeline->playFromFrame(0, false);
    step(10);
    Node* right = node->getChildByName("right");
    ASSERT_NE(right, nullptr);
    // The owner takes the sprite away mid-play; nothing else holds it, so it is freed now.
    right->removeFromParent();
    ASSERT_EQ(node->getChildByName("right"), nullptr);
    step(30);  // freed memory would be written here (AddressSanitizer reports it)
    EXPECT_TRUE(ended);
    EXPECT_EQ(node->getChildByName("left")->getPosition(), Vec2(60, 10));
}

TEST_F(TimelineOwnershipTest, ANodeAddedUnderTheSameNameIsAnimatedFromThenOn) {
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMap(twoSpriteTimeline(), (root_ / "data" / "two.csb").string()));
    auto node = TimelineLoader::createNode("two.csb");
    auto timeline = TimelineLoader::createTimeline("two.csb");
    scene_->addChild(node);
    node->runAction(timeline);
    timeline->playFromFrame(0, false);
    step(5);
    node->getChildByName("left")->removeFromParent();
    auto replacement = Sprite::createWithFrameName("blue.png");
    replacement->setName("left");
    node->addChild(replacement);
    step(30);
    EXPECT_EQ(replacement->getPosition(), Vec2(60, 10));
}

using RenderTextureBlendTest = UiTest;

// Half-transparent white drawn into a render texture, shown over white, must stay white (about
// 255), as the same colour drawn straight would; a premultiplied picture blended as a straight
// one comes out at about 191.
TEST_F(RenderTextureBlendTest, TranslucentContentBlendsLikeTheSameContentDrawnDirectly) {
    scene_->addChild(LayerColor::create(kWhite, 100, 100), -1);
    auto rt = RenderTexture::create(40, 40);
    ASSERT_TRUE(rt);
    auto halfWhite = LayerColor::create(ColorRGBA{255, 255, 255, 128}, 40, 40);
    ASSERT_TRUE(rt->beginWithClear(0, 0, 0, 0));
    rt->drawNode(halfWhite.get());
    rt->end();
    rt->setAnchorPoint({0, 0});
    rt->setPosition(0, 0);
    scene_->addChild(rt);

    // Half-transparent black through the texture beside it: it darkens white to about 127.
    auto rt2 = RenderTexture::create(40, 40);
    auto halfBlack = LayerColor::create(ColorRGBA{0, 0, 0, 128}, 40, 40);
    ASSERT_TRUE(rt2->beginWithClear(0, 0, 0, 0));
    rt2->drawNode(halfBlack.get());
    rt2->end();
    rt2->setAnchorPoint({0, 0});
    rt2->setPosition(50, 50);
    scene_->addChild(rt2);
    step();

    ColorRGBA white = pixelAt(20, 20), grey = pixelAt(70, 70);
    EXPECT_GE(white.r, 250);
    EXPECT_GE(white.g, 250);
    EXPECT_NEAR(grey.r, 127, 3);

    // The saved picture keeps straight alpha: white at half opacity.
    Image saved = rt->newImage();
    ASSERT_FALSE(saved.empty());
    ColorRGBA p = saved.pixel(10, 10);
    EXPECT_GE(p.r, 250);
    EXPECT_NEAR(p.a, 128, 2);
}

}  // namespace
}  // namespace uitest
