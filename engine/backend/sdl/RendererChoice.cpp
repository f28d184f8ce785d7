#include "engine/backend/sdl/RendererChoice.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool RendererChoice::isSoftwareRasteriser(const std::string& glRenderer)
{
    std::string lower = glRenderer;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(cpu) != std::string::npos) return true;
    return false;
}

RendererChoice RendererChoice::choose(const std::string& forced, const RendererProbe& probe)
{
    const std::string what = probe.name + (probe.glRenderer.empty() ? "" : " on " + probe.glRenderer);
    if (forced == "software") return {Kind::Software, "software drawing asked for (--renderer software)"};
    if (forced == "gpu") {
        if (probe.created) return {Kind::Gpu, "GPU drawing asked for (--renderer gpu): " + what};
        return {Kind::Software, "GPU drawing asked for, but SDL has no GPU renderer here"};
    }
    if (!probe.created) return {Kind::Software, "no GPU renderer"};
    if (!probe.accelerated)
        return {Kind::Software, "the only renderer is a software one (" + probe.name + ")"};
    if (isSoftwareRasteriser(probe.glRenderer))
        return {Kind::Software, "OpenGL draws on the CPU here (" + probe.glRenderer + ")"};
    return {Kind::Gpu, "accelerated: " + what};
}

} // namespace engine
