// Names of the app's Java classes and of the native callback, shared by the callers and the
// desktop Java side.
#pragma once

namespace plat::java {

// The app's utility class with the static methods the program calls.
inline constexpr const char* kQnUtils = "org/varnesh/app/QnUtils";
// The app's activity class.
inline constexpr const char* kActivity = "org/varnesh/app/VarneshActivity";
// Native method of the activity class that the Java side calls when a rewarded video was watched.
inline constexpr const char* kVideoRewardNative = "nativeVideoRewarded";

}  // namespace plat::java
