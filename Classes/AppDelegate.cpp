#include "Classes/AppDelegate.h"

#include <cstdio>

#include "Classes/audio/AudioEngine.h"
#include "Classes/data/AdUtils.h"
#include "Classes/data/CommonUtils.h"
#include "Classes/scenes/GameFileOpener.h"
#include "Classes/scenes/LoadingScene.h"
#include "Classes/scenes/MenuScene.h"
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
    for (const char* effect : kEffects) AudioEngine::preloadEffect(effect);

    // 7: the sprite sheet (its frames are measured in points at the scale set above).
    if (!FrameCache::getInstance()->loadSheet("texture.plist"))
        std::fprintf(stderr, "AppDelegate: the sprite sheet texture.plist cannot be loaded\n");

    // 8: first start; the reward of a watched video.
    CommonUtils::appInstalledRegist();
    AdUtils::installRewardCallback();

    // 9: the advisory, then the menu.
    auto loading = LoadingScene::create();
    loading->loading = [file = startFile_](LoadingScene* scene) {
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
}

void AppDelegate::applicationWillEnterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    Director::getInstance()->startFrameLoop();
    AudioEngine::resumeBackgroundMusic();
    AudioEngine::resumeAllEffects();
}
