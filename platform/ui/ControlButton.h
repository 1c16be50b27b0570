// A push button: a scale-9 background and an optional title label, each per state (a state
// without its own falls back to the normal one), any other child nodes the screen adds, and
// the touch events of Control.
//
// Size: the preferred size when one is set; otherwise the title's size plus the margins, and
// at least the background's original size. The background is stretched to the button's size;
// the title sits at its centre, scaled down when a preferred width leaves it less room than its
// width between the margins. Pressed, it zooms to 1.1 (unless zoom on touch-down is off).
//
// Touch events: TOUCH_DOWN when a touch begins inside; DRAG_INSIDE / DRAG_OUTSIDE while it
// moves, DRAG_ENTER / DRAG_EXIT when it crosses the edge; TOUCH_UP_INSIDE or TOUCH_UP_OUTSIDE
// when it ends; TOUCH_CANCEL when it is cancelled, or when it ends after the button was
// disabled while held.
#pragma once

#include <map>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Scale9Sprite.h"

namespace plat {

class ControlButton : public Control {
public:
    static RefPtr<ControlButton> create();
    static RefPtr<ControlButton> create(const RefPtr<Scale9Sprite>& background);
    static RefPtr<ControlButton> create(const RefPtr<Label>& title, const RefPtr<Scale9Sprite>& background);

    void setBackgroundSpriteForState(const RefPtr<Scale9Sprite>& sprite, ControlState state);
    Scale9Sprite* getBackgroundSpriteForState(ControlState state) const;
    Scale9Sprite* getBackgroundSprite() const { return currentBackground_; }
    // The title label shown (the normal one until a state gets its own text).
    Label* getTitleLabel() const { return title_.get(); }
    void setTitleLabel(const RefPtr<Label>& label);
    void setTitleForState(const std::string& title, ControlState state);
    std::string getTitleForState(ControlState state) const;
    void setTitleColorForState(ColorRGB color, ControlState state);
    ColorRGB getTitleColorForState(ControlState state) const;

    // A size of 0 × 0 returns to sizing by the title.
    void setPreferredSize(Size size);
    Size getPreferredSize() const { return preferred_; }
    void setMargins(float horizontal, float vertical);
    void setZoomOnTouchDown(bool zoom) { zoomOnTouchDown_ = zoom; }
    bool getZoomOnTouchDown() const { return zoomOnTouchDown_; }

    void setHighlighted(bool highlighted) override;
    void needsLayout() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    ControlButton() = default;
    bool initWith(const RefPtr<Label>& title, const RefPtr<Scale9Sprite>& background);

    RefPtr<Label> title_;
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, ColorRGB> titleColors_;
    std::map<ControlState, RefPtr<Scale9Sprite>> backgrounds_;
    Scale9Sprite* currentBackground_ = nullptr;
    Size preferred_;
    float marginH_ = 12, marginV_ = 2;
    bool zoomOnTouchDown_ = true;
    bool inLayout_ = false;
    bool titleShrunk_ = false;  // the layout scaled the title down to fit
    bool touchInside_ = false;
    float baseScaleX_ = 1, baseScaleY_ = 1;
};

}  // namespace plat
