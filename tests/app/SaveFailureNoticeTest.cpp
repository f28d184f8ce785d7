// The notice a windowed player gets when progress cannot be saved: the first
// failed save opens the message box in the player's language with the
// reason, once, until a save goes through again.
#include "app/SaveFailureNotice.h"

#include "engine/io/AtomicFile.h"
#include "engine/ui/MessageBox.h"
#include "game/frame/ParamLoader.h"

#include "tests/support/GameFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class SaveFailureNoticeTest : public testsupport::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        engine::atomicfile::resetTallyForTests();
        engine::MessageBox::clearRecord();
        // A folder below a plain file can be neither made nor written, whoever runs the test.
        std::ofstream(dataDir + "blocker") << "";
    }
    void TearDown() override
    {
        engine::MessageBox::closeAll();
        engine::MessageBox::clearRecord();
        engine::atomicfile::resetTallyForTests();
        GameFixture::TearDown();
    }
    void failASave() { EXPECT_FALSE(engine::atomicfile::write(dataDir + "blocker/CV_data_main", "x")); }
    void makeASave() { EXPECT_TRUE(engine::atomicfile::write(dataDir + "CV_data_debug", "x")); }
    static size_t boxes() { return engine::MessageBox::shown().size(); }
};

TEST_F(SaveFailureNoticeTest, TheFirstFailureIsToldOnceUntilASaveGoesThrough)
{
    app::SaveFailureNotice notice;
    notice.check();
    makeASave();
    notice.check();
    EXPECT_EQ(boxes(), 0u) << "saves that go through say nothing";

    failASave();
    notice.check();
    ASSERT_EQ(boxes(), 1u);
    EXPECT_NE(engine::MessageBox::shown()[0].message.find("blocker/CV_data_main"), std::string::npos)
        << "the reason is given: " << engine::MessageBox::shown()[0].message;
    failASave();
    failASave();
    notice.check();
    notice.check();
    EXPECT_EQ(boxes(), 1u) << "told once";

    // A failure followed by a success in one frame: saving works again.
    failASave();
    makeASave();
    notice.check();
    EXPECT_EQ(boxes(), 1u);
    failASave();
    notice.check();
    EXPECT_EQ(boxes(), 2u) << "after a save went through, a new failure is told again";
}

TEST_F(SaveFailureNoticeTest, TheNoticeSpeaksThePlayersLanguage)
{
    struct Case {
        int language; // -1: none chosen, Simplified Chinese
        const char* title;
    } cases[] = {
        {-1, "无法保存进度"},
        {0, "進行状況を保存できません"},
        {1, "Progress cannot be saved"},
        {2, "无法保存进度"},
        {3, "無法儲存進度"},
        {4, "진행 상황을 저장할 수 없습니다"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        dm().setLanguage(c.language);
        ParamLoader::updateLanguage();
        engine::MessageBox::clearRecord();
        app::SaveFailureNotice notice;
        failASave();
        notice.check();
        ASSERT_EQ(boxes(), 1u);
        EXPECT_EQ(engine::MessageBox::shown()[0].title, c.title);
        EXPECT_FALSE(engine::MessageBox::shown()[0].message.empty());
        engine::MessageBox::closeAll();
    }
}

} // namespace
