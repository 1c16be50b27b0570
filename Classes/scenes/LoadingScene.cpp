/*
 * Lays out fixed lines of text and, once the scene has fully appeared, waits for a timer before
 * handing over to the next scene. The owner must set the loading callback before the timer fires;
 * doLoading runs it and then expects target to be filled, so setTarget has to be called before the
 * callback returns.
 */
#include "Classes/scenes/LoadingScene.h"

#include <cstdio>

#include "Classes/data/CommonUtils.h"
#include "Classes/scenes/Navigation.h"
#include "platform/ui/Label.h"

// The company lines are settings of the build.
#ifndef VARNESH_RIGHTS_HOLDER
#define VARNESH_RIGHTS_HOLDER "Varnesh 开发组"
#endif
#ifndef VARNESH_PUBLISHER
#define VARNESH_PUBLISHER "Varnesh 开发组"
#endif

using namespace plat;

namespace {

const char* kAdvisory[] = {"健康游戏忠告", "抵制不良游戏，拒绝盗版游戏。", "注意自我保护，谨防受骗上当。",
                           "适度游戏益脑，沉迷游戏伤身。", "合理安排时间，享受健康生活。"};
// Paired by index with kAdvisory, so both arrays need the same five entries; positive offsets lie
// above the middle.
constexpr float kAdvisoryOffsets[] = {160, 80, 0, -80, -160};

}  // namespace

RefPtr<LoadingScene> LoadingScene::create() {
    RefPtr<LoadingScene> s(new LoadingScene());
    return s->init() ? s : nullptr;
}

bool LoadingScene::init() {
    if (!Scene::init()) return false;
    const Size size = getContentSize();
    const std::string font = CommonUtils::getSystemFont();
    for (int i = 0; i < 5; ++i) {
        auto line = Label::createWithSystemFont(kAdvisory[i], font, 36);
        line->setPosition(size.width / 2, size.height / 2 + kAdvisoryOffsets[i]);
        addChild(line);
    }
    // The names are joined to the literals before them at compile time, so a build setting must be
    // a quoted string literal.
    const std::pair<const char*, float> company[] = {
        {"著作权人：" VARNESH_RIGHTS_HOLDER, 120},
        {"出版服务单位：" VARNESH_PUBLISHER, 80},
    };
    for (const auto& [text, y] : company) {
        auto line = Label::createWithSystemFont(text, font, 24);
        line->setPosition(size.width / 2, y);
        addChild(line);
    }
    return true;
}

void LoadingScene::onEnterTransitionDidFinish() {
    Scene::onEnterTransitionDidFinish();
    scheduleOnce([this](float dt) { doLoading(dt); }, kDelaySeconds, "doLoading");
}

void LoadingScene::doLoading(float) {
    if (!loading) {
        std::fprintf(stderr, "loading is null\n");
        return;
    }
    // Holds the scene while the callback and the replacement run, since either may drop the last
    // other reference to it.
    RefPtr<LoadingScene> keep(this);
    loading(this);
    if (!target) {
        std::fprintf(stderr, "please set target in loading()!\n");
        return;
    }
    Navigation::replace(target);
}
