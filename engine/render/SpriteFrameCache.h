// Every frame of every loaded atlas, by frame name ("main_ui_exp.png").
// The cache is global, so frame names are unique across atlases.
//
// Frame lists ("<base>.plist") are XML property lists with a dict at the root:
//   frames:   dict of frame name -> dict
//               frame:   "{{x,y},{w,h}}"  texel rectangle in the atlas, origin top-left
//               rotated: bool (optional)  stored turned 90 degrees clockwise; the
//                                         rectangle is then the stored one (w and h
//                                         of the picture swapped)
//               sourceColorRect: "{{x,y},{w,h}}" (optional, with sourceSize) the
//                                         stored part's place in the whole picture,
//                                         origin top-left, rotation undone; w and h
//                                         are the frame's (swapped when rotated)
//               sourceSize: "{W,H}"       (optional, with sourceColorRect) the whole
//                                         picture; the atlas builder trims clear
//                                         borders and records both keys. A list
//                                         without them has untrimmed frames.
//   metadata: dict
//               textureFileName: "<base>.pvr.ccz"
//               size:            "{W,H}" of the atlas
//               format:          1
// A list that does not parse, has another format, names a rectangle outside
// its atlas, or places a trimmed part outside its picture is rejected whole:
// logged, nothing added. On a placeholder texture (the atlas was missing) the
// frames are kept at their sizes and draw as the checker.
#pragma once

#include "engine/base/Value.h"
#include "engine/render/SpriteFrame.h"

#include <map>
#include <string>

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Frames of a frame-list plist (our atlas format) on the given texture.
    // An unreadable list is logged and adds nothing; returns the count added.
    int addSpriteFramesWithFile(const std::string& plistName, Texture* texture);
    // Loads "<base>.pvr.ccz" synchronously through the texture cache, then the list.
    int addSpriteFramesWithFile(const std::string& plistName);
    // Frames of a frame list already read (listName only names it in the log).
    int addSpriteFrames(const ValueMap& frameList, Texture* texture, const std::string& listName);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void removeSpriteFrames();
    size_t size() const { return frames_.size(); }

private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

} // namespace engine
