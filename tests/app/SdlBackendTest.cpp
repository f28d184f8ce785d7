// The desktop backend on SDL's dummy video driver: a mouse click on the
// window lands on the node under it, Escape is Back, and closing runs the
// background path.
#include "engine/backend/sdl/SdlBackend.h"
#include "app/SampleApplication.h"
#include "app/SampleScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/GLView.h"
#include "engine/base/MainQueue.h"
#include "engine/scene/Director.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::getInstance()->resetForTests(); }
    void TearDown() override
    {
        engine::Director::getInstance()->resetForTests();
        engine::AudioEngine::end();
        engine::GLView::setCurrent(nullptr);
        engine::MainQueue::instance().clear();
    }

    // Runs the backend; on the frame given, `events` are pushed (they are
    // handled at the start of the next frame), followed by a quit.
    void runWith(engine::SdlBackend& backend, int frame, std::function<std::vector<SDL_Event>()> events)
    {
        int frames = 0;
        backend.setFrameHook([&] {
            if (++frames != frame) return;
            for (SDL_Event e : events())
                SDL_PushEvent(&e);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        EXPECT_EQ(backend.run(), 0);
    }

    // The window point showing a design point, worked out from the window's size.
    static SDL_Point windowPoint(engine::Vec2 design, engine::Size frame)
    {
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 64 && !window; ++id)
            window = SDL_GetWindowFromID(id);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const engine::Size vis = engine::Director::getInstance()->getVisibleSize();
        const float scale = std::min(w / frame.width, h / frame.height);
        const float ox = std::floor((w - frame.width * scale) / 2),
                    oy = std::floor((h - frame.height * scale) / 2);
        return {int(std::lround(ox + design.x * frame.width / vis.width * scale)),
                int(std::lround(oy + (vis.height - design.y) * frame.height / vis.height * scale))};
    }

    static SDL_Event button(Uint32 type, SDL_Point p)
    {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = p.x;
        e.button.y = p.y;
        return e;
    }
};

TEST_F(SdlBackendTest, AClickOnTheWindowTapsTheNodeUnderIt)
{
    const engine::Size frame(1080, 1920);
    engine::SdlBackend backend(frame);
    app::SampleApplication application;
    ASSERT_TRUE(backend.start(application));
    runWith(backend, 2, [&] {
        const SDL_Point p = windowPoint({160, 880}, frame); // the sample button's centre
        return std::vector<SDL_Event>{button(SDL_MOUSEBUTTONDOWN, p), button(SDL_MOUSEBUTTONUP, p)};
    });
    auto* scene = dynamic_cast<app::SampleScene*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->taps(), 1);
    // Closing the window went through the background path, then ended.
    EXPECT_EQ(application.backgrounds(), 1);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(SdlBackendTest, EscapeIsTheBackKey)
{
    engine::SdlBackend backend(engine::Size(720, 1280));
    app::SampleApplication application;
    ASSERT_TRUE(backend.start(application));
    int frames = 0;
    backend.setFrameHook([&] {
        ++frames;
        if (frames == 30) { // a Back that went unheard must not hang the test
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (frames != 2) return;
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&e);
        }
    });
    // The sample ends on Back, so the loop stops without a quit.
    EXPECT_EQ(backend.run(), 0);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(application.backgrounds(), 1);
}

} // namespace
