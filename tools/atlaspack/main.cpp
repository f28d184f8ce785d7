// atlaspack: packs PNG pictures into one atlas for the game.
//
//   atlaspack OUT_BASE KEY0 KEY1 KEY2 KEY3 (PICTURE.png | DIRECTORY)...
//
// Writes OUT_BASE.pvr.ccz (the enciphered, compressed pixels, see
// engine/render/AtlasContainer.h) and OUT_BASE.plist (the frame list, see
// engine/render/SpriteFrameCache.h). Frames are named by the PNG file names;
// a directory contributes its *.png files. Pictures go on shelves, tallest
// first, 2 px apart, in an atlas at most 4096 px wide. The key parts are
// 32-bit numbers (decimal or 0x hex) and are never printed.
#include "engine/base/Value.h"
#include "engine/io/Plist.h"
#include "engine/render/AtlasContainer.h"
#include "engine/render/ImageIO.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::AtlasContainer;
using engine::Image;

namespace {

constexpr int PADDING = 2;
constexpr int MAX_WIDTH = 4096;

struct Picture {
    std::string name;
    Image image;
    int x = 0, y = 0;
};

int usage()
{
    std::fprintf(stderr, "usage: atlaspack OUT_BASE KEY0 KEY1 KEY2 KEY3 (PICTURE.png | DIRECTORY)...\n");
    return 2;
}

bool parseKeyPart(const char* text, uint32_t& out)
{
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || v > 0xffffffffull || text[0] == '-') return false;
    out = uint32_t(v);
    return true;
}

bool readFile(const fs::path& p, std::vector<uint8_t>& out)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const fs::path& p, const void* data, size_t size)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    out.flush();
    return bool(out);
}

bool isPng(const fs::path& p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png";
}

// Places every picture; returns the atlas size, or {0,0} when one is too wide.
std::pair<int, int> pack(std::vector<Picture>& pictures)
{
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
        if (a.image.height != b.image.height) return a.image.height > b.image.height;
        return a.name < b.name;
    });
    double area = 0;
    int widest = 0;
    for (const auto& p : pictures) {
        area += double(p.image.width + PADDING) * (p.image.height + PADDING);
        widest = std::max(widest, p.image.width);
    }
    if (widest + 2 * PADDING > MAX_WIDTH) return {0, 0};
    int width = std::clamp(int(std::ceil(std::sqrt(area) * 1.15)) + PADDING, widest + 2 * PADDING, MAX_WIDTH);

    int x = PADDING, y = PADDING, shelf = 0, usedWidth = 0;
    for (auto& p : pictures) {
        if (x + p.image.width + PADDING > width) {
            x = PADDING;
            y += shelf + PADDING;
            shelf = 0;
        }
        p.x = x;
        p.y = y;
        x += p.image.width + PADDING;
        shelf = std::max(shelf, p.image.height);
        usedWidth = std::max(usedWidth, x);
    }
    return {usedWidth, y + shelf + PADDING};
}

std::string rectText(int x, int y, int w, int h)
{
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," +
           std::to_string(h) + "}}";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 7) return usage();
    const fs::path outBase = argv[1];
    AtlasContainer::Key key{};
    for (int i = 0; i < 4; ++i)
        if (!parseKeyPart(argv[2 + i], key[size_t(i)])) {
            std::fprintf(stderr, "atlaspack: key part %d is not a 32-bit number\n", i);
            return 2;
        }

    std::vector<fs::path> files;
    for (int i = 6; i < argc; ++i) {
        fs::path in = argv[i];
        std::error_code ec;
        if (fs::is_directory(in, ec)) {
            std::vector<fs::path> found;
            for (const auto& e : fs::directory_iterator(in, ec))
                if (e.is_regular_file() && isPng(e.path())) found.push_back(e.path());
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.push_back(in);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "atlaspack: no pictures given\n");
        return 1;
    }

    std::vector<Picture> pictures;
    std::set<std::string> names;
    for (const auto& f : files) {
        std::string name = f.filename().string();
        if (!names.insert(name).second) {
            std::fprintf(stderr, "atlaspack: two pictures named %s\n", name.c_str());
            return 1;
        }
        std::vector<uint8_t> bytes;
        std::string why;
        auto img = readFile(f, bytes) ? engine::ImageIO::decode(bytes, &why) : std::nullopt;
        if (!img) {
            std::fprintf(stderr, "atlaspack: cannot read %s%s%s\n", f.string().c_str(),
                         why.empty() ? "" : ": ", why.c_str());
            return 1;
        }
        pictures.push_back({name, std::move(*img)});
    }

    auto [width, height] = pack(pictures);
    if (width == 0 || height > AtlasContainer::MAX_SIDE) {
        std::fprintf(stderr, "atlaspack: the pictures do not fit in one atlas %d px wide\n", MAX_WIDTH);
        return 1;
    }
    Image atlas = Image::filled(width, height, 0, 0, 0, 0);
    engine::ValueMap frames;
    for (const auto& p : pictures) {
        for (int row = 0; row < p.image.height; ++row)
            std::memcpy(atlas.pixel(p.x, p.y + row), p.image.pixel(0, row), size_t(p.image.width) * 4);
        frames[p.name] = engine::ValueMap{{"frame", rectText(p.x, p.y, p.image.width, p.image.height)},
                                          {"rotated", false}};
    }

    const std::string textureFile = outBase.filename().string() + ".pvr.ccz";
    engine::ValueMap metadata{{"textureFileName", textureFile},
                              {"size", "{" + std::to_string(width) + "," + std::to_string(height) + "}"},
                              {"format", 1}};
    const std::string list =
        engine::plist::serialize(engine::ValueMap{{"frames", frames}, {"metadata", metadata}});
    const std::vector<uint8_t> packed = AtlasContainer::encode(atlas, key);
    if (packed.empty() || list.empty()) {
        std::fprintf(stderr, "atlaspack: encoding failed\n");
        return 1;
    }

    std::error_code ec;
    if (outBase.has_parent_path()) fs::create_directories(outBase.parent_path(), ec);
    const fs::path texPath = outBase.string() + ".pvr.ccz";
    const fs::path listPath = outBase.string() + ".plist";
    if (!writeFile(texPath, packed.data(), packed.size()) || !writeFile(listPath, list.data(), list.size())) {
        std::fprintf(stderr, "atlaspack: cannot write %s\n", outBase.string().c_str());
        return 1;
    }
    std::printf("atlaspack: %zu pictures into %s (%dx%d)\n", pictures.size(), texPath.string().c_str(), width,
                height);
    return 0;
}
