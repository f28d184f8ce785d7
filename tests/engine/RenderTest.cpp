/*
 * Checks picture handling from file to pixel: the keyed atlas container, PNG and JPEG reading, the
 * texture and frame caches, and the software renderer. Renderer and container tests run in memory,
 * while cache tests use a fixture that writes their assets to a scratch directory. That fixture
 * resets process-wide singletons (search paths, log sink, container key, main queue) before a test
 * and empties the caches after it. Asynchronous tests first wait for the loader thread and then
 * drain the main queue, which is where their callbacks run. Expected pictures are small enough to
 * work out by hand, with design y pointing up and pixel rows running down.
 */
#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/io/FileUtils.h"
#include "engine/render/AtlasContainer.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageIO.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "tests/support/ScratchDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Used both to encode the test atlases and, through SetUp, as the installed key, so a file encoded
// with it loads through the caches. A test that wants a failing file copies it and flips one bit.
const AtlasContainer::Key TEST_KEY{0x11223344u, 0x55667788u, 0x99aabbccu, 0xddeeff00u};

// A picture whose every pixel differs, so that a shifted or mirrored copy shows.
Image gradient(int w, int h)
{
    // Red and green step by 40 and wrap at 256, blue mixes both coordinates and alpha falls with
    // x. Pixel (2,1) is 80, 40, 27, 253. The slightly lowered alpha makes a copy with colours
    // multiplied by alpha differ too.
    Image img = Image::filled(w, h, 0, 0, 0, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = uint8_t(x * 40);
            p[1] = uint8_t(y * 40);
            p[2] = uint8_t(x * 7 + y * 13);
            p[3] = uint8_t(255 - x);
        }
    return img;
}

// Copies the four bytes out, so the result can be compared and printed by value and does not
// depend on the image staying alive.
std::vector<uint8_t> rgbaAt(const Image& img, int x, int y)
{
    const uint8_t* p = img.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

using RGBA = std::vector<uint8_t>;
const RGBA BLACK{0, 0, 0, 255};
const RGBA RED{255, 0, 0, 255};

// Asset files made fresh for each test in a directory of its own, with the
// search path pointed at it and every log line captured.
class RenderFiles : public ::testing::Test {
protected:
    // Puts the process-wide state into a known condition. The old search paths are saved before
    // they are replaced, because TearDown puts them back.
    void SetUp() override
    {
        ASSERT_TRUE(scratchDir_.ok());
        savedPaths_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({dir_});
        Log::setMinLevel(LogLevel::Debug);
        // The sink captures this fixture, so TearDown has to remove it before the object dies. The
        // lock is needed because the loader thread can log while the test thread reads the lines.
        Log::setSink([this](LogLevel, const std::string& tag, const std::string& msg) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(tag + ": " + msg);
        });
        AtlasContainer::Key k = TEST_KEY;
        // Installs the four parts of the key one by one, so that loads which go through the cache
        // can open containers encoded with TEST_KEY.
        for (int i = 0; i < 4; ++i)
            AtlasContainer::setKeyPart(i, k[size_t(i)]);
        // Drops callbacks left over from earlier work, which would otherwise run at this test's
        // first drain.
        MainQueue::instance().clear();
        Log::clearMissingAssets(); // each test counts its own missing-asset lines
    }
    void TearDown() override
    {
        // Order matters here. Waiting ends the loader's work, draining then runs the finished
        // callbacks, and these can still add textures, so the caches are emptied after that. The
        // sink goes last among these because the earlier steps may log through it.
        TextureCache::getInstance().waitForAsync();
        MainQueue::instance().drain();
        TextureCache::getInstance().removeAllTextures();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        Log::setSink({});
        Log::setMinLevel(LogLevel::Error);
        FileUtils::getInstance().setSearchPaths(savedPaths_);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void writeText(const std::string& name, const std::string& text) const
    {
        // Binary mode keeps line ends as given. The temporary stream is closed at the end of the
        // statement, so the file is complete when the next line reads it.
        std::ofstream(path(name), std::ios::binary) << text;
    }
    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void writePng(const std::string& name, const Image& img) const
    {
        // A failed save here ends just this helper, not the calling test, but the test is still
        // marked as failed.
        ASSERT_TRUE(ImageIO::savePNG(img, path(name)));
    }

    // Counts lines, not occurrences: a line holding the needle twice adds one. Lines pile up
    // during a test, so a caller that wants the effect of one step compares the counts before and
    // after it.
    size_t linesContaining(const std::string& needle)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t n = 0;
        for (const auto& l : lines_)
            n += l.find(needle) != std::string::npos;
        return n;
    }

    // Wraps ready-made frame entries in a whole plist. The body goes in unescaped, which lets the
    // malformed cases pass in entries of the wrong shape, and the format number can be changed to
    // one the loader refuses.
    static std::string frameList(const std::string& framesBody, const std::string& texture = "atlas.pvr.ccz",
                                 int format = 1)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>frames</key><dict>" +
               framesBody + "</dict><key>metadata</key><dict><key>textureFileName</key><string>" + texture +
               "</string><key>size</key><string>{8,8}</string><key>format</key><integer>" +
               std::to_string(format) + "</integer></dict></dict></plist>\n";
    }
    // Builds one entry for frameList(). The rectangle is passed as raw text, so a caller can vary
    // the spacing or leave numbers out.
    static std::string frame(const std::string& name, const std::string& rect, bool rotated = false)
    {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") + "</dict>";
    }

    // Must stay declared before dir_, whose initialiser asks it for the path; members are
    // initialised in the order of declaration.
    testsupport::ScratchDir scratchDir_{"render"};
    const std::string dir_ = scratchDir_.path();
    std::vector<std::string> savedPaths_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace

// --- the atlas container

TEST(AtlasContainer, RoundTripsWithTheRightKeyOnly)
{
    // Unequal sides make swapped width and height show up in the checks below.
    const Image img = gradient(7, 5);
    const std::vector<uint8_t> bytes = AtlasContainer::encode(img, TEST_KEY);
    ASSERT_GT(bytes.size(), AtlasContainer::HEADER_BYTES);
    EXPECT_TRUE(AtlasContainer::looksLikeContainer(bytes.data(), bytes.size()));

    auto back = AtlasContainer::decode(bytes.data(), bytes.size(), TEST_KEY);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->height, 5);
    EXPECT_EQ(back->rgba, img.rgba);

    // The pixels are not readable in the file as they stand.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), img.rgba.begin(), img.rgba.begin() + 12), bytes.end());

    // Changing the lowest bit of one part at a time proves that each of the four parts counts. The
    // reason text must name the key, so that a wrong key can be told from a damaged file.
    for (int part = 0; part < 4; ++part) {
        AtlasContainer::Key wrong = TEST_KEY;
        wrong[size_t(part)] ^= 1u;
        std::string why;
        EXPECT_FALSE(AtlasContainer::decode(bytes.data(), bytes.size(), wrong, &why)) << "key part " << part;
        EXPECT_NE(why.find("wrong key"), std::string::npos) << why;
    }
}

// Takes one good container and damages it in a single way per case, so a refusal can be traced to
// that damage.
TEST(AtlasContainer, DamagedFilesAreRefused)
{
    const std::vector<uint8_t> good = AtlasContainer::encode(gradient(6, 6), TEST_KEY);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The middle of the payload, found by skipping the header and halving what is left, so the
    // flipped bit lands in the stored pixels and not in a header field.
    const size_t mid = AtlasContainer::HEADER_BYTES + (good.size() - AtlasContainer::HEADER_BYTES) / 2;
    // Returns a changed copy and leaves the good bytes alone, so the cases do not build on one
    // another.
    auto with = [&](size_t at, uint8_t v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + AtlasContainer::HEADER_BYTES)},
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"trailing bytes",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
        {"bad magic", with(0, 'X')},
        {"version 2", with(4, 2)},
        {"zero width",
         [&] {
             auto b = good;
             // The width takes bytes 8 to 11, so all four are cleared to make it zero.
             b[8] = b[9] = b[10] = b[11] = 0;
             return b;
         }()},
        {"huge height", with(15, 0x7f)},
        {"changed width", with(8, 3)},
        {"flipped payload byte", with(mid, uint8_t(good[mid] ^ 0x40))},
        {"changed check", with(20, uint8_t(good[20] ^ 1))},
    };
    // The empty case may pass a null pointer with a size of zero, since data() of an empty vector
    // is allowed to return null.
    for (const auto& c : cases)
        EXPECT_FALSE(AtlasContainer::decode(c.bytes.data(), c.bytes.size(), TEST_KEY)) << c.what;
    // An image without pixels has no container form, and encode() answers with an empty vector.
    EXPECT_TRUE(AtlasContainer::encode(Image{}, TEST_KEY).empty());

    // Reading the size alone refuses every damaged header and a changed size
    // (the keystream follows it); a wrong check shows only in decode(), and a
    // flipped byte only when it lies early enough in the payload.
    for (const auto& c : cases) {
        const std::string what = c.what;
        // Left out because the answer would depend on where the flipped byte falls: readSize() may
        // stop before it reaches the middle of the payload.
        if (what == "flipped payload byte") continue;
        // The result has to be true for the changed check and false for the other cases left,
        // which is why it is compared with the test on the name.
        EXPECT_EQ(bool(AtlasContainer::readSize(c.bytes.data(), c.bytes.size(), TEST_KEY)),
                  what == "changed check")
            << c.what;
    }
    // An image from readSize() carries its size but an empty pixel buffer, so code that gets one
    // must not read pixels from it.
    auto size = AtlasContainer::readSize(good.data(), good.size(), TEST_KEY);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 6);
    EXPECT_EQ(size->height, 6);
    EXPECT_TRUE(size->rgba.empty());
    AtlasContainer::Key wrong = TEST_KEY;
    wrong[1] ^= 0x8000;
    EXPECT_FALSE(AtlasContainer::readSize(good.data(), good.size(), wrong));
}

// --- picture files

TEST_F(RenderFiles, PngAndJpegFilesRoundTrip)
{
    // The alphas run from 255 down to 250, so pixels scaled by alpha on the way would not match:
    // red 200 at x 5 would come back as 196.
    const Image img = gradient(6, 4);
    // Saved under the scratch directory but loaded by its bare name, so this also goes through the
    // search path. The JPEG below is loaded by its full path.
    writePng("g.png", img);
    auto png = ImageIO::load("g.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->rgba, img.rgba);

    // JPEG loses detail, so one flat colour is used and a middle pixel may be off by 6 per
    // channel.
    Image flat = Image::filled(16, 16, 200, 40, 90, 255);
    ASSERT_TRUE(ImageIO::saveJPEG(flat, path("shot.jpg")));
    auto jpg = ImageIO::load(path("shot.jpg"));
    ASSERT_TRUE(jpg);
    ASSERT_EQ(jpg->width, 16);
    const uint8_t* p = jpg->pixel(8, 8);
    EXPECT_NEAR(p[0], 200, 6);
    EXPECT_NEAR(p[1], 40, 6);
    EXPECT_NEAR(p[2], 90, 6);

    // Starts like a PNG but is seven bytes long, one short of the eight-byte PNG signature.
    const std::vector<uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(ImageIO::decode(junk));
    EXPECT_FALSE(ImageIO::load("absent.png"));
    EXPECT_FALSE(ImageIO::savePNG(Image{}, path("empty.png")));
}

// A PNG of the given kind, written in memory with libpng: every sample a
// different value, so that a channel out of place shows.
std::vector<uint8_t> pngOfKind(int type, int depth, bool interlaced, bool transparentColour)
{
    // Being wider and higher than 4 pixels gives every one of the seven Adam7 passes at least one
    // pixel. The odd width also leaves half a byte over at the end of a 4-bit row.
    const int w = 7, h = 5;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    // libpng hands over the encoded bytes in pieces, and the callback appends them to the vector
    // it gets back through the io pointer. That vector has to outlive the writing.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, depth, type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        // Sixteen colours cover every index a 4-bit sample can hold, and the 8-bit rows stay below
        // 16 too. Entry 3 is 48, 228, 15.
        for (int i = 0; i < 16; ++i)
            palette.push_back({png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * 5)});
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        // Shorter than the palette on purpose: entries after the fourth have no alpha of their own
        // and count as opaque.
        std::vector<png_byte> alphas{0, 60, 120, 180};
        if (transparentColour) png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    } else if (transparentColour) {
        png_color_16 key{};
        // Outside palettes, tRNS names one colour in the sample depth of the picture, so a 16-bit
        // picture needs a 16-bit value.
        key.red = key.green = key.blue = key.gray = png_uint_16(depth == 16 ? 0x0303 : 3);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    // The palette and the transparency must be set before this call, which writes them out ahead
    // of the pixels.
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(rowBytes));
    // Palette bytes must be valid indices, so they are taken modulo 16. At 4 bits the factor 17
    // puts the index into both halves of the byte, 5 becoming 0x55. Other kinds fill bytes freely:
    // row 1, byte 2 of an RGB picture is 53 + 58 + 3 = 114.
    for (int y = 0; y < h; ++y)
        for (size_t i = 0; i < rowBytes; ++i)
            rows[size_t(y)][i] =
                png_byte(type == PNG_COLOR_TYPE_PALETTE ? (y * 7 + int(i)) % 16 * (depth == 8 ? 1 : 17)
                                                        : (y * 53 + int(i) * 29 + channels) % 256);
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    // Takes whole rows and goes through the interlace passes itself, so the same call serves both
    // kinds of picture.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// PNGs decode straight into the picture's buffer, every kind the same as the
// general decoder (SDL_image) gives it.
TEST(ImageDecode, EveryKindOfPngDecodesAsTheGeneralDecoderDoes)
{
    struct Case {
        const char* what;
        int type, depth;
        bool interlaced, transparentColour;
    } cases[] = {
        {"rgba", PNG_COLOR_TYPE_RGBA, 8, false, false},
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgba 16-bit interlaced", PNG_COLOR_TYPE_RGBA, 16, true, false},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey 4-bit", PNG_COLOR_TYPE_GRAY, 4, false, false},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"palette with alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"palette 4-bit interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, false},
    };
    IMG_Init(IMG_INIT_PNG);
    // Without this count the test could pass for nothing: a decoder that fell back on SDL_image
    // would be compared with itself.
    int general = 0; // PNGs the fast reading gave up on
    Log::setMinLevel(LogLevel::Debug);
    Log::setSink([&](LogLevel, const std::string&, const std::string& msg) {
        if (msg.find("general decoder") != std::string::npos) ++general;
    });
    // The sink holds a reference to the local counter. This object is declared after it and so is
    // destroyed first, which takes the sink away in time even when an ASSERT leaves the test
    // early.
    struct Restore {
        ~Restore()
        {
            Log::setSink({});
            Log::setMinLevel(LogLevel::Error);
        }
    } restore;
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = pngOfKind(c.type, c.depth, c.interlaced, c.transparentColour);
        // The last argument makes SDL_image close the stream. The stream reads the vector in
        // place, so the bytes must stay alive during the call.
        SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        ASSERT_TRUE(loaded) << c.what << ": " << IMG_GetError();
        // RGBA32 means the bytes lie in memory as red, green, blue, alpha on any byte order, the
        // same layout as the engine's buffer.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_TRUE(rgba) << c.what;
        std::vector<uint8_t> expected;
        // Copied row by row because the pitch of a surface may be larger than its width times 4,
        // and the padding must not enter the comparison.
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            expected.insert(expected.end(), row, row + rgba->w * 4);
        }
        // Read before the surface is freed, as the checks below still need the size.
        const int w = rgba->w, h = rgba->h;
        SDL_FreeSurface(rgba);

        const auto got = ImageIO::decode(bytes);
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(got->width, w) << c.what;
        EXPECT_EQ(got->height, h) << c.what;
        EXPECT_TRUE(got->rgba == expected) << c.what;
        EXPECT_EQ(general, 0) << c.what << ": read straight into the picture";
        // Cleared so that one kind falling back does not also fail the kinds after it.
        general = 0;
    }
}

// --- the texture cache

TEST_F(RenderFiles, MissingPictureGivesPlaceholderAndOneLogLine)
{
    auto& cache = TextureCache::getInstance();
    writePng("here.png", gradient(3, 3));
    EXPECT_TRUE(cache.hasPicture("here.png"));
    EXPECT_FALSE(cache.hasPicture("render_test_absent.png"));

    // Asked for twice under one name; the second request must not log again. The sized request
    // uses another name and gets the size it asks for in place of the default 64 by 64.
    RefPtr<Texture> a = cache.addImage("render_test_absent.png");
    RefPtr<Texture> b = cache.addImage("render_test_absent.png");
    RefPtr<Texture> sized = cache.addImage("render_test_absent_sized.png", 30, 20);
    ASSERT_TRUE(a && b && sized);
    EXPECT_TRUE(a->isPlaceholder());
    EXPECT_EQ(a->getPixelsWide(), 64);
    EXPECT_EQ(a->getPixelsHigh(), 64);
    EXPECT_EQ(sized->getPixelsWide(), 30);
    EXPECT_EQ(sized->getPixelsHigh(), 20);
    const uint8_t* corner = a->getImage().pixel(0, 0);
    EXPECT_EQ(RGBA(corner, corner + 4), (RGBA{255, 0, 255, 255}));

    // The sized name does not match this text, because there "_sized" stands before ".png".
    EXPECT_EQ(linesContaining("missing asset: render_test_absent.png"), 1u);
    auto missing = Log::missingAssets();
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "render_test_absent.png"), 1);
    // The placeholder handed out above must not make the cache report the picture as present.
    EXPECT_FALSE(cache.hasPicture("render_test_absent.png"));

    // A file that is there but does not decode also ends as the placeholder, logged.
    writeText("broken.png", "not a picture");
    RefPtr<Texture> broken = cache.addImage("broken.png");
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->isPlaceholder());
    EXPECT_EQ(linesContaining("cannot read picture broken.png"), 1u);
}

// Shows that a frame holds its own reference to its texture, so purging the cache does not leave
// it with a dangling pointer.
TEST_F(RenderFiles, PurgeLeavesFramesAndTheirTexturesDrawable)
{
    auto& cache = TextureCache::getInstance();
    writePng("atlas.png", Image::filled(8, 8, 255, 0, 0, 255));
    writeText("atlas.plist", frameList(frame("red.png", "{{2,2},{4,4}}"), "atlas.png"));
    ASSERT_EQ(SpriteFrameCache::getInstance().addSpriteFramesWithFile("atlas.plist"), 1);
    SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName("red.png");
    ASSERT_NE(f, nullptr);
    RefPtr<Texture> before = cache.getTextureForKey("atlas.png");
    ASSERT_TRUE(before);
    ASSERT_EQ(f->getTexture(), before.get());
    // The test's own reference has to go before the purge, or it would keep the texture alive and
    // the check would prove nothing about the frame.
    before = nullptr;

    cache.removeAllTextures();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_FALSE(cache.getTextureForKey("atlas.png"));

    DrawList list;
    // The 4 by 4 frame shifted by (1,1) covers 1 to 5 on both axes of the 6 by 6 target, so pixel
    // (2,2) is inside and (0,0) outside.
    list.addQuad(f->getTexture(), f->getRect(), AffineTransform::translation(1, 1), f->getOriginalSize(),
                 {255, 255, 255, 255});
    Image out = SoftwareRenderer::renderToImage(list, 6, 6, {6, 6});
    EXPECT_EQ(rgbaAt(out, 2, 2), RED);
    EXPECT_EQ(rgbaAt(out, 0, 0), BLACK);

    // Loading again makes a new cache entry; the frame keeps its own texture.
    RefPtr<Texture> again = cache.addImage("atlas.png");
    EXPECT_NE(again.get(), f->getTexture());
    EXPECT_EQ(f->getTexture()->getPixelsWide(), 8);
}

// An atlas cut short (a full disk, a broken copy) is no container and no
// picture: a placeholder, one log line, and under the sanitizer build
// nothing left behind by the failed decode on the loader thread.
TEST_F(RenderFiles, AtlasCutShortOnTheLoaderThreadGivesAPlaceholderAndLeavesNothing)
{
    auto& cache = TextureCache::getInstance();
    const auto whole = AtlasContainer::encode(gradient(5, 3), TEST_KEY);
    // Sixteen bytes end before byte 20, where the check is stored, so not even the header is
    // whole.
    writeBytes("cut.pvr.ccz", std::vector<uint8_t>(whole.begin(), whole.begin() + 16));
    RefPtr<Texture> got;
    cache.addImageAsync("cut.pvr.ccz", [&](Texture* t) { got = t; });
    // Waiting alone does not deliver the texture. The callback runs in the drain below, and the
    // RefPtr it fills keeps the texture for the checks.
    cache.waitForAsync();
    MainQueue::instance().drain();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isPlaceholder());
    EXPECT_EQ(linesContaining("cannot read picture cut.pvr.ccz"), 1u);
}

// Mixes a good atlas, an absent file, a picture already cached and an atlas under another key,
// kinds of load that could easily finish at different times.
TEST_F(RenderFiles, AsyncLoadsCompleteOnlyThroughTheMainQueueInOrder)
{
    auto& cache = TextureCache::getInstance();
    writePng("one.png", gradient(4, 4));
    writeBytes("two.pvr.ccz", AtlasContainer::encode(gradient(5, 3), TEST_KEY));
    AtlasContainer::Key other = TEST_KEY;
    other[3] ^= 0x100;
    writeBytes("wrongkey.pvr.ccz", AtlasContainer::encode(gradient(5, 3), other));
    RefPtr<Texture> cached = cache.addImage("one.png");

    std::vector<std::string> order;
    std::vector<RefPtr<Texture>> got;
    for (const char* name : {"two.pvr.ccz", "render_async_absent.png", "one.png", "wrongkey.pvr.ccz"})
        cache.addImageAsync(name, [&, name = std::string(name)](Texture* t) {
            order.push_back(name);
            got.emplace_back(t);
        });
    cache.waitForAsync();
    EXPECT_TRUE(order.empty()) << "nothing completes before the queue drains";
    // The cache entry waits for the drain as well, not just the callback.
    EXPECT_EQ(cache.getTextureForKey("two.pvr.ccz").get(), nullptr);

    MainQueue::instance().drain();
    // Callbacks come in the order of the requests; the cached picture and the absent file do not
    // overtake the atlas asked for first.
    ASSERT_EQ(order, (std::vector<std::string>{"two.pvr.ccz", "render_async_absent.png", "one.png",
                                               "wrongkey.pvr.ccz"}));
    ASSERT_TRUE(got[0] && got[1] && got[2] && got[3]);
    EXPECT_FALSE(got[0]->isPlaceholder());
    EXPECT_EQ(got[0]->getImage().rgba, gradient(5, 3).rgba);
    EXPECT_EQ(cache.getTextureForKey("two.pvr.ccz").get(), got[0].get());
    EXPECT_TRUE(got[1]->isPlaceholder());
    // A request for a cached picture gives back the very same texture, not a second copy.
    EXPECT_EQ(got[2].get(), cached.get());
    EXPECT_TRUE(got[3]->isPlaceholder());
    EXPECT_EQ(linesContaining("cannot read picture wrongkey.pvr.ccz"), 1u);
    // The key never reaches the log.
    char keyText[16];
    // A 32-bit part prints as at most eight hex digits, which fit with the ending null.
    std::snprintf(keyText, sizeof keyText, "%x", TEST_KEY[0]);
    EXPECT_EQ(linesContaining(keyText), 0u);
}

// With decoding on demand, a load reads just the size where the format allows it, and getImage()
// does the decoding when pixels are first wanted.
TEST_F(RenderFiles, PicturesReadOnDemandKeepTheirSizeAndDecodeAtTheirFirstDraw)
{
    auto& cache = TextureCache::getInstance();
    cache.setDecodeOnDemand(true);
    // The mode belongs to the shared cache and would carry over into later tests, so a destructor
    // switches it off, also when an ASSERT returns early.
    struct Reset {
        ~Reset() { TextureCache::getInstance().setDecodeOnDemand(false); }
    } reset;

    writePng("g.png", gradient(6, 4));
    writeBytes("a.pvr.ccz", AtlasContainer::encode(gradient(5, 3), TEST_KEY));
    AtlasContainer::Key other = TEST_KEY;
    other[0] ^= 1;
    writeBytes("wrongkey.pvr.ccz", AtlasContainer::encode(gradient(5, 3), other));
    ASSERT_TRUE(ImageIO::saveJPEG(Image::filled(8, 8, 10, 20, 30, 255), path("j.jpg")));
    // A header that reads over a body cut short.
    ASSERT_TRUE(ImageIO::savePNG(gradient(40, 40), path("cut.png")));
    // The PNG signature and the IHDR chunk take 33 bytes, so 60 bytes keep the size readable but
    // hold just the beginning of what follows.
    std::filesystem::resize_file(path("cut.png"), 60);

    for (const char* name : {"g.png", "a.pvr.ccz"}) {
        RefPtr<Texture> tex = cache.addImage(name);
        ASSERT_TRUE(tex && !tex->isPlaceholder()) << name;
        EXPECT_FALSE(tex->hasPixels()) << name;
    }
    RefPtr<Texture> g = cache.getTextureForKey("g.png");
    // The size is asked for before getImage(), so it has to come from the header and not from
    // decoded pixels.
    EXPECT_EQ(g->getPixelsWide(), 6);
    EXPECT_EQ(g->getPixelsHigh(), 4);
    EXPECT_EQ(g->getImage().rgba, gradient(6, 4).rgba);
    EXPECT_EQ(cache.getTextureForKey("a.pvr.ccz")->getImage().rgba, gradient(5, 3).rgba);

    // Asynchronous loads read the size only too.
    RefPtr<Texture> later;
    writePng("later.png", gradient(3, 2));
    cache.addImageAsync("later.png", [&](Texture* t) { later = t; });
    cache.waitForAsync();
    MainQueue::instance().drain();
    ASSERT_TRUE(later);
    EXPECT_FALSE(later->hasPixels());
    EXPECT_EQ(later->getPixelsWide(), 3);

    // A wrong key is still told at load; a JPEG has no size-only reading and is decoded whole.
    EXPECT_TRUE(cache.addImage("wrongkey.pvr.ccz")->isPlaceholder());
    EXPECT_EQ(linesContaining("cannot read picture wrongkey.pvr.ccz"), 1u);
    // Having pixels right after the load is what shows that the JPEG was decoded at once.
    EXPECT_TRUE(cache.addImage("j.jpg")->hasPixels());

    // A damaged body is reported when the pixels are first wanted, and draws transparent.
    RefPtr<Texture> cut = cache.addImage("cut.png");
    ASSERT_FALSE(cut->isPlaceholder());
    EXPECT_EQ(cut->getPixelsWide(), 40);
    // Counted before and after getImage() to pin the moment of the report: loading logs nothing,
    // the first use logs once. The texture is not a placeholder and keeps its 40 by 40 size.
    EXPECT_EQ(linesContaining("cannot read picture cut.png"), 0u);
    EXPECT_EQ(rgbaAt(cut->getImage(), 39, 39), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(linesContaining("cannot read picture cut.png"), 1u);
}

// --- frame lists

TEST_F(RenderFiles, FrameListsAddFramesOnTheirTexture)
{
    RefPtr<Texture> tex = Texture::createWithImage(gradient(8, 8), "atlas.pvr.ccz");
    // The second rectangle has spaces between its braces and numbers, which the reader must
    // accept.
    writeText("good.plist",
              frameList(frame("a.png", "{{0,0},{3,2}}") + frame("b.png", "{ {4, 1} , {2,5} }", true)));
    auto& frames = SpriteFrameCache::getInstance();
    // The texture is handed in, so the frames must use it; the atlas file named in the list does
    // not exist in the scratch directory.
    ASSERT_EQ(frames.addSpriteFramesWithFile("good.plist", tex.get()), 2);
    SpriteFrame* a = frames.getSpriteFrameByName("a.png");
    SpriteFrame* b = frames.getSpriteFrameByName("b.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getTexture(), tex.get());
    EXPECT_EQ(a->getRect(), Rect(0, 0, 3, 2));
    EXPECT_FALSE(a->isRotated());
    EXPECT_EQ(b->getRect(), Rect(4, 1, 2, 5));
    EXPECT_TRUE(b->isRotated());
    // For a rotated frame the rectangle stays as it lies in the atlas, 2 by 5, while the original
    // size is that of the upright picture, 5 by 2.
    EXPECT_EQ(b->getOriginalSize(), Size(5, 2));
    EXPECT_EQ(b->getName(), "b.png");
}

// A list is taken whole or not at all: one bad frame keeps the good ones beside it out of the
// cache.
TEST_F(RenderFiles, MalformedFrameListsAddNothing)
{
    RefPtr<Texture> tex = Texture::createWithImage(gradient(8, 8), "atlas.pvr.ccz");
    // Rectangles are judged against the 8 by 8 texture: one from 6 with size 4 ends at 10 and is
    // refused. The list cut at 120 characters stops inside the frame entry, before its rectangle.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"not xml", "{{0,0},{1,1}}"},
        {"cut short", frameList(frame("x.png", "{{0,0},{1,1}}")).substr(0, 120)},
        {"root is an array", "<plist version=\"1.0\"><array><string>a</string></array></plist>"},
        {"no frames", "<plist version=\"1.0\"><dict><key>metadata</key><dict/></dict></plist>"},
        {"frame not a dict", frameList("<key>x.png</key><string>{{0,0},{1,1}}</string>")},
        {"rect missing", frameList("<key>x.png</key><dict><key>rotated</key><false/></dict>")},
        {"rect of three numbers", frameList(frame("x.png", "{{0,0},{1}}"))},
        {"rect with words", frameList(frame("x.png", "{{0,zero},{1,1}}"))},
        {"negative size", frameList(frame("x.png", "{{0,0},{-1,1}}"))},
        {"outside the atlas", frameList(frame("x.png", "{{6,6},{4,4}}"))},
        {"one bad frame among good",
         frameList(frame("ok.png", "{{0,0},{1,1}}") + frame("x.png", "{{9,0},{1,1}}"))},
        {"unknown format", frameList(frame("x.png", "{{0,0},{1,1}}"), "atlas.pvr.ccz", 3)},
    };
    auto& frames = SpriteFrameCache::getInstance();
    for (const auto& c : cases) {
        writeText("bad.plist", c.text);
        // Taken anew for every case, because the same file name is reused and its log lines add
        // up. Each bad list must add exactly one.
        size_t logged = linesContaining("bad.plist");
        EXPECT_EQ(frames.addSpriteFramesWithFile("bad.plist", tex.get()), 0) << c.what;
        EXPECT_EQ(frames.size(), 0u) << c.what;
        EXPECT_EQ(linesContaining("bad.plist"), logged + 1) << c.what;
    }
    EXPECT_EQ(frames.addSpriteFramesWithFile("render_absent.plist", tex.get()), 0);
    // The file still holds the last case, the unknown format, and is refused with no texture given
    // as well.
    EXPECT_EQ(frames.addSpriteFramesWithFile("bad.plist", nullptr), 0);
}

// A missing atlas does not cost the layout its frames: they are added on the placeholder and keep
// the size from the list.
TEST_F(RenderFiles, FramesOfAMissingAtlasDrawAsTheChecker)
{
    // The rectangle lies far outside the 64 by 64 placeholder, so the bounds test applied to real
    // atlases must not be applied here.
    writeText("lost.plist", frameList(frame("big.png", "{{900,900},{100,40}}"), "render_lost.pvr.ccz"));
    ASSERT_EQ(SpriteFrameCache::getInstance().addSpriteFramesWithFile("lost.plist"), 1);
    SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName("big.png");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->getTexture()->isPlaceholder());
    EXPECT_EQ(f->getOriginalSize(), Size(100, 40));

    DrawList list;
    list.addQuad(f->getTexture(), f->getRect(), AffineTransform::identity(), f->getOriginalSize(),
                 {255, 255, 255, 255});
    Image out = SoftwareRenderer::renderToImage(list, 100, 40, {100, 40});
    int magenta = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            magenta += rgbaAt(out, x, y) == RGBA{255, 0, 255, 255};
    // Of 4000 pixels roughly half should be magenta. A solid fill would give 4000 and a skipped
    // quad 0, and both fall outside the limits.
    EXPECT_GT(magenta, 1000);
    EXPECT_LT(magenta, 3000);
}

// --- the software renderer

TEST(SoftwareRenderer, FlatQuadCoversExactlyItsPixels)
{
    // Design (10,10)-(30,20) on designs shown at 1x and 2x; y flips.
    struct Case {
        // For the second case the scale is 2: x 10 to 30 becomes 20 to 60, and y 10 to 20 is
        // measured from the top, (100 - 20) * 2 = 160 to (100 - 10) * 2 = 180.
        int pw, ph;
        float dw, dh;
        int x0, y0, x1, y1; // expected pixel box, exclusive end
    } cases[] = {
        {100, 100, 100, 100, 10, 80, 30, 90},
        {200, 200, 100, 100, 20, 160, 60, 180},
        {50, 100, 100, 200, 5, 90, 15, 95},
    };
    for (const auto& c : cases) {
        DrawList list;
        list.addRect(AffineTransform::identity(), Rect(10, 10, 20, 10), {255, 0, 0, 255});
        Image out = SoftwareRenderer::renderToImage(list, c.pw, c.ph, {c.dw, c.dh});
        int wrong = 0;
        for (int y = 0; y < c.ph; ++y)
            for (int x = 0; x < c.pw; ++x) {
                bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                // Mismatches are counted over the whole picture, so both a missing edge pixel and
                // one too many are caught.
                wrong += rgbaAt(out, x, y) != (inside ? RED : BLACK);
            }
        EXPECT_EQ(wrong, 0) << c.pw << "x" << c.ph;
    }
}

TEST(SoftwareRenderer, OpacityTintAndAdditiveBlending)
{
    RefPtr<Texture> white = Texture::createWithImage(Image::filled(4, 4, 255, 255, 255, 255));
    RefPtr<Texture> halfAlpha = Texture::createWithImage(Image::filled(4, 4, 255, 255, 255, 128));
    // Tint and opacity multiply with the texel, then blend over the background: red at 128 over
    // blue gives 128 red and 127 blue. Texel alpha 128 at opacity 128 gives 128 * 128 / 255, about
    // 64. Additive sums stop at 255, as 100 + 200 does. Over a fully transparent background the
    // colour stays at 255 and the alpha becomes 128, so the result is not darkened.
    struct Case {
        const char* what;
        RefPtr<Texture> tex;
        Color4B color;
        bool additive;
        Color4B under;
        RGBA expected;
    } cases[] = {
        {"flat half opacity over black",
         nullptr,
         {255, 255, 255, 128},
         false,
         {0, 0, 0, 255},
         {128, 128, 128, 255}},
        {"flat opaque replaces", nullptr, {10, 20, 30, 255}, false, {200, 200, 200, 255}, {10, 20, 30, 255}},
        {"texture tinted", white, {255, 128, 0, 255}, false, {0, 0, 0, 255}, {255, 128, 0, 255}},
        {"texture tint and opacity", white, {255, 0, 0, 128}, false, {0, 0, 255, 255}, {128, 0, 127, 255}},
        {"texel alpha", halfAlpha, {255, 255, 255, 255}, false, {0, 0, 0, 255}, {128, 128, 128, 255}},
        {"texel alpha times opacity",
         halfAlpha,
         {255, 255, 255, 128},
         false,
         {0, 0, 0, 255},
         {64, 64, 64, 255}},
        {"additive adds", nullptr, {100, 50, 0, 255}, true, {100, 100, 100, 255}, {200, 150, 100, 255}},
        {"additive saturates", white, {200, 200, 200, 255}, true, {100, 0, 0, 255}, {255, 200, 200, 255}},
        {"transparent draws nothing", nullptr, {255, 255, 255, 0}, false, {9, 9, 9, 255}, {9, 9, 9, 255}},
        {"onto a transparent clear", nullptr, {255, 0, 0, 128}, false, {0, 0, 0, 0}, {255, 0, 0, 128}},
    };
    for (const auto& c : cases) {
        DrawList list;
        if (c.tex)
            list.addQuad(c.tex, Rect(0, 0, 4, 4), AffineTransform::identity(), Size(4, 4), c.color, false,
                         false, c.additive);
        else
            list.add([&] {
                // A command with no texture set is a flat quad. Its corners go bottom-left,
                // bottom-right, top-left, top-right in design space, where y points up.
                DrawCommand cmd;
                cmd.corner[0] = {0, 0};
                cmd.corner[1] = {4, 0};
                cmd.corner[2] = {0, 4};
                cmd.corner[3] = {4, 4};
                cmd.color = c.color;
                cmd.additive = c.additive;
                return cmd;
            }());
        Image out = SoftwareRenderer::renderToImage(list, 4, 4, {4, 4}, c.under);
        RGBA got = rgbaAt(out, 1, 2);
        // One step of difference is allowed per channel for rounding in the blend.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1) << c.what << " channel " << i;
    }
}

// Nested clips narrow each other, and a pop brings back the clip that was there before.
TEST(SoftwareRenderer, ClipsIntersectAndPop)
{
    DrawList list;
    list.pushClip(Rect(0, 0, 6, 10));
    list.pushClip(Rect(4, 0, 6, 10)); // together: x in [4, 6)
    list.addRect(AffineTransform::identity(), Rect(0, 0, 10, 10), {255, 0, 0, 255});
    list.popClip();
    list.addRect(AffineTransform::identity(), Rect(0, 0, 10, 5),
                 {0, 255, 0, 255}); // x in [0, 6), bottom half
    list.popClip();
    list.popClip(); // unmatched: harmless
    // Lies at x 9, outside the first clip, so it shows only if that clip is gone; the extra pop
    // must not disturb this.
    list.addRect(AffineTransform::identity(), Rect(9, 9, 1, 1), {0, 0, 255, 255});
    Image out = SoftwareRenderer::renderToImage(list, 10, 10, {10, 10});

    const RGBA GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255};
    for (int x = 0; x < 10; ++x) {
        // Pixel row 2 is design y 7 to 8, above the green rectangle, so it shows red under both
        // clips. Row 7 is design y 2 to 3, where green has covered the red and reaches as far as
        // the first clip.
        EXPECT_EQ(rgbaAt(out, x, 2), (x >= 4 && x < 6) ? RED : BLACK) << "top row, x " << x;
        EXPECT_EQ(rgbaAt(out, x, 7), x < 6 ? GREEN : BLACK) << "bottom row, x " << x;
    }
    EXPECT_EQ(rgbaAt(out, 9, 0), BLUE);
}

// Four different corner colours tell every flip and quarter turn apart.
TEST(SoftwareRenderer, TransformsFlipsAndStoredRotationPlaceTheTexels)
{
    // 2x2 texture: red top-left, green top-right, blue bottom-left, white bottom-right.
    Image img = Image::filled(2, 2, 0, 0, 0, 255);
    const RGBA R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};
    auto set = [&](int x, int y, const RGBA& c) { std::copy(c.begin(), c.end(), img.pixel(x, y)); };
    set(0, 0, R);
    set(1, 0, G);
    set(0, 1, B);
    set(1, 1, W);
    RefPtr<Texture> tex = Texture::createWithImage(img);
    // The same picture stored turned clockwise, as an atlas keeps rotated frames.
    Image turned = Image::filled(2, 2, 0, 0, 0, 255);
    // Turning clockwise makes the left column, read from the bottom up, the new top row: blue,
    // then red.
    std::copy(B.begin(), B.end(), turned.pixel(0, 0));
    std::copy(R.begin(), R.end(), turned.pixel(1, 0));
    std::copy(W.begin(), W.end(), turned.pixel(0, 1));
    std::copy(G.begin(), G.end(), turned.pixel(1, 1));
    RefPtr<Texture> turnedTex = Texture::createWithImage(turned);

    // Corners sampled well inside each quarter of a 40x40 picture drawn at (10,10)
    // on a 60x60 design: top-left, top-right, bottom-left, bottom-right on screen.
    struct Case {
        const char* what;
        AffineTransform world;
        bool flipX, flipY, stored;
        RGBA tl, tr, bl, br;
    } cases[] = {
        {"plain", AffineTransform::translation(10, 10), false, false, false, R, G, B, W},
        {"flip x", AffineTransform::translation(10, 10), true, false, false, G, R, W, B},
        {"flip y", AffineTransform::translation(10, 10), false, true, false, B, W, R, G},
        {"stored rotated", AffineTransform::translation(10, 10), false, false, true, R, G, B, W},
        {"stored rotated, flip x", AffineTransform::translation(10, 10), true, false, true, G, R, W, B},
        // 90 degrees clockwise about the picture's centre (30,30).
        {"turned 90",
         AffineTransform::translation(30, 30) * AffineTransform::rotation(90) *
             AffineTransform::translation(-20, -20),
         false, false, false, B, R, W, G},
        {"turned 180",
         AffineTransform::translation(30, 30) * AffineTransform::rotation(180) *
             AffineTransform::translation(-20, -20),
         false, false, false, W, B, G, R},
    };
    for (const auto& c : cases) {
        DrawList list;
        // The rightmost transform acts first: the 2 by 2 quad grows to 40 by 40, then the case's
        // own transform places it. The turned cases shift its centre (20,20) to the origin,
        // rotate, and move it to (30,30).
        list.addQuad(c.stored ? turnedTex : tex, Rect(0, 0, 2, 2), c.world * AffineTransform::scaling(20, 20),
                     Size(2, 2), {255, 255, 255, 255}, c.flipX, c.flipY, false, c.stored);
        SoftwareRenderer r(60, 60, {60, 60});
        r.clear({0, 0, 0, 255});
        // Without filtering a sample is one pure texel, so the colours can be compared exactly.
        r.setBilinear(false);
        r.render(list);
        const Image& out = r.image();
        // Pixel rows run top-down: design y 45 is pixel row 15.
        EXPECT_EQ(rgbaAt(out, 15, 15), c.tl) << c.what;
        EXPECT_EQ(rgbaAt(out, 45, 15), c.tr) << c.what;
        EXPECT_EQ(rgbaAt(out, 15, 45), c.bl) << c.what;
        EXPECT_EQ(rgbaAt(out, 45, 45), c.br) << c.what;
        EXPECT_EQ(rgbaAt(out, 5, 5), BLACK) << c.what;
        EXPECT_EQ(rgbaAt(out, 55, 55), BLACK) << c.what;
    }
}

TEST(SoftwareRenderer, RotatedQuadCornersAndBilinearStaysInItsFrame)
{
    // A 20x20 flat quad turned 45 degrees about its centre: the corners of
    // the bounding box stay clear, the tips of the diamond are drawn.
    DrawList list;
    AffineTransform world = AffineTransform::translation(50, 50) * AffineTransform::rotation(45) *
                            AffineTransform::translation(-10, -10);
    list.addRect(world, Rect(0, 0, 20, 20), {255, 0, 0, 255});
    Image out = SoftwareRenderer::renderToImage(list, 100, 100, {100, 100});
    const int reach = 14; // half the diagonal, 14.14
    EXPECT_EQ(rgbaAt(out, 50, 50), RED);
    // The tip offsets look uneven because a pixel's centre lies half a pixel further on: pixels 37
    // and 62 have centres at 37.5 and 62.5, both 12.5 from the middle and within 14.14.
    EXPECT_EQ(rgbaAt(out, 50 - reach + 1, 50), RED);
    EXPECT_EQ(rgbaAt(out, 50 + reach - 2, 50), RED);
    EXPECT_EQ(rgbaAt(out, 50, 50 - reach + 1), RED);
    EXPECT_EQ(rgbaAt(out, 50, 50 + reach - 2), RED);
    EXPECT_EQ(rgbaAt(out, 50 - reach - 2, 50), BLACK);
    // Inside the diamond the x and y distances add up to at most 14.14. The centres of pixels 58
    // and 41 are 8.5 away on both axes, 17 in all, though still within the bounding box.
    EXPECT_EQ(rgbaAt(out, 50 + 8, 50 + 8), BLACK);
    EXPECT_EQ(rgbaAt(out, 50 - 9, 50 - 9), BLACK);

    // Magnified with filtering, a frame in the middle of a bright atlas never
    // picks up its neighbours' texels.
    Image atlas = Image::filled(6, 6, 255, 255, 255, 255);
    // The red frame is the 2 by 2 block in the middle of white texels, so a blend across its
    // border would raise green and blue above 0.
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            std::copy(RED.begin(), RED.end(), atlas.pixel(x, y));
    RefPtr<Texture> tex = Texture::createWithImage(atlas);
    DrawList zoom;
    // The uneven scale makes the quad 20.6 wide, so sampling points fall at odd places between
    // texels, also close to the frame's edge.
    zoom.addQuad(tex, Rect(2, 2, 2, 2), AffineTransform::scaling(10.3f, 10.3f), Size(2, 2),
                 {255, 255, 255, 255});
    Image big = SoftwareRenderer::renderToImage(zoom, 21, 21, {21, 21});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(rgbaAt(big, x, y + 1), RED) << x << "," << y;
}

TEST(SoftwareRenderer, DegenerateAndOutOfRangeCommandsAreSkipped)
{
    // The texture is solid red and the target starts black, so a single pixel drawn by a command
    // that should be skipped is noticed.
    RefPtr<Texture> tex = Texture::createWithImage(Image::filled(4, 4, 255, 0, 0, 255));
    DrawList list;
    // A scale of 0 in x collapses the quad to a line, which has no inverse for mapping pixels back
    // to texels.
    list.addQuad(tex, Rect(0, 0, 4, 4), AffineTransform::scaling(0, 5), Size(4, 4), {255, 255, 255, 255});
    // This frame starts at 10, outside the 4 by 4 texture; the next one has no width. Neither has
    // texels to sample.
    list.addQuad(tex, Rect(10, 10, 4, 4), AffineTransform::identity(), Size(4, 4), {255, 255, 255, 255});
    list.addQuad(tex, Rect(0, 0, 0, 4), AffineTransform::identity(), Size(4, 4), {255, 255, 255, 255});
    // Coordinates of this size do not fit an int, and converting them unchecked is undefined
    // behaviour in C++, so they have to be limited or rejected while still floats. The last quad
    // has ordinary numbers but lies wholly off the target.
    list.addRect(AffineTransform::translation(1e30f, -1e30f), Rect(0, 0, 1e30f, 1e30f), {255, 0, 0, 255});
    list.addRect(AffineTransform::translation(-1000, -1000), Rect(0, 0, 5, 5), {255, 0, 0, 255});
    Image out = SoftwareRenderer::renderToImage(list, 8, 8, {8, 8});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(rgbaAt(out, x, y), BLACK) << x << "," << y;
}
