/*
 * Checks how a renderer is chosen from a forced name and a probe of what the machine offers, and
 * how the --renderer flag reaches the options. The probes are written by hand, so the choice is
 * tested without a window or a GPU.
 */
#include "engine/backend/sdl/RendererChoice.h"
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(RendererChoice, Table)
{
    using K = RendererChoice::Kind;
    // The real GPU and the two software GL probes carry the same two flags, so only the renderer's
    // name can tell them apart.
    const RendererProbe gpu{true, true, "opengl", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"};
    const RendererProbe llvmpipe{true, true, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)"};
    const RendererProbe softpipe{true, true, "opengles2", "softpipe"};
    const RendererProbe sdlSoftware{true, false, "software", ""};
    const RendererProbe none{};
    struct Case {
        const char* name;
        std::string forced;
        RendererProbe probe;
        K expected;
        const char* reasonHas;
    };
    // Forcing the GPU wins over the llvmpipe name, but with the blank probe the choice still falls
    // back to software.
    const Case cases[] = {
        {"accelerated", "", gpu, K::Gpu, "radeonsi"},
        {"software GL (llvmpipe)", "", llvmpipe, K::Software, "llvmpipe"},
        {"software GL (softpipe)", "", softpipe, K::Software, "softpipe"},
        {"only SDL's software renderer", "", sdlSoftware, K::Software, "software one"},
        {"no GL at all", "", none, K::Software, "no GPU"},
        {"forced software on a GPU", "software", gpu, K::Software, "--renderer software"},
        {"forced GPU on llvmpipe", "gpu", llvmpipe, K::Gpu, "--renderer gpu"},
        {"forced GPU without one", "gpu", none, K::Software, "no GPU renderer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RendererChoice choice = RendererChoice::choose(c.forced, c.probe);
        EXPECT_EQ(choice.kind, c.expected);
        // Looks for a fragment only, so the rest of the reason can be reworded freely.
        EXPECT_NE(choice.reason.find(c.reasonHas), std::string::npos) << choice.reason;
    }
}

TEST(RendererChoice, CommandLineFlag)
{
    auto r = app::CommandLine::parse({"--renderer", "software"});
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->renderer, "software");
    r = app::CommandLine::parse({"--renderer=gpu"});
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->renderer, "gpu");
    EXPECT_TRUE(app::CommandLine::parse(std::vector<std::string>{}).options->renderer.empty());
    r = app::CommandLine::parse({"--renderer", "vulkan"});
    // A refused value leaves no options at all, so callers must check them before reading any.
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.error, "--renderer wants gpu or software, not 'vulkan'");
}

} // namespace
