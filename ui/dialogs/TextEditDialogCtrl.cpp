#include "ui/dialogs/TextEditDialogCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogSupport.h"

namespace nv {

void TextEditDialogCtrl::Awake()
{
    mAnim = DialogSupport::BindAnim(*this);
    CaptionText = Bind<Text>("CaptionText");
    EditText = Bind<InputField>("EditText");
    OKButton = Bind<Button>("OKButton");
    CancelButton = Bind<Button>("CancelButton");
    OKButton->OnClick = [this] { PushOKButton(); };
    CancelButton->OnClick = [this] { PushCancelButton(); };
}

void TextEditDialogCtrl::Show(const std::string& caption, const std::string& text)
{
    CaptionText->SetText(caption);
    EditText->SetText(text);
    mResult = RESULT::NONE;
    mAnim->StartOpen();
}

const std::string& TextEditDialogCtrl::GetValue() const
{
    return EditText->GetText();
}

bool TextEditDialogCtrl::IsAnimEnd() const
{
    return mAnim->IsEnd();
}

void TextEditDialogCtrl::Hide()
{
    // Typing must not go on into a field that is sliding away.
    EditText->Unfocus();
    mAnim->StartClose();
}

void TextEditDialogCtrl::PushOKButton()
{
    mResult = RESULT::OK;
    Hide();
}

void TextEditDialogCtrl::PushCancelButton()
{
    mResult = RESULT::CANCEL;
    Hide();
}

void TextEditDialogCtrl::Update(float dt)
{
    (void)dt;
    if (DialogSupport::BackKeyCancels(*mAnim))
        PushCancelButton();
}

} // namespace nv
