// PopupLayer: the base of every modal popup. The player sees the screen dimmed (black at alpha
// 204) and a framed panel 724 points wide in the middle, with a title 45 points below its top
// edge and, when asked for, a close button at the title's right. Nothing below the popup can be
// touched: the layer claims and swallows every touch.
//
// Animation (bAnimate, on by default): on entering, the panel pops in (grows to 1.12 while it
// and the dimming fade in, 0.125 s, then settles to 1 in 0.125 s); closing pops it out the
// other way in 0.25 s, during which a blocker takes every touch, and then runs onClose and
// removes the popup. Without animation closing runs onClose and removes the popup in the same
// frame. A popup closes once: a second close while it is closing does nothing.
//
// The back key (Escape on the desktop) belongs to the topmost popup: it goes no further and
// does what backKeyPressed says, by default what the close button does (closeBtnTouchUpInside,
// which subclasses without a close button override as their way out: Cancel, Back). While a
// popup closes, the back key reaches nothing beneath it, as taps do not.
//
// Subclasses build their content in their own init after PopupLayer::init, as children of
// getPanel() in the panel's space (origin at its bottom-left corner), and override
// closeBtnTouchUpInside calling the base to close.
#pragma once

#include <functional>
#include <string>

#include "platform/scene/Layer.h"
#include "platform/ui/Control.h"

namespace plat {
class ControlButton;
class Label;
}  // namespace plat

class PopupLayer : public plat::LayerColor {
public:
    static constexpr float kPanelWidth = 724;

    static plat::RefPtr<PopupLayer> create(const std::string& title, float height, bool bShowClose);

    using plat::LayerColor::init;
    // False when the base layer cannot be set up.
    virtual bool init(const std::string& title, float height, bool bShowClose);
    void onEnter() override;

    // Plays the click sound and closes the popup (see above).
    virtual void closeBtnTouchUpInside(plat::Ref* sender, plat::ControlEvent event);
    // The back key while this is the topmost popup: closeBtnTouchUpInside unless overridden.
    virtual void backKeyPressed();

    // Run when the popup closes through closeBtnTouchUpInside; may be empty.
    std::function<void()> onClose;
    // Whether the popup animates in and out; subclasses clear it to close at once.
    bool bAnimate = true;

    plat::Node* getPanel() const { return panel_; }
    plat::Label* getTitleLabel() const { return titleLabel_; }
    // The close button, or null when the popup has none.
    plat::ControlButton* getCloseButton() const { return closeBtn_; }
    // True from the start of the close until the popup is removed.
    bool isClosing() const { return closing_; }

protected:
    PopupLayer() = default;

    plat::Node* panel_ = nullptr;
    plat::Label* titleLabel_ = nullptr;
    plat::ControlButton* closeBtn_ = nullptr;
    bool closing_ = false;
};
