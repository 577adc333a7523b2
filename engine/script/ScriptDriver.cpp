#include "engine/script/ScriptDriver.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <chrono>
#include <exception>
#include <optional>
#include <sstream>

namespace nv {
namespace {

using KIND = ScriptCommand::KIND;

// Frame time is a sum of frame lengths; a wait of exactly n frames must not need an extra one.
constexpr double TIME_EPSILON = 1e-6;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The text an expectation reads: the object's label or field, else its first label below.
std::optional<std::string> TextOf(GameObject& object)
{
    if (auto* text = object.GetComponent<Text>())
        return text->GetText();
    if (auto* field = object.GetComponent<InputField>())
        return field->GetText();
    if (auto* child = object.GetComponentInChildren<Text>(true))
        return child->GetText();
    // Not the same as an empty label: that yields an empty string, which can match an expected
    // empty text.
    return std::nullopt;
}

} // namespace

double ScriptHost::RealTime() const
{
    // The clock's epoch is arbitrary, so only differences between two readings mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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
            // Returns even after the last step, so a frame runs on its effect before the next
            // command is read.
            return mState;
        }
        // A count of 2 returns from this call and from the next one, so two frames run before the
        // following command; a count of 0 holds nothing back.
        if (mFramesLeft > 0) {
            --mFramesLeft;
            return mState;
        }
        // A negative value means that no wait is set.
        if (mWaitUntil >= 0) {
            if (mHost.FrameTime() + TIME_EPSILON < mWaitUntil)
                return mState;
            mWaitUntil = -1;
        }
        // StillWaiting also returns true when it has just failed the run, so the state returned
        // here may be FAILED.
        if (mUntil && StillWaiting())
            return mState;
        if (mNext >= mScript.commands.size()) {
            mState = STATE::PASSED;
            break;
        }
        const ScriptCommand& cmd = mScript.commands[mNext++];
        // Commands that leave this false are followed by the next one in the same call, without a
        // frame in between.
        mYield = false;
        // An exception, such as the one SaveScreenshot throws, becomes a failure that names the
        // command instead of unwinding through the host's loop.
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

bool ScriptDriver::StillWaiting()
{
    const ScriptCommand& cmd = *mUntil;
    // The condition is looked at before the clock, so one that holds at the last moment passes.
    const std::string unmet = Unmet(cmd);
    if (unmet.empty()) {
        mUntil = nullptr;
        return false;
    }
    if (mHost.RealTime() < mUntilDeadline)
        return true;
    mUntil = nullptr;
    std::ostringstream after;
    after << "still unmet after " << cmd.seconds << " s: " << unmet;
    Fail(cmd, after.str());
    return true;
}

std::string ScriptDriver::Unmet(const ScriptCommand& cmd)
{
    // The first active match, as a click takes it: several pages may hold an object of the same
    // path, and the one on screen is meant. Without one, the first match tells what is wrong.
    GameObject* object = mHost.Scenes().FindActive(cmd.path);
    if (!object)
        object = mHost.Scenes().FindAny(cmd.path);
    if (!object)
        return "no object matches " + Quoted(cmd.path);
    switch (cmd.condition) {
    case ScriptCommand::CONDITION::ACTIVE:
        return object->ActiveInHierarchy() ? std::string() : object->Path() + " is not active";
    case ScriptCommand::CONDITION::INACTIVE:
        return object->ActiveInHierarchy() ? object->Path() + " is active" : std::string();
    case ScriptCommand::CONDITION::TEXT: {
        const std::optional<std::string> actual = TextOf(*object);
        if (!actual)
            return object->Path() + " has no text";
        return *actual == cmd.text ? std::string() : "the text is " + Quoted(*actual) + ", expected " + Quoted(cmd.text);
    }
    }
    return "unknown condition";
}

GameObject* ScriptDriver::Target(const ScriptCommand& cmd)
{
    if (GameObject* object = mHost.Scenes().FindActive(cmd.path))
        return object;
    // This second lookup only picks the message: an object that exists but is inactive is told
    // apart from a wrong path.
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
        // The press goes out now, one move in each of the next eight frames and the release in the
        // frame after those. With a delta of 80 the moves land 10, 20 and so on up to 80 from the
        // start; the cast to float keeps the fraction from being cut to 0.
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
        // Must come before the text step is queued, because steps run in order: press in this
        // frame, release in the next, text in the third.
        QueueClick(InputDispatcher::DrawCenterOf(*object));
        const std::string text = cmd.text;
        // Points into mScript.commands, so the command list must not change while steps are
        // queued.
        const ScriptCommand* at = &cmd;
        mSteps.push_back([this, &input, field, text, at] {
            // The field is only compared by address here, two frames after it was looked up. A
            // mismatch is noted and the text is still sent.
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
    case KIND::WAIT_UNTIL:
        // The loop in BeforeFrame tests the condition in this same call, so one that already holds
        // costs no frame.
        mUntil = &cmd;
        mUntilDeadline = mHost.RealTime() + cmd.seconds;
        break;
    case KIND::EXPECT_TEXT:
    case KIND::EXPECT_ACTIVE:
    case KIND::EXPECT_INACTIVE:
        if (const std::string unmet = Unmet(cmd); !unmet.empty())
            Fail(cmd, unmet);
        break;
    case KIND::QUIT:
        // Ends the run as passed; commands after this one are not executed.
        mState = STATE::PASSED;
        break;
    }
}

} // namespace nv
