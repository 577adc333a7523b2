/*
 * Checks that Instantiate makes an independent deep copy of a template subtree under a given
 * parent, or leaves nothing behind when it fails. The fixture builds a list holding an inactive
 * template row, and each test clones that row. Copied fields come first, then pointers into the
 * subtree are remapped, and Awake binds by name inside the copy. The journal shows which lifecycle
 * calls the copy receives and when.
 */
#include "Recorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace nv::test {
namespace {

    // A row controller: configuration copied, the label bound by name in Awake, the icon held by a
    // pointer remapped on cloning, the list outside the row left as it is.
    struct Row : ComponentT<Row> {
        std::string caption = "none";
        GameObject* label = nullptr;
        GameObject* icon = nullptr;
        GameObject* list = nullptr;
        int awakes = 0;
        void Awake() override
        {
            ++awakes;
            label = Bind<GameObject>("Label");
        }
        // Both pointers are offered to the map, but only one whose target was cloned changes. The
        // label is left out because Awake binds it afresh.
        void RemapReferences(const CloneMap& map) override
        {
            map.Remap(icon);
            map.Remap(list);
        }
    };

    // A unique_ptr member makes the type impossible to copy, which is what the failing clone
    // needs.
    struct Unique : ComponentT<Unique> {
        std::unique_ptr<int> resource = std::make_unique<int>(1);
    };

    class CloneTest : public ::testing::Test, public LoopFixture {
    protected:
        void SetUp() override
        {
            Load([&](GameObject& root) {
                list = &root.AddChild("List");
                templ = &list->AddChild("BaseRow");
                // The template stays hidden, yet Awake still runs on it during the load, so its
                // own label is bound before a test clones it.
                templ->SetActive(false);
                templ->GetRectTransform().SetSizeDelta({ 300, 80 });
                templ->GetRectTransform().SetAnchoredPosition({ 5, -10 });
                row = &templ->AddComponent<Row>();
                row->caption = "configured";
                templ->AddChild("Label").AddComponent<Probe>(&journal, "label");
                row->icon = &templ->AddChild("Icon");
                row->list = list;
            });
        }
        GameObject* list = nullptr;
        GameObject* templ = nullptr;
        Row* row = nullptr;
    };

    TEST_F(CloneTest, DeepCopyUnderTheParentWithRemappedAndReboundReferences)
    {
        // Drops what the load recorded, so the journal holds only calls made to the copy.
        journal.Clear();
        GameObject& copy = Instantiate(*templ, *list, "BaseRow_0");
        EXPECT_EQ(copy.Name(), "BaseRow_0");
        EXPECT_EQ(copy.Parent(), list);
        // The template is child 0 of the list, so the copy is appended after it.
        EXPECT_EQ(copy.SiblingIndex(), 1u);
        EXPECT_FALSE(copy.ActiveSelf()) << "the copy keeps the template's active flag";
        EXPECT_EQ(copy.GetRectTransform().SizeDelta(), (Vector2 { 300, 80 }));
        EXPECT_EQ(copy.GetRectTransform().AnchoredPosition(), (Vector2 { 5, -10 }));
        ASSERT_EQ(copy.ChildCount(), 2u);
        EXPECT_EQ(copy.Child(0).Name(), "Label");

        Row* r = copy.GetComponent<Row>();
        ASSERT_NE(r, nullptr);
        EXPECT_NE(r, row);
        EXPECT_EQ(r->caption, "configured");
        // The counter is copied along with the other fields and Awake then adds one: a template
        // that woke once has 1, and its copy 2.
        EXPECT_EQ(r->awakes, row->awakes + 1) << "Awake ran on the copy too";
        EXPECT_EQ(r->label, &copy.Child(0)) << "bound by name inside the copy";
        EXPECT_EQ(r->icon, &copy.Child(1)) << "remapped into the copy";
        EXPECT_EQ(r->list, list) << "outside the cloned subtree: unchanged";
        EXPECT_EQ(row->label, &templ->Child(0)) << "the template is untouched";
        EXPECT_EQ(journal.lines, (std::vector<std::string> { "label.Awake" })) << "inactive: no OnEnable yet";

        journal.Clear();
        copy.SetActive(true);
        EXPECT_EQ(journal.lines, (std::vector<std::string> { "label.OnEnable" }));
        loop.Step(0.1f);
        EXPECT_EQ(journal.lines.back(), "label.LateUpdate");
    }

    TEST_F(CloneTest, CopiesAreNamedLikeTheTemplateByDefaultAndFoundByPath)
    {
        GameObject& a = Instantiate(*templ, *list);
        EXPECT_EQ(a.Name(), "BaseRow");
        // The copy shares the template's name and parent, so a path lookup needs a name of its
        // own; FindActive also needs the copy to be switched on.
        a.SetName("BaseRow_0");
        a.SetActive(true);
        EXPECT_EQ(loop.Scenes().FindActive("List/BaseRow_0/Label"), &a.Child(0));
    }

    TEST_F(CloneTest, CloningAComponentThatCannotBeCopiedFailsAndLeavesNothing)
    {
        templ->AddComponent<Unique>();
        std::size_t before = list->ChildCount();
        EXPECT_THROW(Instantiate(*templ, *list), std::logic_error);
        EXPECT_EQ(list->ChildCount(), before);
    }

    TEST_F(CloneTest, FailingAwakeInACopyUndoesTheInstantiate)
    {
        // The template's label pointer was bound during the load and is unaffected; only the
        // copy's Awake looks the name up again.
        templ->Child(0).SetName("NotLabel"); // the row's Bind in Awake now fails
        std::size_t before = list->ChildCount();
        try {
            Instantiate(*templ, *list);
            FAIL() << "expected a binding error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("\"Label\""), std::string::npos) << e.what();
        }
        // The copy was already being built when Awake threw, so an unchanged count shows it was
        // taken out of the list again.
        EXPECT_EQ(list->ChildCount(), before);
    }

} // namespace
} // namespace nv::test
