// atlaspack: packs PNG pictures into one atlas for the game.
//
//   atlaspack OUT_BASE KEY0 KEY1 KEY2 KEY3 (PICTURE.png | DIRECTORY)...
//
// Writes OUT_BASE.pvr.ccz (the enciphered, compressed pixels, see
// engine/render/AtlasContainer.h) and OUT_BASE.plist (the frame list, see
// engine/render/SpriteFrameCache.h). Frames are named by the PNG file names;
// a directory contributes its *.png files. Pictures are trimmed of their
// clear borders and packed as engine/render/AtlasBuilder.h describes; an
// atlas larger than 4096 x 4096 is written with a warning. The key parts
// are 32-bit numbers (decimal or 0x hex) and are never printed.
#include "engine/io/Plist.h"
#include "engine/render/AtlasBuilder.h"
#include "engine/render/AtlasContainer.h"
#include "engine/render/ImageIO.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::AtlasBuilder;
using engine::AtlasContainer;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: atlaspack OUT_BASE KEY0 KEY1 KEY2 KEY3 (PICTURE.png | DIRECTORY)...\n");
    return 2;
}

// Base 0 lets strtoull take decimal, 0x hex and, after a leading 0, octal: "010" gives 8. out is
// written only on success.
bool parseKeyPart(const char* text, uint32_t& out)
{
    // strtoull reports overflow through errno and does not clear it on success, so an old error
    // would fail a good number.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 0);
    // strtoull takes a minus sign and wraps the value, so the sign is refused by itself. "12x"
    // fails because end stops at the x, and "" because end never moves.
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
    // Flushed before the stream is tested, so an error held back by buffering still turns the
    // result false.
    out.flush();
    return bool(out);
}

bool isPng(const fs::path& p)
{
    std::string ext = p.extension().string();
    // Lower-cased so that "A.PNG" counts too. The unsigned char parameter matters: std::tolower is
    // undefined for negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png";
}

} // namespace

int main(int argc, char** argv)
{
    // Seven is the program name, OUT_BASE, four key parts and at least one picture or directory.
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
        // With an error code nothing is thrown here: a path that does not exist counts as no
        // directory, joins the list as a file and is reported when it cannot be read.
        if (fs::is_directory(in, ec)) {
            std::vector<fs::path> found;
            for (const auto& e : fs::directory_iterator(in, ec))
                if (e.is_regular_file() && isPng(e.path())) found.push_back(e.path());
            // Directory iteration has no defined order, so each directory's pictures are sorted to
            // reach the builder in the same order on each run. Subdirectories are not entered.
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

    AtlasBuilder builder;
    for (const auto& f : files) {
        std::vector<uint8_t> bytes;
        std::string why;
        // why stays empty when the file itself cannot be read, and then the message below ends
        // after the path.
        auto img = readFile(f, bytes) ? engine::ImageIO::decode(bytes, &why) : std::nullopt;
        if (!img) {
            std::fprintf(stderr, "atlaspack: cannot read %s%s%s\n", f.string().c_str(),
                         why.empty() ? "" : ": ", why.c_str());
            return 1;
        }
        if (!builder.addPicture(f.filename().string(), std::move(*img), &why)) {
            std::fprintf(stderr, "atlaspack: %s\n", why.c_str());
            return 1;
        }
    }

    // The builder gets the texture's name without its directory: OUT_BASE out/menu gives
    // menu.pvr.ccz.
    const std::string textureFile = outBase.filename().string() + ".pvr.ccz";
    std::string why;
    auto atlas = builder.build(textureFile, &why);
    if (!atlas) {
        std::fprintf(stderr, "atlaspack: %s\n", why.c_str());
        return 1;
    }
    const int width = atlas->image.width, height = atlas->image.height;
    if (width > AtlasBuilder::PREFERRED_SIDE || height > AtlasBuilder::PREFERRED_SIDE)
        std::fprintf(
            stderr, "atlaspack: warning: %s is %dx%d, larger than %dx%d; some devices cannot load it\n",
            textureFile.c_str(), width, height, AtlasBuilder::PREFERRED_SIDE, AtlasBuilder::PREFERRED_SIDE);
    const std::string list = engine::plist::serialize(atlas->frameList);
    const std::vector<uint8_t> packed = AtlasContainer::encode(atlas->image, key);
    // Both outputs exist in memory before either is written, so a failed encoding leaves the files
    // on disk as they were.
    if (packed.empty() || list.empty()) {
        std::fprintf(stderr, "atlaspack: encoding failed\n");
        return 1;
    }

    std::error_code ec;
    if (outBase.has_parent_path()) fs::create_directories(outBase.parent_path(), ec);
    // The ending is appended, not swapped in, so a dot in OUT_BASE survives: menu.v2 becomes
    // menu.v2.pvr.ccz.
    const fs::path texPath = outBase.string() + ".pvr.ccz";
    const fs::path listPath = outBase.string() + ".plist";
    if (!writeFile(texPath, packed.data(), packed.size()) || !writeFile(listPath, list.data(), list.size())) {
        std::fprintf(stderr, "atlaspack: cannot write %s\n", outBase.string().c_str());
        return 1;
    }
    std::printf("atlaspack: %zu pictures into %s (%dx%d)\n", builder.size(), texPath.string().c_str(), width,
                height);
    return 0;
}
