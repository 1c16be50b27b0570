// Timeline files (".csb", docs/formats.md): a node tree with keyframed position, scale,
// opacity, rotation, visibility and sprite frames, played from frame 0 at 60 frames a second
// with a callback when the last frame is reached.
//
//   auto node = TimelineLoader::createNode("kill.csb");
//   auto timeline = TimelineLoader::createTimeline("kill.csb");
//   node->runAction(timeline);
//   timeline->setLastFrameCallback([node] { node->removeFromParent(); });
//   timeline->playFromFrame(0, false);
//
// Timing follows the actions: the first step after a play shows the start frame, each later
// step advances by dt; at 60 steps a second frame k shows in the k-th step after the start
// frame. The last-frame callback runs in the step that shows the last frame (each time round
// when looping); a timeline that does not loop then stays on its last frame.
//
// The timeline animates the nodes of the tree it runs on by name, looked up afresh for every
// frame: removing one of them while it plays is safe, the rest go on.
//
// A file that cannot be read or is not a timeline gives an empty node and a timeline whose
// last frame is frame 0 (with a one-line message), so whatever waits for its end still runs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/scene/Action.h"
#include "platform/scene/Node.h"

namespace plat {

enum class TimelineEase { LINEAR, IN, OUT, INOUT };

struct TimelineKey {
    int frame = 0;
    float a = 0, b = 0;  // value (a) or x, y (a, b)
    std::string text;    // sprite frame name
    bool flag = false;   // visible
    TimelineEase ease = TimelineEase::LINEAR;  // of the tween that arrives at this key
};

struct TimelineNodeInfo {
    std::string name, parent, type;  // type: "node", "sprite" or "label"
    std::string frame;               // sprite
    std::string text;                // label
    float fontSize = 24;
    ColorRGBA color{255, 255, 255, 255};
    bool outlined = false;
    ColorRGBA outlineColor{0, 0, 0, 255};
    int outlineWidth = 0;
    Vec2 position, anchor{0.5f, 0.5f}, scale{1, 1};
    int opacity = 255;
    float rotation = 0;
    int z = 0;
    std::map<std::string, std::vector<TimelineKey>> tracks;  // sorted by frame
};

struct TimelineInfo {
    int duration = 0;
    bool loop = false;
    Size size;
    std::vector<TimelineNodeInfo> nodes;
};

// Reads a timeline from a value map; false with a reason for anything that breaks the format
// (unknown track names and extra keys are ignored).
bool parseTimeline(const ValueMap& map, TimelineInfo& out, std::string& error);

class TimelineAction : public Action {
public:
    static RefPtr<TimelineAction> create(std::shared_ptr<const TimelineInfo> info);
    RefPtr<Action> clone() const override;

    // Plays from a frame; the first step shows that frame.
    void playFromFrame(int startFrame, bool loop);
    void playFromFrame(int startFrame) { playFromFrame(startFrame, info_->loop); }
    // Shows a frame and stops there.
    void gotoFrameAndPause(int frame);
    void pause() { playing_ = false; }
    void resume() { playing_ = true; }
    bool isPlaying() const { return playing_; }
    int getCurrentFrame() const { return current_; }
    int getDuration() const { return info_->duration; }
    void setLastFrameCallback(std::function<void()> callback) { lastFrame_ = std::move(callback); }
    void clearLastFrameCallFunc() { lastFrame_ = nullptr; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    // Applies one frame to the nodes of the tree it runs on.
    void applyFrame(int frame);

private:
    explicit TimelineAction(std::shared_ptr<const TimelineInfo> info) : info_(std::move(info)) {}
    std::map<std::string, Node*> namedNodes() const;

    std::shared_ptr<const TimelineInfo> info_;
    bool playing_ = false, loop_ = false, fresh_ = false;
    int start_ = 0, current_ = 0;
    double time_ = 0;
    std::function<void()> lastFrame_;
};

class TimelineLoader {
public:
    // The node tree of a timeline file found through the search paths: the root has the file's
    // size and its anchor in the middle; every node carries its name.
    static RefPtr<Node> createNode(const std::string& file);
    static RefPtr<TimelineAction> createTimeline(const std::string& file);
    // The parsed file (cached); an empty timeline when it cannot be read.
    static std::shared_ptr<const TimelineInfo> load(const std::string& file);
    static void purgeCache();
};

}  // namespace plat
