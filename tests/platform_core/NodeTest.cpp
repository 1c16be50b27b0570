/*
 * Checks the node tree: mapping between node and world space, the order and ownership of children,
 * the cascade of opacity and colour, and what a frame draws. The transform and tree tests mostly
 * build loose nodes, whose root has no parent, so their world space is the space around that root.
 * The drawing tests attach a recording renderer to the director, take steps and read back the
 * quads or a log of draw calls. They detach the renderer at the end because it is a local object
 * that the director would outlive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Layer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Transition.h"
#include "tests/platform_core/RecordingRenderer.h"
#include "tests/platform_core/SceneFixture.h"

using namespace plat;
using plat_test::SceneTest;

namespace {

void expectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

// --- transforms -------------------------------------------------------------------------

struct Placement {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    Vec2 localPoint, worldPoint;  // where localPoint of the node lands in the parent
};

class NodeTransform : public ::testing::TestWithParam<Placement> {};

// The node has no parent, so world space here is the space its position is given in. Converting
// back checks the inverse against the same pair of points.
TEST_P(NodeTransform, MapsNodeSpaceToParentAndBack) {
    const Placement& p = GetParam();
    RefPtr<Node> n = Node::create();
    n->setContentSize(p.size);
    n->setAnchorPoint(p.anchor);
    n->setPosition(p.position);
    n->setScale(p.scaleX, p.scaleY);
    n->setRotation(p.rotation);
    expectNear(n->convertToWorldSpace(p.localPoint), p.worldPoint, "to world");
    expectNear(n->convertToNodeSpace(p.worldPoint), p.localPoint, "back");
}

// The anchor lands on the position, and scale and rotation turn about it. In rotated_about_centre
// the point (20, 10) lies (10, 5) from the anchor; half a turn makes that (-10, -5), which lands
// at (40, 45). In mirrored_x the offset of -20 becomes +20, so x is 120.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(
        Placement{"origin_anchor", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {0, 0}, {10, 20}},
        Placement{"centre_anchor", {100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, {0, 0}, {80, 90}},
        Placement{"scaled_about_anchor", {100, 100}, {0.5f, 0.5f}, {40, 20}, 2, 2, 0, {40, 20}, {140, 120}},
        Placement{"mirrored_x", {100, 100}, {0.5f, 0.5f}, {40, 20}, -1, 1, 0, {0, 0}, {120, 90}},
        Placement{"mirrored_y", {0, 0}, {0, 0}, {10, 10}, 1, -1, 0, {10, 10}, {10, -10}},
        Placement{"rotated_clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {10, 0}, {0, -10}},
        Placement{"rotated_about_centre", {50, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 180, {20, 10}, {40, 45}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NodeTree, WorldTransformComposesAncestors) {
    RefPtr<Node> root = Node::create();
    root->setPosition(100, 0);
    root->setScale(2);
    RefPtr<Node> child = Node::create();
    child->setPosition(10, 10);
    child->setScaleX(-1);
    root->addChild(child);
    // The child's own mirror applies first, 10 - 5 = 5, then the root's scale and position: 100 +
    // 2 * 5 = 110 across and 2 * 10 = 20 up.
    expectNear(child->convertToWorldSpace({5, 0}), {100 + 2 * (10 - 5), 20}, "composed");
    expectNear(child->convertToNodeSpace({110, 20}), {5, 0}, "inverse");
}

TEST(NodeTree, BoundingBoxCoversScaledAndMirroredContent) {
    RefPtr<Node> n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    // The content is 40 * 1.5 = 60 wide about x = 100, so the box runs from 70 to 130. The
    // negative scale must not swap its left and right edges.
    n->setScale(-1.5f, 1);
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.minX(), 70, 1e-3);
    EXPECT_NEAR(box.maxX(), 130, 1e-3);
    EXPECT_NEAR(box.minY(), 90, 1e-3);
    EXPECT_NEAR(box.maxY(), 110, 1e-3);
}

TEST(NodeTree, LayerPositionPlacesItsCornerAndScalesAboutItsCentre) {
    // A layer takes its size from the director's visible size, so the test starts from a new
    // director with default settings.
    Director::destroyInstance();
    RefPtr<Layer> layer = Layer::create();
    Size s = layer->getContentSize();
    EXPECT_EQ(s, Director::getInstance()->getVisibleSize());
    expectNear(layer->convertToWorldSpace({0, 0}), {0, 0}, "corner at position");
    layer->setScale(0.5f);
    // Position refers to the corner but scaling pivots on the centre: at half size the corner
    // moves inwards while the centre stays where it was.
    expectNear(layer->convertToWorldSpace({s.width / 2, s.height / 2}), {s.width / 2, s.height / 2}, "centre fixed");
    // The layer is released while the director still exists.
    layer.reset();
    Director::destroyInstance();
}

struct Normalized {
    const char* name;
    Size parent;
    Vec2 fractions, anchor, position;  // where the node's anchor lands in the parent
};

class NormalizedPosition : public ::testing::TestWithParam<Normalized> {};

TEST_P(NormalizedPosition, FollowsTheParentsSizeUntilAPlainPositionIsSet) {
    const Normalized& c = GetParam();
    Director::destroyInstance();
    RefPtr<Node> parent = Node::create(), child = Node::create();
    parent->setContentSize(c.parent);
    child->setContentSize({10, 10});
    child->setAnchorPoint(c.anchor);
    // The fractions are set before the child has a parent, so they can only be turned into a
    // position once it joins one: 0.85 of a 120x100 parent gives (102, 85).
    child->setNormalizedPosition(c.fractions);
    parent->addChild(child);
    expectNear(child->getPosition(), c.position, "position");
    expectNear(child->convertToWorldSpace(child->getAnchorPointInPoints()), c.position, "drawn there");
    parent->setContentSize({c.parent.width * 2, c.parent.height * 2});  // a badge on a resized button
    expectNear(child->getPosition(), {c.position.x * 2, c.position.y * 2}, "after the parent grew");
    // A plain position drops the fractions, so the parent's next change of size leaves the child
    // at (1, 2).
    child->setPosition(1, 2);
    parent->setContentSize(c.parent);
    expectNear(child->getPosition(), {1, 2}, "a plain position ends it");
    Director::destroyInstance();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizedPosition,
    ::testing::Values(Normalized{"centre_of_a_piece", {80, 80}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40}},
                      Normalized{"badge_of_a_button", {120, 100}, {0.85f, 0.85f}, {0.5f, 0.5f}, {102, 85}},
                      Normalized{"corner_anchor", {200, 50}, {1, 0}, {0, 0}, {200, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- children ---------------------------------------------------------------------------

std::vector<std::string> names(const Node& parent) {
    std::vector<std::string> out;
    for (const auto& c : parent.getChildren()) out.push_back(c->getName());
    return out;
}

RefPtr<Node> named(const std::string& name) {
    RefPtr<Node> n = Node::create();
    n->setName(name);
    return n;
}

TEST(NodeTree, ChildrenSortByZThenArrival) {
    RefPtr<Node> p = Node::create();
    p->addChild(named("a"), 1);
    p->addChild(named("b"), 0);
    p->addChild(named("c"), 1);
    p->addChild(named("d"), -1);
    EXPECT_EQ(names(*p), (std::vector<std::string>{"d", "b", "a", "c"}));
    // Its z is already 1, but setting it again counts as a new arrival, which puts it behind c.
    p->getChildByName("a")->setLocalZOrder(1);  // re-given: now after c
    EXPECT_EQ(names(*p), (std::vector<std::string>{"d", "b", "c", "a"}));
}

TEST(NodeTree, LookupAndRemoval) {
    RefPtr<Node> p = Node::create();
    p->addChild(named("x"), 0, 7);
    RefPtr<Node> y = named("y");
    p->addChild(y);
    EXPECT_EQ(p->getChildByTag(7)->getName(), "x");
    EXPECT_EQ(p->getChildByName("y"), y.get());
    EXPECT_EQ(y->getParent(), p.get());
    p->removeChildByTag(7);
    EXPECT_EQ(p->getChildByTag(7), nullptr);
    y->removeFromParent();
    EXPECT_EQ(y->getParent(), nullptr);
    EXPECT_EQ(p->getChildrenCount(), 0u);
}

TEST(NodeTree, ANodeHasOneParentAndNoCycles) {
    RefPtr<Node> a = Node::create(), b = Node::create(), c = Node::create();
    a->addChild(b);
    b->addChild(c);
    // Here a has no parent, so only the check for cycles can refuse it.
    c->addChild(a);  // would make a cycle
    a->addChild(a);
    RefPtr<Node> other = Node::create();
    // Refused additions change nothing: c stays under b and other stays empty.
    other->addChild(c);  // already has a parent
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(c->getParent(), b.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
}

TEST(NodeTree, OpacityAndColourCascadeOnlyWhenTheParentCascades) {
    RefPtr<Node> panel = Node::create();
    RefPtr<Node> title = Node::create();
    panel->addChild(title);
    panel->setOpacity(77);
    panel->setColor({255, 0, 255});
    title->setOpacity(128);
    // Nodes do not cascade by default, so the title shows its own opacity until the panel is told
    // to pass its value on.
    EXPECT_EQ(title->getDisplayedOpacity(), 128);
    panel->setCascadeOpacityEnabled(true);
    // The product is scaled back to 0..255 and rounded to nearest: (9856 + 127) / 255 gives 39,
    // where plain integer division would give 38.
    EXPECT_EQ(title->getDisplayedOpacity(), (128 * 77 + 127) / 255);
    // Opacity and colour cascade separately, so the title is still white at this point.
    EXPECT_EQ(title->getDisplayedColor(), (ColorRGB{255, 255, 255}));
    panel->setCascadeColorEnabled(true);
    EXPECT_EQ(title->getDisplayedColor(), (ColorRGB{255, 0, 255}));
}

TEST(NodeTree, VisibleInTreeNeedsEveryAncestor) {
    RefPtr<Node> a = Node::create(), b = Node::create(), c = Node::create();
    a->addChild(b);
    b->addChild(c);
    EXPECT_TRUE(c->isVisibleInTree());
    a->setVisible(false);
    EXPECT_FALSE(c->isVisibleInTree());
    // Hiding an ancestor leaves the node's own flag alone, so showing the ancestor again brings
    // the node back.
    EXPECT_TRUE(c->isVisible());
}

// --- drawing ----------------------------------------------------------------------------

class Drawn : public Node {
public:
    static RefPtr<Drawn> create(std::string name, std::vector<std::string>* log) {
        RefPtr<Drawn> d(new Drawn());
        d->setName(std::move(name));
        d->log_ = log;
        return d;
    }
    // Logs the x the node is drawn at and the opacity after cascading, as in "piece@100/128".
    void draw(Renderer&, const Affine& world, const Tint& tint) override {
        log_->push_back(getName() + "@" + std::to_string(static_cast<int>(world.tx)) + "/" +
                        std::to_string(tint.opacity));
    }

private:
    std::vector<std::string>* log_ = nullptr;
};

class Drawing : public SceneTest {};

// The children sit at the board's origin and have full opacity of their own, so the 100 and the
// 128 in their lines come from the board. The node under the hidden one is itself visible but is
// skipped with its parent.
TEST_F(Drawing, VisitDrawsNegativeZThenSelfThenTheRestAndSkipsHidden) {
    plat_test::RecordingRenderer renderer;
    director->setRenderer(&renderer);
    std::vector<std::string> log;
    auto board = Drawn::create("board", &log);
    board->setPosition(100, 0);
    board->setOpacity(128);
    board->setCascadeOpacityEnabled(true);
    scene->addChild(board);
    board->addChild(Drawn::create("piece", &log), 1);
    board->addChild(Drawn::create("shadow", &log), -1);
    auto hidden = Drawn::create("hidden", &log);
    hidden->setVisible(false);
    hidden->addChild(Drawn::create("underHidden", &log));
    board->addChild(hidden, 2);
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"shadow@100/128", "board@100/128", "piece@100/128"}));
    EXPECT_EQ(renderer.frames, 1);  // one frame drawn since the renderer was set
    // Each frame begun on the renderer must also be ended.
    EXPECT_EQ(renderer.ended, renderer.frames);
    director->setRenderer(nullptr);
}

TEST_F(Drawing, LayerColorFillsItsRectangleWithDisplayedColour) {
    plat_test::RecordingRenderer renderer;
    director->setRenderer(&renderer);
    auto dim = LayerColor::create({0, 0, 0, 204});
    scene->addChild(dim);
    auto panel = LayerColor::create({10, 20, 30, 255}, 100, 50);
    panel->setPosition(5, 6);
    scene->addChild(panel);
    steps(1);
    ASSERT_EQ(renderer.quads.size(), 2u);
    EXPECT_EQ(renderer.quads[0].color, (ColorRGBA{0, 0, 0, 204}));
    EXPECT_EQ(renderer.quads[0].texture, nullptr);
    const auto& q = renderer.quads[1];
    expectNear(q.corners[0], {5, 6}, "bottom left");
    // Corner 0 is the bottom left and corner 2 the opposite one: (5 + 100, 6 + 50).
    expectNear(q.corners[2], {105, 56}, "top right");
    EXPECT_EQ(q.color, (ColorRGBA{10, 20, 30, 255}));
    director->setRenderer(nullptr);
}

TEST_F(Drawing, TransitionDrawsTheOldSceneThenTheNewOneWhereTheySlide) {
    plat_test::RecordingRenderer renderer;
    director->setRenderer(&renderer);
    scene->addChild(LayerColor::create({255, 0, 0, 255}));
    RefPtr<Scene> next = Scene::create();
    next->addChild(LayerColor::create({0, 0, 255, 255}));
    director->replaceScene(SlideFromRightTransition::create(0.25f, next));
    steps(2 + 6);  // the switch, time 0, then 6 of 15 steps
    // The quads are those of the last frame only, so eight steps still leave one for each scene.
    ASSERT_EQ(renderer.quads.size(), 2u);
    float w = director->getVisibleSize().width;
    EXPECT_EQ(renderer.quads[0].color, (ColorRGBA{255, 0, 0, 255}));  // old scene first, below
    EXPECT_EQ(renderer.quads[1].color, (ColorRGBA{0, 0, 255, 255}));
    // After 6 of 15 steps both scenes have moved 0.4 of the width to the left: the old one is at
    // -0.4w and the new one at 0.6w.
    EXPECT_NEAR(renderer.quads[0].corners[0].x, -w * 6 / 15, 0.5f);
    EXPECT_NEAR(renderer.quads[1].corners[0].x, w - w * 6 / 15, 0.5f);
    // Nine more steps finish the slide, and the tenth draws a frame after it.
    steps(10);
    ASSERT_EQ(renderer.quads.size(), 1u);  // only the new scene runs now
    EXPECT_NEAR(renderer.quads[0].corners[0].x, 0, 1e-3);
    director->setRenderer(nullptr);
}

}  // namespace
