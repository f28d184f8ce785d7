// Text: laying out and rasterising 20 label texts of 20 CJK characters each,
// as a screen full of popup texts does when it opens.
#include "engine/text/FontLookup.h"
#include "engine/text/TextRenderer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Text i starts 7 characters further into the pool than the one before and then takes every third
// character, wrapping at the end. The 20 texts are the same on each run, so timings can be
// compared.
std::vector<std::string> benchTexts()
{
    const std::u32string pool =
        U"あいうえおかきくけこ日本語の文章を表示する漢字仮名交じり、。한국어简体中文繁體";
    std::vector<std::string> texts;
    for (size_t i = 0; i < 20; ++i) {
        std::string s;
        for (size_t k = 0; k < 20; ++k) {
            // For i = 1 and k = 2 the index is 7 + 6 = 13; the remainder keeps larger sums inside
            // the pool.
            char32_t c = pool[(i * 7 + k * 3) % pool.size()];
            // UTF-8 of a BMP character.
            if (c < 0x800) {
                s += char(0xc0 | (c >> 6));
                s += char(0x80 | (c & 0x3f));
            } else {
                // Three bytes carry 4, 6 and 6 bits of the code point: U+3042 becomes e3 81 82.
                s += char(0xe0 | (c >> 12));
                s += char(0x80 | ((c >> 6) & 0x3f));
                s += char(0x80 | (c & 0x3f));
            }
        }
        texts.push_back(s);
    }
    return texts;
}

TextStyle benchStyle(bool boxed, int outline)
{
    TextStyle s;
    s.font = FontLookup::cjkFallback("ja");
    s.fontSize = 30;
    // Twenty full-width characters at size 30 come to about 600, twice this width, so the text has
    // to wrap.
    if (boxed) s.box = Size(300, 160);
    s.outlineWidth = outline;
    return s;
}

// One iteration covers the whole set, so the reported time is for 20 labels and not for one.
void renderLabels(benchmark::State& state, bool boxed, int outline)
{
    auto texts = benchTexts();
    TextStyle style = benchStyle(boxed, outline);
    auto& tr = TextRenderer::getInstance();
    tr.render(texts[0], style); // opens the font outside the timing
    for (auto _ : state) {
        for (auto& t : texts)
            benchmark::DoNotOptimize(tr.render(t, style));
    }
}

void BM_Text20Labels(benchmark::State& state)
{
    renderLabels(state, false, 0);
}
void BM_Text20LabelsWrapped(benchmark::State& state)
{
    renderLabels(state, true, 0);
}
void BM_Text20LabelsOutlined(benchmark::State& state)
{
    renderLabels(state, false, 3);
}

// The same boxed texts rasterised at a window's scale (pixels per design
// point, given as the argument).
void BM_Text20LabelsAtScale(benchmark::State& state)
{
    auto texts = benchTexts();
    TextStyle style = benchStyle(true, 0);
    auto& tr = TextRenderer::getInstance();
    const float scale = float(state.range(0));
    std::vector<TextLayout> layouts;
    for (auto& t : texts)
        layouts.push_back(tr.layout(t, style));
    tr.render(layouts[0], style, scale); // opens the font outside the timing
    for (auto _ : state) {
        for (auto& l : layouts)
            benchmark::DoNotOptimize(tr.render(l, style, scale));
    }
}

void BM_Text20LayoutsWrapped(benchmark::State& state)
{
    auto texts = benchTexts();
    TextStyle style = benchStyle(true, 0);
    auto& tr = TextRenderer::getInstance();
    // A first layout before the loop, so that one-time font work is not timed.
    tr.layout(texts[0], style);
    for (auto _ : state) {
        for (auto& t : texts)
            benchmark::DoNotOptimize(tr.layout(t, style));
    }
}

} // namespace

BENCHMARK(BM_Text20Labels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text20LabelsWrapped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text20LabelsOutlined)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text20LabelsAtScale)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
// After the first round each layout is the one remembered for its text and style.
BENCHMARK(BM_Text20LayoutsWrapped)->Unit(benchmark::kMillisecond);
