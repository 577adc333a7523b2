#pragma once

#include "engine/math/Geometry.h"
#include "engine/ui/EventHandlers.h"

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nv {

class Component;
class GameObject;
class Graphic;
class InputField;
class SceneManager;

// Turns the host's raw input into UI events. One lives per running application, owned by the
// host of the frame loop (the window loop or the scripted driver), which
//  1. feeds it whatever arrived since the last frame (positions in drawing space: canvas units,
//     origin at the top-left, y down — what a window gives after scaling),
//  2. calls Process() once, right before FrameLoop::Step, so every event is delivered between
//     frames and never while the tree is being walked,
//  3. after the step, asks TakeSendToBackgroundRequest() and minimises the window when set.
// Pointer events go to the front-most raycast target under the pointer (reverse drawing order)
// or to its nearest ancestor that handles them; a covered object gets nothing. Switched off,
// pointer and text input are dropped and a press in progress is cancelled; the back key is still
// reported, as the platform reports it whatever the UI does.
class InputDispatcher {
public:
    enum class KEY { ESCAPE, BACKSPACE, DELETE, LEFT, RIGHT, HOME, END, ENTER };

    InputDispatcher();
    ~InputDispatcher();
    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;

    // The dispatcher of the running application (the most recently made one still alive).
    static InputDispatcher* Current();

    // Host side.
    void PointerDown(Vector2 drawPosition);
    void PointerMove(Vector2 drawPosition);
    void PointerUp(Vector2 drawPosition);
    void Scroll(Vector2 drawPosition, Vector2 steps);
    void KeyDown(KEY key);
    // Committed text (typed characters, an IME's composed result); UTF-8.
    void TextInput(std::string_view utf8);
    // The IME's text being composed, shown at the caret until committed; empty ends composition.
    void TextComposition(std::string_view utf8);

    // Frame step: delivers what was queued. The back-key flag of the previous frame is cleared
    // first.
    void Process(SceneManager& scenes);
    void Process(GameObject& root);
    void Process(std::span<GameObject* const> roots);

    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }

    // True during the frame in which the back key (Escape) went down.
    bool IsBackKeyDown() const { return mBackKeyDown; }

    // Distance the pointer must travel from the press before a drag begins (canvas units).
    float GetDragThreshold() const { return mDragThreshold; }
    void SetDragThreshold(float units) { mDragThreshold = units; }

    bool IsPointerPressed() const { return mPressed; }
    Vector2 GetPointerPosition() const { return mPointer; } // world space
    bool IsDragging() const { return mDragging; }

    // The input field that receives typing.
    InputField* GetFocus() const { return mFocus; }
    void SetFocus(InputField* field);
    void ClearFocus();
    // Whether the host should have the platform's text input (and IME) on, and where the caret is
    // (drawing space) for placing the candidate window.
    bool WantsTextInput() const { return mFocus != nullptr; }
    Rect TextInputRect() const;

    // Sending the application to the background: raised by the screens, carried out by the host.
    void RequestSendToBackground() { mBackgroundRequested = true; }
    bool TakeSendToBackgroundRequest()
    {
        bool requested = mBackgroundRequested;
        mBackgroundRequested = false;
        return requested;
    }

    // The front-most raycast target at a world point, or nullptr.
    static Graphic* Raycast(std::span<GameObject* const> roots, Vector2 world);
    static Graphic* Raycast(GameObject& root, Vector2 world);
    // The centre of an object's rectangle in drawing space (where a script clicks).
    static Vector2 DrawCenterOf(const GameObject& object);

private:
    enum class RAW { DOWN, MOVE, UP, SCROLL, KEY, TEXT, COMPOSITION };
    struct RawEvent {
        RAW kind;
        Vector2 position;
        Vector2 steps;
        KEY key = KEY::ESCAPE;
        std::string text;
    };

    void Handle(std::span<GameObject* const> roots, const RawEvent& e);
    void HandleDown(std::span<GameObject* const> roots, Vector2 world);
    void HandleMove(Vector2 world);
    void HandleUp(std::span<GameObject* const> roots, Vector2 world);
    void HandleScroll(std::span<GameObject* const> roots, Vector2 world, Vector2 steps);
    void HandleKey(KEY key);
    void CancelPress();
    void ForgetVanishedTargets(std::span<GameObject* const> roots);
    PointerEvent MakeEvent(Vector2 world) const;

    std::vector<RawEvent> mQueue;
    bool mEnabled = true;
    bool mBackKeyDown = false;
    bool mBackgroundRequested = false;
    float mDragThreshold = 20;

    bool mPressed = false;
    bool mDragging = false;
    bool mEligibleForClick = false;
    Vector2 mPointer;
    Vector2 mPressPosition;
    Vector2 mLastPosition;
    GameObject* mPressTarget = nullptr; // pointer-down (or click) handler
    GameObject* mDragTarget = nullptr;
    InputField* mFocus = nullptr;
    InputDispatcher* mPrevious = nullptr;
};

} // namespace nv
