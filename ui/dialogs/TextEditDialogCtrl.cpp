#include "ui/dialogs/TextEditDialogCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogSupport.h"

namespace nv {

void TextEditDialogCtrl::Awake()
{
    BindCaptionDialog();
    EditText = Bind<InputField>("EditText");
}

void TextEditDialogCtrl::Show(const std::string& caption, const std::string& text)
{
    CaptionText->SetText(caption);
    EditText->SetText(text);
    Open();
}

const std::string& TextEditDialogCtrl::GetValue() const
{
    return EditText->GetText();
}

void TextEditDialogCtrl::Hide()
{
    // Typing must not go on into a field that is sliding away.
    EditText->Unfocus();
    mAnim->StartClose();
}

} // namespace nv
