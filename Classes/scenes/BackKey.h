// The back key (the Android back key, Escape on the desktop) for screens and popups.
//
// Key listeners of nodes hear front-most first (plat::EventDispatcher), and a popup is drawn
// over what it covers, so the topmost popup hears the back key before the popups and the scene
// beneath it. Whoever listens here takes the key: it goes no further. So the back key closes
// the topmost popup first, as its close button would, and only the bare screen leaves, as its
// back button would.
#pragma once

#include <functional>

namespace plat {
class Node;
}  // namespace plat

namespace back_key {

// Runs onBack each time the back key is released while node runs, and stops the key there.
// An empty onBack only stops it (a popup while it closes: the key reaches nothing beneath).
void listen(plat::Node* node, std::function<void()> onBack);

}  // namespace back_key
