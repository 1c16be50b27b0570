/*
 * Turns the touches of one finger into button events and keeps title and backgrounds in step with
 * the control state. The setters store texts, colours and sprites by state and then call
 * needsLayout, the one place that applies them to the child nodes and sets the button's size.
 * Touch handlers change the highlight first, which also zooms and lays out, and only then send
 * events, so handlers see the new state.
 */
#include "platform/ui/ControlButton.h"

#include <algorithm>

namespace plat {

RefPtr<ControlButton> ControlButton::create() {
    RefPtr<ControlButton> b(new ControlButton());
    return b->initWith(nullptr, nullptr) ? b : nullptr;
}

RefPtr<ControlButton> ControlButton::create(const RefPtr<Scale9Sprite>& background) {
    RefPtr<ControlButton> b(new ControlButton());
    return b->initWith(nullptr, background) ? b : nullptr;
}

RefPtr<ControlButton> ControlButton::create(const RefPtr<Label>& title, const RefPtr<Scale9Sprite>& background) {
    RefPtr<ControlButton> b(new ControlButton());
    return b->initWith(title, background) ? b : nullptr;
}

bool ControlButton::initWith(const RefPtr<Label>& title, const RefPtr<Scale9Sprite>& background) {
    if (!Control::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    if (background) setBackgroundSpriteForState(background, ControlState::NORMAL);
    if (title) setTitleLabel(title);
    // Also covers a button made with no background and no title, where neither setter above has
    // run a layout.
    needsLayout();
    return true;
}

void ControlButton::setTitleLabel(const RefPtr<Label>& label) {
    if (title_) removeChild(title_.get());
    title_ = label;
    if (title_) {
        addChild(title_, 1);
        // Layout rewrites the label from the two maps, so the label's own text and colour must be
        // recorded here or the next layout would replace them.
        titles_[ControlState::NORMAL] = title_->getString();
        ColorRGBA c = title_->getTextColor();
        titleColors_[ControlState::NORMAL] = {c.r, c.g, c.b};
    }
    needsLayout();
}

void ControlButton::setBackgroundSpriteForState(const RefPtr<Scale9Sprite>& sprite, ControlState state) {
    auto it = backgrounds_.find(state);
    if (it != backgrounds_.end() && it->second) removeChild(it->second.get());
    // No sprite means no entry, so the state falls back to the NORMAL one. Layout dereferences
    // each stored sprite, so a null must not stay in the map.
    if (sprite) {
        backgrounds_[state] = sprite;
        addChild(sprite, -1);
    } else {
        backgrounds_.erase(state);
    }
    needsLayout();
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(ControlState state) const {
    auto it = backgrounds_.find(state);
    if (it != backgrounds_.end()) return it->second.get();
    it = backgrounds_.find(ControlState::NORMAL);
    return it != backgrounds_.end() ? it->second.get() : nullptr;
}

void ControlButton::setTitleForState(const std::string& title, ControlState state) {
    titles_[state] = title;
    // The label is made with the first title; from then on layout picks the text of the state
    // shown.
    if (!title_) setTitleLabel(Label::createWithSystemFont(title, "PingFangSC-Regular", 24));
    needsLayout();
}

std::string ControlButton::getTitleForState(ControlState state) const {
    auto it = titles_.find(state);
    if (it == titles_.end()) it = titles_.find(ControlState::NORMAL);
    return it != titles_.end() ? it->second : std::string();
}

void ControlButton::setTitleColorForState(ColorRGB color, ControlState state) {
    titleColors_[state] = color;
    needsLayout();
}

ColorRGB ControlButton::getTitleColorForState(ControlState state) const {
    auto it = titleColors_.find(state);
    if (it == titleColors_.end()) it = titleColors_.find(ControlState::NORMAL);
    return it != titleColors_.end() ? it->second : ColorRGB{255, 255, 255};
}

void ControlButton::setPreferredSize(Size size) {
    preferred_ = size;
    needsLayout();
}

void ControlButton::setMargins(float h, float v) {
    marginH_ = h;
    marginV_ = v;
    needsLayout();
}

void ControlButton::needsLayout() {
    // Changes made during a layout may ask for another one; the flag ends such a nested call at
    // once instead of recursing.
    if (inLayout_) return;
    inLayout_ = true;
    const ControlState state = getState();
    if (title_) {
        title_->setString(getTitleForState(state));
        ColorRGB c = getTitleColorForState(state);
        ColorRGBA tc = title_->getTextColor();
        // State colours carry no alpha, so the label keeps its own.
        title_->setTextColor({c.r, c.g, c.b, tc.a});
    }
    Size size = preferred_;
    // One dimension of 0 or less is enough to size by the content. A title of 100 × 24 with
    // margins 12 and 2 gives 124 × 28, and a background of original size 80 × 40 raises that to
    // 124 × 40.
    if (size.width <= 0 || size.height <= 0) {
        Size t = title_ ? title_->getContentSize() : Size();
        size = {t.width + 2 * marginH_, t.height + 2 * marginV_};
        // The NORMAL background is measured whatever the state, so swapping backgrounds does not
        // resize the button.
        if (Scale9Sprite* bg = getBackgroundSpriteForState(ControlState::NORMAL)) {
            size.width = std::max(size.width, bg->getOriginalSize().width);
            size.height = std::max(size.height, bg->getOriginalSize().height);
        }
    }
    setContentSize(size);
    currentBackground_ = getBackgroundSpriteForState(state);
    // Hidden backgrounds are sized and centred as well, so each is ready when its state comes up.
    for (auto& [s, bg] : backgrounds_) {
        bg->setVisible(bg.get() == currentBackground_);
        bg->setPreferredSize(size);
        bg->setPosition(size.width / 2, size.height / 2);
    }
    if (title_) {
        title_->setPosition(size.width / 2, size.height / 2);
        // A preferred size holds its title: one wider than the room between the margins shrinks.
        const float w = title_->getContentSize().width, room = size.width - 2 * marginH_;
        // With a preferred width of 120 and margins of 12 the room is 96, so a title 128 wide is
        // scaled to 0.75.
        if (preferred_.width > 0 && w > room && room > 0) {
            title_->setScale(room / w);
            titleShrunk_ = true;
        } else if (titleShrunk_) {
            // Only a scale that layout set itself is undone; one the screen gave the label is left
            // alone.
            title_->setScale(1);
            titleShrunk_ = false;
        }
    }
    inLayout_ = false;
}

void ControlButton::setHighlighted(bool highlighted) {
    // A repeated call must not touch the scale. A second press would save the zoomed scale as the
    // base and grow the button to 1.21, and a second release would put back an old base over a
    // scale set since.
    if (highlighted == highlighted_) {
        Control::setHighlighted(highlighted);
        return;
    }
    if (zoomOnTouchDown_) {
        if (highlighted) {
            baseScaleX_ = getScaleX();
            baseScaleY_ = getScaleY();
            setScale(baseScaleX_ * 1.1f, baseScaleY_ * 1.1f);
        } else {
            setScale(baseScaleX_, baseScaleY_);
        }
    }
    Control::setHighlighted(highlighted);
}

bool ControlButton::onTouchBegan(Touch* touch, Event* event) {
    if (!Control::onTouchBegan(touch, event)) return false;
    // Set before the event goes out, so a TOUCH_DOWN handler finds the button already pressed.
    touchInside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event*) {
    if (!enabled_) return;
    // Measured at the unzoomed size, so the edge does not move with the zoom.
    float sx = getScaleX(), sy = getScaleY();
    // For a button 100 wide at base scale 1, a touch 53 from the centre is outside, although the
    // zoomed bounds reach 55.
    if (highlighted_ && zoomOnTouchDown_) setScale(baseScaleX_, baseScaleY_);
    bool inside = isTouchInside(touch);
    if (highlighted_ && zoomOnTouchDown_) setScale(sx, sy);
    // Several events may follow, and a handler of the first may drop the last outside reference to
    // the button.
    RefPtr<ControlButton> keep(this);
    if (inside && !touchInside_) {
        setHighlighted(true);
        sendActionsForControlEvents(ControlEvent::DRAG_ENTER);
    } else if (!inside && touchInside_) {
        setHighlighted(false);
        sendActionsForControlEvents(ControlEvent::DRAG_EXIT);
    }
    // Updated after the crossing events, so DRAG_ENTER or DRAG_EXIT goes out once for each
    // crossing, followed in the same move by DRAG_INSIDE or DRAG_OUTSIDE.
    touchInside_ = inside;
    sendActionsForControlEvents(inside ? ControlEvent::DRAG_INSIDE : ControlEvent::DRAG_OUTSIDE);
}

void ControlButton::onTouchEnded(Touch* touch, Event*) {
    RefPtr<ControlButton> keep(this);
    // Releasing the highlight first restores the base scale, so the test on the next line uses the
    // unzoomed bounds, as in onTouchMoved.
    setHighlighted(false);
    bool inside = isTouchInside(touch);
    touchInside_ = false;
    // A button disabled while it was held (the game took its turn meanwhile) does not act.
    if (!enabled_) {
        sendActionsForControlEvents(ControlEvent::TOUCH_CANCEL);
        return;
    }
    sendActionsForControlEvents(inside ? ControlEvent::TOUCH_UP_INSIDE : ControlEvent::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, Event*) {
    RefPtr<ControlButton> keep(this);
    // The zoom must be undone here too, since a cancelled touch does not reach onTouchEnded.
    setHighlighted(false);
    touchInside_ = false;
    sendActionsForControlEvents(ControlEvent::TOUCH_CANCEL);
}

}  // namespace plat
