/*
 * Plays one music track and up to 32 overlapping effects through SDL_mixer. Both play calls load
 * on demand into caches keyed by the name the caller gave, so preloading only moves the disk work
 * earlier. An effect start claims a free mixer channel and stores a fresh id in the slot of the
 * same index; later calls by id search those slots to get back to the channel. The constructor
 * opens the device, and when that fails the object stays usable but its loads, starts and controls
 * do nothing.
 */
#include "platform/audio/SimpleAudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/FileUtils.h"

namespace plat {

namespace {

constexpr int kChannels = 32;
constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;

SimpleAudioPlayer* g_player = nullptr;

float clamp01(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // also NaN
    return v > 1.0f ? 1.0f : v;
}

// Rounds to the nearest step of the mixer's 0..128 scale: 0.5 gives 64, and 0.999 (127.87) gives
// 128.
int toMixerVolume(float v) { return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME)); }

// Tries the default driver, then the dummy one. SDL picks its driver when the audio subsystem
// starts, so the subsystem is shut down and started again for the hint to count; this also trades
// the constructor's reference for a new one.
bool openDevice() {
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) == 0) return true;
    std::fprintf(stderr, "audio: no sound device (%s), using the dummy driver\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    return Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) == 0;
}

}  // namespace

struct SimpleAudioPlayer::Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

struct SimpleAudioPlayer::Music {
    Mix_Music* music = nullptr;
    ~Music() {
        if (music) Mix_FreeMusic(music);
    }
};

SimpleAudioPlayer* SimpleAudioPlayer::getInstance() {
    if (!g_player) g_player = new SimpleAudioPlayer();
    return g_player;
}

void SimpleAudioPlayer::destroyInstance() {
    delete g_player;
    g_player = nullptr;
}

SimpleAudioPlayer::SimpleAudioPlayer() {
    // Catches the case where no driver starts at all; openDevice handles a driver that starts but
    // cannot open a device.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: cannot start SDL audio: %s\n", SDL_GetError());
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    }
    ownsSdlAudio_ = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    open_ = openDevice();
    if (!open_) {
        std::fprintf(stderr, "audio: cannot open any audio device: %s\n", Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    // One slot per mixer channel, with equal indexes. Without a device the vector stays empty, so
    // the loops over it make no mixer calls.
    channels_.resize(kChannels);
    Mix_VolumeMusic(toMixerVolume(musicVolume_));
}

// The order matters: playback stops before the sounds are freed, and the sounds are freed while
// the mixer is still open. Closing the device and leaving SDL audio come last.
SimpleAudioPlayer::~SimpleAudioPlayer() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    chunks_.clear();
    musics_.clear();
    if (open_) Mix_CloseAudio();
    Mix_Quit();
    if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Affects later loads only; sounds already cached under a name are kept.
void SimpleAudioPlayer::setPathResolver(PathResolver resolver) { resolver_ = std::move(resolver); }

std::string SimpleAudioPlayer::driverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

std::string SimpleAudioPlayer::resolve(const std::string& file) const {
    std::string path = resolver_ ? resolver_(file) : FileUtils::getInstance()->fullPathOf(file);
    // A name that resolves to nothing is tried as it stands, so a failed load is reported by the
    // loader.
    return path.empty() ? file : path;
}

// ---- music ----

bool SimpleAudioPlayer::preloadBackgroundMusic(const std::string& file) {
    if (!open_ || file.empty()) return false;
    if (musics_.count(file)) return true;
    auto music = std::make_unique<Music>();
    music->music = Mix_LoadMUS(resolve(file).c_str());
    if (!music->music) {
        std::fprintf(stderr, "audio: cannot load music \"%s\": %s\n", file.c_str(), Mix_GetError());
        return false;
    }
    musics_[file] = std::move(music);
    return true;
}

void SimpleAudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    if (!preloadBackgroundMusic(file)) return;
    Mix_VolumeMusic(toMixerVolume(musicVolume_));
    // For music −1 repeats until stopped and 1 plays once. Mix_PlayChannel counts extra repeats
    // instead, which is why effects pass 0 for a single pass.
    if (Mix_PlayMusic(musics_[file]->music, loop ? -1 : 1) != 0) {
        std::fprintf(stderr, "audio: cannot play music \"%s\": %s\n", file.c_str(), Mix_GetError());
        return;
    }
    currentMusic_ = file;
}

void SimpleAudioPlayer::stopBackgroundMusic(bool release) {
    if (!open_) return;
    Mix_HaltMusic();
    // The name survives a track's natural end, so release still frees a track that has already
    // finished. It must be cleared only after this lookup.
    if (release && !currentMusic_.empty()) musics_.erase(currentMusic_);
    currentMusic_.clear();
}

void SimpleAudioPlayer::pauseBackgroundMusic() {
    if (open_) Mix_PauseMusic();
}

void SimpleAudioPlayer::resumeBackgroundMusic() {
    if (open_) Mix_ResumeMusic();
}

bool SimpleAudioPlayer::isBackgroundMusicPlaying() const { return open_ && Mix_PlayingMusic() != 0; }

bool SimpleAudioPlayer::isBackgroundMusicPaused() const {
    // The paused query does not tell whether the music was halted after the pause, so the playing
    // check is needed too.
    return open_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() != 0;
}

void SimpleAudioPlayer::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clamp01(volume);
    if (open_) Mix_VolumeMusic(toMixerVolume(musicVolume_));
}

// Passing −1 reads the volume without changing it.
int SimpleAudioPlayer::musicMixerVolume() const { return open_ ? Mix_VolumeMusic(-1) : -1; }

// ---- effects ----

SimpleAudioPlayer::Chunk* SimpleAudioPlayer::loadChunk(const std::string& file) {
    if (!open_ || file.empty()) return nullptr;
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second.get();
    auto chunk = std::make_unique<Chunk>();
    chunk->chunk = Mix_LoadWAV(resolve(file).c_str());
    if (!chunk->chunk) {
        std::fprintf(stderr, "audio: cannot load effect \"%s\": %s\n", file.c_str(), Mix_GetError());
        return nullptr;
    }
    // The map's unique_ptr owns the object on the heap, so this pointer stays valid while other
    // effects are added, until unloadEffect or the destructor frees it.
    Chunk* raw = chunk.get();
    chunks_[file] = std::move(chunk);
    return raw;
}

bool SimpleAudioPlayer::preloadEffect(const std::string& file) { return loadChunk(file) != nullptr; }

bool SimpleAudioPlayer::isEffectLoaded(const std::string& file) const { return chunks_.count(file) != 0; }

int SimpleAudioPlayer::channelOf(EffectId id) const {
    // Unused slots hold this same value, so searching for it would match one of them.
    if (id == kInvalidEffect) return -1;
    for (int c = 0; c < static_cast<int>(channels_.size()); ++c) {
        // A channel keeps the id of its last start; once it has stopped the id is stale.
        if (channels_[c].id == id) return Mix_Playing(c) ? c : -1;
    }
    return -1;
}

void SimpleAudioPlayer::applyChannelVolume(int channel) {
    // Both factors are within 0..1, so the product is as well: gain 0.5 at effects volume 0.5
    // gives 0.25, mixer volume 32.
    Mix_Volume(channel, toMixerVolume(channels_[channel].gain * effectsVolume_));
}

SimpleAudioPlayer::EffectId SimpleAudioPlayer::playEffect(const std::string& file, bool loop, float pitch,
                                                          float pan, float gain) {
    (void)pitch;  // the mixer has no resampling per channel
    Chunk* chunk = loadChunk(file);
    if (!chunk) return kInvalidEffect;
    // Claim a free channel first so that its volume is set before any sample plays.
    int channel = -1;
    for (int c = 0; c < static_cast<int>(channels_.size()); ++c) {
        // A paused channel still counts as playing, so its effect is not replaced and can be
        // resumed later.
        if (!Mix_Playing(c)) {
            channel = c;
            break;
        }
    }
    // With every channel busy the new effect is refused; running ones are not cut off.
    if (channel < 0) {
        std::fprintf(stderr, "audio: no free channel for effect \"%s\"\n", file.c_str());
        return kInvalidEffect;
    }
    Channel& slot = channels_[channel];
    slot.gain = clamp01(gain);
    slot.file = file;
    applyChannelVolume(channel);
    // NaN and infinities become centre, since clamp would let NaN through to the integer
    // conversion.
    float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // Maps −1..1 to 0..255, left taking the rest: −1 gives left 255 and right 0, 0 gives 127 and
    // 128 (127.5 rounds up), 1 gives 0 and 255.
    Uint8 right = static_cast<Uint8>(std::lround((p + 1.0f) * 127.5f));
    Mix_SetPanning(channel, static_cast<Uint8>(255 - right), right);
    if (Mix_PlayChannel(channel, chunk->chunk, loop ? -1 : 0) < 0) {
        std::fprintf(stderr, "audio: cannot play effect \"%s\": %s\n", file.c_str(), Mix_GetError());
        slot.id = kInvalidEffect;
        return kInvalidEffect;
    }
    slot.id = nextId_++;
    // The unsigned counter wraps to 0 after its largest value; 0 means failure, so counting
    // resumes at 1.
    if (nextId_ == kInvalidEffect) nextId_ = 1;
    return slot.id;
}

void SimpleAudioPlayer::stopEffect(EffectId id) {
    int c = channelOf(id);
    if (c >= 0) Mix_HaltChannel(c);
}

void SimpleAudioPlayer::stopAllEffects() {
    // Channel −1 addresses all effect channels; music is separate and plays on.
    if (open_) Mix_HaltChannel(-1);
}

void SimpleAudioPlayer::pauseEffect(EffectId id) {
    int c = channelOf(id);
    if (c >= 0) Mix_Pause(c);
}

void SimpleAudioPlayer::resumeEffect(EffectId id) {
    int c = channelOf(id);
    if (c >= 0) Mix_Resume(c);
}

void SimpleAudioPlayer::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SimpleAudioPlayer::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void SimpleAudioPlayer::unloadEffect(const std::string& file) {
    auto it = chunks_.find(file);
    if (it == chunks_.end()) return;
    // Freeing a chunk that a channel still plays would leave the mixer reading freed memory.
    for (int c = 0; c < static_cast<int>(channels_.size()); ++c) {
        // Compares the mixer's own chunk pointer, so every channel sharing the cached sound is
        // caught, paused ones included.
        if (Mix_Playing(c) && Mix_GetChunk(c) == it->second->chunk) Mix_HaltChannel(c);
    }
    chunks_.erase(it);
}

void SimpleAudioPlayer::setEffectsVolume(float volume) {
    effectsVolume_ = clamp01(volume);
    // Recomputes from each slot's stored gain, so relative loudness survives repeated changes,
    // even through 0.
    for (int c = 0; c < static_cast<int>(channels_.size()); ++c) applyChannelVolume(c);
}

bool SimpleAudioPlayer::isEffectPlaying(EffectId id) const { return channelOf(id) >= 0; }

int SimpleAudioPlayer::effectMixerVolume(EffectId id) const {
    int c = channelOf(id);
    return c >= 0 ? Mix_Volume(c, -1) : -1;
}

}  // namespace plat
