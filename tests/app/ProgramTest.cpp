// The program around the game: what it refuses before the game starts.
#include "app/Program.h"

#include "engine/io/DataFolderLock.h"
#include "engine/io/FileUtils.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

namespace {

TEST(Program, ASecondCopyOnTheSameDataFolderDoesNotStart)
{
    testsupport::ScratchDir data("program-lock");
    ASSERT_TRUE(data.ok());
    auto& files = engine::FileUtils::getInstance();
    const auto savedRoots = files.getSearchPaths();

    engine::DataFolderLock first; // the copy already playing
    ASSERT_TRUE(first.acquire(data.path()));
    app::Options o;
    o.headless = true;
    o.dataDir = data.path();
    o.assetsDirs = {data.path()};
    EXPECT_EQ(app::Program::run(o, ""), 1);

    files.setSearchPaths(savedRoots);
    files.setWritablePath("");
}

} // namespace
