// The window's frame figures, fed frames at chosen times: which intervals
// count as missed frames, that a section's first second is figured apart,
// that a mark starts its section at the frame that shows it, and that a
// pause in the background is no interval at all.
#include "engine/backend/FrameStats.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Fields = std::map<std::string, std::string>;

// The summary's lines by what they are about: "frames:X" for section X,
// "start:NAME" for a mark or span, "start:" for the first frame.
std::map<std::string, Fields> parse(const std::vector<std::string>& lines)
{
    std::map<std::string, Fields> out;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string kind, pair;
        in >> kind;
        Fields fields;
        while (in >> pair) {
            const auto eq = pair.find('=');
            EXPECT_NE(eq, std::string::npos) << line;
            if (eq == std::string::npos) continue;
            fields[pair.substr(0, eq)] = pair.substr(eq + 1);
        }
        const std::string name = fields.count("section") ? fields["section"]
                                 : fields.count("mark")  ? fields["mark"]
                                                         : fields["span"];
        out[kind + ":" + name] = fields;
    }
    return out;
}

TEST(FrameStats, CountsMissedFramesBySectionAndLeavesTheEntryApart)
{
    engine::FrameStats stats(1.0 / 60);
    double t = 10;
    auto frame = [&](double gap, bool presented = true) {
        t += gap;
        stats.frameBegin(t);
        stats.frameEnd(t + 0.002, presented);
    };
    for (int i = 0; i < 90; ++i)
        frame(0.016);
    frame(0.030); // 1.8 frames: late, not two
    engine::FrameStats::mark("Screen");
    engine::FrameStats::begin("load");
    frame(0.016); // shows the mark
    frame(0.050); // the screen coming in
    for (int i = 0; i < 120; ++i)
        frame(0.016);
    frame(0.040);
    frame(0.5, false); // the background: nothing presented
    frame(0.5);        // back: no interval from before the pause
    engine::FrameStats::end("load");

    const auto lines = parse(stats.summary());
    ASSERT_TRUE(lines.count("frames:start") && lines.count("frames:Screen") && lines.count("frames:all"));
    const Fields& start = lines.at("frames:start");
    EXPECT_EQ(start.at("frames"), "28"); // 91 less the 63 of the first second
    EXPECT_EQ(start.at("over_1_5x"), "1");
    EXPECT_EQ(start.at("over_2x"), "0");
    EXPECT_EQ(start.at("entry_over_1_5x"), "0");
    const Fields& screen = lines.at("frames:Screen");
    EXPECT_EQ(screen.at("entry_frames"), "61");
    EXPECT_EQ(screen.at("frames"), "63"); // the frame after the pause counts, with no interval
    EXPECT_EQ(screen.at("over_1_5x"), "1");
    EXPECT_EQ(screen.at("over_2x"), "1");
    EXPECT_EQ(screen.at("interval_max_ms"), "40.00");
    EXPECT_EQ(screen.at("entry_over_2x"), "1");
    EXPECT_EQ(screen.at("entry_interval_max_ms"), "50.00");
    EXPECT_EQ(screen.at("work_max_ms"), "2.00");
    const Fields& all = lines.at("frames:all");
    EXPECT_EQ(all.at("frames"), "215");
    EXPECT_EQ(all.at("over_1_5x"), "3");
    EXPECT_EQ(all.at("over_2x"), "2");
    EXPECT_EQ(lines.at("start:").at("presented"), "215");
    EXPECT_NE(lines.at("start:Screen").at("shown_s"), "none");
    EXPECT_NE(lines.at("start:load").at("took_s"), "");
}

TEST(FrameStats, SplitsTheWorkIntoUpdateDrawAndPresentWhereTheFramesTellIt)
{
    engine::FrameStats stats(1.0 / 60);
    double t = 10;
    // Frames that tell where the drawing and the present start (1 ms of
    // update, 3 of drawing, 2 of present), some without a present of their own.
    for (int i = 0; i < 200; ++i, t += 1.0 / 60) {
        stats.frameBegin(t);
        stats.drawBegin(t + 0.001);
        if (i % 4 != 0) stats.presentBegin(t + 0.004);
        stats.frameEnd(t + (i % 4 != 0 ? 0.006 : 0.004), true);
    }
    engine::FrameStats::mark("Untold");
    // Frames that tell nothing: no split at all, however long they work.
    for (int i = 0; i < 200; ++i, t += 1.0 / 60) {
        stats.frameBegin(t);
        stats.frameEnd(t + 0.005, true);
    }

    const auto lines = parse(stats.summary());
    const Fields& told = lines.at("frames:start");
    EXPECT_EQ(told.at("update_median_ms"), "1.00");
    EXPECT_EQ(told.at("update_max_ms"), "1.00");
    EXPECT_EQ(told.at("draw_median_ms"), "3.00");
    EXPECT_EQ(told.at("draw_max_ms"), "3.00"); // without a present, the drawing runs to the end
    EXPECT_EQ(told.at("present_median_ms"), "2.00");
    EXPECT_EQ(told.at("work_max_ms"), "6.00");
    const Fields& untold = lines.at("frames:Untold");
    EXPECT_EQ(untold.count("update_median_ms"), 0u);
    EXPECT_EQ(untold.count("draw_median_ms"), 0u);
    EXPECT_EQ(untold.count("present_median_ms"), 0u);
    EXPECT_EQ(untold.at("work_median_ms"), "5.00");
}

} // namespace
