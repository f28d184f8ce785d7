// A clean director, as EngineFixture gives it, with a directory of the test's
// own first on the asset search path; writePicture puts plain pictures of
// known sizes there. The textures and frames a test loads are dropped, and
// the search path put back, at the end.
#pragma once

#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/ImageIO.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "tests/support/FrameDriver.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

class PictureFixture : public EngineFixture {
protected:
    // A subclass calls it under ASSERT_NO_FATAL_FAILURE.
    void SetUp() override
    {
        EngineFixture::SetUp();
        ASSERT_TRUE(scratchDir_.ok());
        oldPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({dir_});
    }
    void TearDown() override
    {
        engine::TextureCache::getInstance().removeAllTextures();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::FileUtils::getInstance().setSearchPaths(oldPaths_);
        EngineFixture::TearDown();
    }

    // One colour all over: the tests look at sizes, not at what is drawn.
    void writePicture(const std::string& name, int w, int h)
    {
        ASSERT_TRUE(
            engine::ImageIO::savePNG(engine::Image::filled(w, h, 240, 150, 180, 255), dir_ + "/" + name));
    }

    ScratchDir scratchDir_{"pictures"};
    const std::string dir_ = scratchDir_.path();

private:
    std::vector<std::string> oldPaths_;
};

} // namespace testsupport
