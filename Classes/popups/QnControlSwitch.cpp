/*
 * Draws a two-state sliding switch and turns touches into state changes. QnControlSwitch keeps the
 * on flag and the touch logic, while its child QnControlSwitchNode keeps the backgrounds, the
 * labels and the thumb offset. Drags, tween steps and direct jumps all go through
 * setSliderXPosition, which clamps the offset and picks what is visible. A release goes through
 * finishTouch to setOn, which changes the flag at once, starts the slide and reports the change,
 * so the flag can be ahead of the thumb.
 */
#include "Classes/popups/QnControlSwitch.h"

#include <algorithm>
#include <cstdio>

#include "platform/scene/Event.h"
#include "platform/ui/Label.h"

using namespace plat;

namespace {

// setOn starts the tween under this key and updateTweenAction compares against it; if the two
// differed, the thumb would not move.
const char* kSliderKey = "sliderXPosition";
constexpr uint8_t kDisabledOpacity = 128;

}  // namespace

// ---- QnControlSwitchNode ----------------------------------------------------------------

RefPtr<QnControlSwitchNode> QnControlSwitchNode::create(const RefPtr<Node>& onNode, const RefPtr<Node>& offNode,
                                                        const RefPtr<Node>& thumbNode, const RefPtr<Label>& onLabel,
                                                        const RefPtr<Label>& offLabel) {
    RefPtr<QnControlSwitchNode> n(new QnControlSwitchNode());
    return n->initWith(onNode, offNode, thumbNode, onLabel, offLabel) ? n : nullptr;
}

bool QnControlSwitchNode::initWith(const RefPtr<Node>& on, const RefPtr<Node>& off, const RefPtr<Node>& thumb,
                                   const RefPtr<Label>& onText, const RefPtr<Label>& offText) {
    // The three pictures are required, the labels may be null.
    if (!on || !off || !thumb || !Node::init()) return false;
    const float width = std::max(on->getContentSize().width, off->getContentSize().width);
    const float height = std::max(on->getContentSize().height, off->getContentSize().height);
    const Size thumbSize = thumb->getContentSize();
    // The thumb keeps the same margin at the sides as above and below. With backgrounds of 100 x
    // 40 and a thumb of 30 x 30, m = 5, onX = 50 - 15 - 5 = 30 and offX = -30.
    const float m = (height - thumbSize.height) / 2;
    onX = width / 2 - thumbSize.width / 2 - m;
    offX = -width / 2 + thumbSize.width / 2 + m;
    setContentSize({width, height});
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);

    // Offsets from atOffset mean the centre of a child, which holds only with centred anchors.
    for (Node* n : {on.get(), off.get(), thumb.get()}) n->setAnchorPoint({0.5f, 0.5f});
    on->setPosition(atOffset(0));
    off->setPosition(atOffset(0));
    addChild(on);
    addChild(off);
    onNode = on.get();
    offNode = off.get();
    if (onText) {
        onText->setAnchorPoint({0.5f, 0.5f});
        addChild(onText);
        onLabel = onText.get();
    }
    if (offText) {
        offText->setAnchorPoint({0.5f, 0.5f});
        addChild(offText);
        offLabel = offText.get();
    }
    // Added last so the thumb is drawn over the backgrounds and labels.
    addChild(thumb);
    thumbNode = thumb.get();

    // The last call settles the node at the off end and overwrites both values, so a node used
    // alone starts as off. The control moves it to the end of its own state afterwards.
    sliderXPosition = onX;
    lastSettled = onX;
    setSliderXPosition(offX);
    return true;
}

// Children are placed from the lower left corner, so half the size is added: at width 100, offset
// -30 becomes x = 20.
Vec2 QnControlSwitchNode::atOffset(float x) const {
    return {getContentSize().width / 2 + x, getContentSize().height / 2};
}

void QnControlSwitchNode::setSliderXPosition(float x) {
    const Size size = getContentSize();
    // Both labels are hidden first and only an end shows one again, so none is visible while the
    // thumb is between the ends.
    if (onLabel) onLabel->setVisible(false);
    if (offLabel) offLabel->setVisible(false);
    if (x <= offX) {
        x = offX;
        lastSettled = offX;
        offNode->setVisible(true);
        onNode->setVisible(false);
        if (offLabel) {
            const Size l = offLabel->getContentSize();
            // The gap above and below the label is reused at its side. For a 100 x 40 switch and a
            // 30 x 20 label the offset is 50 - 15 - 10 = 25, which leaves 10 to the right edge.
            // The on label mirrors this at -25.
            offLabel->setPosition(atOffset(size.width / 2 - l.width / 2 - (size.height - l.height) / 2));
            offLabel->setVisible(true);
        }
    } else if (x >= onX) {
        x = onX;
        lastSettled = onX;
        onNode->setVisible(true);
        offNode->setVisible(false);
        if (onLabel) {
            const Size l = onLabel->getContentSize();
            onLabel->setPosition(atOffset(-size.width / 2 + l.width / 2 + (size.height - l.height) / 2));
            onLabel->setVisible(true);
        }
    } else {
        // lastSettled is only ever assigned onX or offX, so comparing floats for equality is exact
        // here. It keeps its value during a drag, so the background does not flip again halfway.
        const bool wasOn = lastSettled == onX;
        offNode->setVisible(wasOn);
        onNode->setVisible(!wasOn);
    }
    sliderXPosition = x;
    thumbNode->setPosition(atOffset(x));
}

void QnControlSwitchNode::updateTweenAction(float value, const std::string& key) {
    if (key == kSliderKey) setSliderXPosition(value);
}

// ---- QnControlSwitch --------------------------------------------------------------------

RefPtr<QnControlSwitch> QnControlSwitch::create(const RefPtr<Node>& onNode, const RefPtr<Node>& offNode,
                                                const RefPtr<Node>& thumbNode) {
    return create(onNode, offNode, thumbNode, nullptr, nullptr);
}

RefPtr<QnControlSwitch> QnControlSwitch::create(const RefPtr<Node>& onNode, const RefPtr<Node>& offNode,
                                                const RefPtr<Node>& thumbNode, const RefPtr<Label>& onLabel,
                                                const RefPtr<Label>& offLabel) {
    RefPtr<QnControlSwitch> s(new QnControlSwitch());
    return s->initWithMaskNode(onNode, offNode, thumbNode, onLabel, offLabel) ? s : nullptr;
}

bool QnControlSwitch::initWithMaskNode(const RefPtr<Node>& onNode, const RefPtr<Node>& offNode,
                                       const RefPtr<Node>& thumbNode, const RefPtr<Label>& onLabel,
                                       const RefPtr<Label>& offLabel) {
    if (!Control::init()) return false;
    if (!onNode) {
        std::fprintf(stderr, "onNode must not be nil.\n");
        return false;
    }
    if (!offNode) {
        std::fprintf(stderr, "offNode must not be nil.\n");
        return false;
    }
    if (!thumbNode) {
        std::fprintf(stderr, "thumbNode must not be nil.\n");
        return false;
    }
    // The state before any setOn call; the thumb is placed to match it below, without sending
    // VALUE_CHANGED.
    on = true;
    auto node = QnControlSwitchNode::create(onNode, offNode, thumbNode, onLabel, offLabel);
    if (!node) return false;
    const Size size = node->getContentSize();
    setContentSize(size);
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    node->setPosition(size.width / 2, size.height / 2);
    addChild(node);
    // The child list owns the node; setOn and the touch methods use this pointer unchecked, so
    // they need a successful init.
    switchNode = node.get();
    switchNode->setSliderXPosition(on ? switchNode->getOnX() : switchNode->getOffX());
    return true;
}

void QnControlSwitch::setOn(bool b, bool bAnimated) {
    on = b;
    const float target = on ? switchNode->getOnX() : switchNode->getOffX();
    // A slide still running would go on moving the thumb towards the old target.
    switchNode->stopAllActions();
    if (bAnimated) {
        // Starts from the current offset, so a slide that interrupts another, or follows a drag,
        // does not jump. It takes 0.2 s whatever the distance.
        switchNode->runAction(
            PropertyTween::create(kSlideSeconds, kSliderKey, switchNode->getSliderXPosition(), target));
    } else {
        switchNode->setSliderXPosition(target);
    }
    // Sent at once, not when the slide ends; a handler that reads isOn() gets the new state while
    // the thumb is still moving.
    sendActionsForControlEvents(ControlEvent::VALUE_CHANGED);
}

void QnControlSwitch::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    // The check covers calls made before initWithMaskNode has set the node.
    if (switchNode) switchNode->setOpacity(enabled ? 255 : kDisabledOpacity);
}

float QnControlSwitch::touchX(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()).x; }

bool QnControlSwitch::onTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisibleInTree()) return false;
    moved = false;
    // Remembers where the thumb was grabbed, so it does not jump to the finger. A touch at x = 80
    // with the thumb at offset 30 stores 50; moving to x = 60 then gives offset 10.
    initialTouchXPosition = touchX(touch) - switchNode->getSliderXPosition();
    return true;
}

void QnControlSwitch::onTouchMoved(Touch* touch, Event*) {
    // A single move event, however small, turns the touch into a drag, so the release no longer
    // toggles.
    moved = true;
    switchNode->stopAllActions();
    switchNode->setSliderXPosition(touchX(touch) - initialTouchXPosition);
}

// After a drag the finger's place decides, not the thumb's, and the exact middle counts as on: at
// width 100, x = 50 gives on and x = 49 gives off. The animated setOn then brings the thumb to its
// end.
void QnControlSwitch::finishTouch(const Touch* touch) {
    if (moved)
        setOn(touchX(touch) >= switchNode->getContentSize().width / 2, true);
    else
        setOn(!on, true);
}

void QnControlSwitch::onTouchEnded(Touch* touch, Event*) { finishTouch(touch); }

// A cancelled touch settles like a release; otherwise a dragged thumb would stay between the ends.
void QnControlSwitch::onTouchCancelled(Touch* touch, Event*) { finishTouch(touch); }
