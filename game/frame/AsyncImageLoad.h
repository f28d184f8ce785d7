// Loads the game's 13 texture atlases one after another: each enciphered,
// compressed texture in the background, then the frames of its frame list
// on the main thread, and finally tells its owner through the end callback.
//
// An atlas or a frame list that cannot be read is logged and skipped; the
// loader always reaches its end callback, so the title still comes.
// Headless runs wait for each texture on the spot, so that a run takes the
// same frames every time.
#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>
#include <vector>

class AsyncImageLoad : public engine::Layer {
public:
    using EndCallback = std::function<void(engine::Ref* sender)>;
    // Asks for a texture and hands it to done on the main thread, later.
    using TextureRequest =
        std::function<void(const std::string& file, std::function<void(engine::Texture*)> done)>;

    static constexpr const char* EXT_TEXTURE = ".pvr.ccz";
    static constexpr const char* EXT_FRAMES = ".plist";

    AsyncImageLoad();
    ~AsyncImageLoad() override;
    bool init() override;
    std::string getDescription() const override { return "AsyncImageLoad"; }

    int initLoadTexture();
    void startLoad();
    void loadTextureAsync();
    void didLoadTexture(engine::Texture* texture);
    void loadNext();
    void loadEnd();

    // Replaces the engine's asynchronous load (tests decide when textures
    // arrive); empty restores it.
    static void setTextureRequestForTests(TextureRequest request);

    std::vector<std::string> textureList;
    int textureCount = 0;
    int textureIndex = 0;
    EndCallback endCallback;
};
