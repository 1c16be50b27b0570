// The root of a screen's node tree; the director runs one scene at a time.
#pragma once

#include "platform/scene/Node.h"

namespace plat {

class Scene : public Node {
public:
    static RefPtr<Scene> create();
    // Sizes the scene to the visible area; position (0, 0) is the bottom-left corner.
    bool init() override;

protected:
    Scene();
};

}  // namespace plat
