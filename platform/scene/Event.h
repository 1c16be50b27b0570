// Events delivered by the event dispatcher: custom events by name, touches, keys.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Geometry.h"

namespace plat {

class Node;

class Event {
public:
    enum class Type { CUSTOM, TOUCH, KEYBOARD, MOUSE };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    // Stops delivery to the listeners after the current one.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (null for listeners without a node).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class CustomEvent : public Event {
public:
    explicit CustomEvent(std::string name) : Event(Type::CUSTOM), name_(std::move(name)) {}
    const std::string& getEventName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

private:
    std::string name_;
    void* userData_ = nullptr;
};

// One finger (or the mouse), in design coordinates with y up.
class Touch {
public:
    Touch() = default;
    Touch(int id, Vec2 location) : id_(id), start_(location), previous_(location), location_(location) {}

    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Moves the touch to a new location, keeping the previous one.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 start_, previous_, location_;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::TOUCH), code_(code), touches_(std::move(touches)) {}
    EventCode getEventCode() const { return code_; }
    const std::vector<Touch*>& getTouches() const { return touches_; }

private:
    EventCode code_;
    std::vector<Touch*> touches_;
};

// Only the keys the program reacts to; the window layer maps Escape and the Android back key
// to BACK, the arrow keys, Home, End and the letter F (either case) to the rest.
// KEY_UNDO is the undo shortcut (Ctrl+Z on the desktop), not a key of its own.
enum class KeyCode { KEY_NONE, KEY_BACK, KEY_LEFT_ARROW, KEY_RIGHT_ARROW, KEY_HOME, KEY_END, KEY_F, KEY_UNDO };

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

// A file dropped on the window, or given to the program to open: a custom event whose user
// data is a const std::string* holding the file's path, valid while the event is dispatched.
inline constexpr const char* kFileDroppedEvent = "FileDropped";

// The visible area took a new size (the output changed shape while the director follows it,
// Director::setFollowOutputShape): a custom event without data; the new size is the
// director's getVisibleSize().
inline constexpr const char* kVisibleSizeChangedEvent = "VisibleSizeChanged";

// The mouse wheel turned while the pointer stood at a design point (y up). scrollY is in
// wheel steps: positive when the wheel turns away from the user (the content should move down
// to show what lies above).
class EventMouseScroll : public Event {
public:
    EventMouseScroll(Vec2 location, float scrollY) : Event(Type::MOUSE), location_(location), scrollY_(scrollY) {}
    Vec2 getLocation() const { return location_; }
    float getScrollY() const { return scrollY_; }

private:
    Vec2 location_;
    float scrollY_;
};

}  // namespace plat
