/*
 * Starts the account scene without a saved account, so that the registration page comes up by
 * itself, and goes through it once with direct calls and once from a script file. The fixture is
 * also the script's host: the driver works through its scenes, input and frame time, and acts once
 * before each stepped frame. The language is Japanese for the whole test and is put back
 * afterwards.
 */
#include "tests/server/login/AccountPageFixture.h"

#include "engine/script/Script.h"
#include "engine/script/ScriptDriver.h"
#include "platform/services/AppLanguage.h"
#include "ui/localization/StringTable.h"

#include <stdexcept>

namespace nv::test {
namespace {

// A fresh phone: no account, so the top screen opens the registration page at start.
class FirstStartTest : public AccountPageFixture, public ScriptHost {
protected:
    void PrepareProfile() override { }

    void SetUp() override
    {
        mLanguage = StringTable::Language();
        // The scene's StringManager chooses the language from the platform's.
        AppLanguage::SetOverride("japanese");
        // Has to come before the base SetUp, which loads the scene and steps its first frames.
        StringTable::SetLanguage(SystemLanguage::Japanese);
        AccountPageFixture::SetUp();
    }
    void TearDown() override
    {
        AccountPageFixture::TearDown();
        AppLanguage::SetOverride("");
        StringTable::SetLanguage(mLanguage);
    }

    SceneManager& Scenes() override { return loop.Scenes(); }
    InputDispatcher& Input() override { return input; }
    // Counts the frames of RunScript and not those of SetUp; 60 frames make about one second.
    double FrameTime() const override { return mFrames * DT; }
    void SaveScreenshot(const std::filesystem::path& file) override
    {
        throw std::runtime_error("no screenshots in this run: " + file.string());
    }

    // Runs the script a frame at a time the way the executable does.
    void RunScript(const std::filesystem::path& file)
    {
        ScriptDriver driver(Script::Load(file), *this);
        // The limit, about 167 seconds of frame time, turns a script that waits in vain into a
        // failure instead of an endless loop.
        for (int i = 0; i < 10000 && driver.BeforeFrame() == ScriptDriver::STATE::RUNNING; ++i) {
            Frame();
            ++mFrames;
        }
        EXPECT_EQ(driver.GetState(), ScriptDriver::STATE::PASSED) << driver.Failure();
    }

private:
    SystemLanguage mLanguage = SystemLanguage::Unknown;
    long mFrames = 0;
};

TEST_F(FirstStartTest, RegistrationPageComesFirstInInitialModeAndLeadsToTheTopScreen)
{
    ASSERT_EQ(stack->GetFrontScreen(), reg);
    EXPECT_EQ(reg->GetMode(), AccountPage::MODE::INITIAL);
    EXPECT_EQ(stack->GetScreens().size(), 2U);
    Register("taro@example.com", "password1", "Taro");
    EXPECT_EQ(DialogText(), S("success_register"));
    PressOK();
    EXPECT_EQ(stack->GetScreens().size(), 1U);
    EXPECT_TRUE(Shown("TopCtrl"));
    EXPECT_EQ(SaveData::GetProfile()->mailAddr, "taro@example.com");
}

TEST_F(FirstStartTest, ScriptedRunAgainstTheReferenceServer)
{
    RunScript(std::filesystem::path(NV_LOGIN_TEST_DIR) / "first_start_register.script");
    EXPECT_EQ(SaveData::GetProfile()->name, "花子");
}

} // namespace
} // namespace nv::test
