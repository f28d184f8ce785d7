// The game's pictures are rendered from assets/art and packed at build time.
// These checks read what the build wrote: every atlas opens with the build's
// key, frame names never clash, and the pictures the screens lay out by
// pixel have the sizes those layouts need (swapped pictures share one size).

#include "engine/base/Value.h"
#include "engine/io/Plist.h"
#include "engine/render/AtlasContainer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = AMBREVALE_SOURCE_DIR;
// Pictures, plists and atlases are read from this build output, while the tables come from the
// source tree, so the tests compare what the build made with what the source asks for.
const fs::path kAssets = fs::path(AMBREVALE_BINARY_DIR) / "assets";

// An atlas left off this list is never opened here, and its frames count as unknown to hasFrame
// and frameSize.
const std::vector<std::string> kAtlases = {
    "tex_chara_esa",     "tex_ui_main",       "tex_ui_bonus",     "tex_ui_other",     "tex_ui_promo",
    "tex_ui_dress",      "tex_ui_gacha",      "chara_story",      "tex_chara_mini01", "tex_chara_story-1",
    "tex_chara_story-2", "tex_chara_story-3", "tex_chara_story-4"};

const engine::AtlasContainer::Key kKey = {ART_TEST_TEP1, ART_TEST_TEP2, ART_TEST_TEP3, ART_TEST_TEP4};

// The default 0x0 stands for "no such picture", which is why the checks compare with Size{} to ask
// whether something exists.
struct Size {
    int w = 0, h = 0;
    bool operator==(const Size& o) const { return w == o.w && h == o.h; }
};

// GoogleTest finds this by name lookup on Size, so a failed comparison prints 700x400 instead of
// raw bytes.
void PrintTo(const Size& s, std::ostream* os)
{
    *os << s.w << "x" << s.h;
}

// A file that can't be opened gives an empty vector, not an error, so callers check the length.
std::vector<uint8_t> readBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG's size from its header; {0,0} when the file is missing or not a PNG.
Size pngSize(const fs::path& p)
{
    const auto b = readBytes(p);
    // 24 bytes is the least that holds both fields: an 8-byte signature, the first chunk's length
    // and type, then width at 16 and height at 20.
    if (b.size() < 24 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return {};
    // PNG numbers are big-endian: the bytes 00 00 03 EA give 3 * 256 + 234 = 1002.
    auto be32 = [&](size_t at) { return int(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]); };
    return {be32(16), be32(20)};
}

struct Frame {
    std::string atlas;
    int x = 0, y = 0, w = 0, h = 0;
    Size source; // the whole picture; frames are stored trimmed
};

// Every frame of every atlas, read once for the whole suite.
class ArtBuild : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The suite is set up again on each round of a repeated run; without clearing, every name
        // would then be reported as a duplicate.
        frames_.clear();
        duplicates_.clear();
        for (const auto& atlas : kAtlases) {
            auto list = engine::plist::readMapFile((kAssets / (atlas + ".plist")).string());
            // An atlas without a readable plist is passed over here, and
            // EveryAtlasOpensWithTheBuildKeyAndItsFramesFit then fails for it by name.
            if (!list || !list->count("frames")) continue;
            for (const auto& [name, value] : list->at("frames").asValueMap()) {
                Frame f{atlas, 0, 0, 0, 0, {}};
                const std::string rect = value.asValueMap().at("frame").asString();
                // "{{2,3},{10,20}}" reads as x 2, y 3, w 10, h 20. Anything that yields fewer than
                // four numbers gets a zero size, which the fit check later refuses.
                if (std::sscanf(rect.c_str(), "{{%d,%d},{%d,%d}}", &f.x, &f.y, &f.w, &f.h) != 4)
                    f.w = f.h = 0;
                const auto& entry = value.asValueMap();
                auto source = entry.find("sourceSize");
                // With no usable sourceSize the frame counts as untrimmed and its stored size
                // stands in, overwriting a half-read pair.
                if (source == entry.end() ||
                    std::sscanf(source->second.asString().c_str(), "{%d,%d}", &f.source.w, &f.source.h) != 2)
                    f.source = {f.w, f.h};
                // emplace keeps the first frame of a name, so a second one is only noted here and
                // is not counted among its own atlas's frames.
                if (!frames_.emplace(name, f).second) duplicates_.push_back(name);
            }
        }
    }

    // Gives the untrimmed size, the one layouts work with, or 0x0 for an unknown name.
    static Size frameSize(const std::string& name)
    {
        auto it = frames_.find(name);
        return it == frames_.end() ? Size{} : it->second.source;
    }
    static bool hasFrame(const std::string& name) { return frames_.count(name) != 0; }

    // Static because GoogleTest builds a new fixture object for each test, while the frames are
    // read once for all of them.
    static std::map<std::string, Frame> frames_;
    static std::vector<std::string> duplicates_;
};

std::map<std::string, Frame> ArtBuild::frames_;
std::vector<std::string> ArtBuild::duplicates_;

std::string two(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The lines of a table file (no extension), one string per line.
std::vector<std::string> tableLines(const std::string& name)
{
    // Blank lines are kept, so an index into the result is the line number less one; the stage
    // table is looked up that way. A missing file gives an empty list.
    std::ifstream in(kSource / "assets" / "tables" / name);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::vector<std::string> cells(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream s(line);
    // Empty cells between tabs are kept, but one after a final tab is dropped: "a\t\tb" gives
    // three cells and "a\t" gives one. The column counts asserted below therefore need a filled
    // last cell.
    for (std::string c; std::getline(s, c, '\t');)
        out.push_back(c);
    return out;
}

TEST_F(ArtBuild, EveryAtlasOpensWithTheBuildKeyAndItsFramesFit)
{
    for (const auto& atlas : kAtlases) {
        SCOPED_TRACE(atlas);
        const auto bytes = readBytes(kAssets / (atlas + ".pvr.ccz"));
        ASSERT_FALSE(bytes.empty());
        std::string why;
        auto image = engine::AtlasContainer::decode(bytes.data(), bytes.size(), kKey, &why);
        // Must stop the test on failure, since the frame loop below reads the image's width and
        // height.
        ASSERT_TRUE(image) << why;
        // A wrong key must not open it.
        EXPECT_FALSE(engine::AtlasContainer::decode(bytes.data(), bytes.size(), {1, 2, 3, 4}));

        auto list = engine::plist::readMapFile((kAssets / (atlas + ".plist")).string());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->at("metadata").asValueMap().at("textureFileName").asString(), atlas + ".pvr.ccz");
        int count = 0;
        for (const auto& [name, f] : frames_) {
            if (f.atlas != atlas) continue;
            ++count;
            // The length test comes first because the subtraction would wrap round for a name
            // shorter than four characters.
            EXPECT_TRUE(name.size() > 4 && name.substr(name.size() - 4) == ".png") << name;
            EXPECT_TRUE(f.w > 0 && f.h > 0 && f.x >= 0 && f.y >= 0 && f.x + f.w <= image->width &&
                        f.y + f.h <= image->height)
                << name;
        }
        // Without this, an atlas with no frames would pass, as the loop above would have checked
        // nothing.
        EXPECT_GT(count, 0);
    }
}

TEST_F(ArtBuild, FrameNamesAreUniqueAndNoLooseFileShadowsAFrame)
{
    // front() on an empty list would be undefined, but the message is only evaluated when the
    // check fails.
    EXPECT_TRUE(duplicates_.empty()) << duplicates_.front();
    for (const auto& [name, f] : frames_)
        EXPECT_FALSE(fs::exists(kAssets / name)) << name << " from " << f.atlas;
}

TEST_F(ArtBuild, LooseFilesHaveTheirLayoutSizes)
{
    const std::vector<std::pair<std::string, Size>> cases = {
        {"splash_davrosk.png", {1002, 1336}},
        {"loading00_zhs.png", {1002, 1630}},
        {"title-and_zhs.png", {1002, 1336}},
        {"popup_s.png", {700, 400}},
        {"popup_m.png", {734, 740}},
        {"popup_l.png", {734, 1300}},
        {"popup_m_item.png", {734, 740}},
        {"popup_m_clear_en.png", {734, 740}},
        {"pop_M_login_en.png", {734, 740}},
        {"pop_M_login2_en.png", {734, 740}},
        {"popup_m_unlock.png", {734, 740}},
        {"popup_l_lang.png", {734, 1300}},
        // A tab over the popup's top edge: 60 taller than the popup.
        {"popup_m_cloud_en.png", {734, 800}},
        {"popup_m_get_en.png", {734, 800}},
        {"main_ui_gage_EXP2.png", {648, 66}},
        {"bg_main_01_back.png", {1002, 1630}},
        {"bg_main_01_front.png", {1002, 1630}},
        {"bg_story_01.png", {1002, 1630}},
        {"story_image01.png", {750, 500}},
        {"end_04.png", {1002, 1630}},
        {"help_05.png", {720, 1140}},
        {"privacypolicy_zhs.png", {260, 56}},
    };
    // A missing file also fails here, showing as 0x0.
    for (const auto& [name, size] : cases)
        EXPECT_EQ(pngSize(kAssets / name), size) << name;
    // The same size as the loose main_ui_gage_EXP2.png above, though this one is a frame in an
    // atlas.
    EXPECT_EQ(frameSize("main_ui_gage_EXP.png"), (Size{648, 66}));
    // The talk window's foot is at the screen's foot: no taller than the room below its place.
    EXPECT_EQ(frameSize("pop_talk01.png"), (Size{708, 412}));
    EXPECT_EQ(frameSize("pop_talk02.png"), (Size{708, 412}));
}

TEST_F(ArtBuild, PicturesSwappedIntoOneSpriteShareOneSize)
{
    auto same = [](const std::vector<std::string>& names, auto sizeOf) {
        const Size first = sizeOf(names.front());
        // Missing pictures all measure 0x0 and would agree with each other, so the first must
        // exist before the rest are compared with it.
        EXPECT_NE(first, Size{}) << names.front();
        for (const auto& n : names)
            EXPECT_EQ(sizeOf(n), first) << n << " vs " << names.front();
    };
    auto loose = [](const std::string& n) { return pngSize(kAssets / n); };
    auto frame = [](const std::string& n) { return frameSize(n); };
    // Both ends are included: 1 to 11 gives bg_main_01_back.png up to bg_main_11_back.png.
    auto series = [](const std::string& pre, const std::string& post, int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i)
            out.push_back(pre + two(i) + post);
        return out;
    };
    same(series("bg_main_", "_back.png", 1, 11), loose);
    same(series("bg_main_", "_front.png", 1, 11), loose);
    same(series("story_image", ".png", 1, 11), loose);
    same({"title-and_jp.png", "title-and_en.png", "title-and_zhs.png", "title-and_zht.png",
          "title-and_kr.png"},
         loose);
    same({"title-tall-x_jp.png", "title-tall-x_en.png", "title-tall-x_zhs.png", "title-tall-x_zht.png",
          "title-tall-x_kr.png"},
         loose);
    // The five languages are compared within one base name, not across them: popup_m_clear is 740
    // tall and popup_m_cloud 800.
    for (const char* base : {"loading00", "privacypolicy", "pop_M_login", "pop_M_login2", "popup_m_clear",
                             "popup_m_cloud", "popup_m_get"})
        same({std::string(base) + "_jp.png", std::string(base) + "_en.png", std::string(base) + "_zhs.png",
              std::string(base) + "_zht.png", std::string(base) + "_kr.png"},
             loose);
    same(series("mini_body_", ".png", 1, 11), frame);
    same(series("mini_head_", ".png", 1, 11), frame);
    same(series("mini_hair_", ".png", 1, 11), frame);
    same({"main_ui_exp.png", "main_ui_gacha.png", "main_ui_item.png", "main_ui_dress.png", "main_ui_data.png",
          "main_ui_gacha_red.png"},
         frame);
    same(series("mai_ui_lock_", ".png", 1, 5), frame);
    same({"ad_chara_01_1.png", "ad_chara_01_2.png", "ad_chara_01_3.png", "ad_chara_01_4.png",
          "ad_chara_01_5.png", "ad_chara_01_6.png", "ad_chara_01_7.png", "ad_chara_01_8.png"},
         frame);
    same({"gacha_body01.png", "gacha_hat01.png", "gacha_hat02.png", "gacha_rose01.png", "gacha_rose02.png",
          "gacha_rose03.png"},
         frame);
    // A face is laid over its body from a shared corner, so both need one canvas size, and so does
    // a dressed body that replaces the plain one.
    same({"chara_story_body_ab_01_a.png", "chara_story_face_ab_01.png", "chara_story_body_ab_a_dress02.png"},
         frame);
    // Together with the series check above, fixing the first picture's size fixes it for all
    // eleven.
    EXPECT_EQ(frameSize("mini_body_01.png"), (Size{320, 400}));
    EXPECT_EQ(frameSize("mini_head_01.png"), (Size{320, 444}));
    EXPECT_EQ(frameSize("gacha_body01.png"), (Size{700, 880}));
    EXPECT_EQ(frameSize("dress_icon01.png"), (Size{176, 176}));
}

// The pictures the tables name: stage pictures, every story speaker's body
// and face, each outfit's icon and dressed bodies, and the event pictures.
TEST_F(ArtBuild, EveryPictureTheTablesNameIsBuilt)
{
    const auto stage = tableLines("db_stage_param");
    // The table is 19 blocks of 15 lines, one block per kind of value, and stage s sits at kind *
    // 15 + s - 1. The highest index used is 15 * 15 + 10 = 235, so this count also keeps the
    // lookups in range.
    ASSERT_EQ(stage.size(), 285u);
    for (int s = 1; s <= 11; ++s) {
        // These kinds name loose files and the next group names atlas frames; the table leaves out
        // ".png" in both.
        for (int kind : {0, 1, 15})
            EXPECT_NE(pngSize(kAssets / (stage[kind * 15 + s - 1] + ".png")), Size{}) << s;
        for (int kind : {2, 3, 4, 7})
            EXPECT_TRUE(hasFrame(stage[kind * 15 + s - 1] + ".png")) << s << "/" << kind;
        // Block 6 holds how many faces a stage has and block 5 their common prefix. A count of 2
        // asks for prefix_1.png and prefix_2.png, with no leading zero.
        const int faces = std::stoi(stage[6 * 15 + s - 1]);
        for (int n = 1; n <= faces; ++n)
            EXPECT_TRUE(hasFrame(stage[5 * 15 + s - 1] + "_" + std::to_string(n) + ".png")) << s;
    }

    // Collects the last part of each "ab_" body named below, so "ab_01_b" adds "b". The outfit
    // loop needs the finished set and must stay after the table loops.
    std::set<std::string> variants = {"a"};
    std::set<int> images;
    auto needBody = [&](const std::string& body) {
        // "0" in a body or face cell means that nobody is shown there.
        if (body == "0") return;
        EXPECT_TRUE(hasFrame("chara_story_body_" + body + ".png")) << body;
        if (body.rfind("ab_", 0) == 0) variants.insert(body.substr(body.rfind('_') + 1));
    };
    auto needFace = [&](const std::string& face) {
        if (face != "0") {
            EXPECT_TRUE(hasFrame("chara_story_face_" + face + ".png")) << face;
        }
    };
    for (const char* table : {"db_op_chara", "db_story_chara", "db_end_chara"})
        for (const auto& line : tableLines(table)) {
            const auto c = cells(line);
            // Guards the fixed column numbers below, up to c[9].
            ASSERT_EQ(c.size(), 10u) << table << ": " << line;
            needBody(c[5]);
            needFace(c[6]);
            needBody(c[7]);
            needFace(c[8]);
            if (std::stoi(c[9]) > 0) images.insert(std::stoi(c[9]));
        }
    for (const auto& line : tableLines("db_fork_talk_param")) {
        const auto c = cells(line);
        ASSERT_EQ(c.size(), 7u) << line;
        needBody(c[4]);
        needFace(c[5]);
    }
    for (const char* face : {"ab_01", "ab_03", "ab_11"})
        needFace(face);
    needBody("ab_01_a");

    // An outfit's number is its line in the table, counted from 1, so a new line at once demands
    // an icon and a dressed body for every variant.
    const size_t outfits = tableLines("db_dress_param").size();
    for (size_t d = 1; d <= outfits; ++d) {
        EXPECT_TRUE(hasFrame("dress_icon" + two(int(d)) + ".png")) << d;
        // Outfit 1 is the everyday dress, which the plain bodies already wear, so it has an icon
        // but no dressed bodies.
        if (d < 2) continue;
        for (const auto& v : variants)
            EXPECT_TRUE(hasFrame("chara_story_body_ab_" + v + "_dress" + two(int(d)) + ".png")) << v << d;
    }
    // The set holds each number once, however many story lines show that picture; 3 becomes
    // story_image03.png.
    for (int n : images)
        EXPECT_NE(pngSize(kAssets / ("story_image" + two(n) + ".png")), Size{}) << n;
}

} // namespace
