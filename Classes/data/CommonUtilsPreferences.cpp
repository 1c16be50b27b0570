// The on/off preferences, the piece style, the labels' font and the click sound.
#include "Classes/audio/AudioEngine.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/data/LocalLanguage.h"
#include "platform/base/UserDefault.h"

namespace {

bool preference(const char* key) { return plat::UserDefault::getInstance()->getBoolForKey(key, true); }

void setPreference(const char* key, bool value) {
    auto* settings = plat::UserDefault::getInstance();
    settings->setBoolForKey(key, value);
    settings->flush();
}

}  // namespace

bool CommonUtils::getMarkAvailable() { return preference("Mark"); }
void CommonUtils::setMarkAvailable(bool available) { setPreference("Mark", available); }
bool CommonUtils::getSoundAvailable() { return preference("Sound"); }
void CommonUtils::setSoundAvailable(bool available) { setPreference("Sound", available); }
bool CommonUtils::getMusicAvailable() { return preference("Music"); }
void CommonUtils::setMusicAvailable(bool available) { setPreference("Music", available); }
bool CommonUtils::getThinkOnMyTime() { return preference("ThinkOnMyTime"); }
void CommonUtils::setThinkOnMyTime(bool on) { setPreference("ThinkOnMyTime", on); }
bool CommonUtils::getHintShowsArrow() { return plat::UserDefault::getInstance()->getBoolForKey("HintArrow", false); }
void CommonUtils::setHintShowsArrow(bool arrow) { setPreference("HintArrow", arrow); }

bool CommonUtils::getTraditionalPieces() {
    const std::string style = plat::UserDefault::getInstance()->getStringForKey("PieceStyle", "");
    if (style == "traditional") return true;
    if (style == "simplified") return false;
    return LocalLanguage::getInstance()->language() == LocalLanguage::Language::TraditionalChinese;
}

void CommonUtils::setTraditionalPieces(bool traditional) {
    auto* settings = plat::UserDefault::getInstance();
    settings->setStringForKey("PieceStyle", traditional ? "traditional" : "simplified");
    settings->flush();
}

namespace {

// The CJK font draws Chinese and Latin text, but the stacked marks of Vietnamese capitals (Ấ Ễ Ở)
// rise above its line; this Latin font keeps every Vietnamese letter inside its line.
constexpr const char* kCjkFont = "PingFangSC-Regular";
constexpr const char* kVietnameseFont = "Liberation Sans";

}  // namespace

std::string CommonUtils::getSystemFont(bool) {
    return LocalLanguage::getInstance()->language() == LocalLanguage::Language::Vietnamese ? kVietnameseFont
                                                                                          : kCjkFont;
}


void CommonUtils::playClickSound() { AudioEngine::playEffect("click", 1.0f); }
