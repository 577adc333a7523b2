/*
 * Checks the order and timing of lifecycle callbacks, destruction, lookup by name and reparenting
 * in the object tree. A test builds its tree in the function given to Load, which runs at once,
 * and usually clears the journal afterwards so that lines written while loading do not count. It
 * then changes the tree or steps the loop and compares the journal with the exact expected list,
 * so a missing, extra or swapped call fails. Activation reports its callbacks at once, whereas
 * destruction is queued until the end of a step.
 */
#include "Recorder.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nv::test {
namespace {

    using Lines = std::vector<std::string>;

    // GoogleTest creates a new fixture object for each test, so the journal and the loop inherited
    // from LoopFixture start empty every time.
    class HierarchyTest : public ::testing::Test, public LoopFixture {
    protected:
        // Probes added here write to the fixture's one journal, so calls on different objects land
        // in a single ordered list.
        Probe& AddProbe(GameObject& o, const std::string& label) { return o.AddComponent<Probe>(&journal, label); }
    };

    // Loading makes two passes: Awake over the whole tree, inactive parts included, then OnEnable
    // where the object and its ancestors are active. That is why a.OnEnable comes after c.Awake
    // and not directly after a.Awake.
    TEST_F(HierarchyTest, AwakeRunsForEveryObjectAtLoadButOnEnableOnlyWhereActive)
    {
        Load([&](GameObject& root) {
            auto& a = root.AddChild("A");
            AddProbe(a, "a");
            auto& b = root.AddChild("B");
            b.SetActive(false);
            AddProbe(b, "b");
            // C is active itself, but its parent B is not, so it is awoken without being enabled.
            AddProbe(b.AddChild("C"), "c");
            EXPECT_TRUE(journal.lines.empty()) << "nothing wakes while the scene is being built";
        });
        EXPECT_EQ(journal.lines, (Lines { "a.Awake", "b.Awake", "c.Awake", "a.OnEnable" }));
    }

    // An object counts as active in the hierarchy when it and its ancestors are active. Switching
    // B therefore also reaches C, with the parent told before the child in both directions.
    TEST_F(HierarchyTest, ActivationPropagatesToDescendantsInTreeOrder)
    {
        GameObject* b = nullptr;
        GameObject* c = nullptr;
        Load([&](GameObject& root) {
            b = &root.AddChild("B");
            b->SetActive(false);
            AddProbe(*b, "b");
            c = &b->AddChild("C");
            AddProbe(*c, "c");
        });
        journal.Clear();
        // C keeps its own flag while B hides it; the two queries must be able to disagree.
        EXPECT_FALSE(c->ActiveInHierarchy());
        EXPECT_TRUE(c->ActiveSelf());

        b->SetActive(true);
        EXPECT_EQ(journal.lines, (Lines { "b.OnEnable", "c.OnEnable" }));
        EXPECT_TRUE(c->ActiveInHierarchy());

        journal.Clear();
        b->SetActive(false);
        EXPECT_EQ(journal.lines, (Lines { "b.OnDisable", "c.OnDisable" }));

        journal.Clear();
        c->SetActive(false); // already inactive through its parent: nothing to tell
        b->SetActive(true);
        // C's own flag was cleared while B was inactive, so activating B now stops at B and C
        // stays hidden.
        EXPECT_EQ(journal.lines, (Lines { "b.OnEnable" }));
        EXPECT_FALSE(c->ActiveInHierarchy());
        b->SetActive(true); // no change
        EXPECT_EQ(journal.lines.size(), 1u);
    }

    // Deactivating an object from inside its own OnEnable interrupts the enabling of its remaining
    // components. A component that was enabled gets its OnDisable, and one whose turn had not come
    // gets neither call.
    TEST_F(HierarchyTest, OnEnableThatHidesItsOwnObjectStillPairsTheCalls)
    {
        struct HideOnEnable : ComponentT<HideOnEnable> {
            Journal* journal = nullptr;
            void OnEnable() override
            {
                journal->Add("hide.OnEnable");
                Owner().SetActive(false);
            }
            void OnDisable() override { journal->Add("hide.OnDisable"); }
        };
        GameObject* a = nullptr;
        Load([&](GameObject& root) {
            a = &root.AddChild("A");
            a->SetActive(false);
            // This component must be added before the probe, because the test relies on it being
            // enabled first. Its journal pointer is filled in after construction, which is early
            // enough: A is inactive, so OnEnable cannot run during the load.
            a->AddComponent<HideOnEnable>().journal = &journal;
            AddProbe(*a, "a");
        });
        journal.Clear();
        a->SetActive(true);
        EXPECT_FALSE(a->ActiveInHierarchy());
        EXPECT_EQ(journal.lines, (Lines { "hide.OnEnable", "hide.OnDisable" })) << "the probe never saw an enable";
    }

    // A component is live when its own switch and its object's activity are both on, and callbacks
    // mark changes of that combined state. Here four switches give two lines: the first turns it
    // off, the middle two change nothing for a disabled component, and the last turns it on again.
    TEST_F(HierarchyTest, DisablingAComponentAlternatesWithDeactivation)
    {
        Probe* p = nullptr;
        GameObject* a = nullptr;
        Load([&](GameObject& root) {
            a = &root.AddChild("A");
            p = &AddProbe(*a, "a");
        });
        journal.Clear();
        p->SetEnabled(false);
        a->SetActive(false); // already disabled: no second OnDisable
        a->SetActive(true);
        p->SetEnabled(true);
        EXPECT_EQ(journal.lines, (Lines { "a.OnDisable", "a.OnEnable" }));
        EXPECT_TRUE(p->IsActiveAndEnabled());
    }

    // Start is held back until the first step in which the component is enabled and its object
    // active, then runs once. A second step shows that a does not start again.
    TEST_F(HierarchyTest, StartRunsOnceBeforeTheFirstUpdateOfAnEnabledActiveComponent)
    {
        Probe* a = nullptr;
        Probe* b = nullptr;
        Load([&](GameObject& root) {
            a = &AddProbe(root.AddChild("A"), "a");
            b = &AddProbe(root.AddChild("B"), "b");
            // Disabled while the scene is still being built, so b gets no OnEnable at load and no
            // Start in the first step.
            b->SetEnabled(false);
        });
        for (auto* p : { a, b })
            p->record = false;
        a->record = true;
        b->record = true;
        journal.Clear();
        loop.Step(0.1f);
        EXPECT_EQ(journal.lines, (Lines { "a.Start", "a.Update", "a.LateUpdate" }));
        journal.Clear();
        b->SetEnabled(true);
        loop.Step(0.1f);
        // OnEnable comes from SetEnabled itself, before the step. Within the step, the Update
        // calls of all components finish before the first LateUpdate.
        EXPECT_EQ(journal.lines,
            (Lines { "b.OnEnable", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate" }));
    }

    // A component created in the middle of a frame gets Awake and OnEnable inside AddComponent,
    // but joins Start, Update and LateUpdate one step later. The first journal therefore holds two
    // lines and the second holds three.
    TEST_F(HierarchyTest, ComponentAddedDuringAFrameIsAwokenAtOnceAndStepsFromTheNextFrame)
    {
        struct Spawner : ComponentT<Spawner> {
            Journal* journal = nullptr;
            bool done = false;
            void Update(float) override
            {
                if (done)
                    return;
                // Without this flag a second probe would be spawned in the second step and its
                // lines would mix with those being checked.
                done = true;
                Owner().AddChild("Spawned").AddComponent<Probe>(journal, "s");
            }
        };
        // The journal pointer is set after AddComponent returns; it is first read in Update, which
        // needs a step.
        Load([&](GameObject& root) { root.AddChild("A").AddComponent<Spawner>().journal = &journal; });
        loop.Step(0.1f);
        EXPECT_EQ(journal.lines, (Lines { "s.Awake", "s.OnEnable" }));
        journal.Clear();
        loop.Step(0.1f);
        EXPECT_EQ(journal.lines, (Lines { "s.Start", "s.Update", "s.LateUpdate" }));
    }

    // Destroys other objects in its Update.
    struct Destroyer : ComponentT<Destroyer> {
        std::vector<GameObject*> targets;
        std::size_t childCountSeen = 0;
        void Update(float) override
        {
            for (auto* t : targets)
                t->Destroy();
            // The targets are gone once the frame ends, so the pointers must not be kept for a
            // later Update.
            targets.clear();
            // Read after the Destroy calls, to show that queued objects still count as children.
            childCountSeen = Owner().Parent()->ChildCount();
        }
    };

    // Destroy stops further updates at once, but the callbacks and the removal from the tree wait
    // for the end of the step. The whole subtree is disabled first and then destroyed, parents
    // before children in both passes.
    TEST_F(HierarchyTest, DestructionWaitsForTheEndOfTheFrame)
    {
        Destroyer* destroyer = nullptr;
        GameObject* victim = nullptr;
        Probe* victimProbe = nullptr;
        Probe* childProbe = nullptr;
        Load([&](GameObject& root) {
            // The destroyer comes before the victim in the tree, so its Update runs first; the
            // missing v.Update line then proves that the queued object was skipped in the same
            // frame.
            destroyer = &root.AddChild("Destroyer").AddComponent<Destroyer>();
            victim = &root.AddChild("Victim");
            victimProbe = &AddProbe(*victim, "v");
            childProbe = &AddProbe(victim->AddChild("Child"), "vc");
        });
        // One plain step first gets the Start calls out of the way, so they cannot appear in the
        // list checked below.
        loop.Step(0.1f);
        journal.Clear();
        // Queue the child first, then its parent: the child must go with its parent, once.
        destroyer->targets = { &victim->Child(0), victim };
        loop.Step(0.1f);
        EXPECT_EQ(destroyer->childCountSeen, 2u) << "still in the tree during the frame";
        EXPECT_EQ(journal.lines, (Lines { "v.OnDisable", "vc.OnDisable", "v.OnDestroy", "vc.OnDestroy" }))
            << "no Update after Destroy, callbacks at the end of the frame";
        // The destroyer's object is the one left.
        EXPECT_EQ(Root().ChildCount(), 1u);
        EXPECT_EQ(Root().FindAny("Victim"), nullptr);
    }

    // Lookup by name and component queries ignore an object as soon as Destroy is called, although
    // it stays among the children until the step ends. ChildCount and FindAny therefore disagree
    // in between.
    TEST_F(HierarchyTest, DestroyedObjectIsNoLongerFoundOrQueriedWithinTheFrame)
    {
        GameObject* row = nullptr;
        Load([&](GameObject& root) {
            row = &root.AddChild("Row");
            AddProbe(*row, "r");
        });
        row->Destroy();
        EXPECT_EQ(Root().FindAny("Row"), nullptr);
        EXPECT_EQ(Root().GetComponentInChildren<Probe>(), nullptr);
        EXPECT_EQ(Root().ChildCount(), 1u);
        loop.Step(0.1f);
        EXPECT_EQ(Root().ChildCount(), 0u);
    }

    // A's OnDestroy runs while the queue of destroyed objects is being worked off and adds B to
    // it. One step must remove both, so the queue has to be worked until it is empty and not just
    // through the entries present at the start.
    TEST_F(HierarchyTest, OnDestroyMayDestroyMoreInTheSameFrame)
    {
        struct Chain : ComponentT<Chain> {
            GameObject* next = nullptr;
            void OnDestroy() override
            {
                if (next)
                    next->Destroy();
            }
        };
        Load([&](GameObject& root) {
            auto& a = root.AddChild("A");
            auto& b = root.AddChild("B");
            a.AddComponent<Chain>().next = &b;
        });
        Root().FindAny("A")->Destroy();
        loop.Step(0.1f);
        EXPECT_EQ(Root().ChildCount(), 0u);
    }

    // Destroy is called here from OnDestroy while a scene unloads, on objects of that scene, on a
    // component and on an object outside it. The scene's own objects are dying anyway and must not
    // be destroyed twice, while the persistent one still has to go through the queue.
    TEST(HierarchyTeardownTest, DestroyingFromOnDestroyWhileScenesUnloadIsSafe)
    {
        // Each OnDestroy destroys others of its dying scene and a persistent object: nothing may be
        // queued that is freed before the queue runs (AddressSanitizer catches it).
        struct Wrecker : ComponentT<Wrecker> {
            std::vector<GameObject*> objects;
            std::vector<Component*> components;
            void OnDestroy() override
            {
                for (auto* o : objects)
                    o->Destroy();
                for (auto* c : components)
                    c->Destroy();
            }
        };
        // Declared before the loop, because probes write to it until the loop is gone.
        Journal journal;
        // Held by pointer so that the test can tear the loop down itself and still inspect the
        // journal afterwards.
        auto loop = std::make_unique<FrameLoop>();
        loop->Scenes().Register("A", [&](GameObject& root) {
            auto& keeper = root.AddChild("Keeper");
            auto& a = root.AddChild("A");
            auto& b = root.AddChild("B");
            auto& probe = b.AddComponent<Probe>(&journal, "b");
            auto& w = a.AddComponent<Wrecker>();
            w.objects = { &b, &keeper };
            w.components = { &probe };
            auto& w2 = keeper.AddComponent<Wrecker>();
            // Inner is a child of the keeper, so this OnDestroy asks for the destruction of part
            // of a tree that is already being destroyed.
            w2.objects = { &keeper.AddChild("Inner") };
        });
        loop->Scenes().Register("Next", [](GameObject& root) { root.AddChild("N"); });
        loop->Scenes().LoadSceneNow("A");
        // This must happen before the change of scene; otherwise the keeper would be unloaded with
        // scene A and would not test the persistent case.
        loop->Scenes().FindAny("Keeper")->DontDestroyOnLoad();
        // Unlike LoadSceneNow, this only requests the scene; the change happens during the
        // following step.
        loop->Scenes().LoadScene("Next");
        loop->Step(0.1f);
        EXPECT_NE(loop->Scenes().FindAny("N"), nullptr);
        EXPECT_EQ(loop->Scenes().FindAny("Keeper"), nullptr) << "destroyed by the old scene's OnDestroy";
        loop->Step(0.1f);
        EXPECT_EQ(loop->Scenes().PersistentScene().Root().ChildCount(), 0u);
        loop.reset(); // teardown with OnDestroy of what is left
        // B is reached by the unload, by its object's Destroy and by the probe's own Destroy, yet
        // it must report exactly one OnDestroy.
        EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "b.OnDestroy"), 1);
    }

    // A destroyed component follows the same timing as an object: queries miss it at once and its
    // callbacks come at the end of the step. Its object stays in the tree with an empty component
    // list.
    TEST_F(HierarchyTest, DestroyingAComponentKeepsItsObject)
    {
        Probe* p = nullptr;
        Load([&](GameObject& root) { p = &AddProbe(root.AddChild("A"), "a"); });
        journal.Clear();
        p->Destroy();
        EXPECT_EQ(Root().FindAny("A")->GetComponent<Probe>(), nullptr);
        loop.Step(0.1f);
        EXPECT_EQ(journal.lines, (Lines { "a.OnDisable", "a.OnDestroy" }));
        EXPECT_TRUE(Root().FindAny("A")->Components().empty());
    }

    // Provides a tree with repeated names (StepText, Panel and Row occur twice) and an inactive
    // Dialog, so that a lookup has to choose between several candidates.
    class PathTest : public HierarchyTest {
    protected:
        void SetUp() override
        {
            Load([&](GameObject& root) {
                auto& top = root.AddChild("TopCtrl");
                top.AddChild("Panel").AddChild("StepText");
                auto& dialog = root.AddChild("Dialog");
                dialog.SetActive(false);
                dialog.AddChild("Panel").AddChild("OKButton");
                root.AddChild("StepText");
                auto& list = root.AddChild("List");
                list.AddChild("Row");
                list.AddChild("Row").AddChild("Label");
            });
        }
        // Turns a result into text, with a dash for nothing found, so that the tables can compare
        // plain strings. Equal names in different places are told apart by their full path.
        std::string Any(std::string_view path)
        {
            auto* o = loop.Scenes().FindAny(path);
            return o ? o->Path() : "-";
        }
        std::string Active(std::string_view path)
        {
            auto* o = loop.Scenes().FindActive(path);
            return o ? o->Path() : "-";
        }
    };

    // The first segment may match at any depth, and a match whose children do not fit is dropped
    // in favour of the next one. For Panel/OKButton, the Panel under TopCtrl has no such child, so
    // the search goes on to the one under Dialog.
    TEST_F(PathTest, FirstSegmentAnywhereLaterSegmentsThroughChildren)
    {
        struct Case {
            const char* path;
            const char* any;
            const char* active;
        };
        const Case cases[] = {
            { "StepText", "TopCtrl/Panel/StepText", "TopCtrl/Panel/StepText" }, // depth-first, tree order
            { "/StepText", "StepText", "StepText" },                           // top level only
            { "Panel/OKButton", "Dialog/Panel/OKButton", "-" },                 // inactive is found by FindAny only
            { "Dialog/OKButton", "-", "-" },                                    // later segments are children
            { "TopCtrl/Panel/StepText", "TopCtrl/Panel/StepText", "TopCtrl/Panel/StepText" },
            { "Panel", "TopCtrl/Panel", "TopCtrl/Panel" },
            { "Row/Label", "List/Row/Label", "List/Row/Label" }, // the second Row matches
            { "", "-", "-" },
            { "Panel//StepText", "-", "-" },
            { "Nothing", "-", "-" },
        };
        for (const auto& c : cases) {
            EXPECT_EQ(Any(c.path), c.any) << c.path;
            EXPECT_EQ(Active(c.path), c.active) << c.path;
        }
    }

    // A search started on an object covers what lies below it. StepText occurs twice in the scene,
    // but not under Dialog.
    TEST_F(PathTest, RelativeFindSearchesOnlyDescendants)
    {
        GameObject* dialog = Root().FindAny("Dialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Find("StepText"), nullptr);
        ASSERT_NE(dialog->Find("OKButton"), nullptr);
        // OKButton is not switched off itself; the inactive Dialog above it is enough to hide it.
        EXPECT_EQ(dialog->FindActive("OKButton"), nullptr);
        EXPECT_EQ(dialog->FindChild("Panel"), &dialog->Child(0));
    }

    // Moving a sibling takes it out and inserts it at the given index, so C moved to 1 in ABC
    // gives ACB. An index past the end means the last place, which B already holds when 99 is
    // passed.
    TEST_F(HierarchyTest, SiblingOrderAndReparenting)
    {
        Load([&](GameObject& root) {
            root.AddChild("A");
            root.AddChild("B");
            root.AddChild("C");
        });
        auto names = [&] {
            std::string s;
            for (const auto& c : Root().Children())
                s += c->Name();
            return s;
        };
        Root().FindAny("A")->SetAsLastSibling();
        EXPECT_EQ(names(), "BCA");
        Root().FindAny("A")->SetAsFirstSibling();
        EXPECT_EQ(names(), "ABC");
        Root().FindAny("C")->SetSiblingIndex(1);
        EXPECT_EQ(names(), "ACB");
        EXPECT_EQ(Root().FindAny("B")->SiblingIndex(), 2u);
        Root().FindAny("B")->SetSiblingIndex(99);
        EXPECT_EQ(names(), "ACB");

        GameObject& a = *Root().FindAny("A");
        GameObject& c = *Root().FindAny("C");
        c.SetParent(a);
        EXPECT_EQ(names(), "AB");
        EXPECT_EQ(c.Path(), "A/C");
        // C now lies below A, so this would close a loop in the tree. The call throws, as does
        // making an object its own parent.
        EXPECT_THROW(a.SetParent(c), std::logic_error);
        EXPECT_THROW(a.SetParent(a), std::logic_error);
    }

    // Moving an active object below an inactive one has the effect of deactivating it: OnDisable
    // comes from SetParent itself, without a step and without a SetActive on A.
    TEST_F(HierarchyTest, ReparentingUnderAnInactiveParentDisables)
    {
        GameObject* hidden = nullptr;
        GameObject* a = nullptr;
        Load([&](GameObject& root) {
            hidden = &root.AddChild("Hidden");
            hidden->SetActive(false);
            a = &root.AddChild("A");
            AddProbe(*a, "a");
        });
        journal.Clear();
        a->SetParent(*hidden);
        EXPECT_FALSE(a->ActiveInHierarchy());
        EXPECT_EQ(journal.lines, (Lines { "a.OnDisable" }));
    }

    // The default search counts the probe under A alone; passing true adds the one under the
    // inactive B.
    TEST_F(HierarchyTest, GetComponentsInChildrenSkipsInactiveUnlessAsked)
    {
        Load([&](GameObject& root) {
            AddProbe(root.AddChild("A"), "a");
            auto& b = root.AddChild("B");
            b.SetActive(false);
            AddProbe(b, "b");
        });
        EXPECT_EQ(Root().GetComponentsInChildren<Probe>().size(), 1u);
        EXPECT_EQ(Root().GetComponentsInChildren<Probe>(true).size(), 2u);
        EXPECT_NE(Root().GetComponentInChildren<Probe>(), nullptr);
    }

} // namespace
} // namespace nv::test
