// The audio wrapper over the platform's simple audio player.
#include "Classes/audio/AudioEngine.h"

#include "platform/audio/SimpleAudioPlayer.h"
#include "platform/base/FileUtils.h"

namespace {

constexpr float kMutedEffectsVolume = 0.001f;

// Built by the first getInstance() and deleted by destroyInstance(), which also nulls it so that
// the next call builds a fresh object instead of using freed memory.
AudioEngine* instance = nullptr;

// Ids of the effects started by playEffect, oldest first: one list for the whole process.
std::deque<AudioEngine::StartedEffect>& startedList() {
    static std::deque<AudioEngine::StartedEffect> started;
    return started;
}

// Nearly every method reaches the platform through this function. Its getInstance() call makes
// sure the path resolver is in place before the player is handed a file name, even when a preload
// is the first call.
plat::SimpleAudioPlayer* player() {
    AudioEngine::getInstance();
    return plat::SimpleAudioPlayer::getInstance();
}

std::string fileOf(const std::string& name) { return name + ".mp3"; }

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    // The static initialiser runs its lambda once per process, so destroyInstance() followed by
    // getInstance() does not install the resolver again.
    static const bool resolverInstalled = [] {
        // Sound files are resources, found through the search paths ("sound").
        plat::SimpleAudioPlayer::getInstance()->setPathResolver([](const std::string& file) {
            std::string path = plat::FileUtils::getInstance()->fullPathOf(file);
            // A name that no search path holds goes to the player unchanged.
            return path.empty() ? file : path;
        });
        return true;
    }();
    (void)resolverInstalled;
    if (!instance) instance = new AudioEngine();
    return instance;
}

void AudioEngine::destroyInstance() {
    delete instance;
    instance = nullptr;
}

void AudioEngine::preloadBackgroundMusic(const std::string& name) { player()->preloadBackgroundMusic(fileOf(name)); }

void AudioEngine::playBackgroundMusic(const std::string& name, float volume) {
    AudioEngine* self = getInstance();
    self->musicVolume = volume;
    // The volume is set before playback starts, so switched-off music begins at 0. The requested
    // value stays in musicVolume: started at 0.5 while off, the music plays at 0, and
    // setBackgroundMusicEnable(true) then raises it to 0.5.
    player()->setBackgroundMusicVolume(self->bMusicEnable ? self->musicVolume : 0.0f);
    player()->playBackgroundMusic(fileOf(name), true);
}

void AudioEngine::stopBackgroundMusic(bool bRelease) { player()->stopBackgroundMusic(bRelease); }

void AudioEngine::pauseBackgroundMusic() { player()->pauseBackgroundMusic(); }

void AudioEngine::resumeBackgroundMusic() { player()->resumeBackgroundMusic(); }

bool AudioEngine::isBackgroundMusicPlaying() { return player()->isBackgroundMusicPlaying(); }

void AudioEngine::setBackgroundMusicEnable(bool b) {
    AudioEngine* self = getInstance();
    self->bMusicEnable = b;
    player()->setBackgroundMusicVolume(b ? self->musicVolume : 0.0f);
}

void AudioEngine::preloadEffect(const std::string& name) { player()->preloadEffect(fileOf(name)); }

void AudioEngine::unloadEffect(const std::string& name) { player()->unloadEffect(fileOf(name)); }

unsigned int AudioEngine::playEffect(const std::string& name, float volume) {
    auto& started = startedList();
    // Entries leave the list only here, not when an effect ends or is stopped. With 16 listed, the
    // 17th call stops and drops the first, whose id may belong to an effect that has already
    // ended.
    if (started.size() >= kMaxTrackedEffects) {
        stopEffect(started.front().id);
        started.pop_front();
    }
    const unsigned int id = player()->playEffect(fileOf(name), false, 1.0f, 0.0f, volume);
    started.push_back({id, name});
    return id;
}

bool AudioEngine::playEffectOneByOne(const std::string& name, float volume) {
    AudioEngine* self = getInstance();
    // An effect never started here plays at once, however little processor time has passed.
    auto found = self->lastPlayed.find(name);
    // With a million ticks a second, an effect stamped at 200000 is refused at 600000 (400000
    // elapsed) and plays at 700001 (500001 elapsed). A refusal leaves the stamp alone, so repeated
    // calls do not lengthen the wait.
    if (found != self->lastPlayed.end() && std::clock() - found->second < kRepeatGuardTicks) return false;
    playEffect(name, volume);
    self->lastPlayed[name] = std::clock();
    return true;
}

void AudioEngine::stopEffect(unsigned int id) { player()->stopEffect(id); }

void AudioEngine::stopAllEffects() {
    player()->stopAllEffects();
    // Without the stamps, an effect that was just cut off may start again at once through
    // playEffectOneByOne.
    getInstance()->lastPlayed.clear();
}

void AudioEngine::setEffectsEnable(bool b) {
    AudioEngine* self = getInstance();
    self->bEffectsEnable = b;
    // Only the volume changes: playEffect does not look at the switch, so effects started while it
    // is off still run and count towards the cap.
    player()->setEffectsVolume(b ? self->effectsVolume : kMutedEffectsVolume);
}

void AudioEngine::pauseAllEffects() { player()->pauseAllEffects(); }

void AudioEngine::resumeAllEffects() { player()->resumeAllEffects(); }

const std::deque<AudioEngine::StartedEffect>& AudioEngine::startedEffects() { return startedList(); }
