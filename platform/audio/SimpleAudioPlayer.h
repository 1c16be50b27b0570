// The simple audio player: one background music track (looping or once) and short effects
// played on mixer channels, each start answered by an id. Files are named as resources; a path
// resolver (by default the name itself) turns a name into the file to open.
//
// Without a sound device the player opens SDL's dummy audio driver, which consumes samples at
// the real rate, so effects finish and ids go stale exactly as they would with a device.
//
// Not thread-safe: every call comes from the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class SimpleAudioPlayer {
public:
    // Id of an effect start; 0 is never a valid id (a start that failed).
    using EffectId = unsigned int;
    static constexpr EffectId kInvalidEffect = 0;
    using PathResolver = std::function<std::string(const std::string&)>;

    static SimpleAudioPlayer* getInstance();
    // Closes the device and frees every sound; the next getInstance() opens it again.
    static void destroyInstance();

    // Turns resource names into file paths; an empty function returns to the search paths.
    void setPathResolver(PathResolver resolver);

    // True when an audio device is open (a real one or the dummy driver).
    bool isOpen() const { return open_; }
    // Name of the SDL audio driver in use ("dummy" when there is no sound device).
    std::string driverName() const;

    // Music. Only one track plays at a time; playing another stops the current one.
    bool preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = true);
    // Stops the music; with release the loaded track is freed as well.
    void stopBackgroundMusic(bool release = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True from a play until the track ends or is stopped, also while paused.
    bool isBackgroundMusicPlaying() const;
    bool isBackgroundMusicPaused() const;
    // Volume 0..1, values outside are clamped.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Effects.
    bool preloadEffect(const std::string& file);
    // Starts an effect; the channel's volume is gain × effects volume. Pan is −1 (left) .. 1
    // (right). The mixer plays at the original pitch only: pitch values other than 1 are
    // ignored. Returns kInvalidEffect when the file cannot be loaded or no channel is free.
    EffectId playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    // Stops one effect; an id that has finished or was never given out is ignored.
    void stopEffect(EffectId id);
    void stopAllEffects();
    void pauseEffect(EffectId id);
    void resumeEffect(EffectId id);
    void pauseAllEffects();
    void resumeAllEffects();
    // Stops every effect that plays this file, then frees it.
    void unloadEffect(const std::string& file);
    // Volume 0..1 for all effects, applied to the ones playing too; values outside are clamped.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // Queries for tests and diagnostics.
    bool isEffectPlaying(EffectId id) const;
    // The mixer volume (0..128) of the channel playing this effect, or −1 when it does not play.
    int effectMixerVolume(EffectId id) const;
    // The mixer's music volume (0..128).
    int musicMixerVolume() const;
    bool isEffectLoaded(const std::string& file) const;
    int channelCount() const { return static_cast<int>(channels_.size()); }

    SimpleAudioPlayer(const SimpleAudioPlayer&) = delete;
    SimpleAudioPlayer& operator=(const SimpleAudioPlayer&) = delete;

private:
    SimpleAudioPlayer();
    ~SimpleAudioPlayer();

    struct Chunk;
    struct Music;
    struct Channel {
        EffectId id = kInvalidEffect;
        float gain = 1.0f;
        std::string file;
    };

    std::string resolve(const std::string& file) const;
    Chunk* loadChunk(const std::string& file);
    int channelOf(EffectId id) const;
    void applyChannelVolume(int channel);

    bool open_ = false;
    bool ownsSdlAudio_ = false;
    PathResolver resolver_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    EffectId nextId_ = 1;
    std::map<std::string, std::unique_ptr<Chunk>> chunks_;
    std::map<std::string, std::unique_ptr<Music>> musics_;
    std::string currentMusic_;
    std::vector<Channel> channels_;
};

}  // namespace plat
