#include "desktop/Tour.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "Classes/data/CommonUtils.h"
#include "Classes/data/Player.h"
#include "Classes/popups/PopupLayer.h"
#include "Classes/scenes/LevelScene.h"
#include "Classes/scenes/LoadingScene.h"
#include "Classes/scenes/MenuScene.h"
#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/Transition.h"

using namespace plat;

namespace {

constexpr int kTouchId = 1;
constexpr float kSettleSeconds = 0.5f;

Node* findIn(Node* node, const std::function<bool(Node*)>& pred) {
    if (!node) return nullptr;
    if (pred(node)) return node;
    node->sortAllChildren();
    for (const auto& child : node->getChildren())
        if (Node* found = findIn(child.get(), pred)) return found;
    return nullptr;
}

bool openLevelList(TourContext& t) {
    auto* menu = t.sceneAs<MenuScene>();
    if (!menu || !t.tap(menu->getStartButton(MenuScene::kTagVSAI))) return false;
    return t.waitUntil([&] { return t.sceneAs<LevelScene>() && !dynamic_cast<TransitionScene*>(
                                                                   Director::getInstance()->getRootScene()); });
}

// The row button of a level in the list, when its row is in view.
Node* levelRow(TourContext& t, int level) {
    return t.find([level](Node* n) { return n->getName() == LevelScene::kRowButtonName && n->getTag() == level; });
}

}  // namespace

// ---- TourContext ----------------------------------------------------------------------------

void TourContext::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->step(kFrame);
}

void TourContext::advance(float seconds) { step(static_cast<int>(seconds / kFrame + 0.5f)); }

bool TourContext::waitUntil(const std::function<bool()>& cond, float maxSeconds) {
    const int frames = static_cast<int>(maxSeconds / kFrame + 0.5f);
    for (int i = 0; i <= frames; ++i) {
        if (cond()) return true;
        if (Director::getInstance()->getScheduler()->pendingFunctionCount() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        step();
    }
    return cond();
}

Scene* TourContext::scene() const { return Director::getInstance()->getRunningScene(); }

bool TourContext::show(const RefPtr<Scene>& next) {
    if (!next) return false;
    Director::getInstance()->replaceScene(next);
    Scene* wanted = next.get();
    return waitUntil([&] { return scene() == wanted && wanted->isRunning() &&
                                  Director::getInstance()->getRootScene() == wanted; },
                     2);
}

bool TourContext::addPopup(const RefPtr<Node>& popup) {
    if (!popup || !scene()) return false;
    scene()->addChild(popup, 100);
    step();
    return true;
}

void TourContext::tap(Vec2 p) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->touchBegan(kTouchId, p);
    step();
    d->touchEnded(kTouchId, p);
    step();
}

bool TourContext::tap(const Node* node) {
    if (!node || !node->isVisibleInTree() || !node->isRunning()) return false;
    const Size s = node->getContentSize();
    tap(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
    return true;
}

void TourContext::drag(Vec2 from, Vec2 to, int steps) {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->touchBegan(kTouchId, from);
    step();
    for (int i = 1; i <= steps; ++i) {
        d->touchMoved(kTouchId, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        step();
    }
    d->touchEnded(kTouchId, to);
    step();
}

void TourContext::backKey() {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->keyPressed(KeyCode::KEY_BACK);
    d->keyReleased(KeyCode::KEY_BACK);
    step();
}

Node* TourContext::findByName(const std::string& name) const {
    return find([&](Node* n) { return n->getName() == name; });
}

Node* TourContext::find(const std::function<bool(Node*)>& pred) const { return findIn(scene(), pred); }

// ---- the steps ------------------------------------------------------------------------------
// Append the entries of your screens and popups; keep each one short and self-contained.

const std::vector<TourStep>& tourSteps() {
    static const std::vector<TourStep> steps = {
        // Shell: loading, menu, level list, popup base, toast.
        {"loading", [](TourContext& t) { return t.show(LoadingScene::create()); }},
        {"menu", [](TourContext& t) { return t.sceneAs<MenuScene>() != nullptr; }},
        {"popup-base",
         [](TourContext& t) { return t.addPopup(PopupLayer::create("Varnesh 象棋", 540, true)); }},
        {"toast-long",
         [](TourContext& t) {
             CommonUtils::showMsg("A long message wraps inside the toast: 一条很长的提示会在提示框里换行显示，"
                                  "and the panel grows with the text.",
                                  4);
             return true;
         }},
        {"level-list-new", openLevelList},
        {"level-locked-toast",
         [](TourContext& t) {
             if (!openLevelList(t)) return false;
             return t.tap(levelRow(t, 2));
         }},
        {"level-list-all-open-last-10",
         [](TourContext& t) {
             for (int level = 1; level < LevelScene::kLevels; ++level) Player::savePlayInfo(level, true, false);
             Player::setLastChoiceLevel(10);
             return openLevelList(t);
         }},
    };
    return steps;
}

// ---- running --------------------------------------------------------------------------------

int runTour(const std::string& dir, const std::vector<std::string>& only) {
    Director* director = Director::getInstance();
    TourContext t;
    int failed = 0, made = 0;
    for (const TourStep& s : tourSteps()) {
        bool wanted = only.empty();
        for (const auto& prefix : only) wanted = wanted || std::string(s.name).rfind(prefix, 0) == 0;
        if (!wanted) continue;
        if (!t.show(MenuScene::create()) || !s.reach(t)) {
            std::fprintf(stderr, "tour: %s cannot be reached\n", s.name);
            ++failed;
            continue;
        }
        t.advance(kSettleSeconds);
        director->drawScene();
        const std::string path = dir + "/" + s.name + ".png";
        if (!director->getRenderer() || !director->getRenderer()->saveScreenshot(path)) {
            std::fprintf(stderr, "tour: cannot save %s\n", path.c_str());
            ++failed;
            continue;
        }
        ++made;
        std::printf("tour: %s\n", path.c_str());
    }
    std::printf("tour: %d pictures in %s\n", made, dir.c_str());
    return failed;
}
