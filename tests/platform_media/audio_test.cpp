// The audio player on SDL's dummy driver: the same mixer code as with a sound card.
#include <gtest/gtest.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/SimpleAudioPlayer.h"
#include "platform/base/FileUtils.h"

namespace fs = std::filesystem;
using plat::SimpleAudioPlayer;

namespace {

// A mono 16-bit PCM WAV file with a sine tone.
void writeWav(const fs::path& path, double seconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
}

// Waits for a condition the mixer thread makes true; a failure shows as the condition being false.
template <class F>
bool eventually(F cond, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return cond();
}

class AudioPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = fs::temp_directory_path() / ("varnesh-audio-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "sound");
        writeWav(dir_ / "sound" / "long.wav", 3.0);
        writeWav(dir_ / "sound" / "short.wav", 0.05);
        writeWav(dir_ / "sound" / "other.wav", 3.0);
        std::ofstream(dir_ / "sound" / "broken.mp3") << "this is not a sound file";
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    void SetUp() override {
        player_ = SimpleAudioPlayer::getInstance();
        ASSERT_TRUE(player_->isOpen());
        player_->setPathResolver([](const std::string& name) { return (dir_ / "sound" / name).string(); });
    }
    void TearDown() override { SimpleAudioPlayer::destroyInstance(); }

    static inline fs::path dir_;
    SimpleAudioPlayer* player_ = nullptr;
};

TEST_F(AudioPlayerTest, RunsOnTheDummyDriverWithoutADevice) {
    EXPECT_EQ(player_->driverName(), "dummy");
    EXPECT_GE(player_->channelCount(), 16);
}

TEST_F(AudioPlayerTest, FindsSoundsThroughTheResourceSearchPaths) {
    player_->setPathResolver(nullptr);
    auto* files = plat::FileUtils::getInstance();
    const std::string oldRoot = files->getDefaultResourceRootPath();
    const auto oldPaths = files->getSearchPaths();
    files->setDefaultResourceRootPath(dir_.string());
    files->setSearchPaths({"data", "sound"});
    EXPECT_NE(player_->playEffect("long.wav"), SimpleAudioPlayer::kInvalidEffect);
    EXPECT_TRUE(player_->preloadBackgroundMusic("other.wav"));
    EXPECT_EQ(player_->playEffect("nowhere.wav"), SimpleAudioPlayer::kInvalidEffect);
    files->setDefaultResourceRootPath(oldRoot);
    files->setSearchPaths(oldPaths);
}

TEST_F(AudioPlayerTest, EffectIdsAreDistinctAndStopOnlyTheirOwnEffect) {
    auto a = player_->playEffect("long.wav");
    auto b = player_->playEffect("long.wav");
    auto c = player_->playEffect("other.wav");
    ASSERT_NE(a, SimpleAudioPlayer::kInvalidEffect);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    EXPECT_TRUE(player_->isEffectPlaying(a));
    EXPECT_TRUE(player_->isEffectPlaying(b));

    player_->stopEffect(b);
    EXPECT_TRUE(player_->isEffectPlaying(a));
    EXPECT_FALSE(player_->isEffectPlaying(b));
    EXPECT_TRUE(player_->isEffectPlaying(c));

    // The channel b had is reused; the stale id b must not stop the new effect.
    auto d = player_->playEffect("long.wav");
    player_->stopEffect(b);
    EXPECT_TRUE(player_->isEffectPlaying(d));

    player_->stopAllEffects();
    for (auto id : {a, c, d}) EXPECT_FALSE(player_->isEffectPlaying(id));
}

TEST_F(AudioPlayerTest, AnEffectPlayedOnceEndsByItselfAndALoopingOneDoesNot) {
    auto once = player_->playEffect("short.wav", false);
    auto looping = player_->playEffect("short.wav", true);
    ASSERT_NE(once, SimpleAudioPlayer::kInvalidEffect);
    EXPECT_TRUE(eventually([&] { return !player_->isEffectPlaying(once); }));
    // Ten times its length later the looping copy still plays.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(player_->isEffectPlaying(looping));
}

TEST_F(AudioPlayerTest, BadFilesGiveTheInvalidIdAndNoMusic) {
    EXPECT_EQ(player_->playEffect("missing.mp3"), SimpleAudioPlayer::kInvalidEffect);
    EXPECT_EQ(player_->playEffect("broken.mp3"), SimpleAudioPlayer::kInvalidEffect);
    EXPECT_EQ(player_->playEffect(""), SimpleAudioPlayer::kInvalidEffect);
    EXPECT_FALSE(player_->preloadEffect("broken.mp3"));
    player_->playBackgroundMusic("missing.mp3");
    EXPECT_FALSE(player_->isBackgroundMusicPlaying());
    // Calls with ids that were never given out are ignored.
    player_->stopEffect(SimpleAudioPlayer::kInvalidEffect);
    player_->stopEffect(123456);
    EXPECT_FALSE(player_->isEffectPlaying(123456));
}

TEST_F(AudioPlayerTest, EffectVolumeIsGainTimesEffectsVolume) {
    struct Case {
        float effects, gain;
        int mixer;
    } cases[] = {
        {1.0f, 1.0f, 128}, {0.5f, 1.0f, 64}, {1.0f, 0.25f, 32}, {0.5f, 0.5f, 32},
        {0.001f, 1.0f, 0},  // the "practically silent" volume of disabled effects
        {2.0f, 1.0f, 128},  // clamped
        {1.0f, -1.0f, 0},
    };
    for (const auto& c : cases) {
        player_->setEffectsVolume(c.effects);
        auto id = player_->playEffect("long.wav", false, 1.0f, 0.0f, c.gain);
        EXPECT_EQ(player_->effectMixerVolume(id), c.mixer) << c.effects << " x " << c.gain;
        player_->stopEffect(id);
    }
    EXPECT_FLOAT_EQ(player_->getEffectsVolume(), 1.0f);  // the last case set 1
}

TEST_F(AudioPlayerTest, ChangingTheEffectsVolumeReachesEffectsAlreadyPlaying) {
    auto loud = player_->playEffect("long.wav", false, 1.0f, 0.0f, 1.0f);
    auto half = player_->playEffect("long.wav", false, 1.0f, 0.0f, 0.5f);
    player_->setEffectsVolume(0.5f);
    EXPECT_EQ(player_->effectMixerVolume(loud), 64);
    EXPECT_EQ(player_->effectMixerVolume(half), 32);
    EXPECT_FLOAT_EQ(player_->getEffectsVolume(), 0.5f);
}

TEST_F(AudioPlayerTest, MusicLoopsPausesResumesAndStops) {
    player_->setBackgroundMusicVolume(0.5f);
    player_->playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(player_->isBackgroundMusicPlaying());
    EXPECT_EQ(player_->musicMixerVolume(), 64);

    player_->pauseBackgroundMusic();
    EXPECT_TRUE(player_->isBackgroundMusicPaused());
    EXPECT_TRUE(player_->isBackgroundMusicPlaying());
    player_->resumeBackgroundMusic();
    EXPECT_FALSE(player_->isBackgroundMusicPaused());

    player_->setBackgroundMusicVolume(0.0f);  // muted music keeps running
    EXPECT_EQ(player_->musicMixerVolume(), 0);
    EXPECT_TRUE(player_->isBackgroundMusicPlaying());

    player_->stopBackgroundMusic(true);
    EXPECT_FALSE(player_->isBackgroundMusicPlaying());
}

TEST_F(AudioPlayerTest, MusicPlayedOnceEndsAndLoopingMusicGoesOn) {
    player_->playBackgroundMusic("short.wav", false);
    EXPECT_TRUE(eventually([&] { return !player_->isBackgroundMusicPlaying(); }));
    player_->playBackgroundMusic("short.wav", true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(player_->isBackgroundMusicPlaying());
}

TEST_F(AudioPlayerTest, PauseAndResumeAllEffects) {
    auto a = player_->playEffect("long.wav");
    auto b = player_->playEffect("other.wav");
    player_->pauseAllEffects();
    // Paused effects keep their ids and are resumed, not restarted.
    EXPECT_TRUE(player_->isEffectPlaying(a));
    EXPECT_TRUE(Mix_Paused(-1) >= 2);
    player_->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(player_->isEffectPlaying(b));
}

TEST_F(AudioPlayerTest, UnloadStopsTheEffectsOfThatFileOnly) {
    ASSERT_TRUE(player_->preloadEffect("long.wav"));
    auto a = player_->playEffect("long.wav");
    auto b = player_->playEffect("other.wav");
    player_->unloadEffect("long.wav");
    EXPECT_FALSE(player_->isEffectLoaded("long.wav"));
    EXPECT_FALSE(player_->isEffectPlaying(a));
    EXPECT_TRUE(player_->isEffectPlaying(b));
    // It loads again on the next play.
    EXPECT_NE(player_->playEffect("long.wav"), SimpleAudioPlayer::kInvalidEffect);
    EXPECT_TRUE(player_->isEffectLoaded("long.wav"));
}

TEST_F(AudioPlayerTest, AllChannelsBusyGivesTheInvalidId) {
    std::vector<SimpleAudioPlayer::EffectId> ids;
    for (int i = 0; i < player_->channelCount(); ++i) ids.push_back(player_->playEffect("long.wav"));
    for (auto id : ids) ASSERT_NE(id, SimpleAudioPlayer::kInvalidEffect);
    EXPECT_EQ(player_->playEffect("long.wav"), SimpleAudioPlayer::kInvalidEffect);
    player_->stopEffect(ids.front());
    EXPECT_NE(player_->playEffect("long.wav"), SimpleAudioPlayer::kInvalidEffect);
}

}  // namespace
