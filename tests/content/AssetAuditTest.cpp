// The asset audit: every picture, sound, particle file and font the game code
// names is shipped in the built assets, as a loose file, as a frame of one of
// the thirteen atlases, or under fonts/ and iap/. The names are read from the
// string literals of game/ itself, so a new name in the code is audited the
// day it lands. Names the code builds with printf patterns are expanded over
// the values the game feeds them; a pattern this file does not know fails, so
// that someone decides its range. The particle files' textures are checked
// too: they are tinted by the emitter, so they must be light.
//
// It also learns what the layout audit cannot see in a picture: its size
// against the size its screen lays out (a frame whose texts and buttons are
// placed at coordinates inside it), and the transparent margins where the
// art must be shaped (a capsule, not a pale square around it). Pictures
// still being redrawn are listed in tests/layout/known/assets.txt, which
// works as the layout audit's lists do (AMBREVALE_AUDIT_REWRITE=1 rewrites it).

#include "engine/base/Geometry.h"
#include "engine/io/Plist.h"
#include "engine/render/ImageIO.h"
#include "game/frame/GameConst.h"
#include "tests/layout/KnownFailures.h"
#include "tests/support/ImageFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool isFileAt(const fs::path& p)
{
    return fs::is_regular_file(p);
}

const fs::path kSource = AMBREVALE_SOURCE_DIR;
const fs::path kAssets = fs::path(AMBREVALE_BINARY_DIR) / "assets";

const std::vector<std::string> kAtlases = {
    "tex_chara_esa",     "tex_ui_main",       "tex_ui_bonus",     "tex_ui_other",     "tex_ui_promo",
    "tex_ui_dress",      "tex_ui_gacha",      "chara_story",      "tex_chara_mini01", "tex_chara_story-1",
    "tex_chara_story-2", "tex_chara_story-3", "tex_chara_story-4"};

std::string readText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The string literals of a C++ source, comments skipped. Adjacent literals
// stay separate; the game never splits an asset name across two.
std::vector<std::string> literals(const std::string& src)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < src.size(); ++i) {
        if (src.compare(i, 2, "//") == 0) {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (src.compare(i, 2, "/*") == 0) {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (src[i] == '\'') {
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
        } else if (src[i] == '"') {
            std::string s;
            for (++i; i < src.size() && src[i] != '"'; ++i) {
                if (src[i] == '\\' && i + 1 < src.size()) ++i;
                s += src[i];
            }
            out.push_back(s);
        }
    }
    return out;
}

// Every asset name among the literals of game/, with the files naming it.
std::map<std::string, std::set<std::string>> namesInCode()
{
    static const std::regex asset(R"([A-Za-z0-9_%.\-]+\.(png|mp3|plist|ttf))");
    std::map<std::string, std::set<std::string>> out;
    for (const auto& e : fs::recursive_directory_iterator(kSource / "game")) {
        const auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        for (const auto& s : literals(readText(e.path())))
            if (std::regex_match(s, asset)) out[s].insert(fs::relative(e.path(), kSource).string());
    }
    return out;
}

std::vector<std::string> tableLines(const std::string& name)
{
    std::istringstream in(readText(kSource / "assets" / "tables" / name));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// db_stage_param: the value of (kind, stage) for stages 1..11.
std::string stageValue(int kind, int stage)
{
    static const auto lines = tableLines("db_stage_param");
    const size_t at = size_t(kind) * MAX_STAGE + size_t(stage - 1);
    return at < lines.size() ? lines[at] : std::string();
}

std::vector<std::string> numbered(const char* pattern, const std::vector<int>& values)
{
    std::vector<std::string> out;
    for (int v : values) {
        char buf[128];
        std::snprintf(buf, sizeof buf, pattern, v);
        out.push_back(buf);
    }
    return out;
}

std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    for (int v = from; v <= to; ++v)
        out.push_back(v);
    return out;
}

// The printf patterns the game builds asset names with, and every name each
// can give in this game.
std::map<std::string, std::function<std::vector<std::string>()>> patterns()
{
    auto fixed = [](const char* pattern, std::vector<int> values) {
        return [=] { return numbered(pattern, values); };
    };
    // The table values a "%s" pattern is filled with: db_stage_param kinds,
    // stages 1..11 (the bonus music is read from stage 1 only).
    auto stageNames = [](std::vector<int> kinds, const char* ext) {
        return [=] {
            std::vector<std::string> out;
            for (int kind : kinds)
                for (int s = 1; s <= (kind == 13 ? 1 : STAGE_ALL); ++s)
                    out.push_back(stageValue(kind, s) + ext);
            return out;
        };
    };
    return {
        {"esa_%02d.png", fixed("esa_%02d.png", range(1, STAGE_ALL))},
        {"story_image%02d.png", fixed("story_image%02d.png", range(1, STAGE_ALL))},
        {"dress_icon%02d.png", fixed("dress_icon%02d.png", range(1, DRESS_NUM))},
        {"end_%02d.png", fixed("end_%02d.png", range(1, MAX_ENDING + 1))},
        {"mai_ui_lock_%02d.png", fixed("mai_ui_lock_%02d.png", range(1, 5))}, // the pieces of a book lock
        {"help_%02d.png", fixed("help_%02d.png", {1, 2, 3, 5})},              // page 4 is never shown
        {"gacha_tama_%02d.png", fixed("gacha_tama_%02d.png", range(1, 5))},
        {"main_ui_EXP_up_%d.png", fixed("main_ui_EXP_up_%d.png", range(0, 3))},
        {"bonus_count_%d.png", fixed("bonus_count_%d.png", range(0, 9))},
        {"banner%02d.png", fixed("banner%02d.png", range(1, 3))},
        {"par_gacha%02d.plist", fixed("par_gacha%02d.plist", range(1, 5))}, // the prize ranks
        {"%s.png", stageNames({0, 1, 2, 3, 4, 7, 15}, ".png")},
        // The dress-up room's figure: the plain body, the heroine in each outfit, her three faces.
        {"chara_story_body_%s.png",
         [] {
             return std::vector<std::string>{"chara_story_body_" + std::string(DRESS_SCENE_CHARA_BODY) +
                                             ".png"};
         }},
        {"chara_story_body_%s_a_dress%02d.png",
         [] {
             std::vector<std::string> out;
             for (int d = 2; d <= DRESS_NUM; ++d) {
                 char buf[96];
                 std::snprintf(buf, sizeof buf, "chara_story_body_%s_a_dress%02d.png", DRESS_CHARAS[0], d);
                 out.push_back(buf);
             }
             return out;
         }},
        {"chara_story_face_%s.png",
         [] {
             std::vector<std::string> out;
             for (const char* face : {DRESS_SCENE_CHARA_FACE_NORMAL, DRESS_SCENE_CHARA_FACE_SCCESS,
                                      DRESS_SCENE_CHARA_FACE_FAILED})
                 out.push_back("chara_story_face_" + std::string(face) + ".png");
             return out;
         }},
        {"%s.mp3", stageNames({9, 11, 12, 13, 14}, ".mp3")},
        // The heroine's story bodies in each bought dress: every prefix_pose_variant
        // body of the story tables, the pose left out.
        {"chara_story_body_%s_%s_dress%02d.png",
         [] {
             std::set<std::string> bodies;
             const std::pair<const char*, std::vector<size_t>> tables[] = {{"db_op_chara", {5, 7}},
                                                                           {"db_story_chara", {5, 7}},
                                                                           {"db_end_chara", {5, 7}},
                                                                           {"db_fork_talk_param", {4}}};
             for (const auto& [table, columns] : tables) {
                 for (const auto& line : tableLines(table)) {
                     std::vector<std::string> cells;
                     std::istringstream row(line);
                     for (std::string cell; std::getline(row, cell, '\t');)
                         cells.push_back(cell);
                     for (size_t c : columns) {
                         if (c >= cells.size()) continue;
                         const std::string& body = cells[c];
                         const size_t first = body.find('_');
                         const size_t second = body.find('_', first == std::string::npos ? first : first + 1);
                         if (first == std::string::npos || second == std::string::npos) continue;
                         const std::string prefix = body.substr(0, first);
                         for (const char* dressable : DRESS_CHARAS)
                             if (prefix == dressable)
                                 bodies.insert(
                                     prefix + "_" +
                                     body.substr(second + 1, body.find('_', second + 1) - second - 1));
                     }
                 }
             }
             std::vector<std::string> out;
             for (const auto& b : bodies)
                 for (int d = 2; d <= DRESS_NUM; ++d) {
                     char buf[128];
                     std::snprintf(buf, sizeof buf, "chara_story_body_%s_dress%02d.png", b.c_str(), d);
                     out.push_back(buf);
                 }
             return out;
         }},
        // The visitors: three pictures of each info figure, eight of the ad figure.
        {"info_chara_%02d_%d.png",
         [] {
             std::vector<std::string> out;
             for (int f = 1; f <= MAX_INFO_CHARA_NUM; ++f)
                 for (int n = 1; n <= 3; ++n)
                     out.push_back("info_chara_0" + std::to_string(f) + "_" + std::to_string(n) + ".png");
             return out;
         }},
        {"ad_chara_%02d_%d.png",
         [] {
             std::vector<std::string> out;
             for (int n = 1; n <= MAX_AD_CHARA_ANIME_KOMA; ++n)
                 out.push_back("ad_chara_01_" + std::to_string(n) + ".png");
             return out;
         }},
        {"%s_%d.png",
         [] {
             std::vector<std::string> out;
             for (int s = 1; s <= STAGE_ALL; ++s)
                 for (int n = 1; n <= std::atoi(stageValue(6, s).c_str()); ++n)
                     out.push_back(stageValue(5, s) + "_" + std::to_string(n) + ".png");
             return out;
         }},
    };
}

// Name tails ("_zhs.png") that the code joins to stems: the title pictures
// and the popup overlays whose title ribbons hold words.
const std::vector<std::string> kTailStems = {"title-and",     "title-tall-x",  "pop_M_login", "pop_M_login2",
                                             "popup_m_clear", "popup_m_cloud", "popup_m_get"};

// Names the code reaches only behind a switch that is off in this build. The
// test also checks that the switch is still off: turning it on makes the
// asset due.
struct NotShipped {
    const char* name;
    bool switchedOn;
    const char* why;
};
const std::vector<NotShipped> kNotShipped = {
    {"_fr.png", LANG_FR_ENABLED, "French is off; the title falls back to English"},
    {"_it.png", LANG_IT_ENABLED, "Italian is off; the title falls back to English"},
    {"_es.png", LANG_ES_ENABLED, "Spanish is off; the title falls back to English"},
    {"_th.png", LANG_TH_ENABLED, "Thai is off; the title falls back to English"},
    {"voice_serif_%02d%02d.mp3", VOICE_ENABLED_CHARA,
     "the heroine's lines are not voiced; she makes the speak sound"},
    {"voice_OP_%02d.mp3", VOICE_ENABLED_STORY, "the stories are not voiced"},
    {"voice_stage_%02d%02d%02d.mp3", VOICE_ENABLED_STORY, "the stories are not voiced"},
    {"voice_END_%02d%02d.mp3", VOICE_ENABLED_STORY, "the stories are not voiced"},
    {"voice_fork_%02d.mp3", VOICE_ENABLED_FORK, "the branching talk is not voiced"},
};

class AssetAudit : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        frames_.clear();
        for (const auto& atlas : kAtlases) {
            auto list = engine::plist::readMapFile((kAssets / (atlas + ".plist")).string());
            if (!list || !list->count("frames")) continue;
            for (const auto& entry : list->at("frames").asValueMap())
                frames_.insert(entry.first);
        }
        fontAliases_.clear();
        std::istringstream aliases(readText(kAssets / "fonts" / "aliases.txt"));
        for (std::string line; std::getline(aliases, line);)
            if (!line.empty() && line[0] != '#') fontAliases_.insert(line.substr(0, line.find('\t')));
    }

    static bool isFile(const fs::path& p) { return fs::is_regular_file(p); }

    // Where the engine would find the name; empty when nowhere.
    static std::string whereShipped(const std::string& name)
    {
        if (isFile(kAssets / name)) return "loose";
        if (frames_.count(name)) return "frame";
        if (isFile(kAssets / "fonts" / name) || isFile(kAssets / "iap" / name)) return "folder";
        if (fontAliases_.count(name)) return "font alias";
        return {};
    }

    static std::set<std::string> frames_;
    static std::set<std::string> fontAliases_;
};

std::set<std::string> AssetAudit::frames_;
std::set<std::string> AssetAudit::fontAliases_;

TEST_F(AssetAudit, ReadsTheNamesInCodeWithoutComments)
{
    const std::string src = "// \"a_comment.png\"\n"
                            "const char* k = \"se_btn.mp3\"; /* \"block.png\" */ char q = '\"';\n"
                            "auto s = \"esc\\\"aped.png\"; f(\"x.png\", \"y.plist\");\n";
    EXPECT_EQ(literals(src), (std::vector<std::string>{"se_btn.mp3", "esc\"aped.png", "x.png", "y.plist"}));
}

TEST_F(AssetAudit, EveryNameTheCodeGivesIsShipped)
{
    ASSERT_FALSE(frames_.empty()) << "no atlas frame lists in " << kAssets;
    const auto names = namesInCode();
    ASSERT_FALSE(names.empty());
    const auto expansions = patterns();
    std::map<std::string, const NotShipped*> notShipped;
    for (const auto& n : kNotShipped) {
        EXPECT_FALSE(n.switchedOn) << n.name << " is listed as never reached, but its switch is on";
        notShipped[n.name] = &n;
    }

    for (const auto& [name, files] : names) {
        const std::string where = *files.begin();
        if (notShipped.count(name)) continue;
        std::vector<std::string> wanted;
        if (name.find('%') != std::string::npos) {
            auto it = expansions.find(name);
            if (it == expansions.end()) {
                ADD_FAILURE() << "the pattern \"" << name << "\" (" << where
                              << ") has no range in this test: add the values the game fills it with";
                continue;
            }
            wanted = it->second();
            EXPECT_FALSE(wanted.empty()) << name;
        } else if (name[0] == '_') {
            for (const auto& stem : kTailStems)
                wanted.push_back(stem + name);
        } else {
            wanted.push_back(name);
        }
        for (const auto& w : wanted)
            EXPECT_FALSE(whereShipped(w).empty()) << "missing " << w << " (named by " << where << ")";
    }
}

TEST_F(AssetAudit, TheNeverReachedListNamesOnlyWhatTheCodeStillHas)
{
    const auto names = namesInCode();
    for (const auto& n : kNotShipped)
        EXPECT_TRUE(names.count(n.name)) << n.name << " is no longer in the code; drop it from the list";
}

// Every particle file ships its texture as a loose picture (the emitter loads
// it as a texture, not a frame), small and light so the colour tints show.
TEST_F(AssetAudit, EveryParticleTextureIsShippedSmallAndLight)
{
    int files = 0;
    for (const auto& e : fs::directory_iterator(kAssets)) {
        const std::string file = e.path().filename().string();
        if (file.rfind("par_", 0) != 0 || e.path().extension() != ".plist") continue;
        ++files;
        SCOPED_TRACE(file);
        const auto def = engine::plist::readMapFile(e.path().string());
        ASSERT_TRUE(def);
        auto it = def->find("textureFileName");
        if (it == def->end() || it->second.asString().empty()) continue; // the built-in soft dot
        const std::string texture = it->second.asString();
        ASSERT_TRUE(isFile(kAssets / texture)) << texture;
        const auto image = testsupport::loadImageFile((kAssets / texture).string());
        ASSERT_TRUE(image) << texture;
        EXPECT_TRUE(image->width >= 16 && image->width <= 128 && image->height >= 16 && image->height <= 128)
            << texture << " is " << image->width << "x" << image->height;
        // Mean colour of the visible pixels, weighted by their cover.
        double sum[3] = {0, 0, 0}, cover = 0;
        for (size_t i = 0; i + 3 < image->rgba.size(); i += 4) {
            const double a = image->rgba[i + 3] / 255.0;
            for (int c = 0; c < 3; ++c)
                sum[c] += image->rgba[i + size_t(c)] * a;
            cover += a;
        }
        ASSERT_GT(cover, 0) << texture << " is blank";
        for (int c = 0; c < 3; ++c)
            EXPECT_GE(sum[c] / cover, 200) << texture << " channel " << c;
    }
    EXPECT_GT(files, 0) << "no particle files in " << kAssets;
}

// The event pictures each tell their own scene, so no two are drawn alike:
// the outlines (the dark plum strokes) of any two share few of their pixels
// (scenes told apart share under a tenth; one composition redrawn in other
// colours shares a fifth or more). Their cards have rounded corners with nothing past them.
TEST_F(AssetAudit, EventPicturesAreTheirOwnScenesInsideRoundedCards)
{
    constexpr int kPictures = 13;
    constexpr int kInset = 24; // the card's own border, the same in every picture
    std::vector<std::vector<bool>> outlines;
    for (int n = 1; n <= kPictures; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "story_image%02d.png", n);
        SCOPED_TRACE(name);
        const auto image = testsupport::loadImageFile((kAssets / name).string());
        ASSERT_TRUE(image);
        for (auto [x, y] : {std::pair{8, 8},
                            {image->width - 9, 8},
                            {8, image->height - 9},
                            {image->width - 9, image->height - 9}})
            EXPECT_EQ(image->pixel(x, y)[3], 0) << "corner " << x << "," << y;
        std::vector<bool> dark;
        for (int y = kInset; y < image->height - kInset; ++y)
            for (int x = kInset; x < image->width - kInset; ++x) {
                const uint8_t* p = image->pixel(x, y);
                dark.push_back(p[3] > 200 && p[0] < 130 && p[1] < 100 && p[2] < 130);
            }
        outlines.push_back(std::move(dark));
    }
    for (size_t a = 0; a < outlines.size(); ++a)
        for (size_t b = a + 1; b < outlines.size(); ++b) {
            size_t both = 0, either = 0;
            for (size_t i = 0; i < outlines[a].size() && i < outlines[b].size(); ++i) {
                both += outlines[a][i] && outlines[b][i];
                either += outlines[a][i] || outlines[b][i];
            }
            EXPECT_LT(double(both) / double(either ? either : 1), 0.15)
                << "story_image" << a + 1 << " and story_image" << b + 1 << " share their outlines";
        }
}

// --- the pictures against the screens that lay them out

// Where the build left a picture's whole canvas: loose files in the assets,
// atlas frames before packing (untrimmed) under art/png/.
std::optional<engine::Image> builtPicture(const std::string& name)
{
    if (isFileAt(kAssets / name)) return testsupport::loadImageFile((kAssets / name).string());
    for (const auto& atlas : kAtlases)
        if (const fs::path p = fs::path(AMBREVALE_BINARY_DIR) / "art" / "png" / atlas / name; isFileAt(p))
            return testsupport::loadImageFile(p.string());
    return std::nullopt;
}

struct SizeRule {
    const char* name;
    int minW, minH, maxW, maxH; // 0: no bound
    const char* why;
};
const std::vector<SizeRule> kSizes = {
    // The talk window's text box (420 x 224 around (354, 146)) is centred on
    // the frame, its arrows stand 35 in from either side and the name sits
    // at (68, 307).
    {"pop_talk01.png", 708, 330, 708, 0, "the talk window's text box is centred on a 708 wide frame"},
    // Each help page's text box, 680 x 320 around (360, 210), lies on its picture.
    {"help_01.png", 700, 370, 0, 0, "the help text box lies on the page picture"},
    {"help_02.png", 700, 370, 0, 0, "the help text box lies on the page picture"},
    {"help_03.png", 700, 370, 0, 0, "the help text box lies on the page picture"},
    {"help_05.png", 700, 370, 0, 0, "the help text box lies on the page picture"},
    // The gauge's fill runs from 11 to 635 px inside a 648 px frame, leaving
    // its 13 px right border; the story mark stands at half its height, 33.
    {"main_ui_gage_EXP.png", 648, 66, 648, 0, "the gauge's fill and mark are placed in a 648 wide frame"},
    // The menus' balloon holds a 420 x 230 text area at (width / 2 + 12, height / 2).
    {"menu_fukidashi.png", 444, 230, 0, 0, "the balloon holds its 420 x 230 text area"},
    // The prize balloon's label, 125 x 65 around (80, 90), lies on it.
    {"gacha_fukidashi.png", 143, 123, 0, 0, "the prize balloon holds its label"},
};

// Pictures laid over another at (0, 0), anchor (0, 0), or drawn at its place:
// they must cover it exactly.
struct SameSize {
    const char* name;
    const char* as;
    // Laid from the card's lower-left corner, so it may rise above the card
    // (a title tab over its top edge): only the width must agree.
    bool mayRise = false;
};
// The overlays that hold words are drawn once for each language.
std::vector<SameSize> sameSizes()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const char* base : {"pop_M_login", "pop_M_login2", "popup_m_cloud"})
            for (const char* lang : {"jp", "en", "zhs", "zht", "kr"})
                v.push_back(std::string(base) + "_" + lang + ".png");
        return v;
    }();
    std::vector<SameSize> rows = {{"pop_talk02.png", "pop_talk01.png"},
                                  {"main_ui_gage_EXP2.png", "main_ui_gage_EXP.png"}};
    for (const auto& n : names)
        rows.push_back({n.c_str(), "popup_m.png", n.rfind("popup_m_cloud", 0) == 0});
    return rows;
}

// Points of a picture that must be transparent, in the picture's own
// coordinates (origin bottom-left, as the screens place things); a negative
// coordinate counts from the right or the top edge.
struct ClearPoints {
    const char* name;
    std::vector<engine::Vec2> points;
    const char* why;
};
const std::vector<engine::Vec2> kCorners = {{2, 2}, {-3, 2}, {2, -3}, {-3, -3}};
const std::vector<ClearPoints> kShapes = {
    // The skip and close buttons sit behind the frame at (width - 74, 384):
    // their tab shows only where the frame is clear above its top edge.
    {"pop_talk01.png", {{-74, 384}}, "the skip and close tab rises above the frame there"},
    {"gacha_tama_01.png", kCorners, "a capsule, not a square"},
    {"gacha_tama_02.png", kCorners, "a capsule, not a square"},
    {"gacha_tama_03.png", kCorners, "a capsule, not a square"},
    {"gacha_tama_04.png", kCorners, "a capsule, not a square"},
    {"gacha_tama_05.png", kCorners, "a capsule, not a square"},
};

std::string sizeText(const engine::Image& i)
{
    return std::to_string(i.width) + "x" + std::to_string(i.height);
}

// Each failing rule is one line "picture<TAB>kind<TAB>what"; the details of
// a failure (the size it has now) go to the message only.
TEST_F(AssetAudit, PicturesHaveTheSizesAndShapesTheirScreensLayOut)
{
    std::map<std::string, std::string> found; // line -> detail
    for (const auto& r : kSizes) {
        const auto image = builtPicture(r.name);
        if (!image) {
            ADD_FAILURE() << r.name << " is not built";
            continue;
        }
        const bool fits = image->width >= r.minW && image->height >= r.minH &&
                          (!r.maxW || image->width <= r.maxW) && (!r.maxH || image->height <= r.maxH);
        if (!fits)
            found[std::string(r.name) + "\tsize\t" + r.why] =
                "is " + sizeText(*image) + ", wanted " + std::to_string(r.minW) + "..." +
                (r.maxW ? std::to_string(r.maxW) : "") + " x " + std::to_string(r.minH) + "..." +
                (r.maxH ? std::to_string(r.maxH) : "");
    }
    for (const auto& r : sameSizes()) {
        const auto image = builtPicture(r.name), under = builtPicture(r.as);
        if (!image || !under) {
            ADD_FAILURE() << r.name << " or " << r.as << " is not built";
            continue;
        }
        if (image->width != under->width ||
            (r.mayRise ? image->height < under->height : image->height != under->height))
            found[std::string(r.name) + "\tsize\tas " + r.as] =
                "is " + sizeText(*image) + ", " + r.as + " is " + sizeText(*under);
    }
    for (const auto& r : kShapes) {
        const auto image = builtPicture(r.name);
        if (!image) {
            ADD_FAILURE() << r.name << " is not built";
            continue;
        }
        for (const engine::Vec2& p : r.points) {
            const int x = int(p.x < 0 ? image->width + p.x : p.x);
            const int y = int(p.y < 0 ? image->height + p.y : p.y);
            if (x < 0 || y < 0 || x >= image->width || y >= image->height) continue; // off the canvas: clear
            const int alpha = image->pixel(x, image->height - 1 - y)[3];
            if (alpha > 16)
                found[std::string(r.name) + "\tshape\t(" + std::to_string(int(p.x)) + ", " +
                      std::to_string(int(p.y)) + ") clear: " + r.why] =
                    "alpha " + std::to_string(alpha) + " on " + sizeText(*image);
        }
    }
    std::set<std::string> lines;
    for (const auto& [line, detail] : found)
        lines.insert(line);
    const layout::KnownFailures known(kSource.string() + "/tests/layout/known/assets.txt");
    const auto diff = known.compare(lines);
    for (const auto& line : diff.added)
        ADD_FAILURE() << "new asset failure: " << line << " (" << found[line] << ")";
    for (const auto& line : diff.fixed)
        ADD_FAILURE() << "no longer fails; delete this line from " << known.path() << ":\n" << line;
}

} // namespace
