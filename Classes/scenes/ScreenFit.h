// How the screens follow a window that changes shape (the desktop's window, resized by hand).
//
// The program lets the director follow the output's shape (Director::setFollowOutputShape):
// the visible area keeps the full design height and takes the width of the new shape. On each
// change the running scene is fitted to the new width, with whatever popups and toasts it holds,
// and keeps its state (a game in play goes on; nothing is stored for the change):
//   - a scene that lays itself out for both shapes (ShapeAwareScene: the game and the replay,
//     with their wide layout) places its own nodes again;
//   - every other scene, and the popups and toasts over any scene, keep their layout and move
//     with the width: what stands in the middle column of the design width stays centred, what
//     stood beyond it to the left stays at the left edge, to the right at the right edge, the
//     dimming of a popup grows or shrinks to the whole width, and a background named
//     kBackgroundName is scaled again to cover the screen.
// So every screen stays whole in both shapes; screens created after the change are laid out
// for the new shape from the start.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

namespace screen_fit {

// The name of a screen's background picture (or of the clipping node holding it).
inline constexpr const char* kBackgroundName = "SceneBackground";

// The wide layout is for a window wider than tall: the visible area is then wider than high.
bool isWide(plat::Size screen);

// A scene with a layout of its own for each shape.
class ShapeAwareScene {
public:
    virtual ~ShapeAwareScene() = default;
    // Places the scene's own nodes for its content size (already the new visible size).
    virtual void placeForScreen() = 0;
};

// Lets the director follow the output's shape and fits the running scene on every change.
// Called once at launch.
void followWindowShape();

// Fits a scene laid out for a screen of oldWidth to its content size, as described above.
void fitScene(plat::Scene* scene, float oldWidth);

// Moves the children of parent (laid out across oldWidth) to newWidth by the rule above.
void moveWithWidth(plat::Node* parent, float oldWidth, float newWidth);

// Scales a background picture (or the picture inside a clipping node) to cover the screen:
// the full height, and more when the screen is wider than the picture; centred across.
void fitBackground(plat::Node* background, plat::Size screen);

}  // namespace screen_fit
