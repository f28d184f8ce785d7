// The program around the game: what it refuses before the game starts.
#include "app/Program.h"

#include "engine/io/DataFolderLock.h"
#include "engine/io/FileUtils.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The test holds the lock itself, in place of the other copy, so run has to come back with 1.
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

    // FileUtils is one object for the whole process: the search roots saved above go back and the
    // writable path is emptied, so later tests do not work in this scratch folder.
    files.setSearchPaths(savedRoots);
    files.setWritablePath("");
}

TEST(Program, AFolderWhoseLockCannotBeTakenIsNotPlayed)
{
    testsupport::ScratchDir data("program-lockdir");
    ASSERT_TRUE(data.ok());
    // A folder sits where the lock file belongs, so the lock cannot be taken although no other
    // copy holds it.
    std::filesystem::create_directory(data.pathWithSlash() + engine::DataFolderLock::FILE_NAME);
    auto& files = engine::FileUtils::getInstance();
    const auto savedRoots = files.getSearchPaths();

    app::Options o;
    o.headless = true;
    o.dataDir = data.path();
    o.assetsDirs = {data.path()};
    // The status is the same 1 as for a folder in use, so stderr is captured to check the reason
    // given.
    testing::internal::CaptureStderr();
    const int status = app::Program::run(o, "");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("cannot lock the data folder"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(data.pathWithSlash() + "CV_data_main")) << "nothing was played";

    files.setSearchPaths(savedRoots);
    files.setWritablePath("");
}

} // namespace
