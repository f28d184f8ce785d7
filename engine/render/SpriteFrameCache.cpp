/*
 * Reads property lists of atlas frames and keeps the resulting frames in one map keyed by name.
 * The file overloads load the list, take or find its texture, and hand both to addSpriteFrames,
 * which turns the root dict into checked records and those into frames. A bad entry rejects its
 * whole list, and since nothing enters the map until parsing has finished, a rejected list leaves
 * the cache as it was. Failures are logged and reported as a count of 0.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/render/TextureCache.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

namespace engine {

namespace {

// Reads the numbers of "{{x,y},{w,h}}" or "{W,H}": braces, commas and spaces
// are the only other characters allowed.
std::optional<std::vector<float>> parseNumbers(const std::string& text, size_t count)
{
    std::vector<float> out;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // Braces are skipped like spaces and their nesting is not looked at; the number count
        // alone tells a rectangle from a size.
        if (c == '{' || c == '}' || c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        size_t j = i;
        if (text[j] == '-' || text[j] == '+') ++j;
        size_t digitsStart = j;
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.'))
            ++j;
        // Reached on a lone sign or a foreign character. Exponents end here too: 1e5 is read as 1,
        // then the e fails.
        if (j == digitsStart) return std::nullopt;
        double v = parseDouble(std::string_view(text).substr(i, j - i));
        if (!std::isfinite(v)) return std::nullopt;
        out.push_back(float(v));
        i = j;
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

// ui/menu.plist gives ui/menu; a name that lacks the extension, or is nothing else, comes back
// unchanged.
std::string baseOf(const std::string& plistName)
{
    const std::string ext = ".plist";
    if (plistName.size() > ext.size() &&
        plistName.compare(plistName.size() - ext.size(), ext.size(), ext) == 0)
        return plistName.substr(0, plistName.size() - ext.size());
    return plistName;
}

// One list entry after its checks. trimRect and sourceSize carry meaning only when trimmed is set.
struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    bool trimmed = false;
    Rect trimRect;
    Size sourceSize;
};

// Returns all frames or none; on nullopt, why holds the reason for the caller's log line.
std::optional<std::vector<ParsedFrame>> parseFrameList(const ValueMap& root, const Texture& tex,
                                                       std::string& why)
{
    auto framesIt = root.find("frames");
    if (framesIt == root.end() || framesIt->second.getType() != Value::Type::Map) {
        why = "no frames dict";
        return std::nullopt;
    }
    auto metaIt = root.find("metadata");
    if (metaIt != root.end()) {
        const ValueMap& meta = metaIt->second.asValueMap();
        auto fmt = meta.find("format");
        // A list without metadata or without a format is accepted; a stated format must be 1.
        if (fmt != meta.end() && fmt->second.asInt() != 1) {
            why = "unknown frame-list format " + fmt->second.asString();
            return std::nullopt;
        }
    }
    const float texW = float(tex.getPixelsWide()), texH = float(tex.getPixelsHigh());
    std::vector<ParsedFrame> out;
    for (const auto& [name, entry] : framesIt->second.asValueMap()) {
        if (entry.getType() != Value::Type::Map) {
            why = "frame " + name + " is not a dict";
            return std::nullopt;
        }
        const ValueMap& m = entry.asValueMap();
        auto frameIt = m.find("frame");
        auto nums = frameIt == m.end() ? std::nullopt : parseNumbers(frameIt->second.asString(), 4);
        if (!nums || (*nums)[2] < 0 || (*nums)[3] < 0) {
            why = "frame " + name + " has no valid rectangle";
            return std::nullopt;
        }
        ParsedFrame f;
        f.name = name;
        f.rect = Rect((*nums)[0], (*nums)[1], (*nums)[2], (*nums)[3]);
        auto rotIt = m.find("rotated");
        f.rotated = rotIt != m.end() && rotIt->second.asBool();
        auto colorIt = m.find("sourceColorRect");
        auto sourceIt = m.find("sourceSize");
        // Either key marks the frame as trimmed, and then both must parse; one alone rejects the
        // list.
        if (colorIt != m.end() || sourceIt != m.end()) {
            auto trim = colorIt == m.end() ? std::nullopt : parseNumbers(colorIt->second.asString(), 4);
            auto source = sourceIt == m.end() ? std::nullopt : parseNumbers(sourceIt->second.asString(), 2);
            if (!trim || !source) {
                why = "frame " + name + " needs both sourceColorRect and sourceSize, as rectangle and size";
                return std::nullopt;
            }
            f.trimmed = true;
            f.trimRect = Rect((*trim)[0], (*trim)[1], (*trim)[2], (*trim)[3]);
            f.sourceSize = Size((*source)[0], (*source)[1]);
            // SpriteFrame::init makes the same test, but failing here names the frame in the log
            // and rejects the list instead of dropping one frame. A rotated 30x50 rect needs a
            // 50x30 trimRect; placed at (5,5), it needs a picture of at least 55x35.
            const Size shown = f.rotated ? Size(f.rect.size.height, f.rect.size.width) : f.rect.size;
            if (f.trimRect.size != shown || f.trimRect.getMinX() < 0 || f.trimRect.getMinY() < 0 ||
                f.trimRect.getMaxX() > f.sourceSize.width || f.trimRect.getMaxY() > f.sourceSize.height) {
                why = "frame " + name + " has a trimmed part that does not match it or its picture";
                return std::nullopt;
            }
        }
        // A placeholder's size says nothing about the missing atlas, so bounds are checked only
        // against a real texture.
        if (!tex.isPlaceholder() && (f.rect.getMinX() < 0 || f.rect.getMinY() < 0 ||
                                     f.rect.getMaxX() > texW || f.rect.getMaxY() > texH)) {
            why = "frame " + name + " lies outside its atlas";
            return std::nullopt;
        }
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance()
{
    static SpriteFrameCache cache;
    return cache;
}

namespace {

// The list's root dict, or nullopt (logged) when it is missing or unreadable.
std::optional<Value> readFrameList(const std::string& plistName)
{
    auto& fu = FileUtils::getInstance();
    std::string path = fu.fullPathForFilename(plistName);
    auto text = path.empty() ? std::nullopt : fu.getStringFromFile(path);
    // A name that resolves to no path and a file that cannot be read are both logged as a missing
    // asset.
    if (!text) {
        Log::missingAsset(plistName);
        return std::nullopt;
    }
    auto root = plist::parse(*text);
    if (!root || root->getType() != Value::Type::Map) {
        Log::error("render",
                   "frame list " + plistName + " rejected: not a property list with a dict at the root");
        return std::nullopt;
    }
    return root;
}

} // namespace

int SpriteFrameCache::addSpriteFrames(const ValueMap& frameList, Texture* texture,
                                      const std::string& plistName)
{
    if (!texture) {
        Log::error("render", "frame list " + plistName + " has no texture");
        return 0;
    }
    std::string why;
    auto frames = parseFrameList(frameList, *texture, why);
    if (!frames) {
        Log::error("render", "frame list " + plistName + " rejected: " + why);
        return 0;
    }
    int added = 0;
    for (auto& f : *frames) {
        RefPtr<SpriteFrame> frame = f.trimmed ? SpriteFrame::createTrimmed(texture, f.rect, f.rotated,
                                                                           f.trimRect, f.sourceSize, f.name)
                                              : SpriteFrame::create(texture, f.rect, f.rotated, f.name);
        if (!frame) continue;
        // Replaces a frame already cached under this name; the replacement counts as added too.
        frames_[f.name] = frame;
        ++added;
    }
    return added;
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName, Texture* texture)
{
    // Tested before the file is read, so a null texture costs no parsing.
    if (!texture) {
        Log::error("render", "frame list " + plistName + " has no texture");
        return 0;
    }
    auto root = readFrameList(plistName);
    return root ? addSpriteFrames(root->asValueMap(), texture, plistName) : 0;
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName)
{
    auto root = readFrameList(plistName);
    if (!root) return 0;
    // The fallback when metadata names no texture: ui/menu.plist looks for ui/menu.pvr.ccz.
    std::string textureName = baseOf(plistName) + ".pvr.ccz";
    const ValueMap& map = root->asValueMap();
    if (auto meta = map.find("metadata"); meta != map.end()) {
        const ValueMap& m = meta->second.asValueMap();
        auto name = m.find("textureFileName");
        if (name != m.end() && !name->second.asString().empty()) {
            // The atlas lies beside its list.
            auto slash = plistName.rfind('/');
            // The slash is kept, so ui/menu.plist with the texture name menu.png gives
            // ui/menu.png; a list name without a slash adds no prefix.
            std::string dir = slash == std::string::npos ? "" : plistName.substr(0, slash + 1);
            textureName = dir + name->second.asString();
        }
    }
    // tex keeps its reference until the frames are made. A null result needs no test here, as
    // addSpriteFrames logs it and returns 0.
    RefPtr<Texture> tex = TextureCache::getInstance().addImage(textureName);
    return addSpriteFrames(map, tex.get(), plistName);
}

// The key is the given name, which need not be the frame's own. Null is ignored, and an existing
// entry is replaced.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (frame) frames_[name] = frame;
}

// The pointer is borrowed from the map's reference; a caller that keeps it beyond a removal or
// replacement must hold its own.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

// Drops only the cache's references, so frames still referenced elsewhere live on.
void SpriteFrameCache::removeSpriteFrames()
{
    frames_.clear();
}

} // namespace engine
