/*
 * Saves the backend's last frame as a PNG.
 */
#include "platform/video/Renderer.h"

namespace plat {

bool Renderer::saveScreenshot(const std::string& pngPath) {
    Image img;
    // A failed read writes no file.
    return readFrame(img) && img.savePng(pngPath);
}

}  // namespace plat
