// Runs a small scene headless for 120 fixed frames of 1/60 s and prints the node states, so a
// reader sees the node tree, the actions, the scheduler, the events and a transition at work
// without a window.
//
//   scene-demo            prints a table every 15 frames and the events as they happen
#include <cstdio>
#include <string>

#include "platform/scene/Director.h"
#include "platform/scene/EventDispatcher.h"
#include "platform/scene/InstantActions.h"
#include "platform/scene/IntervalActions.h"
#include "platform/scene/Layer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/Transition.h"

using namespace plat;

namespace {

// A scene that reports its lifecycle calls.
class DemoScene : public Scene {
public:
    static RefPtr<DemoScene> create(const std::string& name) {
        RefPtr<DemoScene> s(new DemoScene());
        s->setName(name);
        return s->init() ? s : nullptr;
    }
    void onEnter() override {
        Scene::onEnter();
        say("onEnter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        say("onEnterTransitionDidFinish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        say("onExitTransitionDidStart");
    }
    void onExit() override {
        Scene::onExit();
        say("onExit");
    }

private:
    void say(const char* what) {
        std::printf("frame %3lu  %s.%s\n", Director::getInstance()->getTotalFrames(), getName().c_str(), what);
    }
};

void printNode(const Node& n, int depth) {
    std::printf("    %*s%-10s pos=(%7.2f,%7.2f) scale=(%5.2f,%5.2f) opacity=%3d shown=%3d visible=%d actions=%zu\n",
                depth * 2, "", n.getName().c_str(), n.getPositionX(), n.getPositionY(), n.getScaleX(), n.getScaleY(),
                n.getOpacity(), n.getDisplayedOpacity(), n.isVisible() ? 1 : 0, n.getNumberOfRunningActions());
    for (const auto& c : n.getChildren()) printNode(*c, depth + 1);
}

RefPtr<Node> named(const std::string& name, Vec2 at) {
    RefPtr<Node> n = Node::create();
    n->setName(name);
    n->setPosition(at);
    n->setContentSize({80, 80});
    n->setAnchorPoint({0.5f, 0.5f});
    return n;
}

}  // namespace

int main() {
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(768, 1366, ResolutionPolicy::FIXED_HEIGHT);
    EventDispatcher* events = director->getEventDispatcher();

    auto game = DemoScene::create("game");
    auto board = named("board", {0, 300});
    board->setAnchorPoint({0, 0});
    board->setContentSize({768, 768});
    board->setCascadeOpacityEnabled(true);
    game->addChild(board);
    auto piece = named("piece", {144, 384});
    board->addChild(piece, 1);
    auto mark = named("mark", {624, 384});
    mark->setVisible(false);
    board->addChild(mark, -1);

    // A piece moves and grows back, then a callback marks its target.
    piece->runAction(Sequence::create({MoveBy::create(0.5f, {480, 0}), ScaleTo::create(0.25f, 1.2f, -1.2f),
                                       CallFunc::create([&] {
                                           mark->setVisible(true);
                                           std::printf("frame %3lu  piece arrived, mark shown\n", director->getTotalFrames());
                                       })}));
    // The board fades to half, its children follow (cascade).
    board->runAction(Sequence::create({DelayTime::create(0.25f), FadeTo::create(0.5f, 128)}));

    // A toast that removes itself after 0.75 s.
    auto toast = named("toast", {384, 300});
    game->addChild(toast, 100);
    toast->runAction(Sequence::create({DelayTime::create(0.75f), CallFunc::create([&] {
                                           std::printf("frame %3lu  toast removes itself\n", director->getTotalFrames());
                                       }),
                                       RemoveSelf::create()}));
    toast.reset();

    // A keyed repeating callback and a custom event.
    events->addCustomEventListener("CoinChanged", [&](CustomEvent*) {
        std::printf("frame %3lu  CoinChanged heard\n", director->getTotalFrames());
    });
    int ticks = 0;
    game->schedule(
        [&](float) {
            ++ticks;
            std::printf("frame %3lu  AutoPlay tick %d\n", director->getTotalFrames(), ticks);
            events->dispatchCustomEvent("CoinChanged");
        },
        0.5f, "AutoPlay");

    // A touch on the piece's spot once the frame loop runs.
    auto listener = TouchListener::create();
    listener->setSwallowing(true);
    Node* pieceRaw = piece.get();
    listener->onTouchBegan = [&, pieceRaw](Touch* t, Event*) {
        bool hit = pieceRaw->hitTest(t->getLocation());
        std::printf("frame %3lu  touch at (%.0f,%.0f) %s the piece\n", director->getTotalFrames(), t->getLocation().x,
                    t->getLocation().y, hit ? "hits" : "misses");
        return hit;
    };
    events->addListenerForNode(listener, piece.get());

    // A worker-style hand-over through the main-thread queue.
    director->getScheduler()->runOnMainThread(
        [&] { std::printf("frame %3lu  queued function runs first in the frame\n", director->getTotalFrames()); });

    director->runWithScene(game);
    auto menu = DemoScene::create("menu");
    for (int frame = 1; frame <= 120; ++frame) {
        if (frame == 20) events->touchBegan(1, {144, 684});  // where the piece started
        if (frame == 60) events->touchBegan(2, {624, 684});  // where it went
        if (frame == 90) director->replaceScene(SlideFromLeftTransition::create(0.25f, menu));
        director->step(1.0f / 60);
        if (frame % 15 == 0 || frame == 1) {
            Scene* running = director->getRootScene();
            std::printf("  after frame %3d (t=%.3f s), running: %s\n", frame, frame / 60.0,
                        running->getName().empty() ? "<transition>" : running->getName().c_str());
            if (running == game.get()) printNode(*game, 0);
            if (frame >= 90) std::printf("    game.x=%.1f menu.x=%.1f\n", game->getPositionX(), menu->getPositionX());
        }
    }
    std::printf("end of the demo: the director ends the running scene\n");
    game.reset();
    menu.reset();
    Director::destroyInstance();
    return 0;
}
