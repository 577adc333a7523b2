/*
 * Runs StringManager and UIStaticTextLocalizer inside a real FrameLoop, with scenes built from
 * small JSON layouts. Loading a scene creates the manager, which registers itself as the single
 * instance, picks the language and supplies the strings that the localizers write into their Text
 * labels. The language override must be in place before a scene loads, because the manager reads
 * it when it is created. The tests then step frames, switch scenes and destroy objects to see
 * which manager and which label texts remain.
 */
#include "ui/localization/scene/LocalizationComponentTypes.h"
#include "ui/localization/scene/StringManager.h"
#include "ui/localization/scene/UIStaticTextLocalizer.h"

#include "engine/core/FrameLoop.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponentTypes.h"
#include "platform/DebugLog.h"
#include "platform/services/AppLanguage.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace nv {
namespace {

// A start-up scene with the one StringManager and a main scene that brings a second one, each with
// a label localized through the layout, as the application's layouts declare them.
const char* SPLASH = R"({ "root": { "name": "Splash", "children": [
    { "name": "StringManager", "components": [ { "type": "StringManager" } ] },
    { "name": "Title", "components": [ { "type": "Text" },
        { "type": "UIStaticTextLocalizer", "string_key": "close" } ] } ] } })";
// This manager names its string file, while the one in the start-up scene relies on the default.
// The label starts inactive with a text of its own, so a test can tell whether the localizer has
// touched it.
const char* MAIN = R"({ "root": { "name": "Main", "children": [
    { "name": "SecondStringManager", "components": [
        { "type": "StringManager", "string_asset": "localization/strings.csv" } ] },
    { "name": "Hidden", "active": false, "components": [ { "type": "Text", "text": "placeholder" },
        { "type": "UIStaticTextLocalizer", "string_key": "cancel" } ] } ] } })";

class StringManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterUiComponentTypes();
        RegisterLocalizationComponentTypes();
        StringTable::Reset();
        AppLanguage::SetOverride("ja_JP.UTF-8");
        mPrevSink = DebugLog::SetSink([this](LogLevel, std::string_view line) { mLog.emplace_back(line); });
        mLoop.Scenes().Register("Splash", [](GameObject& root) { LayoutLoader::LoadFromString(SPLASH, "splash", root); });
        mLoop.Scenes().Register("MainScene", [](GameObject& root) { LayoutLoader::LoadFromString(MAIN, "main", root); });
    }
    void TearDown() override
    {
        // mLog is declared after mLoop and so is destroyed before it. The capturing sink must be
        // gone by then, or a line logged while the loop shuts down would be written to a dead
        // vector.
        DebugLog::SetSink(mPrevSink);
        AppLanguage::SetOverride("");
        StringTable::Reset();
    }
    // Dereferences both results unchecked, so the path must name a loaded object that has a Text.
    // Inactive objects are found too.
    Text& Label(std::string_view path) { return *mLoop.Scenes().FindAny(path)->GetComponent<Text>(); }

    FrameLoop mLoop;
    std::vector<std::string> mLog;
    DebugLog::Sink mPrevSink;
};

TEST_F(StringManagerTest, FirstManagerRegistersItselfAndOutlivesSceneLoads)
{
    EXPECT_EQ(StringManager::Instance(), nullptr);
    EXPECT_EQ(StringManager::GetString("close"), "TOO FAST KEY:close");

    mLoop.Scenes().LoadSceneNow("Splash");
    StringManager* first = StringManager::Instance();
    ASSERT_NE(first, nullptr);
    // The manager's object was declared in the start-up scene but is now found in the persistent
    // one. That move is what lets it survive the scene change below, while Title, which stayed
    // behind, goes away.
    EXPECT_EQ(&first->Owner(), mLoop.Scenes().PersistentScene().FindAny("StringManager"));
    EXPECT_EQ(StringManager::GetString("close"), "閉じる");

    mLoop.Scenes().LoadScene("MainScene");
    // LoadScene is a request carried out as frames run, unlike LoadSceneNow, whose result is used
    // at once above.
    mLoop.Step(1.0f / 60);
    mLoop.Step(1.0f / 60);
    EXPECT_EQ(mLoop.Scenes().FindAny("SecondStringManager"), nullptr);
    EXPECT_EQ(StringManager::Instance(), first);
    EXPECT_NE(mLoop.Scenes().FindAny("StringManager"), nullptr);
    EXPECT_EQ(mLoop.Scenes().FindAny("Title"), nullptr) << "the start-up scene itself is gone";
    EXPECT_EQ(StringManager::GetString("close"), "閉じる");
}

TEST_F(StringManagerTest, AManagerArrivingAfterTheRegisteredOneIsGoneTakesOver)
{
    mLoop.Scenes().LoadSceneNow("Splash");
    StringManager* first = StringManager::Instance();
    ASSERT_NE(first, nullptr);
    first->Owner().Destroy();
    // Destroy is followed by a frame before the check, and by then the instance pointer must be
    // null again. If it still pointed at the old manager, the spare below would count as a second
    // one.
    mLoop.Step(1.0f / 60);
    EXPECT_EQ(StringManager::Instance(), nullptr);
    // The manager registers and moves its object to the persistent scene during AddComponent, so
    // no frame is needed before the checks.
    auto& spare = mLoop.Scenes().ActiveScene().Root().AddChild("Spare").AddComponent<StringManager>();
    EXPECT_EQ(StringManager::Instance(), &spare);
    EXPECT_EQ(&spare.Owner(), mLoop.Scenes().PersistentScene().FindAny("Spare"));
    EXPECT_EQ(StringManager::GetString("close"), "閉じる");
}

TEST_F(StringManagerTest, LanguageComesFromThePlatformAtCreation)
{
    struct Case {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        { "de_DE.UTF-8", "Schließen" },
        { "zh_CN", "关闭" },
        { "th_TH", "ปิด" },
        { "pt_BR", "Close" }, // no column: English
        { "C", "Close" },     // the untranslated locale reads English
    };
    for (const auto& c : cases) {
        AppLanguage::SetOverride(c.code);
        // Each case gets its own loop, destroyed at the end of the iteration together with its
        // manager. The next case can then register a new manager, which reads the new override.
        FrameLoop loop;
        loop.Scenes().Register("Splash", [](GameObject& root) { LayoutLoader::LoadFromString(SPLASH, "splash", root); });
        loop.Scenes().LoadSceneNow("Splash");
        EXPECT_EQ(StringManager::GetString("close"), c.expected) << c.code;
        EXPECT_EQ(loop.Scenes().FindAny("Title")->GetComponent<Text>()->GetText(), c.expected) << c.code;
    }
}

TEST_F(StringManagerTest, LocalizerSetsItsLabelOnTheFirstFrameAndWheneverEnabled)
{
    mLoop.Scenes().LoadSceneNow("Splash");
    Text& title = Label("Title");
    EXPECT_EQ(title.GetText(), "閉じる");

    // The label was already set during loading. Overwriting it shows that the first frame sets it
    // once more; the second overwrite, which survives its frame, shows that later frames do not.
    title.SetText("changed");
    mLoop.Step(1.0f / 60);
    EXPECT_EQ(title.GetText(), "閉じる") << "first frame";

    title.SetText("changed");
    mLoop.Step(1.0f / 60);
    EXPECT_EQ(title.GetText(), "changed") << "not every frame";
    // Turning the object off and on again enables the localizer anew, which restores the text at
    // once, without a frame.
    title.Owner().SetActive(false);
    title.Owner().SetActive(true);
    EXPECT_EQ(title.GetText(), "閉じる");

    mLoop.Scenes().LoadScene("MainScene");
    mLoop.Step(1.0f / 60);
    Text& hidden = Label("Hidden");
    EXPECT_EQ(hidden.GetText(), "placeholder") << "an inactive label is left alone";
    hidden.Owner().SetActive(true);
    EXPECT_EQ(hidden.GetText(), "キャンセル");
}

TEST_F(StringManagerTest, LayoutMistakesFailTheLoadNamingTheElement)
{
    struct Case {
        const char* layout;
        const char* expected;
    };
    const Case cases[] = {
        { R"({ "root": { "name": "Bare", "components": [ { "type": "UIStaticTextLocalizer", "string_key": "close" } ] } })",
            "Bare: UIStaticTextLocalizer needs a Text" },
        { R"({ "root": { "name": "M", "components": [ { "type": "StringManager", "string_asset": "../etc/passwd" } ] } })",
            "climb out" },
        { R"({ "root": { "name": "M", "components": [ { "type": "StringManager", "string_asset": "localization/none.csv" } ] } })",
            "none.csv" },
    };
    for (const auto& c : cases) {
        FrameLoop loop;
        // The layouts are broken in content, not in JSON syntax, so the error comes from setting
        // up the components. It must travel out of LoadSceneNow as a runtime_error that names the
        // element or file at fault.
        loop.Scenes().Register("Broken", [&](GameObject& root) { LayoutLoader::LoadFromString(c.layout, "broken", root); });
        try {
            loop.Scenes().LoadSceneNow("Broken");
            ADD_FAILURE() << "loaded: " << c.layout;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // Two of the broken layouts declare a manager, and neither may stay registered after its load
    // has failed.
    EXPECT_EQ(StringManager::Instance(), nullptr);
}

} // namespace
} // namespace nv
