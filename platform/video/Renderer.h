// The drawing interface the node tree draws through. Backends: sdl/ (a window or an offscreen
// surface) and null/ (draws nothing, for unit tests). The scene core only needs the frame calls;
// the widgets' drawing calls are added by the video layer.
#pragma once

#include "platform/base/Geometry.h"

namespace plat {

class Renderer {
public:
    virtual ~Renderer() = default;
    // Starts a frame: clears the surface.
    virtual void beginFrame() = 0;
    // Ends a frame: presents it (window) or keeps it for reading back (offscreen).
    virtual void endFrame() = 0;
};

}  // namespace plat
