/*
 * Tests text editing on two levels: first the edit buffer alone, then an input field in a scene,
 * driven by taps, typed text, keys and input method composition. The fixture places one field and
 * logs what its change and end callbacks report. Type and Key queue input and run a frame, so its
 * effect can be checked as soon as they return. A field takes text only while it has the focus,
 * which the tests give it with a click.
 */
#include "tests/support/scene/UiTestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextEditBuffer.h"
#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

    using KEY = InputDispatcher::KEY;

    TEST(TextEditBufferTest, LimitCountsCharactersNotBytes)
    {
        TextEditBuffer b;
        b.SetCharacterLimit(4);
        EXPECT_TRUE(b.Insert("ab"));
        // Two places are left, so the third character is cut off. The text now holds four
        // characters in eight bytes. Insert returns true because part of it went in; once the
        // buffer is full it returns false.
        EXPECT_TRUE(b.Insert("日本語")); // two more fit
        EXPECT_EQ(b.Text(), "ab日本");
        EXPECT_FALSE(b.Insert("x"));
        EXPECT_TRUE(b.SetText("123456"));
        EXPECT_EQ(b.Text(), "1234");
        // A lower limit also shortens text that is already there, and the result reports that
        // change.
        EXPECT_TRUE(b.SetCharacterLimit(2));
        EXPECT_EQ(b.Text(), "12");
    }

    TEST(TextEditBufferTest, EditingKeepsWholeCodePoints)
    {
        TextEditBuffer b;
        // The characters take 1, 2, 3, 4 and 1 bytes, so a step or deletion that counted bytes
        // would break one of them.
        b.Insert("aé日😀z");
        b.MoveLeft();                   // before z
        EXPECT_TRUE(b.Backspace());     // removes the emoji, all four bytes
        EXPECT_EQ(b.Text(), "aé日z");
        b.MoveHome();
        b.MoveRight();
        EXPECT_TRUE(b.Delete());        // é
        EXPECT_EQ(b.Text(), "a日z");
        // Delete removes what follows the caret, which therefore stays where it was, behind the
        // "a".
        EXPECT_EQ(b.CaretIndex(), 1u);
        b.MoveHome();
        EXPECT_FALSE(b.Backspace());
        b.MoveEnd();
        EXPECT_FALSE(b.Delete());
        EXPECT_TRUE(b.Insert("\n\t!"));  // control characters are dropped
        EXPECT_EQ(b.Text(), "a日z!");
        // Malformed bytes are dropped, never split or kept.
        EXPECT_EQ(Utf8::Sanitize("a\xFF\xE6\x97" "b"), "ab");
    }

    class InputFieldTest : public ::testing::Test {
    protected:
        InputFieldTest()
        {
            GameObject& o = scene.Add("MailInput", 100, 800, 800, 132);
            field = &o.AddComponent<InputField>();
            field->OnValueChanged = [this](const std::string& s) { changes.push_back(s); };
            field->OnEndEdit = [this](const std::string& s) { ends.push_back(s); };
            // Runs one frame so the field is in place before a test sends input.
            scene.Frame();
        }
        void Type(std::string_view text)
        {
            scene.input.TextInput(text);
            scene.Frame();
        }
        void Key(KEY key)
        {
            scene.input.KeyDown(key);
            scene.Frame();
        }

        // The field reports its end of editing while the scene goes, so what it writes to outlives
        // the scene.
        std::vector<std::string> changes;
        std::vector<std::string> ends;
        // Members are destroyed in reverse order, so being declared after the two vectors makes
        // the scene go first.
        test::UiTestScene scene;
        InputField* field = nullptr;
    };

    TEST_F(InputFieldTest, TapFocusesTypingEditsEnterEnds)
    {
        Type("ignored"); // not focused yet
        EXPECT_EQ(field->GetText(), "");
        scene.Click(field->Owner());
        EXPECT_TRUE(field->IsFocused());
        EXPECT_TRUE(scene.input.WantsTextInput());
        Type("abc");
        // Two steps left from the end put the caret behind "a", which is where the X goes in.
        Key(KEY::LEFT);
        Key(KEY::LEFT);
        Type("X");
        EXPECT_EQ(field->GetText(), "aXbc");
        Key(KEY::HOME);
        Key(KEY::DELETE);
        Key(KEY::END);
        Key(KEY::BACKSPACE);
        EXPECT_EQ(field->GetText(), "Xb");
        // One entry for each edit, with the whole text after it. Moving the caret adds none.
        EXPECT_EQ(changes, (std::vector<std::string> { "abc", "aXbc", "Xbc", "Xb" }));
        Key(KEY::ENTER);
        EXPECT_FALSE(field->IsFocused());
        EXPECT_EQ(ends, (std::vector<std::string> { "Xb" }));
        Type("more");
        EXPECT_EQ(field->GetText(), "Xb");
    }

    TEST_F(InputFieldTest, TapElsewhereOrBackEndsEditing)
    {
        scene.Click(field->Owner());
        // The field spans y 800 to 932, so this tap misses it.
        scene.Click({ 500, 300 }); // empty canvas
        EXPECT_FALSE(field->IsFocused());
        EXPECT_EQ(ends.size(), 1u);

        scene.Click(field->Owner());
        Key(KEY::ESCAPE); // closes the keyboard; pages do not see a back key
        EXPECT_FALSE(field->IsFocused());
        EXPECT_FALSE(scene.input.IsBackKeyDown());
        // With no field focused any more, the same key now counts as the back key.
        Key(KEY::ESCAPE);
        EXPECT_TRUE(scene.input.IsBackKeyDown());
    }

    TEST_F(InputFieldTest, MaximumLengthAndPasswordMask)
    {
        field->SetCharacterLimit(8);
        field->SetContentType(InputField::CONTENT_TYPE::PASSWORD);
        scene.Click(field->Owner());
        Type("secret12345");
        // Typing is cut at the limit, not refused as a whole: 8 of the 11 characters stay.
        EXPECT_EQ(field->GetText(), "secret12");
        EXPECT_EQ(field->DisplayText(), "••••••••");
        Type("x"); // full: nothing changes, no event
        EXPECT_EQ(changes.size(), 1u);
        field->SetText("パスワード");
        // One dot for each character: five here, although the text is 15 bytes long.
        EXPECT_EQ(field->DisplayText(), "•••••");
    }

    TEST_F(InputFieldTest, ImeCompositionThenCommit)
    {
        scene.Click(field->Owner());
        scene.input.TextComposition("にほ");
        scene.Frame();
        EXPECT_EQ(field->Composition(), "にほ");
        EXPECT_EQ(field->GetText(), ""); // composing text is not the field's text yet
        // Committed text replaces the composition, so the composed characters do not end up in the
        // field as well.
        Type("日本");
        EXPECT_EQ(field->Composition(), "");
        EXPECT_EQ(field->GetText(), "日本");
        // Counts characters: the two take six bytes.
        EXPECT_EQ(field->CaretIndex(), 2u);
    }

    TEST_F(InputFieldTest, ContentTypesFilterWhatIsTyped)
    {
        scene.Click(field->Owner());
        field->SetContentType(InputField::CONTENT_TYPE::EMAIL);
        Type("a b@c.jp");
        EXPECT_EQ(field->GetText(), "ab@c.jp");
        field->SetText("");
        field->SetContentType(InputField::CONTENT_TYPE::INTEGER);
        Type("-12a3");
        // The letter is dropped, while the minus sign at the start stays.
        EXPECT_EQ(field->GetText(), "-123");
    }

    TEST_F(InputFieldTest, HiddenFieldLosesFocus)
    {
        scene.Click(field->Owner());
        field->Owner().SetActive(false);
        // No frame runs in between: hiding the field gives up the focus at once and reports the
        // end of editing.
        EXPECT_EQ(scene.input.GetFocus(), nullptr);
        EXPECT_EQ(ends.size(), 1u);
    }

} // namespace
} // namespace nv
