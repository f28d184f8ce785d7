// Software rendering of a full portrait frame: 300 sprites from one atlas,
// some turned and scaled, faded or glowing, and 20 label-sized quads; by the
// reference renderer and by the compositor the window uses without a GPU.
#include "engine/render/DamageTracker.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageIO.h"
#include "engine/render/PixmanRenderer.h"
#include "engine/render/SoftwareRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

using namespace engine;

namespace {

// Fills a grid of 128 x 128 cells, each with one opaque disc on transparent ground; at 512 x 512
// that makes 4 x 4 cells, the layout benchFrame cuts its sources from.
Image benchAtlas(int w, int h)
{
    Image img = Image::filled(w, h, 0, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            const int cx = (x % 128) - 64, cy = (y % 128) - 64;
            // Measured from the cell's centre, the disc reaches 59 pixels each way (60 * 60 itself
            // fails the test), so a clear margin of at least 4 pixels separates it from the next
            // cell.
            const bool inside = cx * cx + cy * cy < 60 * 60; // round pictures with transparent corners
            // The casts wrap at 256, which gives repeating ramps: x = 100 makes 300, stored as 44.
            // Colour is written under alpha 0 as well.
            p[0] = uint8_t(x * 3);
            p[1] = uint8_t(y * 5);
            p[2] = uint8_t(x ^ y);
            p[3] = inside ? 255 : 0;
        }
    return img;
}

// The order of the calls is the painting order: background, sprites, then labels on top. The seed
// restarts on each call, so the benchmarks that share this frame draw the same sprites.
DrawList benchFrame(const RefPtr<Texture>& atlas, const RefPtr<Texture>& label)
{
    DrawList list;
    uint32_t seed = 12345;
    // The 32-bit product wraps by design. Only the top 24 bits are kept, which a float holds
    // exactly, so the result runs from 0 up to but never reaching 1.
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    list.addRect(AffineTransform::identity(), Rect(0, 0, 1002, 1336), {40, 60, 90, 255});
    for (int i = 0; i < 300; ++i) {
        // Walks the 16 cells row by row and starts over: i = 5 takes column 1, row 1, at (128,
        // 128).
        const Rect source(float((i % 4) * 128), float(((i / 4) % 4) * 128), 128, 128);
        AffineTransform world = AffineTransform::translation(next() * 1002, next() * 1336);
        // A turned sprite draws one number more than the others, so changing this condition moves
        // every sprite after the first one affected.
        if (i % 3 == 0) world = world * AffineTransform::rotation(next() * 360);
        const float s = 0.6f + next();
        // The rightmost step applies first: the quad is centred on the origin, then scaled, turned
        // and placed, so it turns about its middle. With s from 0.6 to 1.6 the side is about 77 to
        // 205 units.
        world = world * AffineTransform::scaling(s, s) * AffineTransform::translation(-64, -64);
        const Color4B color{255, 255, 255, uint8_t(i % 5 == 0 ? 160 : 255)};
        // The last flag makes the sprite glow. The different divisors mix the cases: i = 55 is
        // both faded and glowing, i = 0 is turned as well.
        list.addQuad(atlas, source, world, Size(128, 128), color, i % 7 == 0, false, i % 11 == 0);
    }
    // Two columns at x = 40 and 440, each label 60 lower than the one before; the last ends at y =
    // 1248, inside the frame.
    for (int i = 0; i < 20; ++i)
        list.addQuad(label, Rect(0, 0, 320, 48),
                     AffineTransform::translation(40 + (i % 2) * 400, 60 + i * 60), Size(320, 48),
                     {255, 240, 200, 255});
    return list;
}

void BM_SoftwareRenderFullFrame(benchmark::State& state)
{
    RefPtr<Texture> atlas = Texture::createWithImage(benchAtlas(512, 512), "bench_atlas");
    RefPtr<Texture> label =
        Texture::createWithImage(Image::filled(320, 48, 255, 255, 255, 200), "bench_label");
    const DrawList list = benchFrame(atlas, label);
    // One pixel per design unit, as in the Pixman benchmark of the same frame, so the two times
    // can be compared.
    SoftwareRenderer renderer(1002, 1336, {1002, 1336});
    renderer.setBilinear(state.range(0) != 0);
    for (auto _ : state) {
        renderer.clear({0, 0, 0, 255});
        renderer.render(list);
        benchmark::DoNotOptimize(renderer.image().rgba.data());
    }
}
BENCHMARK(BM_SoftwareRenderFullFrame)->Arg(1)->Arg(0)->ArgName("bilinear")->Unit(benchmark::kMillisecond);

void BM_PixmanRenderFullFrame(benchmark::State& state)
{
    RefPtr<Texture> atlas = Texture::createWithImage(benchAtlas(512, 512), "bench_atlas");
    RefPtr<Texture> label =
        Texture::createWithImage(Image::filled(320, 48, 255, 255, 255, 200), "bench_label");
    const DrawList list = benchFrame(atlas, label);
    PixmanRenderer renderer(1002, 1336, {1002, 1336});
    renderer.setBilinear(state.range(0) != 0);
    renderer.render(list); // the premultiplied copies are made once, outside the timing
    for (auto _ : state) {
        renderer.clear({0, 0, 0, 255});
        renderer.render(list);
        benchmark::DoNotOptimize(renderer.pixels());
    }
}
BENCHMARK(BM_PixmanRenderFullFrame)->Arg(1)->Arg(0)->ArgName("bilinear")->Unit(benchmark::kMillisecond);

// The benchmark frame again, with one small sprite moving a little each frame
// (range 1) or nothing changing at all (range 0): damage found, cleared and
// drawn.
void BM_PixmanRenderDamagedFrame(benchmark::State& state)
{
    RefPtr<Texture> atlas = Texture::createWithImage(benchAtlas(512, 512), "bench_atlas");
    RefPtr<Texture> label =
        Texture::createWithImage(Image::filled(320, 48, 255, 255, 255, 200), "bench_label");
    DrawList list = benchFrame(atlas, label);
    PixmanRenderer renderer(1002, 1336, {1002, 1336});
    DamageTracker damage;
    const bool moving = state.range(0) != 0;
    long long pixels = 0;
    int frame = 0;
    for (auto _ : state) {
        // The copy is timed in both ranges, so their difference comes from the added sprite and
        // its damage.
        DrawList now = list;
        if (moving) {
            // x steps from 500 to 519, then jumps back to 500 on the 21st frame.
            const float x = 500 + float(frame++ % 20);
            now.addQuad(atlas, Rect(0, 0, 128, 128),
                        AffineTransform::translation(x, 700) * AffineTransform::scaling(0.3f, 0.3f),
                        Size(128, 128), {255, 255, 255, 255});
        }
        const std::vector<PixelRect> rects = damage.update(now.commands(), renderer);
        // Clear and render must get the same rectangles. Outside them the last frame's pixels
        // stay; inside, translucent quads would blend over their own earlier result if the clear
        // were left out.
        renderer.clear({0, 0, 0, 255}, &rects);
        renderer.render(now, &rects);
        for (const PixelRect& r : rects)
            pixels += r.area();
        benchmark::DoNotOptimize(renderer.pixels());
    }
    // Reported per iteration: 3000 pixels over 10 frames show as 300.
    state.counters["damaged_px"] = benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PixmanRenderDamagedFrame)->Arg(1)->Arg(0)->ArgName("moving")->Unit(benchmark::kMicrosecond);

// Turned pictures as a swaying heroine and a burst of glowing sparkles draw
// them: one 262 x 258 picture a little turned and enlarged, then 90 small
// tinted stars added over it, each frame on the last. By the renderer's own
// sampler (own:1) and by the compositor's general path (own:0).
void BM_PixmanRenderTurnedPictures(benchmark::State& state)
{
    RefPtr<Texture> atlas = Texture::createWithImage(benchAtlas(512, 512), "bench_turned");
    PixmanRenderer renderer(1080, 1440, {1002, 1336});
    renderer.setShortcuts(state.range(0) != 0);
    renderer.clear({40, 60, 90, 255});
    int frame = 0;
    for (auto _ : state) {
        DrawList list;
        // Runs from -3 to 2.9 degrees in steps of 0.1 over 60 frames, then starts again.
        const float sway = float(frame++ % 60) / 10 - 3;
        list.addQuad(atlas, Rect(0, 0, 262, 258),
                     AffineTransform::translation(500, 600) * AffineTransform::rotation(sway) *
                         AffineTransform::scaling(1.02f, 0.98f) * AffineTransform::translation(-131, -129),
                     Size(262, 258), {255, 255, 255, 255});
        // Ten columns and nine rows, 40 units apart: i = 37 lands at (580, 520). A star is about
        // 23 units wide, so at any angle it stays clear of its neighbours, while many lie over the
        // large picture.
        for (int i = 0; i < 90; ++i)
            list.addQuad(atlas, Rect(0, 0, 128, 128),
                         AffineTransform::translation(300 + float(i % 10) * 40, 400 + float(i / 10) * 40) *
                             AffineTransform::rotation(float(i * 37 + frame)) *
                             AffineTransform::scaling(0.18f, 0.18f) * AffineTransform::translation(-64, -64),
                         Size(128, 128), {255, 230, 140, uint8_t(60 + i)}, false, false, true);
        renderer.render(list);
        benchmark::DoNotOptimize(renderer.pixels());
    }
}
BENCHMARK(BM_PixmanRenderTurnedPictures)->Arg(1)->Arg(0)->ArgName("own")->Unit(benchmark::kMicrosecond);

// A screenshot of a full 1080 x 1920 frame: the frame turned into a picture
// and written as PNG.
void BM_ScreenshotPNG(benchmark::State& state)
{
    RefPtr<Texture> atlas = Texture::createWithImage(benchAtlas(512, 512), "bench_atlas");
    RefPtr<Texture> label =
        Texture::createWithImage(Image::filled(320, 48, 255, 255, 255, 200), "bench_label");
    const DrawList list = benchFrame(atlas, label);
    PixmanRenderer renderer(1080, 1920, {1002, 1336});
    renderer.clear({0, 0, 0, 255});
    // Drawn once before the loop, so the timing covers only the conversion and the PNG writing.
    renderer.render(list);
    const std::string path = (std::filesystem::temp_directory_path() / "ambrevale_bench_shot.png").string();
    for (auto _ : state) {
        const Image shot = renderer.toImage();
        benchmark::DoNotOptimize(ImageIO::savePNG(shot, path));
    }
    std::error_code ec;
    // With an error code file_size does not throw; on failure it returns the largest uintmax_t,
    // which shows here as a huge count. The size has to be read before the file is removed.
    state.counters["bytes"] = double(std::filesystem::file_size(path, ec));
    std::filesystem::remove(path, ec);
}
BENCHMARK(BM_ScreenshotPNG)->Unit(benchmark::kMillisecond);

} // namespace
