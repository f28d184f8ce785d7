// The enciphered atlas reader: damaged headers, lengths, payloads and
// checksums give nullopt with a reason, never a crash or a huge allocation.
// Inputs are read with the build's key (the built atlases, its seeds, are
// made with it) and with a second key, which must fail cleanly. Reading the
// size alone agrees with decoding on every file that decodes.
#include "engine/render/AtlasContainer.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const engine::AtlasContainer::Key kBuildKey = {AMBREVALE_TEP1, AMBREVALE_TEP2, AMBREVALE_TEP3,
                                                          AMBREVALE_TEP4};
    static const engine::AtlasContainer::Key kOtherKey = {1, 2, 3, 4};
    for (const auto& key : {kBuildKey, kOtherKey}) {
        std::string why;
        auto image = engine::AtlasContainer::decode(data, size, key, &why);
        if (image) {
            if (image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4) std::abort();
        } else if (why.empty()) {
            std::abort();
        }
        // The size-only reading never refuses what decodes, and gives its size.
        std::string sizeWhy;
        auto size2 = engine::AtlasContainer::readSize(data, size, key, &sizeWhy);
        if (image && (!size2 || size2->width != image->width || size2->height != image->height)) std::abort();
        if (size2 ? !size2->rgba.empty() : sizeWhy.empty()) std::abort();
    }
    (void)engine::AtlasContainer::looksLikeContainer(data, size);
    return 0;
}
