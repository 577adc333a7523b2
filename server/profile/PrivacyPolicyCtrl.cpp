#include "server/profile/PrivacyPolicyCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "storage/savedata/SaveData.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"

#include <cmath>

namespace nv {

void PrivacyPolicyCtrl::Connect(const ScreenServices& services)
{
    Main = &services.Host();
}

void PrivacyPolicyCtrl::Awake()
{
    RequireConnected(*this, Main, "screen host");
    CaptionText = Bind<Text>("CaptionText");
    MessageText = Bind<Text>("MessageText");
    Scrollbar = Bind<nv::Scrollbar>("Scrollbar");
    mScrollView = TryBind<ScrollRect>("ScrollView");
    if (auto* ok = TryBind<Button>("OKButton"))
        ok->OnClick = [this] { PushOKButton(); };
    if (auto* cancel = TryBind<Button>("CancelButton"))
        cancel->OnClick = [this] { PushCancelButton(); };
    if (auto* close = TryBind<Button>("CloseButton"))
        close->OnClick = [this] { PushCloseButton(); };
}

void PrivacyPolicyCtrl::OpenScreen()
{
    // The localizer has just put the whole text back into MessageText; it must not be drawn
    // as one label even once.
    if (MessageText->GetText() != mSourceText)
        SplitParagraphs();
    ScrollToTop();
}

void PrivacyPolicyCtrl::CloseScreen()
{
    // Nothing is held: the localizer puts the text back whenever the page is shown again.
}

void PrivacyPolicyCtrl::Update(float dt)
{
    (void)dt;
    if (!Util::IsPushAndroidBackButton())
        return;
    // Leaving the policy without an answer would let the application run unaccepted.
    if (IsPrivacyPolicy)
        Util::AndroidAppExit();
    else
        PushCloseButton();
}

void PrivacyPolicyCtrl::LateUpdate(float dt)
{
    (void)dt;
    if (MessageText->GetText() != mSourceText)
        SplitParagraphs();
    LayoutParagraphs();
}

void PrivacyPolicyCtrl::PushOKButton()
{
    SaveData::SetPrivacyPolicyEnd(true);
    Main->CloseCurrentScreen();
}

void PrivacyPolicyCtrl::PushCancelButton()
{
    // The policy stays unaccepted and the page stays, so the user meets it again on return.
    Util::AndroidAppExit();
}

void PrivacyPolicyCtrl::PushCloseButton()
{
    Main->CloseCurrentScreen();
}

void PrivacyPolicyCtrl::ScrollToTop()
{
    if (mScrollView) {
        mScrollView->StopMovement();
        mScrollView->SetVerticalNormalizedPosition(1);
    }
    // A vertical bar reads 1 at the top.
    Scrollbar->SetValueWithoutNotify(1);
}

namespace {

    // "2. What the app sends" on the first line of a paragraph with more lines below.
    bool StartsWithHeading(const std::string& paragraph)
    {
        size_t i = 0;
        while (i < paragraph.size() && paragraph[i] >= '0' && paragraph[i] <= '9')
            ++i;
        return i > 0 && i + 1 < paragraph.size() && paragraph[i] == '.' && paragraph[i + 1] == ' '
            && paragraph.find('\n') != std::string::npos;
    }

} // namespace

void PrivacyPolicyCtrl::SplitParagraphs()
{
    struct Part {
        std::string text;
        bool heading;
    };
    std::vector<Part> parts;
    const std::string source = MessageText->GetText();
    const auto add = [&parts](std::string paragraph) {
        if (StartsWithHeading(paragraph)) {
            const size_t lineEnd = paragraph.find('\n');
            parts.push_back({ paragraph.substr(0, lineEnd), true });
            paragraph = paragraph.substr(lineEnd + 1);
        }
        parts.push_back({ std::move(paragraph), false });
    };
    for (size_t from = 0;;) {
        const size_t gap = source.find("\n\n", from);
        add(source.substr(from, gap == std::string::npos ? std::string::npos : gap - from));
        if (gap == std::string::npos)
            break;
        from = source.find_first_not_of('\n', gap);
        if (from == std::string::npos)
            break;
    }
    if (mParagraphs.empty()) {
        mParagraphs.push_back(MessageText);
        mBaseBold = MessageText->IsBold();
        // Like the labels below it, it grows to its paragraph's height: fitting it to its box
        // would only measure it once more before it is drawn.
        MessageText->SetFit(Text::FIT::NONE);
    }
    GameObject* parent = MessageText->Owner().Parent();
    while (mParagraphs.size() < parts.size() && parent) {
        GameObject& object = parent->AddChild("MessageText_" + std::to_string(mParagraphs.size()));
        RectTransform& from = MessageText->GetRectTransform();
        RectTransform& rect = object.GetRectTransform();
        rect.SetAnchors(from.AnchorMin(), from.AnchorMax());
        rect.SetPivot(from.Pivot());
        rect.SetSizeDelta(from.SizeDelta());
        rect.SetAnchoredPosition(from.AnchoredPosition());
        Text& text = object.AddComponent<Text>();
        text.SetFontSize(MessageText->GetFontSize());
        text.SetColor(MessageText->GetColor());
        text.SetAlignment(MessageText->GetAlignment());
        text.SetFit(Text::FIT::NONE); // the column grows to each paragraph's height
        mParagraphs.push_back(&text);
    }
    mGapAfter.assign(mParagraphs.size(), PARAGRAPH_GAP);
    for (size_t i = 0; i < mParagraphs.size(); ++i) {
        const bool used = i < parts.size();
        mParagraphs[i]->SetText(used ? parts[i].text : std::string());
        mParagraphs[i]->SetBold(used && parts[i].heading ? true : mBaseBold);
        if (used && parts[i].heading)
            mGapAfter[i] = HEADING_GAP;
    }
    // What MessageText holds now is its first part; remember it to see a new text come in.
    mSourceText = MessageText->GetText();
    // The new paragraphs sit where MessageText does until the column is laid out.
    LayoutParagraphs();
}

// Each label's height is known once it has been laid out at the output's size, so the column
// settles a frame after a new text; the widths never change. Until then a paragraph below one
// whose height is not known waits far below the view: it would be drawn over the paragraphs
// above it, and out of view it is only measured, not rasterised.
void PrivacyPolicyCtrl::LayoutParagraphs()
{
    float y = -TEXT_MARGIN;
    bool measured = false;
    bool unknownAbove = false;
    float lastGap = 0;
    for (size_t i = 0; i < mParagraphs.size(); ++i) {
        Text* paragraph = mParagraphs[i];
        RectTransform& rect = paragraph->GetRectTransform();
        rect.SetAnchoredPosition({ rect.AnchoredPosition().x, unknownAbove ? y - UNPLACED_DEPTH : y });
        const float height = paragraph->GetRenderedSize().y;
        unknownAbove = unknownAbove || (height <= 0 && !paragraph->GetText().empty());
        if (height > 0) {
            rect.SetSizeDelta({ rect.SizeDelta().x, std::ceil(height) });
            lastGap = i < mGapAfter.size() ? mGapAfter[i] : PARAGRAPH_GAP;
            y -= std::ceil(height) + lastGap;
            measured = true;
        }
    }
    if (!measured || !mScrollView || !mScrollView->GetContent())
        return;
    RectTransform& content = *mScrollView->GetContent();
    // y ran past the last paragraph by one gap; the bottom margin takes its place.
    const float wanted = std::ceil(-y - lastGap + TEXT_MARGIN);
    if (std::abs(content.SizeDelta().y - wanted) < 0.5f)
        return;
    content.SetSizeDelta({ content.SizeDelta().x, wanted });
}

void PrivacyPolicyCtrl::RemapReferences(const CloneMap& map)
{
    CaptionText = map.Map(CaptionText);
    MessageText = map.Map(MessageText);
    Scrollbar = map.Map(Scrollbar);
    mScrollView = map.Map(mScrollView);
    for (Text*& paragraph : mParagraphs)
        paragraph = map.Map(paragraph);
}

} // namespace nv
