// The animations the screens build from the actions, stepped at 60 fixed frames a second: the
// popup's pop-out that removes the popup from inside its panel's sequence, the result stamp
// with its light twin, the floating coin difference, the refused-move bounce and the pressed
// row. Frame k after the run is time (k − 1) / 60.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/InstantActions.h"
#include "platform/scene/IntervalActions.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Node.h"
#include "tests/platform_core/SceneFixture.h"

using namespace plat;
using plat_test::SceneTest;

namespace {

class ScreenActions : public SceneTest {
protected:
    unsigned long frame() const { return director->getTotalFrames() - start_; }
    void mark() { start_ = director->getTotalFrames(); }
    unsigned long start_ = 0;
};

TEST_F(ScreenActions, PopOutEndsAtAQuarterSecondAndThePopupGoesFromInsideItsOwnSequence) {
    bool destroyed = false;
    RefPtr<Node> popup = plat_test::TrackedNode::create(&destroyed);
    popup->setOpacity(204);
    RefPtr<Node> panel = Node::create();
    panel->setCascadeOpacityEnabled(true);
    auto title = Node::create();
    panel->addChild(title);
    popup->addChild(panel);
    scene->addChild(popup);
    Node* rawPopup = popup.get();
    struct Seen {
        unsigned long frame;
        float scale;
        uint8_t panel, layer;
    };
    std::vector<Seen> closed;
    Node* rawPanel = panel.get();
    mark();
    panel->runAction(Sequence::create(
        {ScaleTo::create(0.125f, 1.12f),
         Spawn::create({ScaleTo::create(0.125f, 1.0f), FadeTo::create(0.125f, 77),
                        TargetedAction::create(rawPopup, FadeOut::create(0.125f))}),
         CallFunc::create([&, rawPanel, rawPopup] {
             closed.push_back({frame(), rawPanel->getScale(), rawPanel->getOpacity(), rawPopup->getOpacity()});
         }),
         CallFunc::create([rawPopup] { rawPopup->removeFromParent(); })}));
    panel.reset();
    popup.reset();  // the scene holds the popup, the popup its panel

    steps(8);  // 7/60 s: still growing
    EXPECT_NEAR(rawPanel->getScale(), 1 + 0.12f * (7.0f / 60) / 0.125f, 1e-4);
    EXPECT_EQ(rawPanel->getOpacity(), 255);
    steps(1);  // 8/60 s: grown, and 1/120 s into the shrink and fades
    EXPECT_NEAR(rawPanel->getScale(), 1.12f - 0.12f * (8.0f / 60 - 0.125f) / 0.125f, 1e-4);
    EXPECT_LT(rawPopup->getOpacity(), 204);
    EXPECT_EQ(title->getDisplayedOpacity(), rawPanel->getOpacity()) << "the panel cascades its fade";
    steps(6);
    EXPECT_TRUE(closed.empty());
    EXPECT_FALSE(destroyed);
    steps(1);  // 15/60 s = 0.25 s
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].frame, 16u);
    EXPECT_FLOAT_EQ(closed[0].scale, 1.0f);
    EXPECT_EQ(closed[0].panel, 77);
    EXPECT_EQ(closed[0].layer, 0);
    EXPECT_TRUE(destroyed) << "the popup went in the frame its close ended";
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    steps(10);
    EXPECT_EQ(closed.size(), 1u);
}

TEST_F(ScreenActions, ResultStampShrinksWaitsAndFlashesItsLightTwinThatThenGoes) {
    // Both start hidden, scaled 3; the light twin is a sibling of the stamp.
    auto stamp = Node::create();
    bool lightGone = false;
    RefPtr<Node> light = plat_test::TrackedNode::create(&lightGone);
    for (Node* n : {stamp.get(), light.get()}) {
        n->setVisible(false);
        n->setScale(3);
        scene->addChild(n);
    }
    Node* rawLight = light.get();
    light.reset();
    mark();
    stamp->runAction(Sequence::create(
        {Show::create(), ScaleTo::create(1.0f / 6, 1.0f), DelayTime::create(1.0f / 24),
         TargetedAction::create(rawLight, Sequence::create({Show::create(),
                                                            Spawn::create({ScaleTo::create(0.25f, 1.5f),
                                                                           FadeOut::create(7.0f / 24)}),
                                                            RemoveSelf::create()}))}));
    steps(1);
    EXPECT_TRUE(stamp->isVisible()) << "shown at time 0";
    EXPECT_FLOAT_EQ(stamp->getScale(), 3);
    steps(10);  // 10/60 = 1/6 s
    EXPECT_FLOAT_EQ(stamp->getScale(), 1);
    EXPECT_FALSE(rawLight->isVisible());
    steps(2);  // 12/60 s: still waiting (1/6 + 1/24 = 12.5/60)
    EXPECT_FALSE(rawLight->isVisible());
    steps(1);  // 13/60 s: the light shows, 0.5/60 s into its flash
    EXPECT_TRUE(rawLight->isVisible());
    EXPECT_NEAR(rawLight->getScale(), 3 - 1.5f * (0.5f / 60) / 0.25f, 1e-4);
    steps(15);  // 28/60 s: 15.5/60 s in, the scale has ended (0.25 s), the fade has not
    EXPECT_FLOAT_EQ(rawLight->getScale(), 1.5f);
    EXPECT_GT(rawLight->getOpacity(), 0);
    EXPECT_FALSE(lightGone);
    steps(2);  // 30/60 s: 17.5/60 = 7/24 s, the fade is over and the light goes
    EXPECT_TRUE(lightGone);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(stamp->getNumberOfRunningActions(), 0u);
}

TEST_F(ScreenActions, FloatingCoinDifferenceRisesFadesAndGoesWhileTheTitleScalesBack) {
    auto title = Node::create();
    scene->addChild(title);
    bool floatGone = false;
    std::vector<unsigned long> updated;
    mark();
    title->runAction(Sequence::create(
        {ScaleTo::create(0.125f, 1.1f), CallFunc::create([&] {
             RefPtr<Node> diff = plat_test::TrackedNode::create(&floatGone);
             diff->setPosition(100, 200);
             scene->addChild(diff);
             diff->runAction(Sequence::create(
                 {Spawn::create({MoveBy::create(0.25f, {0, 60}), FadeOut::create(0.25f)}), RemoveSelf::create()}));
             updated.push_back(frame());
         }),
         ScaleTo::create(0.125f, 1.0f)}));
    steps(9);  // 8/60 s ≥ 0.125 s: the title is grown and the difference appears
    ASSERT_EQ(updated, (std::vector<unsigned long>{9}));
    ASSERT_EQ(scene->getChildrenCount(), 2u);
    Node* diff = scene->getChildren().back().get();
    EXPECT_EQ(diff->getPosition(), (Vec2{100, 200})) << "its time 0 is the next frame";
    steps(8);  // 0.25 s for the title
    EXPECT_FLOAT_EQ(title->getScale(), 1.0f);
    EXPECT_NEAR(diff->getPositionY(), 200 + 60 * (7.0f / 60) / 0.25f, 1e-3);
    steps(8);  // 15/60 s after the difference's time 0
    EXPECT_TRUE(floatGone);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ScreenActions, RefusedMoveBouncesThereAndBackWhileAnimatingIsSet) {
    auto piece = Node::create();
    piece->setPosition(40, 40);
    scene->addChild(piece);
    bool animating = false;
    std::vector<unsigned long> cleared;
    mark();
    piece->runAction(Sequence::create({CallFunc::create([&] { animating = true; }), MoveTo::create(0.125f, {121, 40}),
                                       MoveTo::create(0.125f, {40, 40}), CallFunc::create([&] {
                                           animating = false;
                                           cleared.push_back(frame());
                                       })}));
    steps(1);
    EXPECT_TRUE(animating);
    steps(8);  // 8/60 s: at the far cell and 1/120 s on the way back
    EXPECT_NEAR(piece->getPositionX(), 121 - 81 * (8.0f / 60 - 0.125f) / 0.125f, 1e-3);
    steps(7);
    EXPECT_FALSE(animating);
    EXPECT_EQ(cleared, (std::vector<unsigned long>{16}));
    EXPECT_EQ(piece->getPosition(), (Vec2{40, 40}));
}

TEST_F(ScreenActions, PressedRowZoomsInATwentyFourthOfASecondAndAMoveStopsItAndScalesBack) {
    auto row = Node::create();
    scene->addChild(row);
    row->runAction(ScaleTo::create(1.0f / 24, 1.1f));  // touch down
    steps(3);  // 2/60 s of 2.5/60
    EXPECT_GT(row->getScale(), 1.0f);
    EXPECT_LT(row->getScale(), 1.1f);
    // The touch moves: stop the row's actions and scale back from where it stands.
    row->stopAllActions();
    float from = row->getScale();
    row->runAction(ScaleTo::create(1.0f / 24, 1.0f));
    steps(1);
    EXPECT_FLOAT_EQ(row->getScale(), from);
    steps(2);
    EXPECT_GT(row->getScale(), 1.0f);
    steps(1);  // 3/60 s ≥ 1/24 s
    EXPECT_FLOAT_EQ(row->getScale(), 1.0f);
    EXPECT_EQ(row->getNumberOfRunningActions(), 0u);
}

}  // namespace
