/*
 * Reads timeline files, builds node trees from them and plays their keyframes. A file is parsed
 * into a TimelineInfo that the cache, the trees' builder and the actions share without changing
 * it. A tree and an action meet only through node names: the action searches its target's tree for
 * the names and sets properties on the nodes it finds. step() turns elapsed time into a frame
 * number at 60 frames a second, and applyFrame() computes the values for that frame from the keys
 * alone, so playback can jump to another frame without passing through those between.
 */
#include "platform/ui/Timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/FileUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace plat {

namespace {

bool isNumber(const Value& v) {
    auto t = v.getType();
    return t == Value::Type::INTEGER || t == Value::Type::FLOAT || t == Value::Type::DOUBLE;
}

// A missing key is a success that leaves out untouched, so the caller's default stands; only a
// value that is present and malformed fails.
bool readPair(const ValueMap& m, const char* key, Vec2& out, std::string& error) {
    auto it = m.find(key);
    if (it == m.end()) return true;
    const auto& v = it->second.asValueVector();
    if (v.size() != 2 || !isNumber(v[0]) || !isNumber(v[1])) {
        error = std::string("\"") + key + "\" is not two numbers";
        return false;
    }
    out = {v[0].asFloat(), v[1].asFloat()};
    return true;
}

// A name other than these three is refused, and readTrack() then rejects the keyframe and with it
// the timeline.
bool readEase(const Value& v, TimelineEase& out) {
    std::string e = v.asString();
    if (e == "in") out = TimelineEase::IN;
    else if (e == "out") out = TimelineEase::OUT;
    else if (e == "inout") out = TimelineEase::INOUT;
    else return false;
    return true;
}

// Keyframes are lists that begin with the frame number: two numbers follow for position and scale,
// one for opacity and rotation, a string for frame, a boolean for visible. The numeric kinds may
// end with an ease name. So [30, 100, 50, "out"] in a position track gives frame 30, a = 100, b =
// 50 and an ease out.
bool readTrack(const std::string& prop, const ValueVector& keys, std::vector<TimelineKey>& out, std::string& error) {
    for (const Value& k : keys) {
        const auto& v = k.asValueVector();
        TimelineKey key;
        if (v.empty() || v[0].getType() != Value::Type::INTEGER || v[0].asInt() < 0) {
            error = "a \"" + prop + "\" keyframe has no frame number";
            return false;
        }
        key.frame = v[0].asInt();
        // Stays false for a property that has no branch below; parseTimeline() filters those out
        // before it calls.
        bool ok = false;
        if (prop == "position" || prop == "scale") {
            ok = (v.size() == 3 || v.size() == 4) && isNumber(v[1]) && isNumber(v[2]) &&
                 (v.size() == 3 || readEase(v[3], key.ease));
            if (ok) key.a = v[1].asFloat(), key.b = v[2].asFloat();
        } else if (prop == "opacity" || prop == "rotation") {
            ok = (v.size() == 2 || v.size() == 3) && isNumber(v[1]) && (v.size() == 2 || readEase(v[2], key.ease));
            if (ok) key.a = v[1].asFloat();
        } else if (prop == "frame") {
            ok = v.size() == 2 && v[1].getType() == Value::Type::STRING;
            if (ok) key.text = v[1].asString();
        } else if (prop == "visible") {
            ok = v.size() == 2 && v[1].getType() == Value::Type::BOOLEAN;
            if (ok) key.flag = v[1].asBool();
        }
        if (!ok) {
            error = "a \"" + prop + "\" keyframe is malformed";
            return false;
        }
        out.push_back(key);
    }
    // lastKeyAtOrBefore() stops at the first later key and tween() takes the next element as the
    // next key, so both need this order. Stability keeps keys of the same frame in file order, and
    // the last of them wins.
    std::stable_sort(out.begin(), out.end(), [](const TimelineKey& x, const TimelineKey& y) { return x.frame < y.frame; });
    return true;
}

// Maps 0 to 0 and 1 to 1 for each ease, so keys are met exactly. At t = 0.25, IN gives 0.0625, OUT
// 0.4375 and INOUT 0.125; the two halves of INOUT join at 0.5.
float eased(float t, TimelineEase e) {
    switch (e) {
        case TimelineEase::IN: return t * t;
        case TimelineEase::OUT: return 1 - (1 - t) * (1 - t);
        case TimelineEase::INOUT: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        default: return t;
    }
}

// The key pair around a frame: the value before the first key is "none" (keep the initial).
const TimelineKey* lastKeyAtOrBefore(const std::vector<TimelineKey>& keys, int frame) {
    const TimelineKey* found = nullptr;
    for (const auto& k : keys) {
        if (k.frame <= frame) found = &k;
        else break;
    }
    return found;
}

// Returns false before the first key, and the caller then leaves the node's property alone. After
// the last key its value holds. Between keys at frame 10 (a = 0) and frame 30 (a = 100), frame 15
// gives t = 5 / 20 = 0.25 and so a = 25 without an ease.
bool tween(const std::vector<TimelineKey>& keys, int frame, float& a, float& b) {
    const TimelineKey* k0 = lastKeyAtOrBefore(keys, frame);
    if (!k0) return false;
    const TimelineKey* k1 = k0 + 1;
    // k1 may point one past the end, so it is compared before it is read. Past this test k1 lies
    // after the frame, which keeps the divisor below above zero.
    if (k1 == keys.data() + keys.size() || k0->frame == frame) {
        a = k0->a;
        b = k0->b;
        return true;
    }
    // The ease belongs to the key being approached, so an ease on a track's first key has no
    // effect.
    float t = eased(static_cast<float>(frame - k0->frame) / (k1->frame - k0->frame), k1->ease);
    a = k0->a + (k1->a - k0->a) * t;
    b = k0->b + (k1->b - k0->b) * t;
    return true;
}

}  // namespace

// On failure out holds what was read up to that point, so callers must discard it, as
// TimelineLoader::load() does.
bool parseTimeline(const ValueMap& map, TimelineInfo& out, std::string& error) {
    out = TimelineInfo();
    auto get = [&](const char* k) -> const Value* {
        auto it = map.find(k);
        return it == map.end() ? nullptr : &it->second;
    };
    const Value* format = get("format");
    if (!format || format->asInt() != 1) {
        error = "not a format 1 timeline";
        return false;
    }
    const Value* duration = get("duration");
    if (!duration || duration->getType() != Value::Type::INTEGER || duration->asInt() < 0) {
        error = "no duration";
        return false;
    }
    // This is the number of the last frame, not a count: a duration of 60 has the 61 frames 0 to
    // 60.
    out.duration = duration->asInt();
    if (const Value* loop = get("loop")) out.loop = loop->asBool();
    Vec2 size;
    if (!readPair(map, "size", size, error)) return false;
    out.size = {size.x, size.y};
    const Value* nodes = get("nodes");
    if (!nodes || nodes->getType() != Value::Type::VECTOR) {
        error = "no node list";
        return false;
    }
    // Names met so far. They make names unique and force parents to come before their children,
    // which createNode() needs to build the tree in one pass.
    std::vector<std::string> names;
    for (const Value& nv : nodes->asValueVector()) {
        const ValueMap& m = nv.asValueMap();
        TimelineNodeInfo n;
        auto str = [&](const char* k) {
            auto it = m.find(k);
            return it == m.end() ? std::string() : it->second.asString();
        };
        n.name = str("name");
        n.parent = str("parent");
        n.type = str("type");
        if (n.type.empty()) n.type = "node";
        if (n.name.empty() || std::find(names.begin(), names.end(), n.name) != names.end()) {
            error = "a node has no name or a name used twice";
            return false;
        }
        if (!n.parent.empty() && std::find(names.begin(), names.end(), n.parent) == names.end()) {
            error = "node \"" + n.name + "\" comes before its parent";
            return false;
        }
        if (n.type != "node" && n.type != "sprite" && n.type != "label") {
            error = "node \"" + n.name + "\" has an unknown type";
            return false;
        }
        n.frame = str("frame");
        n.text = str("text");
        if (auto it = m.find("fontSize"); it != m.end()) n.fontSize = it->second.asFloat();
        // A list of another length is ignored and the default colour stays, whereas a malformed
        // pair or keyframe fails the whole file. Channels are clamped, so 300 becomes 255.
        if (auto it = m.find("color"); it != m.end() && it->second.asValueVector().size() == 4) {
            const auto& c = it->second.asValueVector();
            auto u8 = [](const Value& v) { return static_cast<uint8_t>(std::clamp(v.asInt(), 0, 255)); };
            n.color = {u8(c[0]), u8(c[1]), u8(c[2]), u8(c[3])};
        }
        if (auto it = m.find("outline"); it != m.end() && it->second.asValueVector().size() == 5) {
            const auto& c = it->second.asValueVector();
            auto u8 = [](const Value& v) { return static_cast<uint8_t>(std::clamp(v.asInt(), 0, 255)); };
            n.outlined = true;
            n.outlineColor = {u8(c[0]), u8(c[1]), u8(c[2]), u8(c[3])};
            // Rounded to whole units and never negative: 1.5 becomes 2, and -3 becomes 0.
            n.outlineWidth = std::max(0, static_cast<int>(std::lround(c[4].asFloat())));
        }
        if (!readPair(m, "position", n.position, error) || !readPair(m, "anchor", n.anchor, error) ||
            !readPair(m, "scale", n.scale, error))
            return false;
        if (auto it = m.find("opacity"); it != m.end()) n.opacity = std::clamp(it->second.asInt(), 0, 255);
        if (auto it = m.find("rotation"); it != m.end()) n.rotation = it->second.asFloat();
        if (auto it = m.find("z"); it != m.end()) n.z = it->second.asInt();
        if (auto it = m.find("tracks"); it != m.end()) {
            for (const auto& [prop, keys] : it->second.asValueMap()) {
                // Tracks of other properties are skipped without an error and leave no entry in
                // n.tracks.
                static const char* known[] = {"position", "scale", "opacity", "rotation", "frame", "visible"};
                if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return prop == k; }) ==
                    std::end(known))
                    continue;
                if (!readTrack(prop, keys.asValueVector(), n.tracks[prop], error)) {
                    error = "node \"" + n.name + "\": " + error;
                    return false;
                }
            }
        }
        // Must come before the move below, which empties n.
        names.push_back(n.name);
        out.nodes.push_back(std::move(n));
    }
    return true;
}

// ---- the action ----

RefPtr<TimelineAction> TimelineAction::create(std::shared_ptr<const TimelineInfo> info) {
    // An empty timeline stands in for null, so the other methods can read info_ without a check.
    if (!info) info = std::make_shared<TimelineInfo>();
    return RefPtr<TimelineAction>(new TimelineAction(std::move(info)));
}

// The copy shares the parsed data and takes the end callback, but not the playback position.
RefPtr<Action> TimelineAction::clone() const {
    auto a = create(info_);
    a->lastFrame_ = lastFrame_;
    return a;
}

void TimelineAction::startWithTarget(Node* target) { Action::startWithTarget(target); }

// The named nodes are looked up in the target's tree for every frame shown, never kept: a node
// that its owner removed while the timeline plays simply stops being animated.
std::map<std::string, Node*> TimelineAction::namedNodes() const {
    std::map<std::string, Node*> nodes;
    if (!target_) return nodes;
    std::vector<Node*> stack{target_};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // The first node met with a name wins. The stack takes the last child first, so of two
        // siblings with the same name the later one is animated. The target itself can match too.
        if (!n->getName().empty() && !nodes.count(n->getName())) nodes[n->getName()] = n;
        for (const auto& c : n->getChildren()) stack.push_back(c.get());
    }
    return nodes;
}

// Only sets the playback state; the nodes change at the next step().
void TimelineAction::playFromFrame(int startFrame, bool loop) {
    start_ = std::clamp(startFrame, 0, info_->duration);
    current_ = start_;
    loop_ = loop;
    playing_ = true;
    fresh_ = true;
    time_ = 0;
}

// Shows the frame at once and does not call the end callback. Without a target only current_
// changes.
void TimelineAction::gotoFrameAndPause(int frame) {
    current_ = std::clamp(frame, 0, info_->duration);
    playing_ = false;
    applyFrame(current_);
}

void TimelineAction::step(float dt) {
    if (!playing_ || !target_) return;
    // The first step after playFromFrame() ignores dt, so the start frame is shown even when that
    // step is long.
    if (fresh_) {
        fresh_ = false;
    } else {
        time_ += dt;
    }
    // A small tolerance, so 60 steps of 1/60 s make 60 frames despite rounding.
    long frame = start_ + static_cast<long>(std::floor(time_ * 60.0 + 1e-3));
    // The last frame itself is not wrapped, so it gets shown. With a duration of 60 the period is
    // 61, and frame 63 becomes frame 2.
    if (loop_ && frame > info_->duration) {
        const long period = info_->duration + 1;
        frame %= period;
    }
    const bool reachedEnd = frame >= info_->duration;
    current_ = static_cast<int>(std::min<long>(frame, info_->duration));
    // The callback below may remove the target or stop this action; these references keep both
    // alive until the method returns.
    RefPtr<Node> keep(target_);
    RefPtr<TimelineAction> self(this);
    applyFrame(current_);
    if (reachedEnd) {
        if (loop_) {
            // Start the next round at frame 0 on the step after this one.
            start_ = 0;
            // One frame before zero, so a step of 1/60 s lands on frame 0 instead of passing over
            // it. start_ is reset as well, since a loop begun at a later frame still repeats from
            // 0.
            time_ = -1.0 / 60;
        } else {
            // Set before the callback runs, so a callback that calls playFromFrame() is not
            // stopped again afterwards.
            playing_ = false;
        }
        if (lastFrame_) {
            // Calls a copy, so the function being run survives if the callback replaces
            // lastFrame_. A looping timeline calls it each time a step lands on the last frame.
            auto callback = lastFrame_;
            callback();
        }
    }
}

// Nodes without tracks, and names not found in the tree, are passed over. Values are set outright
// and not added to the present ones, so applying a frame twice gives the same result.
void TimelineAction::applyFrame(int frame) {
    const std::map<std::string, Node*> nodes = namedNodes();
    for (const auto& n : info_->nodes) {
        if (n.tracks.empty()) continue;
        auto it = nodes.find(n.name);
        if (it == nodes.end()) continue;
        Node* node = it->second;
        for (const auto& [prop, keys] : n.tracks) {
            float a = 0, b = 0;
            if (prop == "position") {
                if (tween(keys, frame, a, b)) node->setPosition(a, b);
            } else if (prop == "scale") {
                if (tween(keys, frame, a, b)) node->setScale(a, b);
            } else if (prop == "opacity") {
                // Rounded and clamped before the cast: 254.6 gives 255 and 300 gives 255, where
                // the bare cast would wrap 300 to 44.
                if (tween(keys, frame, a, b)) node->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(a), 0L, 255L)));
            } else if (prop == "rotation") {
                if (tween(keys, frame, a, b)) node->setRotation(a);
            } else if (prop == "visible") {
                // Not tweened: the flag holds from its key until the next one.
                if (const TimelineKey* k = lastKeyAtOrBefore(keys, frame)) node->setVisible(k->flag);
            } else if (prop == "frame") {
                const TimelineKey* k = lastKeyAtOrBefore(keys, frame);
                auto* sprite = dynamic_cast<Sprite*>(node);
                // The name is looked up in the frame cache each time a frame is applied, so its
                // sheet must be loaded by then; otherwise the sprite keeps its picture and a
                // message is printed.
                if (k && sprite) sprite->setSpriteFrame(k->text);
            }
        }
    }
}

// ---- loading ----

namespace {
std::map<std::string, std::shared_ptr<const TimelineInfo>>& cache() {
    static std::map<std::string, std::shared_ptr<const TimelineInfo>> c;
    return c;
}
}  // namespace

// Never returns null: a file that is missing or malformed gives an empty timeline.
std::shared_ptr<const TimelineInfo> TimelineLoader::load(const std::string& file) {
    auto it = cache().find(file);
    if (it != cache().end()) return it->second;
    auto info = std::make_shared<TimelineInfo>();
    std::string path = FileUtils::getInstance()->fullPathOf(file);
    std::string error;
    if (path.empty()) {
        std::fprintf(stderr, "timeline: \"%s\" cannot be found\n", file.c_str());
    } else if (!parseTimeline(FileUtils::getInstance()->readValueMap(path), *info, error)) {
        std::fprintf(stderr, "timeline: \"%s\": %s\n", file.c_str(), error.c_str());
        *info = TimelineInfo();
    }
    // Failures are stored too, so the message comes once for a file name, and the file is tried
    // again only after purgeCache().
    cache()[file] = info;
    return info;
}

// Actions that hold a timeline keep it through their own shared pointer, so playback goes on.
void TimelineLoader::purgeCache() { cache().clear(); }

// Builds the tree with its initial values only; the tracks take effect once an action from
// createTimeline() for the same file runs on the root. A file that failed to load gives a root
// without children.
RefPtr<Node> TimelineLoader::createNode(const std::string& file) {
    auto info = load(file);
    RefPtr<Node> root = Node::create();
    root->setContentSize(info->size);
    root->setAnchorPoint({0.5f, 0.5f});
    // Set here and on each node below, so that fading a parent fades what hangs under it.
    root->setCascadeOpacityEnabled(true);
    std::map<std::string, Node*> byName;
    for (const auto& n : info->nodes) {
        RefPtr<Node> node;
        if (n.type == "sprite") {
            node = Sprite::createWithFrameName(n.frame);
        } else if (n.type == "label") {
            auto label = Label::createWithSystemFont(n.text, "PingFangSC-Regular", n.fontSize);
            label->setTextColor(n.color);
            if (n.outlined) label->enableOutline(n.outlineColor, n.outlineWidth);
            node = label;
        } else {
            node = Node::create();
        }
        node->setName(n.name);
        node->setPosition(n.position);
        node->setAnchorPoint(n.anchor);
        node->setScale(n.scale.x, n.scale.y);
        node->setOpacity(static_cast<uint8_t>(n.opacity));
        node->setRotation(n.rotation);
        node->setCascadeOpacityEnabled(true);
        // The parser has made sure that a named parent came earlier, so this lookup finds a node.
        Node* parent = n.parent.empty() ? root.get() : byName[n.parent];
        parent->addChild(node, n.z);
        // A plain pointer is enough: the tree under root now owns the node, and byName lasts only
        // for this call.
        byName[n.name] = node.get();
    }
    return root;
}

RefPtr<TimelineAction> TimelineLoader::createTimeline(const std::string& file) { return TimelineAction::create(load(file)); }

}  // namespace plat
