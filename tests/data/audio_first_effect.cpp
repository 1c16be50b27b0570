// Helper of the audio tests: a fresh process, with almost no processor time used yet, asks the
// repeat guard for an effect it has never played. Prints the processor clock just before the
// request and 1 when the effect was started, 0 when it was held back.
#include <cstdio>
#include <ctime>

#include "Classes/audio/AudioEngine.h"
#include "platform/audio/SimpleAudioPlayer.h"

int main() {
    AudioEngine::getInstance();
    plat::SimpleAudioPlayer::getInstance();
    const std::clock_t before = std::clock();
    const bool played = AudioEngine::playEffectOneByOne("undo", 1.0f);
    std::printf("%ld %d\n", static_cast<long>(before), played ? 1 : 0);
    return 0;
}
