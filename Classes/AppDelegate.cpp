#include "Classes/AppDelegate.h"

#include <cstdio>
#include <string>

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/AdUtils.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/data/GameInPlay.h"
#include "Classes/data/InfoUtils.h"
#include "Classes/scenes/GameFileOpener.h"
#include "Classes/scenes/LoadingScene.h"
#include "Classes/scenes/MenuScene.h"
#include "Classes/scenes/ScreenFit.h"
#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/ui/SpriteFrame.h"

using namespace plat;

namespace {

constexpr Size kDesignSize{768, 1366};
constexpr Size kTallDesignSize{768, 1663};
const char* kEffects[] = {"click", "coin_in", "coin_out", "draw", "eat", "forbidden",
                          "kill", "king", "over", "put", "start", "undo"};

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();

    // 1-3: design size, view, policy and frame rate.
    const Size design = CommonUtils::designiPhoneX() ? kTallDesignSize : kDesignSize;
    if (!director->hasView() && !director->createView("Varnesh", kDesignSize))
        std::fprintf(stderr, "AppDelegate: no view; running without drawing\n");
    director->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::FIXED_HEIGHT);
    director->setFrameInterval(1.0 / 60);
    // A window resized by hand: the screens follow its shape (the wide layout when wider than tall).
    screen_fit::followWindowShape();

    // 4: search paths and the assets' scale.
    std::vector<std::string> paths = {"data", "sound"};
    if (director->getFrameSize().width > design.width) {
        paths.push_back("fhd");
        director->setContentScaleFactor(2);
    } else {
        paths.push_back("hd");
    }
    FileUtils::getInstance()->setSearchPaths(paths);

    // 5-6: audio.
    AudioEngine::setEffectsEnable(CommonUtils::getSoundAvailable());
    AudioEngine::setBackgroundMusicEnable(CommonUtils::getMusicAvailable());
    AudioEngine::preloadBackgroundMusic("bgm");
    // The advisory plays no effect: each is decoded in a frame after the first, one a frame (an
    // effect played before its turn is loaded when it plays).
    for (const char* effect : kEffects)
        director->runAfterFrame([name = std::string(effect)] { AudioEngine::preloadEffect(name); });

    // 7: the sprite sheets (their frames are measured in points at the scale set above; their
    // images are decoded on workers while the advisory, which needs none of them, is shown); the
    // second holds the pictures of the later languages and the traditional piece characters.
    for (const char* sheet : {"texture.plist", "texture2.plist"})
        if (!FrameCache::getInstance()->loadSheet(sheet))
            std::fprintf(stderr, "AppDelegate: the sprite sheet %s cannot be loaded\n", sheet);

    // 8: first start; the reward of a watched video.
    CommonUtils::appInstalledRegist();
    AdUtils::installRewardCallback();

    // 9: the advisory, then the menu.
    auto loading = LoadingScene::create();
    loading->loading = [file = startFile_](LoadingScene* scene) {
        // A game decided in a run that ended before its end was on disk goes into the history
        // (and the statistics) before any screen shows them.
        game_in_play::settle();
        RefPtr<MenuScene> menu = MenuScene::create();
        if (menu && !file.empty())
            menu->scheduleOnce([file](float) { GameFileOpener::open(file); }, 0.05f, "openStartFile");
        scene->setTarget(menu);
    };
    GameFileOpener::listenForDrops();
    director->runWithScene(loading);
    AudioEngine::playBackgroundMusic("bgm", 0.5f);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    Director* director = Director::getInstance();
    director->stopFrameLoop();
    AudioEngine::pauseBackgroundMusic();
    AudioEngine::pauseAllEffects();
    director->getEventDispatcher()->dispatchCustomEvent(kEnterBackgroundEvent);
    // The app may be killed in the background: every write handed over (the game's snapshot
    // just stored on the event) reaches the disk first.
    InfoUtils::getInstance()->flush();
}

void AppDelegate::applicationWillEnterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    Director::getInstance()->startFrameLoop();
    AudioEngine::resumeBackgroundMusic();
    AudioEngine::resumeAllEffects();
}
