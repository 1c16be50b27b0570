// Shared steps of the shell's screen tests: a tap that lets a popup pop in, and a menu button
// that slides to its screen.
#pragma once

#include "Classes/scenes/MenuScene.h"
#include "tests/screens/driver/ScreenDriver.h"

namespace shell_support {

inline constexpr float kPopSeconds = 0.3f;  // a popup's pop-in or pop-out, with room

// Taps a node and lets its popup pop in; false when the node cannot be tapped.
inline bool tapAndSettle(ScreenDriver& d, plat::Node* node) {
    if (!d.tap(node)) return false;
    d.advance(kPopSeconds);
    return true;
}

// Taps a main button of the menu and waits for the slide to end.
inline bool openScreen(ScreenDriver& d, int tag) {
    auto* menu = d.scene<MenuScene>();
    return menu && d.tap(menu->getStartButton(tag)) && d.waitUntil([&] { return !d.inTransition(); }, 2);
}

}  // namespace shell_support
