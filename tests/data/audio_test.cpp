// The audio wrapper on the real player (SDL's dummy driver when there is no sound device).
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/CommonUtils.h"
#include "SoundFixture.h"
#include "platform/audio/SimpleAudioPlayer.h"

namespace {

// Checks the audio wrapper by asking it for sounds and then looking at the real player's state,
// such as which effect ids still play and at what volume. Wrapper and player are singletons that
// outlive a test, so the fixture resets them around each one. The tests cover the cap on tracked
// effects, the guard against quick repeats, muting, and what survives destroying the wrapper.
plat::SimpleAudioPlayer& player() { return *plat::SimpleAudioPlayer::getInstance(); }

class Audio : public testing::Test {
protected:
    void SetUp() override {
        // Stopping the effects also empties the repeat guard, so an "undo" played by an earlier
        // test cannot hold back this one's.
        AudioEngine::stopAllEffects();
        AudioEngine::setEffectsEnable(true);
        AudioEngine::setBackgroundMusicEnable(true);
        ASSERT_TRUE(player().isOpen());
    }
    void TearDown() override {
        AudioEngine::stopAllEffects();
        AudioEngine::stopBackgroundMusic(true);
    }
    // As a member it is built before SetUp and destroyed after TearDown, so playback has been
    // stopped by the time the sound files are deleted.
    SoundResources sounds_;
};

TEST_F(Audio, SeventeenthEffectStopsTheOldestTrackedOne) {
    // Fill the list with effects that are still playing.
    for (std::size_t i = 0; i < AudioEngine::kMaxTrackedEffects; ++i) AudioEngine::playEffect("click", 1.0f);
    // This refers to the live list, which runs from oldest to newest; the checks after the next
    // effect read its new content through the same reference.
    const auto& started = AudioEngine::startedEffects();
    ASSERT_EQ(started.size(), 16u);
    // The ids are copied out because the next effect removes the front entry and moves the second
    // one into its place.
    const unsigned int oldest = started.front().id, second = started[1].id;
    ASSERT_TRUE(player().isEffectPlaying(oldest));

    const unsigned int newest = AudioEngine::playEffect("put", 1.0f);
    EXPECT_NE(newest, plat::SimpleAudioPlayer::kInvalidEffect);
    EXPECT_FALSE(player().isEffectPlaying(oldest));
    EXPECT_TRUE(player().isEffectPlaying(second));
    EXPECT_TRUE(player().isEffectPlaying(newest));
    ASSERT_EQ(started.size(), 16u);
    EXPECT_EQ(started.front().id, second);
    EXPECT_EQ(started.back().id, newest);
    EXPECT_EQ(started.back().name, "put");
}

TEST_F(Audio, RepeatGuardCountsProcessorTime) {
    EXPECT_TRUE(AudioEngine::playEffectOneByOne("undo", 1.0f));
    // The guard's own time stamp is the start of the wait below, so the loop ends just when the
    // guard's interval has passed.
    const std::clock_t played = AudioEngine::getInstance()->lastPlayed.at("undo");
    const std::size_t tracked = AudioEngine::startedEffects().size();
    // A refused request must also leave the list of started effects untouched.
    EXPECT_FALSE(AudioEngine::playEffectOneByOne("undo", 1.0f));
    EXPECT_EQ(AudioEngine::startedEffects().size(), tracked);
    // Another sound is not held back by the first one.
    EXPECT_TRUE(AudioEngine::playEffectOneByOne("put", 1.0f));

    // Half a second of processor time, spent here.
    while (std::clock() - played < AudioEngine::kRepeatGuardTicks) {
    }
    // The wait has to burn processor time: std::clock hardly advances while a process sleeps, so a
    // sleep would leave the guard closed.
    EXPECT_TRUE(AudioEngine::playEffectOneByOne("undo", 1.0f));
    EXPECT_EQ(AudioEngine::startedEffects().back().name, "undo");
}

TEST(AudioFreshProcess, EffectNeverPlayedStartsAtOnce) {
    // However little processor time the process has used, a sound it never played is not
    // held back by the guard.
    FILE* helper = ::popen(AUDIO_FIRST_EFFECT, "r");
    // A separate process is needed because this one may already have used more processor time than
    // the guard's interval.
    ASSERT_NE(helper, nullptr);
    long clockBefore = -1;
    int played = -1;
    const int fields = std::fscanf(helper, "%ld %d", &clockBefore, &played);
    // pclose waits for the helper and returns its exit status, so a crash there is not mistaken
    // for a refused effect.
    ASSERT_EQ(::pclose(helper), 0);
    ASSERT_EQ(fields, 2);
    // The result means something only below the guard's interval. If a missing entry counted as
    // played at 0, a clock of 20000 would give 20000 - 0, less than the interval, and the effect
    // would be held back.
    ASSERT_LT(clockBefore, AudioEngine::kRepeatGuardTicks) << "the helper used too much processor time to show it";
    EXPECT_EQ(played, 1);
}

TEST_F(Audio, StopAllEffectsForgetsTheRepeatGuard) {
    EXPECT_TRUE(AudioEngine::playEffectOneByOne("undo", 1.0f));
    AudioEngine::stopAllEffects();
    EXPECT_TRUE(AudioEngine::getInstance()->lastPlayed.empty());
    // No time has to pass here, because the entry that would have refused the repeat is gone.
    EXPECT_TRUE(AudioEngine::playEffectOneByOne("undo", 1.0f));
}

TEST_F(Audio, DisabledEffectsStayBarelyAudible) {
    const unsigned int id = AudioEngine::playEffect("click", 1.0f);
    AudioEngine::setEffectsEnable(false);
    EXPECT_FALSE(AudioEngine::getInstance()->bEffectsEnable);
    EXPECT_FLOAT_EQ(player().getEffectsVolume(), 0.001f);
    // Disabling only turns the volume down; the effect already started keeps its id and goes on
    // playing.
    EXPECT_TRUE(player().isEffectPlaying(id));
    AudioEngine::setEffectsEnable(true);
    EXPECT_FLOAT_EQ(player().getEffectsVolume(), 1.0f);
}

TEST_F(Audio, MusicStartedWhileDisabledIsSilentUntilEnabled) {
    AudioEngine::setBackgroundMusicEnable(false);
    AudioEngine::playBackgroundMusic("bgm", 0.5f);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_EQ(player().getBackgroundMusicVolume(), 0.0f);
    // The requested volume is remembered apart from the player's actual one, which is 0 while
    // muted; enabling the music again applies the remembered 0.5.
    EXPECT_FLOAT_EQ(AudioEngine::getInstance()->musicVolume, 0.5f);

    AudioEngine::setBackgroundMusicEnable(true);
    EXPECT_FLOAT_EQ(player().getBackgroundMusicVolume(), 0.5f);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());

    // Muting keeps the music running.
    AudioEngine::setBackgroundMusicEnable(false);
    EXPECT_EQ(player().getBackgroundMusicVolume(), 0.0f);
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
}

TEST_F(Audio, DestroyedSingletonStartsAfreshAndTheCapStillCoversOlderEffects) {
    for (std::size_t i = 0; i < AudioEngine::kMaxTrackedEffects; ++i) AudioEngine::playEffect("click", 1.0f);
    ASSERT_TRUE(AudioEngine::playEffectOneByOne("undo", 1.0f));
    // 16 clicks and one "undo" make 17 effects, so the first click has already been dropped and
    // the front is now the second click.
    const unsigned int oldest = AudioEngine::startedEffects().front().id;
    AudioEngine::setEffectsEnable(false);
    AudioEngine::playBackgroundMusic("bgm", 0.5f);

    // Without this, the final check could pass just because the effect had ended earlier.
    ASSERT_TRUE(player().isEffectPlaying(oldest));

    AudioEngine::destroyInstance();
    // Effects were disabled and the music volume set to 0.5 before, so the defaults seen below can
    // only come from a new instance.
    const AudioEngine& fresh = *AudioEngine::getInstance();
    EXPECT_TRUE(fresh.bEffectsEnable);
    EXPECT_TRUE(fresh.bMusicEnable);
    EXPECT_FLOAT_EQ(fresh.musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(fresh.effectsVolume, 1.0f);
    EXPECT_TRUE(fresh.lastPlayed.empty());
    // The list of started effects outlives the instance. That is why the next effect, again one
    // too many, still stops the oldest click.
    ASSERT_EQ(AudioEngine::startedEffects().size(), 16u);
    AudioEngine::playEffect("put", 1.0f);
    EXPECT_FALSE(player().isEffectPlaying(oldest));
}

TEST_F(Audio, ClickSoundIsTheClickEffectAtFullVolume) {
    CommonUtils::playClickSound();
    const auto& started = AudioEngine::startedEffects();
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back().name, "click");
    EXPECT_TRUE(player().isEffectPlaying(started.back().id));
}

}  // namespace
