// The picture tour: `varnesh --tour DIR` reaches each named screen or popup state in turn and
// saves DIR/<name>.png, so a person can look at every screen in one folder. It runs offscreen
// on a fresh temporary writable directory (the player's data is never touched), with fixed
// frames of 1/60 s, in the language of the environment (LANG / LC_ALL, or --lang) and on the
// screen size asked for (--size).
//
// The steps are one table, tourSteps() in Tour.cpp; each screen's author appends its own
// entries. A step starts on a fresh main menu (shown without a transition; the store keeps
// what earlier steps did) and reaches its state through taps or by showing scenes and popups
// as their openers do; it returns false when the state cannot be reached (logged, no picture).
// After a step the tour lets animations settle for half a second before the picture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

class TourContext {
public:
    static constexpr float kFrame = 1.0f / 60;

    void step(int frames = 1);
    void advance(float seconds);
    // Steps frames until cond holds, at most maxSeconds of frames (worker threads run in real
    // time meanwhile); whether it held.
    bool waitUntil(const std::function<bool()>& cond, float maxSeconds = 5);

    // The scene the player sees (the entering one during a transition).
    plat::Scene* scene() const;
    template <typename T>
    T* sceneAs() const {
        return dynamic_cast<T*>(scene());
    }
    // Replaces the running scene without a transition and waits until it runs.
    bool show(const plat::RefPtr<plat::Scene>& scene);
    // Adds a popup (or any node) to the running scene above its content, as an opener does.
    bool addPopup(const plat::RefPtr<plat::Node>& popup);

    // Touches in design points; tap(node) taps the centre of a visible node.
    void tap(plat::Vec2 p);
    bool tap(const plat::Node* node);
    void drag(plat::Vec2 from, plat::Vec2 to, int steps = 10);
    void backKey();

    // Nodes of the running scene by name (depth first).
    plat::Node* findByName(const std::string& name) const;
    // The first node (of the running scene) for which pred holds.
    plat::Node* find(const std::function<bool(plat::Node*)>& pred) const;
};

struct TourStep {
    const char* name;                              // the picture's file name, without ".png"
    std::function<bool(TourContext&)> reach;       // builds the state; false: skipped
};

const std::vector<TourStep>& tourSteps();

// Runs the steps whose names start with one of the prefixes (all when empty) and saves their
// pictures in dir; the number of pictures that could not be made (0 when all were).
int runTour(const std::string& dir, const std::vector<std::string>& only);
