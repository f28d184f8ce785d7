/*
 * Stores an image as a plain header followed by zlib data XORed with a stream made from a key and
 * the image size. encode() compresses, applies the stream and writes the header; decode() reverses
 * this and ends with a checksum of the pixels. readSize() shares the header checks but inflates
 * only the start of the data, as a cheap test of the key. The overloads without a key parameter
 * use the process-wide parts, so setKeyPart() has to be called before them.
 */
#include "engine/render/AtlasContainer.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace engine {

namespace {

constexpr uint8_t MAGIC[4] = {'A', 'V', 'A', 'T'};

// Atomic one by one but not as a group, so all four should be set before anything reads the key.
std::atomic<uint32_t> keyParts[4];

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Reading byte by byte works at any alignment. The casts come before the shifts because a byte
// promoted to int and shifted by 24 could reach the sign bit.
uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t get16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

// Advances the caller's state, so repeated calls on one variable give a sequence of values.
uint64_t splitmix64(uint64_t& s)
{
    uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// xoshiro128**: small, fast and never all-zero once seeded through splitmix.
class KeyStream {
public:
    KeyStream(const AtlasContainer::Key& key, uint32_t width, uint32_t height)
    {
        // Mixing in the size gives images of different sizes different seeds under one key. Writer
        // and reader must therefore pass the same width and height, which is why the header keeps
        // them unenciphered.
        uint64_t seed = (uint64_t(key[0]) << 32 | key[1]) ^ (uint64_t(width) << 32 | height);
        uint64_t seed2 = uint64_t(key[2]) << 32 | key[3];
        uint64_t a = splitmix64(seed) ^ splitmix64(seed2);
        uint64_t b = splitmix64(seed) ^ splitmix64(seed2);
        s_[0] = uint32_t(a);
        s_[1] = uint32_t(a >> 32);
        s_[2] = uint32_t(b);
        s_[3] = uint32_t(b >> 32);
        // From a state of all zeros next() would return 0 forever and leave the data unchanged.
        if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
    }
    // The result and t both come from s_[1] before it changes. Any change to these steps or their
    // order gives another stream, and files already written could no longer be read.
    uint32_t next()
    {
        uint32_t result = rotl(s_[1] * 5, 7) * 9;
        uint32_t t = s_[1] << 9;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 11);
        return result;
    }
    // XOR undoes itself, so the same call enciphers and deciphers, provided the stream is new and
    // starts at the first payload byte.
    void apply(uint8_t* data, size_t n)
    {
        size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            uint32_t k = next();
            data[i] ^= uint8_t(k);
            data[i + 1] ^= uint8_t(k >> 8);
            data[i + 2] ^= uint8_t(k >> 16);
            data[i + 3] ^= uint8_t(k >> 24);
        }
        // A tail of one to three bytes takes the low bytes of one more word: 6 bytes use two
        // words, the second only for its lowest two.
        if (i < n) {
            uint32_t k = next();
            for (int b = 0; i < n; ++i, ++b)
                data[i] ^= uint8_t(k >> (8 * b));
        }
    }

private:
    // k must lie in 1..31; at 0 the right shift would be by 32, which is undefined.
    static uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    uint32_t s_[4];
};

std::optional<Image> fail(std::string* whyNot, const char* reason)
{
    if (whyNot) *whyNot = reason;
    return std::nullopt;
}

} // namespace

void AtlasContainer::setKeyPart(int index, uint32_t part)
{
    if (index < 0 || index > 3) return;
    keyParts[index].store(part);
}

AtlasContainer::Key AtlasContainer::key()
{
    return {keyParts[0].load(), keyParts[1].load(), keyParts[2].load(), keyParts[3].load()};
}

// checkHeader() relies on this length test before it reads fields at fixed offsets.
bool AtlasContainer::looksLikeContainer(const uint8_t* data, size_t size)
{
    return data && size >= HEADER_BYTES && std::memcmp(data, MAGIC, 4) == 0;
}

// Returns an empty vector when the image is empty, its buffer does not match its size exactly, a
// side exceeds MAX_SIDE or zlib fails.
std::vector<uint8_t> AtlasContainer::encode(const Image& image, const Key& key)
{
    const size_t plainBytes = image.empty() ? 0 : size_t(image.width) * image.height * 4;
    if (image.empty() || image.rgba.size() != plainBytes || image.width > MAX_SIDE || image.height > MAX_SIDE)
        return {};
    // The worst-case length, so compress2 has room enough. packedLen goes in as the capacity and
    // comes back as the length used, hence the resize below.
    uLongf packedLen = compressBound(uLong(plainBytes));
    std::vector<uint8_t> packed(packedLen);
    if (compress2(packed.data(), &packedLen, image.rgba.data(), uLong(plainBytes), Z_BEST_COMPRESSION) !=
        Z_OK)
        return {};
    packed.resize(packedLen);
    // Has to follow compression, as enciphered bytes look random and would hardly shrink.
    KeyStream(key, uint32_t(image.width), uint32_t(image.height)).apply(packed.data(), packed.size());

    std::vector<uint8_t> out;
    out.reserve(HEADER_BYTES + packed.size());
    // Offsets that the readers depend on: magic 0, version 4, two zero bytes 6, width 8, height
    // 12, payload length 16, checksum 20.
    out.insert(out.end(), MAGIC, MAGIC + 4);
    put16(out, VERSION);
    put16(out, 0);
    put32(out, uint32_t(image.width));
    put32(out, uint32_t(image.height));
    put32(out, uint32_t(packed.size()));
    // Taken over the plain pixels, so it checks deciphering and inflating together.
    put32(out, uint32_t(crc32(0L, image.rgba.data(), uInt(plainBytes))));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

std::optional<Image> AtlasContainer::decode(const std::vector<uint8_t>& bytes, std::string* whyNot)
{
    // Read once, so the attempt and the hint below speak of the same key.
    const Key k = key();
    auto img = decode(bytes.data(), bytes.size(), k, whyNot);
    if (!img && whyNot && (k[0] | k[1] | k[2] | k[3]) == 0) *whyNot += " (no atlas key set)";
    return img;
}

std::optional<Image> AtlasContainer::readSize(const std::vector<uint8_t>& bytes, std::string* whyNot)
{
    const Key k = key();
    auto img = readSize(bytes.data(), bytes.size(), k, whyNot);
    if (!img && whyNot && (k[0] | k[1] | k[2] | k[3]) == 0) *whyNot += " (no atlas key set)";
    return img;
}

// The image returned has a width and height but no pixels. The checksum is not compared, so damage
// further into the file shows only in decode().
std::optional<Image> AtlasContainer::readSize(const uint8_t* data, size_t size, const Key& key,
                                              std::string* whyNot)
{
    std::optional<Image> img = checkHeader(data, size, whyNot);
    if (!img) return img;
    // The first kilobyte must decipher into the start of a compressed stream:
    // a wrong key shows here without inflating the whole picture.
    std::vector<uint8_t> head(data + HEADER_BYTES, data + std::min(size, HEADER_BYTES + 1024));
    KeyStream(key, uint32_t(img->width), uint32_t(img->height)).apply(head.data(), head.size());
    std::vector<uint8_t> out(4096);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return fail(whyNot, "cannot start inflating");
    zs.next_in = head.data();
    zs.avail_in = uInt(head.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    const int rc = inflate(&zs, Z_NO_FLUSH);
    // Input that stops midway is normal here, so running out of it counts as success if some
    // output came. A wrong key usually breaks the zlib header or the first block instead.
    const bool started = (rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR) && zs.total_out > 0;
    inflateEnd(&zs);
    if (!started) return fail(whyNot, "cannot decipher atlas (wrong key or damaged file)");
    return img;
}

std::optional<Image> AtlasContainer::checkHeader(const uint8_t* data, size_t size, std::string* whyNot)
{
    if (!looksLikeContainer(data, size)) return fail(whyNot, "not an atlas file");
    if (get16(data + 4) != VERSION) return fail(whyNot, "unknown atlas file version");
    const uint32_t width = get32(data + 8);
    const uint32_t height = get32(data + 12);
    const uint32_t payloadLen = get32(data + 16);
    if (width == 0 || height == 0 || width > uint32_t(MAX_SIDE) || height > uint32_t(MAX_SIDE))
        return fail(whyNot, "bad atlas size");
    // The sides are bounded before they are multiplied, and the total is capped before decode()
    // allocates the pixels.
    if (size_t(width) * height * 4 > MAX_PIXEL_BYTES) return fail(whyNot, "atlas too large");
    // The size is at least HEADER_BYTES by now, so the subtraction cannot wrap. One byte too few
    // or too many is refused.
    if (payloadLen != size - HEADER_BYTES) return fail(whyNot, "truncated or padded atlas file");
    Image img;
    img.width = int(width);
    img.height = int(height);
    return img;
}

std::optional<Image> AtlasContainer::decode(const uint8_t* data, size_t size, const Key& key,
                                            std::string* whyNot)
{
    std::optional<Image> header = checkHeader(data, size, whyNot);
    if (!header) return std::nullopt;
    const uint32_t width = uint32_t(header->width);
    const uint32_t height = uint32_t(header->height);
    const uint32_t crc = get32(data + 20);
    const size_t plainBytes = size_t(width) * height * 4;

    std::vector<uint8_t> packed(data + HEADER_BYTES, data + size);
    // Works on a copy, since apply() changes the bytes in place and the input is the caller's.
    KeyStream(key, width, height).apply(packed.data(), packed.size());

    Image img;
    img.width = int(width);
    img.height = int(height);
    img.rgba.resize(plainBytes);
    uLongf outLen = uLongf(plainBytes);
    // A stream holding too many pixels fails in uncompress for lack of room; one holding too few
    // returns Z_OK and is caught by the length test.
    if (uncompress(img.rgba.data(), &outLen, packed.data(), uLong(packed.size())) != Z_OK ||
        outLen != plainBytes)
        return fail(whyNot, "cannot decipher atlas (wrong key or damaged file)");
    if (uint32_t(crc32(0L, img.rgba.data(), uInt(plainBytes))) != crc)
        return fail(whyNot, "atlas check failed (wrong key or damaged file)");
    return img;
}

} // namespace engine
