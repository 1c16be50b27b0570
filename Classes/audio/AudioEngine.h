// AudioEngine: the program's one door to sound. Music and effects by name (".mp3" is appended),
// the music and effects switches, a cap of 16 tracked effects, and a repeat guard that keeps
// one effect from starting again within half a second of processor time.
//
// Main thread only.
#pragma once

#include <ctime>
#include <deque>
#include <map>
#include <string>

class AudioEngine {
public:
    // An effect started by playEffect, as tracked for the cap.
    struct StartedEffect {
        unsigned int id;
        std::string name;
    };
    static constexpr std::size_t kMaxTrackedEffects = 16;
    // Processor-clock ticks an effect must wait before playEffectOneByOne starts it again:
    // 500001 microseconds (500001 ticks where the clock counts microseconds, as on POSIX).
    static constexpr std::clock_t kRepeatGuardTicks = static_cast<std::clock_t>(500001LL * CLOCKS_PER_SEC / 1000000);

    static AudioEngine* getInstance();
    // Drops the singleton: the next getInstance() starts with the initial fields (switches on,
    // volumes 1, no repeat guard). The player keeps its volumes, and the list of started
    // effects is the process's, so the cap still covers effects started before.
    static void destroyInstance();

    static void preloadBackgroundMusic(const std::string& name);
    static void playBackgroundMusic(const std::string& name, float volume);
    static void stopBackgroundMusic(bool bRelease);
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static bool isBackgroundMusicPlaying();
    // Off keeps the music running at volume 0, so switching it on again resumes in place.
    static void setBackgroundMusicEnable(bool b);

    static void preloadEffect(const std::string& name);
    static void unloadEffect(const std::string& name);
    // Starts the effect once; when 16 effects are tracked the oldest is stopped first.
    static unsigned int playEffect(const std::string& name, float volume);
    // Starts the effect unless it was started here less than kRepeatGuardTicks ago.
    static bool playEffectOneByOne(const std::string& name, float volume);
    static void stopEffect(unsigned int id);
    static void stopAllEffects();
    // Off keeps effects barely audible (0.001) rather than silent.
    static void setEffectsEnable(bool b);
    static void pauseAllEffects();
    static void resumeAllEffects();

    // The tracked effects of the process, oldest first (for the screens' tests and diagnostics).
    static const std::deque<StartedEffect>& startedEffects();

    float musicVolume = 1.0f;
    bool bMusicEnable = true;
    float effectsVolume = 1.0f;
    bool bEffectsEnable = true;
    std::map<std::string, std::clock_t> lastPlayed;

private:
    AudioEngine() = default;
};
