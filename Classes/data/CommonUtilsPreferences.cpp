// The on/off preferences, the labels' font and the click sound.
#include "Classes/audio/AudioEngine.h"
#include "Classes/data/CommonUtils.h"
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

std::string CommonUtils::getSystemFont(bool) { return "PingFangSC-Regular"; }

void CommonUtils::playClickSound() { AudioEngine::playEffect("click", 1.0f); }
