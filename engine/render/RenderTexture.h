// Captures of the running scene: the scene and the overlays above it are
// drawn into a draw list by the director and rasterised on the CPU at a
// pixel size of the caller's choice (usually the frame size), so that the
// share picture and the automation screenshots look like the screen.
//
// Saved pictures go to an absolute path or to a name inside the writable
// directory; a name that would climb out of it is refused. A capture is
// written beside its target and renamed over it, so a picture being shared
// is never seen half-written.
#pragma once

#include "engine/render/Image.h"

#include <string>

namespace engine {

class RenderTexture {
public:
    enum class Format { JPEG, PNG };

    // An empty (transparent) picture of the size; no capture yet.
    RenderTexture(int pixelW, int pixelH);

    // Draws the running scene and the overlays over opaque black, the way
    // the window shows them. An empty image when the size is not positive.
    static Image captureRunningScene(int pixelW, int pixelH);
    // The same at the director's frame size.
    static Image captureRunningScene();

    // Replaces the picture with a capture of the running scene.
    void capture();
    const Image& getImage() const { return image_; }
    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }

    bool saveToFile(const std::string& path, Format format) const;
    static bool saveImage(const Image& image, const std::string& path, Format format);
    // Where saveToFile writes `path`; empty when it is refused.
    static std::string resolvePath(const std::string& path);

private:
    Image image_;
    int width_ = 0, height_ = 0;
};

} // namespace engine
