/*
 * Takes still pictures of the running scene and writes images to disk. A capture collects the
 * scene into a DrawList and renders it in software at the requested size. Saving resolves the
 * path, writes a temporary file and renames it into place, so capture() has to come before
 * saveToFile() for the scene to be in the picture.
 */
#include "engine/render/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageIO.h"
#include "engine/render/PixmanRenderer.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "render";
// Far above any phone frame; keeps a bad size from asking for gigabytes.
constexpr int kMaxSide = 8192;
} // namespace

// Sizes are clamped here, whereas captureRunningScene() refuses them. The picture starts
// transparent black, or empty if a side is zero.
RenderTexture::RenderTexture(int pixelW, int pixelH)
    : width_(std::clamp(pixelW, 0, kMaxSide)), height_(std::clamp(pixelH, 0, kMaxSide))
{
    if (width_ > 0 && height_ > 0) image_ = Image::filled(width_, height_, 0, 0, 0, 0);
}

Image RenderTexture::captureRunningScene(int pixelW, int pixelH)
{
    if (pixelW <= 0 || pixelH <= 0 || pixelW > kMaxSide || pixelH > kMaxSide) {
        Log::warn(kTag, "capture size refused: " + std::to_string(pixelW) + "x" + std::to_string(pixelH));
        return {};
    }
    Director* director = Director::getInstance();
    DrawList list;
    director->drawScene(list);
    return PixmanRenderer::renderToImage(list, pixelW, pixelH, director->getVisibleSize(), {0, 0, 0, 255});
}

Image RenderTexture::captureRunningScene()
{
    // Rounded, not cut off: 1079.6 becomes 1080.
    const Size frame = Director::getInstance()->getFrameSize();
    return captureRunningScene(int(std::lround(frame.width)), int(std::lround(frame.height)));
}

void RenderTexture::capture()
{
    if (width_ > 0 && height_ > 0) image_ = captureRunningScene(width_, height_);
}

bool RenderTexture::saveToFile(const std::string& path, Format format) const
{
    return saveImage(image_, path, format);
}

// Returns an empty string for a refused path. Absolute paths pass unchanged; relative ones go
// under the writable folder and may not contain a ".." component, though a name such as "a..b" is
// accepted.
std::string RenderTexture::resolvePath(const std::string& path)
{
    if (path.empty()) return {};
    const fs::path p(path);
    if (p.is_absolute()) return path;
    for (const auto& part : p)
        if (part == "..") return {};
    return FileUtils::getInstance().getWritablePath() + path;
}

bool RenderTexture::saveImage(const Image& image, const std::string& path, Format format)
{
    if (image.empty()) {
        Log::warn(kTag, "nothing captured to save as " + path);
        return false;
    }
    const std::string target = resolvePath(path);
    if (target.empty()) {
        Log::warn(kTag, "picture path refused: " + path);
        return false;
    }
    std::error_code ec;
    const fs::path parent = fs::path(target).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    // Written beside the target, so the rename stays in one folder and a failed write leaves an
    // existing picture untouched. The encoder is chosen by `format`, not by the file's ending.
    const std::string temp = target + ".part";
    const bool written =
        format == Format::PNG ? ImageIO::savePNG(image, temp) : ImageIO::saveJPEG(image, temp);
    if (!written) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // Logged before the removal, which overwrites `ec`.
        Log::warn(kTag, "could not save " + target + ": " + ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace engine
