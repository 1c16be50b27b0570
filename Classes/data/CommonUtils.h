// CommonUtils: the program's shared static helpers, grouped by concern. Each group has its own
// source file (CommonUtils<Group>.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/Geometry.h"
#include "platform/scene/Ref.h"

namespace plat {
class Animate;
}  // namespace plat

class CommonUtils {
public:
    // ---- Cipher of stored texts (CommonUtilsCrypto.cpp) -----------------------------------
    // AES-256-CBC in place, no padding, a fresh chain from the build's vector on every call.
    // `length` must be a multiple of 16; any other length leaves the buffer untouched.
    static void encrypt(unsigned char* data, std::size_t length);
    static void decrypt(unsigned char* data, std::size_t length);
    // Stored form of a text: zero-padded to whole blocks, encrypted, base64. Empty stays empty.
    static std::string encrypt(const std::string& text);
    // Plain text of a stored form: bytes up to the first zero. Empty for empty input, input that
    // is not base64, or a decoded length that is not a whole number of blocks.
    static std::string decrypt(const std::string& stored);
    // Base64 (RFC 4648, "=" padding, no line breaks) without encryption.
    static std::string base64Encrypt(const std::string& text);
    // Decoded bytes up to the first zero; empty when the input is empty or not base64.
    static std::string base64Decrypt(const std::string& text);
    // An encrypted resource file, decrypted: bytes up to the first zero. Empty for an empty path,
    // a missing or empty file, or a length that is not a whole number of blocks.
    static std::string getBinFileContents(const std::string& path);

    // ---- Formatting (CommonUtilsFormat.cpp) ----------------------------------------------
    // Seconds as [HH:]MM:SS; a negative duration shows as 00:00.
    static std::string formatTime(std::int32_t seconds);
    // Short form of a large number: 999999, 1m, 2b, 3t, "..." from 10^15.
    static std::string formatNumber(std::uint64_t n);

    // ---- Preferences, font and click (CommonUtilsPreferences.cpp) -------------------------
    // Plain booleans in the settings store, true when absent; each setter flushes the store.
    // Setting a preference does not switch the audio; the switch handlers do that.
    static bool getMarkAvailable();
    static void setMarkAvailable(bool available);
    static bool getSoundAvailable();
    static void setSoundAvailable(bool available);
    static bool getMusicAvailable();
    static void setMusicAvailable(bool available);
    // "ThinkOnMyTime": the computer thinks while the player does (ComputerMove::ponder).
    static bool getThinkOnMyTime();
    static void setThinkOnMyTime(bool on);
    // "HintArrow": the hint shows the engine's move as an arrow on the board instead of playing
    // it; false (the hint plays the move) when absent.
    static bool getHintShowsArrow();
    static void setHintShowsArrow(bool arrow);
    // The characters on the pieces: traditional (帥 將 車 馬) or simplified (帅 将 车 马), as
    // "PieceStyle" in the settings store ("traditional" or "simplified"). When it is absent or
    // holds anything else the style follows the language: traditional in traditional Chinese.
    static bool getTraditionalPieces();
    static void setTraditionalPieces(bool traditional);
    // The font of every system-font label: "PingFangSC-Regular", in Vietnamese a Latin font
    // that draws the stacked marks inside the line ("Liberation Sans"; a label falls back to the
    // CJK font for a text with Chinese characters); the argument is ignored.
    static std::string getSystemFont(bool bold = false);
    // The effect "click" at volume 1; every button and switch handler calls it first.
    static void playClickSound();

    // ---- The app's Java side (CommonUtilsBridge.cpp) --------------------------------------
    // Each call falls back to the default named here when its method cannot be found.
    static bool rateUs();                     // opens the store page; true
    static std::string getDeviceUID();        // "" when unavailable
    static std::string getAppVersion();       // "1.0" when unavailable
    // Opens the share sheet with the text; position, image and onDone are not used here.
    static void share(const plat::Vec2& position, const std::string& text, const std::string& image,
                      const std::function<void(bool)>& onDone, bool bPlain);
    static bool canShareToApp();              // false
    static bool canFeedback();                // false
    static void feedback();                   // nothing
    // The first call ever records the time and answers false; later calls answer whether more
    // than eight hours have passed since then.
    static bool appInstalledRegist();
    // Analytics reports: coins are sent per unit (integer division; a count of 0 is reported
    // with 0 coins per unit).
    static void exchangeLog(const std::string& name, int count, int coins);
    static void useLog(const std::string& name, int count);
    // True only when the Java side answers exactly "1".
    static bool isVideoEnable();

    // ---- Screen shape (CommonUtilsScreen.cpp) ---------------------------------------------
    // True for a tall (or very wide) screen: frame width / height below 0.55 or above 1.8.
    static bool designiPhoneX();
    // How far top-edge controls move down: 64 points on such a screen, else 0.
    static float designMarginTop();
    static float designMarginTopCompact();
    static float designMarginBottom();  // 0

    // ---- Toast and frame animations (Classes/popups/CommonUtilsPopups.cpp, in the screens
    // library: they need the widgets) --------------------------------------------------------
    // A message panel over everything in the scene being shown, for `seconds`; a new toast
    // replaces one still showing. The next touch removes it as it begins and goes on, the whole of
    // it (press, moves, release), to the screen below.
    static void showMsg(const std::string& text, float seconds);
    // An action playing the frames "<prefix>_1.png" .. "<prefix>_<nFrames>.png" (then back down
    // to "_2" when bPingPong), delay seconds each. The animation is cached under the key
    // "%s_%d_%f_%d" (prefix, nFrames, delay, bPingPong), written to outKey when given, until
    // removeFSAnimate(key).
    static plat::RefPtr<plat::Animate> createFSAnimate(const std::string& prefix, int nFrames, float delay,
                                                       bool bPingPong, std::string* outKey = nullptr);
    static void removeFSAnimate(const std::string& key);
};
