// The shared widgets through touches: the message toast, the popup base, the toggle switch and
// the cached frame animations.
#include <gtest/gtest.h>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/Player.h"
#include "Classes/popups/ShopLayer.h"
#include "Classes/popups/PopupLayer.h"
#include "Classes/popups/QnControlSwitch.h"
#include "Classes/scenes/MenuScene.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteFrame.h"
#include "tests/screens/driver/ScreenDriver.h"

using namespace plat;

namespace {

// Drives the shared widgets with simulated touches and clock steps, then checks what the player
// would see. A test builds a ScreenDriver, puts a widget on the running scene, sends presses or
// taps and lets time pass before it reads the settled state, since fades, slides and removals need
// frames to run. TouchProbe sits under the widgets and shows which touches got past them. The
// switch tests share a fixture that holds the driver, the switch and a count of its change events.
// The animation test works on the shared frame and animation caches instead.
const char* kToastName = "MyTipsMsgSprite";

// A full-screen node under everything that records the touches reaching it.
struct TouchProbe {
    int began = 0, ended = 0, cancelled = 0;
    Vec2 lastBegan;
    Node* node = nullptr;

    // The callbacks capture this, so the probe has to stay at one address while touches are being
    // delivered; a copy would not see its counts rise.
    explicit TouchProbe(Scene* scene) {
        auto n = Node::create();
        n->setContentSize(scene->getContentSize());
        // The low order places the probe beneath the popups added at 100 and the toast at the
        // highest order, so a touch reaches it after they have let it pass.
        scene->addChild(n, -100);
        node = n.get();
        auto l = TouchListener::create();
        l->onTouchBegan = [this](Touch* t, Event*) {
            ++began;
            lastBegan = t->getLocation();
            // Accepting the touch makes the probe its owner, which is why the matching end or
            // cancel is reported here as well.
            return true;
        };
        l->onTouchEnded = [this](Touch*, Event*) { ++ended; };
        l->onTouchCancelled = [this](Touch*, Event*) { ++cancelled; };
        Director::getInstance()->getEventDispatcher()->addListenerForNode(l, node);
    }
};

// Returns the toast's first child, which is the panel, or null when no toast shows or it has no
// children. The pointer is borrowed from the scene.
Node* toastPanel(Scene* scene) {
    Node* toast = scene->getChildByName(kToastName);
    return toast && !toast->getChildren().empty() ? toast->getChildren().front().get() : nullptr;
}

// The order of the sprites matters: on background, off background, thumb. The result is null if
// one of them is missing.
RefPtr<QnControlSwitch> makeSwitch() {
    return QnControlSwitch::create(Sprite::createWithFrameName("window-setting-on.png"),
                                   Sprite::createWithFrameName("window-setting-off.png"),
                                   Sprite::createWithFrameName("window-setting-switch.png"));
}

}  // namespace

// ---- toast ---------------------------------------------------------------------------------

TEST(ShellToast, ANewToastReplacesTheOneShowing) {
    ScreenDriver d;
    CommonUtils::showMsg("first", 4);
    d.step();
    CommonUtils::showMsg("second", 4);
    d.step();
    int toasts = 0;
    // Adds 1 for each child with the toast's name. A lookup by name would return a single node and
    // hide a leftover first toast.
    for (const auto& child : d.runningScene()->getChildren()) toasts += child->getName() == kToastName;
    EXPECT_EQ(toasts, 1);
    EXPECT_EQ(d.toastText(), "second");
    // This is the largest 32-bit int, so no sibling can have a higher order than the toast.
    EXPECT_EQ(d.runningScene()->getChildByName(kToastName)->getLocalZOrder(), 2147483647);
}

TEST(ShellToast, LongTextWrapsAtTheSmallerOf738AndTheWidthLess120) {
    // The wrap width is min(738, scene width - 120): 768 gives 648, while 1366 would give 1246 and
    // is held at 738. The 760 window gives 648 and not 640, because the scene keeps its 768
    // points.
    struct Case {
        Size frame;
        float wrap;
    } cases[] = {
        {{768, 1366}, 648},
        {{1366, 1366}, 738},
        {{760, 1366}, 648},  // a narrower window still shows the whole 768-point scene, with bars
    };
    const std::string text(400, 'w');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.width);
        DriverOptions o;
        o.frameSize = c.frame;
        // A new driver for each case, because the window's size is fixed through its options.
        ScreenDriver d(o);
        CommonUtils::showMsg(text + " " + text, 2);
        Node* panel = toastPanel(d.runningScene());
        ASSERT_NE(panel, nullptr);
        auto* label = d.find<Label>({}, panel);
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.wrap);
        EXPECT_GT(label->getLines().size(), 1u);
        // The panel leaves 60 points around the text in total, so the widths are 708 and 798.
        EXPECT_FLOAT_EQ(panel->getContentSize().width, c.wrap + 60);
        EXPECT_FLOAT_EQ(panel->getContentSize().height, label->getContentSize().height + 60);
        const Vec2 centre = ScreenDriver::centerOf(panel);
        EXPECT_FLOAT_EQ(centre.x, d.runningScene()->getContentSize().width / 2);
        EXPECT_FLOAT_EQ(centre.y, d.runningScene()->getContentSize().height / 2);
    }
}

TEST(ShellToast, ShortTextGetsTheMinimumPanelAndGoesAfterItsTime) {
    ScreenDriver d;
    CommonUtils::showMsg("a", 1.5f);
    Node* panel = toastPanel(d.runningScene());
    ASSERT_NE(panel, nullptr);
    // One letter plus the 60 points of padding would be smaller than this, so the minimum size
    // decides.
    EXPECT_EQ(panel->getContentSize(), Size(99, 99));
    // 1.4 s is just short of the 1.5 s asked for; the next 0.2 s brings the total to 1.6 s and
    // past it.
    d.advance(1.4f);
    EXPECT_EQ(d.toastText(), "a");
    d.advance(0.2f);
    EXPECT_EQ(d.toastText(), "");
}

TEST(ShellToast, TheWholeTouchThatDismissesItReachesTheScreenBelow) {
    ScreenDriver d;
    TouchProbe probe(d.runningScene());
    CommonUtils::showMsg("hello", 4);
    d.step();
    // The release point differs from the press point, so the test also covers a touch that moves
    // after the toast has gone.
    const Vec2 p(100, 200), q(140, 260);
    // Press without release: the toast must go on the press itself, while the same touch carries
    // on below.
    d.press(p);
    d.step();
    EXPECT_EQ(d.toastText(), "") << "the press removed the toast";
    EXPECT_EQ(probe.began, 1) << "and began on the screen below";
    EXPECT_EQ(probe.lastBegan, p);
    d.moveTo(q);
    d.step();
    d.release(q);
    d.step();
    EXPECT_EQ(probe.ended, 1) << "the release reaches the screen below too";
    EXPECT_EQ(probe.cancelled, 0);
    // With the toast gone a full tap adds exactly one began and one ended, which brings both
    // counts to 2.
    d.tap(p);
    EXPECT_EQ(probe.began, 2);
    EXPECT_EQ(probe.ended, 2) << "later touches go straight through";
}

TEST(ShellToast, AButtonUnderTheToastFiresWithOneClick) {
    // The shop's "not enough coins" toast lies over the shop; one click on a control under or
    // beside it acts at once, and a press that slides off the control before its release does
    // not fire it, as without the toast.
    struct Case {
        const char* what;
        bool slideOff;
        bool closes;
    } cases[] = {
        {"a click on the close button closes the shop", false, true},
        {"a press that slides off the close button does not", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenDriver d;
        // Spends the whole balance, so that the purchase below fails and raises the toast.
        ASSERT_TRUE(Player::changeCoins(-Player::getCoins()));
        ASSERT_TRUE(d.tap(d.findByName(MenuScene::kCoinButtonName)));
        d.advance(0.3f);
        auto* shop = d.find<ShopLayer>();
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(d.tap(d.findByName("tabProps", shop)));
        ASSERT_TRUE(d.tap(d.findByName("buyHint", shop)));
        // Without a toast on screen the rest of the case would prove nothing.
        ASSERT_NE(d.toastText(), "");
        // Taken before the touch, while the shop is still there to be measured.
        const Vec2 close = ScreenDriver::centerOf(shop->getCloseButton());
        if (c.slideOff) {
            d.drag(close, close + Vec2(0, -300));
        } else {
            d.tap(close);
        }
        // Both cases expect the toast to go, since the press alone dismisses it; they differ in
        // whether the shop closes.
        EXPECT_EQ(d.toastText(), "");
        // Leaves time for the closing animation, so a shop still found afterwards was not closed.
        d.advance(0.4f);
        EXPECT_EQ(d.find<ShopLayer>() == nullptr, c.closes);
    }
}

// ---- popup base ----------------------------------------------------------------------------

TEST(ShellPopup, PopsInAndSwallowsEveryTouch) {
    ScreenDriver d;
    TouchProbe probe(d.runningScene());
    // The arguments are the title, the panel's height and whether there is a close button.
    auto popup = PopupLayer::create("Title", 540, true);
    ASSERT_NE(popup, nullptr);
    d.runningScene()->addChild(popup, 100);
    d.step();
    // After one frame the fade has not yet left its transparent start.
    EXPECT_EQ(popup->getOpacity(), 0);
    d.advance(0.3f);
    // 204 is 80 percent of 255: the screen below stays partly visible.
    EXPECT_EQ(popup->getOpacity(), 204);
    EXPECT_FLOAT_EQ(popup->getPanel()->getScale(), 1.0f);
    EXPECT_EQ(popup->getPanel()->getContentSize(), Size(724, 540));
    EXPECT_EQ(popup->getTitleLabel()->getString(), "Title");
    // The title sits 45 points under the panel's top edge, at 495 for this height.
    EXPECT_FLOAT_EQ(popup->getTitleLabel()->getPositionY(), 540 - 45);

    auto* menu = d.scene<MenuScene>();
    d.tap(menu->getStartButton(MenuScene::kTagVSAI));
    d.tap(Vec2(20, 20));
    // Gives a scene change time to happen, had the tap reached the start button.
    d.advance(0.5f);
    EXPECT_EQ(probe.began, 0);
    EXPECT_EQ(d.scene<MenuScene>(), menu) << "the button below did nothing";
}

TEST(ShellPopup, AnimatedCloseBlocksTapsUntilItHasGone) {
    ScreenDriver d;
    TouchProbe probe(d.runningScene());
    auto popup = PopupLayer::create("Title", 540, true);
    int closed = 0;
    popup->onClose = [&] { ++closed; };
    d.runningScene()->addChild(popup, 100);
    d.advance(0.3f);
    ControlButton* close = popup->getCloseButton();
    ASSERT_NE(close, nullptr);
    // Stored as a point, so that the second tap lands on the same spot whatever the closing
    // animation does to the button.
    const Vec2 closeAt = ScreenDriver::centerOf(close);
    d.tap(closeAt);
    EXPECT_TRUE(popup->isClosing());
    d.tap(closeAt);            // a second tap on the close button while it closes
    d.tap(Vec2(20, 20));       // and one on the screen below
    // A closing popup goes on swallowing touches, including those away from its button.
    EXPECT_EQ(probe.began, 0);
    EXPECT_EQ(closed, 0) << "onClose waits for the end of the animation";
    EXPECT_NE(popup->getParent(), nullptr);
    d.advance(0.3f);
    // Two taps on the close button still give one call.
    EXPECT_EQ(closed, 1);
    // The local handle keeps the popup alive after the scene has let it go, so it can still be
    // asked for its parent.
    EXPECT_EQ(popup->getParent(), nullptr);
    d.tap(Vec2(20, 20));
    EXPECT_EQ(probe.began, 1) << "the screen takes touches again";
}

TEST(ShellPopup, WithoutAnimationItClosesInTheSameFrame) {
    ScreenDriver d;
    auto popup = PopupLayer::create("Title", 300, true);
    // Set before addChild, so that it covers the pop-in as well as the close.
    popup->bAnimate = false;
    int closed = 0;
    popup->onClose = [&] { ++closed; };
    d.runningScene()->addChild(popup, 100);
    d.step();
    EXPECT_EQ(popup->getOpacity(), 204) << "no pop-in either";
    d.tap(popup->getCloseButton());
    // No time is advanced between the tap and these checks, so a close that waited for an
    // animation would fail here.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(popup->getParent(), nullptr);
    auto plain = PopupLayer::create("No close", 300, false);
    EXPECT_EQ(plain->getCloseButton(), nullptr);
}

// ---- switch --------------------------------------------------------------------------------

class ShellSwitch : public testing::Test {
protected:
    ScreenDriver d;
    // Borrowed: the scene owns the switch once SetUp has added it.
    QnControlSwitch* sw = nullptr;
    int changes = 0;

    void SetUp() override {
        // On an empty screen, so a touch the switch refuses reaches nothing else.
        ASSERT_TRUE(d.show(Scene::create()));
        auto s = makeSwitch();
        ASSERT_NE(s, nullptr);
        s->setPosition(384, 683);
        // Counts reports, not changes of state: setting the state it already has also adds one.
        s->addHandler(nullptr, [this](Ref*, ControlEvent) { ++changes; }, ControlEvent::VALUE_CHANGED);
        d.runningScene()->addChild(s, 100);
        sw = s.get();
        d.step();
        // The tests below start from the on state and would read wrongly from any other.
        ASSERT_TRUE(sw->isOn());
    }
    // A point of the switch at a fraction of its width (0 left edge, 1 right edge).
    Vec2 at(float fraction) const {
        const Size s = sw->getContentSize();
        return sw->convertToWorldSpace(Vec2(s.width * fraction, s.height / 2));
    }
    // Comparable with getOffX and getOnX, where off is the smaller, left end.
    float thumb() const { return sw->getSwitchNode()->getSliderXPosition(); }
};

TEST_F(ShellSwitch, TapTogglesWithASlide) {
    QnControlSwitchNode* node = sw->getSwitchNode();
    d.tap(at(0.5f));
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(changes, 1);
    // Tells a tap from a drag: a tap flips the state, a drag takes it from where the thumb is let
    // go.
    EXPECT_FALSE(sw->hasMoved());
    // The state flips at once and the thumb follows, so it is still to the right of its off
    // position.
    EXPECT_GT(thumb(), node->getOffX()) << "the thumb is still on its way";
    d.advance(0.2f);
    EXPECT_FLOAT_EQ(thumb(), node->getOffX());
    EXPECT_TRUE(node->getOffNode()->isVisible());
    EXPECT_FALSE(node->getOnNode()->isVisible());
    d.tap(at(0.5f));
    d.advance(0.2f);
    EXPECT_TRUE(sw->isOn());
    EXPECT_FLOAT_EQ(thumb(), node->getOnX());
    EXPECT_EQ(changes, 2);
}

TEST_F(ShellSwitch, DragSetsTheStateByTheReleasePoint) {
    QnControlSwitchNode* node = sw->getSwitchNode();
    // On; drag the thumb to the left part and let go there: off.
    d.drag(at(0.8f), at(0.2f), 6);
    EXPECT_TRUE(sw->hasMoved());
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(changes, 1);
    d.advance(0.2f);
    EXPECT_FLOAT_EQ(thumb(), node->getOffX());
    // Off; drag a little and back to the same side: stays off, still reports.
    d.drag(at(0.2f), at(0.3f), 3);
    EXPECT_FALSE(sw->isOn());
    // The count goes from 1 to 2 although the state was off before and after the drag.
    EXPECT_EQ(changes, 2);
    // While dragging between the ends the background of the other state shows.
    d.advance(0.2f);
    // Held down without a release, so that the state between the two ends can be examined.
    d.press(at(0.2f));
    d.step();
    d.moveTo(at(0.45f));
    d.step();
    EXPECT_GT(thumb(), node->getOffX());
    EXPECT_LT(thumb(), node->getOnX());
    EXPECT_TRUE(node->getOnNode()->isVisible()) << "the state it would change to";
    // Far past the right edge, to show that the thumb's position is clamped to its on end.
    d.moveTo(at(5.0f));
    d.step();
    EXPECT_FLOAT_EQ(thumb(), node->getOnX()) << "the thumb stops at the end";
    d.release(at(0.9f));
    d.step();
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(changes, 3);
}

TEST_F(ShellSwitch, DisabledTakesNoTouchAndShowsHalfOpacity) {
    sw->setEnabled(false);
    // Half of 255, rounded up.
    EXPECT_EQ(sw->getSwitchNode()->getOpacity(), 128);
    d.tap(at(0.5f));
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(changes, 0);
    sw->setEnabled(true);
    EXPECT_EQ(sw->getSwitchNode()->getOpacity(), 255);
    // The count was 0 and is 1 after this call, so enabling the switch again reported nothing by
    // itself.
    sw->setOn(true);
    EXPECT_EQ(changes, 1) << "setting the same state still reports";
}

TEST(ShellSwitchCreate, MissingNodesAreRefused) {
    ScreenDriver d;
    auto on = Sprite::createWithFrameName("window-setting-on.png");
    auto off = Sprite::createWithFrameName("window-setting-off.png");
    auto thumb = Sprite::createWithFrameName("window-setting-switch.png");
    // Each call leaves out a different one of the three required sprites; the labels are optional.
    EXPECT_EQ(QnControlSwitch::create(nullptr, off, thumb), nullptr);
    EXPECT_EQ(QnControlSwitch::create(on, nullptr, thumb), nullptr);
    EXPECT_EQ(QnControlSwitch::create(on, off, nullptr), nullptr);
    // Uses the same sprites as the refused calls above, so a refusal must leave them usable.
    auto withLabels = QnControlSwitch::create(on, off, thumb, Label::createWithSystemFont("ON", "PingFangSC-Regular", 20),
                                              Label::createWithSystemFont("OFF", "PingFangSC-Regular", 20));
    ASSERT_NE(withLabels, nullptr);
    QnControlSwitchNode* node = withLabels->getSwitchNode();
    // A new switch is on, so the on label is the one that shows.
    EXPECT_TRUE(node->getOnLabel()->isVisible());
    EXPECT_FALSE(node->getOffLabel()->isVisible());
    EXPECT_LT(node->getOnLabel()->getPositionX(), node->getContentSize().width / 2)
        << "the label sits at the end opposite the thumb";
}

// ---- frame animations ----------------------------------------------------------------------

TEST(ShellAnimate, PingPongFramesAndTheCache) {
    ScreenDriver d;
    FrameCache* frames = FrameCache::getInstance();
    const char* sources[] = {"game-coin.png", "game-setting.png", "game-video.png", "home-back.png"};
    // Registers four existing pictures under the names x_1.png to x_4.png, the numbering from 1
    // that createFSAnimate looks up for the name "x".
    for (int i = 0; i < 4; ++i)
        frames->addSpriteFrame(RefPtr<SpriteFrame>(frames->getSpriteFrameByName(sources[i])),
                               "x_" + std::to_string(i + 1) + ".png");
    std::string key;
    auto animate = CommonUtils::createFSAnimate("x", 4, 0.1f, true, &key);
    ASSERT_NE(animate, nullptr);
    // The key joins the name, frame count, delay and ping-pong flag. The delay is written with six
    // decimals, so 0.1 becomes 0.100000.
    EXPECT_EQ(key, "x_4_0.100000_1");
    const auto& shown = animate->getAnimation()->getFrames();
    // Four frames forward and the two middle ones back make 6. The end frames are not doubled, so
    // a repeated run goes 2, 1, 0, 1 without a pause.
    ASSERT_EQ(shown.size(), 6u);
    const int order[] = {0, 1, 2, 3, 2, 1};
    // Compares addresses: the animation must use the cached frames themselves.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown[i].get(), frames->getSpriteFrameByName(sources[order[i]])) << i;
    EXPECT_FLOAT_EQ(animate->getAnimation()->getDelayPerUnit(), 0.1f);

    auto again = CommonUtils::createFSAnimate("x", 4, 0.1f, true);
    EXPECT_EQ(again->getAnimation(), animate->getAnimation()) << "the cached animation";
    // The flag is part of the key, so this does not pick up the ping-pong animation.
    auto once = CommonUtils::createFSAnimate("x", 4, 0.1f, false);
    EXPECT_EQ(once->getAnimation()->getFrames().size(), 4u);

    // Played on a sprite, frame i shows from i × 0.1 s on.
    auto sprite = Sprite::createWithFrameName("game-coin.png");
    d.runningScene()->addChild(sprite);
    sprite->runAction(animate);
    d.step();
    // 0.35 s falls between 0.3 and 0.4, the time of the frame with index 3.
    d.advance(0.35f);
    EXPECT_EQ(sprite->getSpriteFrame(), frames->getSpriteFrameByName(sources[3]));

    CommonUtils::removeFSAnimate(key);
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation(key), nullptr);
    auto fresh = CommonUtils::createFSAnimate("x", 4, 0.1f, true);
    // The first animate still holds the removed animation, so its address cannot have been reused
    // and a different pointer means a new object.
    EXPECT_NE(fresh->getAnimation(), animate->getAnimation());
}
