// Lays pictures out in one atlas and writes its frame list (the format read
// by SpriteFrameCache). The asset build packs the game's atlases with it,
// and tests build atlases in memory through the very same steps.
//
// Trimming: each picture is cut to the box of its pixels with alpha > 0,
// grown by TRIM_MARGIN transparent pixels (kept inside the picture) so that
// filtered sampling at the cut edge sees the same clear texels the whole
// picture would have; a frame then draws exactly like the untrimmed picture.
// The list records where the cut lies in the original canvas
// (sourceColorRect) and the canvas size (sourceSize). A picture with no
// visible pixel keeps a 1 x 1 clear frame and its full canvas size.
//
// Packing: rectangles go on shelves, tallest first, PADDING px apart. Shelf
// widths from the widest picture up to MAX_WIDTH are tried and the one giving
// the smallest atlas area wins, preferring atlases that stay within
// PREFERRED_SIDE on both sides.
#pragma once

#include "engine/base/Value.h"
#include "engine/render/Image.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class AtlasBuilder {
public:
    static constexpr int PADDING = 2;
    static constexpr int TRIM_MARGIN = 1;
    static constexpr int MAX_WIDTH = 4096;
    // What every device can hold as one texture; larger atlases still build.
    static constexpr int PREFERRED_SIDE = 4096;

    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Box&) const = default;
    };

    struct Atlas {
        Image image;
        // The frame list: frames and metadata, ready for plist::serialize.
        ValueMap frameList;
    };

    explicit AtlasBuilder(bool trim = true) : trim_(trim) {}

    // False (with the reason) when the name is taken or the picture is empty.
    bool addPicture(const std::string& name, Image image, std::string* why = nullptr);
    size_t size() const { return pictures_.size(); }

    // The atlas and its list, the list naming textureFileName as its pixels;
    // nullopt (with the reason) when the pictures cannot fit in one atlas.
    std::optional<Atlas> build(const std::string& textureFileName, std::string* why = nullptr) const;

    // The part of the picture a trimmed frame keeps, in its pixels (origin
    // top-left); {0,0,1,1} when nothing in it is visible.
    static Box trimBox(const Image& image);

private:
    struct Picture {
        std::string name;
        Image kept; // the part stored in the atlas
        Box keep;   // where that part lies in the picture
        int sourceW = 0, sourceH = 0;
    };
    std::vector<Picture> pictures_;
    bool trim_;
};

} // namespace engine
