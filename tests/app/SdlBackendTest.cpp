// The desktop backend on SDL's dummy video driver: a mouse click on the
// window lands on the node under it, Escape is Back, closing runs the
// background path, the window keeps the desktop's conventions (a least size,
// fullscreen on F11 and Alt+Enter, the game's icon) and in the background
// nothing is drawn.
#include "engine/backend/sdl/SdlBackend.h"
#include "app/SampleApplication.h"
#include "app/SampleScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/FrameStats.h"
#include "engine/backend/GLView.h"
#include "engine/backend/RunOptions.h"
#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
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

    static void push(SDL_Event e) { SDL_PushEvent(&e); }

    static SDL_Event windowEvent(SDL_Window* window, SDL_WindowEventID what)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window);
        e.window.event = static_cast<Uint8>(what);
        return e;
    }

    static SDL_Event keyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false)
    {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }

    // Something to wake the background loop at once, so a step never sleeps.
    static void nudge()
    {
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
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

TEST_F(SdlBackendTest, TheWindowKeepsTheDesktopConventions)
{
    engine::SdlBackend backend(engine::Size(1080, 1920));
    app::SampleApplication application;
    ASSERT_TRUE(backend.start(application));
    SDL_Window* window = backend.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(backend.step());

    // A least size of the frame's shape: dragged smaller, it stays legible.
    int minW = 0, minH = 0, w = 0, h = 0;
    SDL_GetWindowMinimumSize(window, &minW, &minH);
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(minH, std::min(h, engine::SdlBackend::kMinWindowHeight));
    EXPECT_NEAR(minW, minH * 1080.0 / 1920, 1);
    SDL_SetWindowSize(window, 120, 90);
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, minW);
    EXPECT_EQ(h, minH);

    // The first click after coming back is a tap, not only a way in.
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));

    // The icon is a picture of the game's; a missing one leaves none.
    EXPECT_FALSE(backend.hasWindowIcon());
    EXPECT_FALSE(backend.setWindowIcon("no_such_icon.png"));
    EXPECT_FALSE(backend.hasWindowIcon());
    auto& files = engine::FileUtils::getInstance();
    const auto searchPaths = files.getSearchPaths();
    files.setSearchPaths({(std::filesystem::path(AMBREVALE_BINARY_DIR) / "assets").string()});
    EXPECT_TRUE(backend.setWindowIcon("app_icon.png"));
    files.setSearchPaths(searchPaths);
    EXPECT_TRUE(backend.hasWindowIcon());

    // Fullscreen, key by key: only a press of F11 or Alt+Enter switches it.
    struct Case {
        const char* what;
        SDL_Event key;
        bool fullscreen;
    };
    const Case cases[] = {
        {"F11 down", keyEvent(SDL_KEYDOWN, SDLK_F11), true},
        {"F11 up", keyEvent(SDL_KEYUP, SDLK_F11), true},
        {"F11 held (repeat)", keyEvent(SDL_KEYDOWN, SDLK_F11, KMOD_NONE, true), true},
        {"Enter alone", keyEvent(SDL_KEYDOWN, SDLK_RETURN), true},
        {"Alt+Enter", keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), false},
        {"Alt+keypad Enter", keyEvent(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT), true},
        {"F11 again", keyEvent(SDL_KEYDOWN, SDLK_F11), false},
    };
    for (const auto& c : cases) {
        push(c.key);
        ASSERT_TRUE(backend.step()) << c.what;
        EXPECT_EQ(backend.isFullscreen(), c.fullscreen) << c.what;
    }
    // None of them was the Back key: the sample would have ended.
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(SdlBackendTest, InTheBackgroundNothingIsDrawn)
{
    engine::SdlBackend backend(engine::Size(720, 1280));
    app::SampleApplication application;
    ASSERT_TRUE(backend.start(application));
    SDL_Window* window = backend.window();
    int hooked = 0;
    backend.setFrameHook([&] { ++hooked; });
    ASSERT_TRUE(backend.step());
    ASSERT_EQ(backend.framesDrawn(), 1u);

    struct Case {
        const char* what;
        SDL_WindowEventID leave, back;
    };
    const Case cases[] = {
        {"focus moved away", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
        {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
    };
    int backgrounds = 0;
    for (const auto& c : cases) {
        const uint64_t drawn = backend.framesDrawn();
        const int frames = hooked;
        push(windowEvent(window, c.leave));
        for (int i = 0; i < 5; ++i) {
            nudge();
            ASSERT_TRUE(backend.step()) << c.what;
        }
        EXPECT_EQ(application.backgrounds(), ++backgrounds) << c.what;
        EXPECT_EQ(backend.framesDrawn(), drawn) << c.what;
        EXPECT_EQ(hooked, frames) << c.what << ": no game frame runs either";

        push(windowEvent(window, c.back));
        ASSERT_TRUE(backend.step()) << c.what;
        EXPECT_EQ(application.foregrounds(), backgrounds) << c.what;
        EXPECT_EQ(backend.framesDrawn(), drawn + 1) << c.what;
    }

    // A close while in the background still ends the loop, through the save.
    push(windowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST));
    nudge();
    ASSERT_TRUE(backend.step());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_EQ(backend.run(), 0);
    EXPECT_EQ(application.backgrounds(), backgrounds + 1);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

// The renderer's frame is cleared black and only the bars beside it are
// filled: together they must cover the window outside the frame, once each,
// and never the frame, whichever way the window is off the frame's shape.
TEST(SdlBackendBars, CoverTheWindowOutsideTheFrameExactlyOnce)
{
    struct Case {
        const char* what;
        SDL_Rect frame;
        int w, h;
        size_t bars;
    };
    const Case cases[] = {
        {"the frame fills the window", {0, 0, 18, 32}, 18, 32, 0},
        {"wider: left and right", {3, 0, 18, 32}, 25, 32, 2},
        {"taller: above and below, the odd pixel below", {0, 4, 18, 32}, 18, 41, 2},
        {"off both ways", {2, 3, 10, 20}, 15, 27, 4},
        {"hanging over the right and bottom edges", {5, 6, 30, 40}, 20, 30, 2},
        {"outside the window", {-4, -4, 2, 2}, 12, 10, 1},
    };
    for (const auto& c : cases) {
        const auto bars = engine::SdlBackend::barsBeside(c.frame, c.w, c.h);
        EXPECT_EQ(bars.size(), c.bars) << c.what;
        std::vector<int> covered(size_t(c.w) * c.h, 0);
        for (const SDL_Rect& r : bars) {
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= c.w && r.y + r.h <= c.h)
                << c.what;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    ++covered[size_t(y) * c.w + x];
        }
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool inFrame = x >= c.frame.x && x < c.frame.x + c.frame.w && y >= c.frame.y &&
                                     y < c.frame.y + c.frame.h;
                ASSERT_EQ(covered[size_t(y) * c.w + x], inFrame ? 0 : 1) << c.what << " at " << x << "," << y;
            }
    }
}

// Asked for, the frame figures come in the log at the end, one line for the
// start and each mark, and one for each section of frames.
TEST_F(SdlBackendTest, FrameFiguresAreLoggedAtTheEndWhenAskedFor)
{
    engine::RunOptions::setFrameStats(true);
    engine::Log::setMinLevel(engine::LogLevel::Info);
    std::vector<std::string> lines;
    engine::Log::setSink([&](engine::LogLevel, const std::string& tag, const std::string& msg) {
        if (tag == "frames") lines.push_back(msg);
    });
    {
        engine::SdlBackend backend(engine::Size(540, 960));
        app::SampleApplication application;
        ASSERT_TRUE(backend.start(application));
        runWith(backend, 10, [] {
            engine::FrameStats::mark("Later");
            return std::vector<SDL_Event>{};
        });
        ASSERT_NE(backend.frameStats(), nullptr);
        EXPECT_GE(backend.frameStats()->framesPresented(), 9u);
    }
    engine::Log::setSink({});
    engine::Log::setMinLevel(engine::LogLevel::Error);
    engine::RunOptions::setFrameStats(false);
    auto has = [&](const std::string& start) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(has("start first_frame_s="), 1);
    EXPECT_EQ(has("start mark=Later marked_s="), 1);
    EXPECT_EQ(has("frames section=start "), 1);
    EXPECT_EQ(has("frames section=all "), 1);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("shown_s=none"), std::string::npos) << line;
    // Without the option nothing is recorded.
    engine::Director::getInstance()->resetForTests();
    engine::SdlBackend plain(engine::Size(540, 960));
    app::SampleApplication application;
    ASSERT_TRUE(plain.start(application));
    EXPECT_EQ(plain.frameStats(), nullptr);
}

} // namespace
