// The toggle switch of the settings (music, sound, marks): a background for each state, a
// thumb on top that rests at one end, and optional labels of the two states shown at the end
// opposite the thumb.
//
// A tap toggles the switch with a 0.2 s slide of the thumb; a drag moves the thumb with the
// finger and on release sets the state by the side of the control the finger is on (right
// half: on). Setting the state, by touch or by setOn, always reports a value change
// (ControlEvent::VALUE_CHANGED), also when the state stays the same. A disabled switch takes
// no touches and is drawn at half opacity.
#pragma once

#include <string>

#include "platform/scene/IntervalActions.h"
#include "platform/scene/Node.h"
#include "platform/ui/Control.h"

namespace plat {
class Label;
}  // namespace plat

// The drawing of a switch. Thumb positions are x offsets from the node's centre: onX at the
// right end, offX at the left end, m = (height − thumb height) / 2 in from the edge.
class QnControlSwitchNode : public plat::Node, public plat::PropertyTweenTarget {
public:
    static plat::RefPtr<QnControlSwitchNode> create(const plat::RefPtr<plat::Node>& onNode,
                                                    const plat::RefPtr<plat::Node>& offNode,
                                                    const plat::RefPtr<plat::Node>& thumbNode,
                                                    const plat::RefPtr<plat::Label>& onLabel,
                                                    const plat::RefPtr<plat::Label>& offLabel);

    float getSliderXPosition() const { return sliderXPosition; }
    // Places the thumb (clamped to the ends) and shows the background and label of the end it
    // rests at, or, between the ends, the background of the state it would change to.
    void setSliderXPosition(float x);
    // Tween target for the key "sliderXPosition".
    void updateTweenAction(float value, const std::string& key) override;

    float getOnX() const { return onX; }
    float getOffX() const { return offX; }
    plat::Node* getOnNode() const { return onNode; }
    plat::Node* getOffNode() const { return offNode; }
    plat::Node* getThumbNode() const { return thumbNode; }
    plat::Label* getOnLabel() const { return onLabel; }
    plat::Label* getOffLabel() const { return offLabel; }

protected:
    QnControlSwitchNode() = default;
    bool initWith(const plat::RefPtr<plat::Node>& on, const plat::RefPtr<plat::Node>& off,
                  const plat::RefPtr<plat::Node>& thumb, const plat::RefPtr<plat::Label>& onText,
                  const plat::RefPtr<plat::Label>& offText);
    // A child's position for an offset from the centre.
    plat::Vec2 atOffset(float x) const;

    float onX = 0;
    float offX = 0;
    float sliderXPosition = 0;
    float lastSettled = 0;
    plat::Node* onNode = nullptr;
    plat::Node* offNode = nullptr;
    plat::Node* thumbNode = nullptr;
    plat::Label* onLabel = nullptr;
    plat::Label* offLabel = nullptr;
};

class QnControlSwitch : public plat::Control {
public:
    static constexpr float kSlideSeconds = 0.2f;

    // Null (with the diagnostic "onNode must not be nil." etc.) when a node is missing.
    static plat::RefPtr<QnControlSwitch> create(const plat::RefPtr<plat::Node>& onNode,
                                                const plat::RefPtr<plat::Node>& offNode,
                                                const plat::RefPtr<plat::Node>& thumbNode);
    static plat::RefPtr<QnControlSwitch> create(const plat::RefPtr<plat::Node>& onNode,
                                                const plat::RefPtr<plat::Node>& offNode,
                                                const plat::RefPtr<plat::Node>& thumbNode,
                                                const plat::RefPtr<plat::Label>& onLabel,
                                                const plat::RefPtr<plat::Label>& offLabel);
    bool initWithMaskNode(const plat::RefPtr<plat::Node>& onNode, const plat::RefPtr<plat::Node>& offNode,
                          const plat::RefPtr<plat::Node>& thumbNode, const plat::RefPtr<plat::Label>& onLabel,
                          const plat::RefPtr<plat::Label>& offLabel);

    bool isOn() const { return on; }
    void setOn(bool b) { setOn(b, false); }
    void setOn(bool b, bool bAnimated);
    void setEnabled(bool enabled) override;
    // Whether the current (or last) touch dragged the thumb.
    bool hasMoved() const { return moved; }
    QnControlSwitchNode* getSwitchNode() const { return switchNode; }

    bool onTouchBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchEnded(plat::Touch* touch, plat::Event* event) override;
    void onTouchCancelled(plat::Touch* touch, plat::Event* event) override;

protected:
    QnControlSwitch() = default;
    float touchX(const plat::Touch* touch) const;
    void finishTouch(const plat::Touch* touch);

    bool on = true;
    bool moved = false;
    float initialTouchXPosition = 0;
    QnControlSwitchNode* switchNode = nullptr;
};
