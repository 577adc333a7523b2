#include "engine/script/ScriptDriver.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <exception>

namespace nv {
namespace {

using KIND = ScriptCommand::KIND;

// Frame time is a sum of frame lengths; a wait of exactly n frames must not need an extra one.
constexpr double TIME_EPSILON = 1e-6;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

} // namespace

ScriptDriver::ScriptDriver(Script script, ScriptHost& host)
    : mScript(std::move(script))
    , mHost(host)
{
}

ScriptDriver::STATE ScriptDriver::BeforeFrame()
{
    while (mState == STATE::RUNNING) {
        if (!mSteps.empty()) {
            const Step step = std::move(mSteps.front());
            mSteps.pop_front();
            step();
            return mState;
        }
        if (mFramesLeft > 0) {
            --mFramesLeft;
            return mState;
        }
        if (mWaitUntil >= 0) {
            if (mHost.FrameTime() + TIME_EPSILON < mWaitUntil)
                return mState;
            mWaitUntil = -1;
        }
        if (mNext >= mScript.commands.size()) {
            mState = STATE::PASSED;
            break;
        }
        const ScriptCommand& cmd = mScript.commands[mNext++];
        mYield = false;
        try {
            Execute(cmd);
        } catch (const std::exception& e) {
            Fail(cmd, e.what());
        }
        // Input queued by the command belongs to this frame; what follows waits for the next.
        if (mYield)
            return mState;
    }
    return mState;
}

void ScriptDriver::Fail(const ScriptCommand& cmd, const std::string& reason)
{
    mState = STATE::FAILED;
    mFailure = mScript.Where(cmd) + ": " + reason;
    mSteps.clear();
}

void ScriptDriver::Note(const ScriptCommand& cmd, const std::string& note)
{
    if (OnNote)
        OnNote(mScript.Where(cmd) + ": " + note);
}

GameObject* ScriptDriver::Existing(const ScriptCommand& cmd)
{
    GameObject* object = mHost.Scenes().FindAny(cmd.path);
    if (!object)
        Fail(cmd, "no object matches " + Quoted(cmd.path));
    return object;
}

GameObject* ScriptDriver::Target(const ScriptCommand& cmd)
{
    if (GameObject* object = mHost.Scenes().FindActive(cmd.path))
        return object;
    if (GameObject* inactive = mHost.Scenes().FindAny(cmd.path))
        Fail(cmd, inactive->Path() + " is not active");
    else
        Fail(cmd, "no object matches " + Quoted(cmd.path));
    return nullptr;
}

void ScriptDriver::QueueClick(Vector2 at)
{
    // Press in this frame, release in the next, and let one more frame run so the effect of
    // the click is visible to the next command.
    InputDispatcher& input = mHost.Input();
    input.PointerMove(at);
    input.PointerDown(at);
    mSteps.push_back([&input, at] { input.PointerUp(at); });
    mYield = true;
}

void ScriptDriver::Execute(const ScriptCommand& cmd)
{
    InputDispatcher& input = mHost.Input();
    switch (cmd.kind) {
    case KIND::WAIT:
        mWaitUntil = mHost.FrameTime() + cmd.seconds;
        break;
    case KIND::FRAMES:
        mFramesLeft = cmd.frames;
        break;
    case KIND::CLICK: {
        GameObject* object = Target(cmd);
        if (!object)
            return;
        QueueClick(InputDispatcher::DrawCenterOf(*object));
        break;
    }
    case KIND::DRAG: {
        GameObject* object = Target(cmd);
        if (!object)
            return;
        const Vector2 from = InputDispatcher::DrawCenterOf(*object);
        input.PointerMove(from);
        input.PointerDown(from);
        for (int i = 1; i <= DRAG_STEPS; ++i) {
            const Vector2 at = from + cmd.delta * (static_cast<float>(i) / DRAG_STEPS);
            mSteps.push_back([&input, at] { input.PointerMove(at); });
        }
        const Vector2 to = from + cmd.delta;
        mSteps.push_back([&input, to] { input.PointerUp(to); });
        mYield = true;
        break;
    }
    case KIND::TYPE: {
        GameObject* object = Target(cmd);
        if (!object)
            return;
        auto* field = object->GetComponent<InputField>();
        if (!field)
            return Fail(cmd, object->Path() + " has no InputField");
        QueueClick(InputDispatcher::DrawCenterOf(*object));
        const std::string text = cmd.text;
        const ScriptCommand* at = &cmd;
        mSteps.push_back([this, &input, field, text, at] {
            if (input.GetFocus() != field)
                Note(*at, "the field did not take the focus; the text goes nowhere");
            input.TextInput(text);
        });
        break;
    }
    case KIND::BACK:
        input.KeyDown(InputDispatcher::KEY::ESCAPE);
        mYield = true;
        break;
    case KIND::SCREENSHOT:
        mHost.SaveScreenshot(cmd.text);
        break;
    case KIND::EXPECT_TEXT: {
        GameObject* object = Existing(cmd);
        if (!object)
            return;
        std::string actual;
        if (auto* text = object->GetComponent<Text>())
            actual = text->GetText();
        else if (auto* field = object->GetComponent<InputField>())
            actual = field->GetText();
        else if (auto* child = object->GetComponentInChildren<Text>(true))
            actual = child->GetText();
        else
            return Fail(cmd, object->Path() + " has no text");
        if (actual != cmd.text)
            Fail(cmd, "the text is " + Quoted(actual) + ", expected " + Quoted(cmd.text));
        break;
    }
    case KIND::EXPECT_ACTIVE:
    case KIND::EXPECT_INACTIVE: {
        GameObject* object = Existing(cmd);
        if (!object)
            return;
        const bool wanted = cmd.kind == KIND::EXPECT_ACTIVE;
        if (object->ActiveInHierarchy() != wanted)
            Fail(cmd, object->Path() + (wanted ? " is not active" : " is active"));
        break;
    }
    case KIND::QUIT:
        mState = STATE::PASSED;
        break;
    }
}

} // namespace nv
