#pragma once

#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

#include <string>
#include <vector>

namespace nv {

class ScreenHost;
class RectTransform;
class Scrollbar;
class ScrollRect;
class Text;

// A page of fixed text in a scroll view. As the privacy policy (IsPrivacyPolicy) it records the
// user's consent with its accept button, and its decline button and the back key only send the
// application to the background; as the information or licence page it closes itself.
//
// Layout: "CaptionText", "MessageText" (inside the scroll view's content, which grows with the
// text), "Scrollbar", and the scroll view "ScrollView"; the buttons "OKButton", "CancelButton"
// and "CloseButton", each optional. The frame comes from the scene's root.
//
// The text is laid out one paragraph (blank-line separated) per label below MessageText, so that
// no single label grows into a picture many screens tall; a numbered first line ("2. ...") of a
// paragraph becomes a bold heading of its own.
class PrivacyPolicyCtrl : public ComponentT<PrivacyPolicyCtrl, ScreenCtrl>, public ConnectsToServices {
public:
    using ScreenCtrl::CloseScreen;
    using ScreenCtrl::OpenScreen;

    // Room above and below the text inside the scrolled content, and between paragraphs.
    static constexpr float TEXT_MARGIN = 48.0f;
    static constexpr float PARAGRAPH_GAP = 30.0f;
    // Between a numbered heading ("2. ...", shown bold) and its paragraph.
    static constexpr float HEADING_GAP = 6.0f;
    // Below any view of the column: where paragraphs wait for the height of one above them.
    static constexpr float UNPLACED_DEPTH = 100000.0f;

    // The frame, handed over by the scene's root.
    ScreenHost* Main = nullptr;
    Text* CaptionText = nullptr;
    Text* MessageText = nullptr;
    nv::Scrollbar* Scrollbar = nullptr;
    // False for the information and licence pages (set by the layout).
    bool IsPrivacyPolicy = true;

    void PushOKButton();
    void PushCancelButton();
    void PushCloseButton();

    void OpenScreen() override;
    void CloseScreen() override;
    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    void ScrollToTop();
    void SplitParagraphs();
    void LayoutParagraphs();

    ScrollRect* mScrollView = nullptr;
    // The text MessageText was given (by its localizer), and the labels of its paragraphs, the
    // first being MessageText itself.
    std::string mSourceText;
    std::vector<Text*> mParagraphs;
    std::vector<float> mGapAfter;
    bool mBaseBold = false;
};

} // namespace nv
