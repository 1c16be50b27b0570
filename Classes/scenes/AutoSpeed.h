// The speeds of the replay's automatic playback: a move every 2, 1, 0.5 or 0.25 seconds, shown
// as "½×", "1×", "2×" and "4×". The one chosen is remembered in the preference "ReplaySpeed"
// (its index, 0..3); an absent or unknown value is 1×, the one-second pace.
#pragma once

#include <string>

namespace auto_speed {

inline constexpr int kCount = 4;
inline constexpr int kDefault = 1;

// The index in the preference, kDefault when it holds none of the speeds.
int stored();
void store(int index);
// Seconds between two moves, and the button's text, of a speed (kDefault's for any other index).
float interval(int index);
std::string label(int index);

}  // namespace auto_speed
