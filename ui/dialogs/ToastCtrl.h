#pragma once

#include "engine/core/Component.h"

#include <deque>
#include <string>

namespace nv {

class CachedLayer;
class Image;
class Text;

// Short messages near the bottom of the screen, one after another in the order they came: each
// fades in for ALPHA_TIME, stays DISP_TIME and fades out for ALPHA_TIME. It takes no input, and
// hides itself when the queue runs empty. Panel and text fade together, as one cached layer.
//
// Layout: root "ToastCtrl" whose own image is the panel, with "MessageText" among its children.
class ToastCtrl : public ComponentT<ToastCtrl> {
public:
    enum class STATE { IDLE = 0, APPEAR = 1, DISP = 2, DISAPPEAR = 3 };

    static constexpr float ALPHA_TIME = 0.5f;
    static constexpr float DISP_TIME = 1.0f;
    static constexpr std::size_t HISTORY_SIZE = 32;

    Image* Panel = nullptr;
    Text* MessageText = nullptr;

    void ShowToast(const std::string& message);

    STATE GetState() const { return mState; }
    std::size_t QueuedCount() const { return mMessages.size(); }
    // What was asked to show lately, oldest first (at most HISTORY_SIZE), and how many in all.
    const std::deque<std::string>& GetHistory() const { return mHistory; }
    std::size_t AskedCount() const { return mAsked; }
    // The whole toast's opacity: 0 hidden, 1 fully shown.
    float GetOpacity() const;

    void Awake() override;
    void Update(float dt) override;

private:
    void SetAlpha(float alpha);

    std::deque<std::string> mMessages;
    std::deque<std::string> mHistory;
    std::size_t mAsked = 0;
    STATE mState = STATE::IDLE;
    CachedLayer* mLayer = nullptr;
    float mTimer = 0;
};

} // namespace nv
