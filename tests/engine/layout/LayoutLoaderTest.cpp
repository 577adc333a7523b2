/*
 * Writes small layout files into a temporary folder, loads them beneath the root of an empty scene
 * and checks the built objects or the message of the error. RegisterTypes supplies the components
 * the layouts use: a label with values of several kinds, the base it extends, and a controller
 * that binds a label by name when it wakes. Write stores a file and clears the loader's cache,
 * Load or Instantiate builds from it, and ErrorOf does both for a broken text. Scene builders,
 * prefetching and asset paths are covered towards the end.
 */
#include "engine/core/FrameLoop.h"
#include "engine/layout/ComponentTypes.h"
#include "engine/layout/LayoutFiles.h"
#include "engine/layout/LayoutLoader.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace nv {
namespace {

    enum class KIND { PLAIN, BOLD };

    // Holds a field that the label's own registration does not list, so a "tag" in a TestLabel's
    // layout can only be set through Extends.
    struct TestBase : ComponentT<TestBase> {
        std::string tag;
    };

    // Has a member for each kind of value under test: text, number, colour, enumeration, list, and
    // references to one or several objects. The defaults differ from what the layouts set, so a
    // property that was not applied shows.
    struct TestLabel : ComponentT<TestLabel, TestBase> {
        std::string text;
        float size = 0;
        Color color;
        KIND kind = KIND::PLAIN;
        GameObject* target = nullptr;
        std::vector<std::string> items;
        std::vector<GameObject*> hides;
        int awakes = 0;
        // Counts instead of setting a flag, so that a second wake of the same component would show
        // as well.
        void Awake() override { ++awakes; }
    };

    // Binds a sibling that comes later in the file: only possible when Awake runs after the build.
    struct TestCtrl : ComponentT<TestCtrl> {
        // The name to bind. A layout may replace it, since it is filled in before Awake reads it.
        std::string need = "StepText";
        TestLabel* StepText = nullptr;
        // When no such element exists the binding throws, and the error names the file and the
        // object of this controller.
        void Awake() override { StepText = BindInScene<TestLabel>(need); }
    };

    void RegisterTypes()
    {
        ComponentTypes::RegisterBase<TestBase>("TestBase").Field("tag", &TestBase::tag);
        ComponentTypes::Register<TestLabel>("TestLabel")
            .Extends("TestBase")
            .Field("text", &TestLabel::text)
            .Field("size", &TestLabel::size)
            .Field("color", &TestLabel::color)
            .Field("items", &TestLabel::items)
            .Property("kind",
                [](TestLabel& l, const LayoutValue& v) {
                    // The table is the whole set of accepted words. Another word, such as
                    // "italic", fails the load with a message that lists these choices.
                    l.kind = v.AsEnum<KIND>({ { "plain", KIND::PLAIN }, { "bold", KIND::BOLD } });
                })
            .Property("target", [](TestLabel& l, const LayoutValue& v) { v.AsObject([&l](GameObject& o) { l.target = &o; }); })
            .Property("hides", [](TestLabel& l, const LayoutValue& v) {
                // Like "target", this hands over a callback instead of reading a result, so the
                // component has to be alive when the loader calls it with the objects found.
                v.AsObjects([&l](const std::vector<GameObject*>& list) { l.hides = list; });
            });
        ComponentTypes::Register<TestCtrl>("TestCtrl").Field("need", &TestCtrl::need);
    }

    class LayoutLoaderTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // Runs again for each test, so the same type names are registered repeatedly within
            // one process.
            RegisterTypes();
            loop.Scenes().Register("Empty", [](GameObject&) { });
            loop.Scenes().LoadSceneNow("Empty");
        }
        std::string Write(const std::string& name, const std::string& text)
        {
            auto path = dir / name;
            std::ofstream(path) << text;
            // Tests write different text under the same name, as ErrorOf does with bad.json.
            // Without this a load could be served what was parsed from the earlier text.
            LayoutLoader::ClearCache();
            return path.string();
        }
        GameObject& Root() { return loop.Scenes().ActiveScene().Root(); }
        // The message of the error that loading `text` as bad.json gives.
        std::string ErrorOf(const std::string& text)
        {
            std::string file = Write("bad.json", text);
            try {
                LayoutLoader::Load(file, Root());
            } catch (const std::runtime_error& e) {
                // Counts from an empty root, so a test must not have loaded anything successfully
                // before it calls ErrorOf.
                EXPECT_EQ(Root().ChildCount(), 0u) << "nothing is left behind";
                return e.what();
            }
            // None of the expected texts occurs in this, so a load that wrongly succeeds fails the
            // caller's check.
            return "(no error)";
        }

        // Declared before the loop and so destroyed after it: the files outlive the scenes built
        // from them.
        const test::TempDataDir dir;
        FrameLoop loop;
    };

    TEST_F(LayoutLoaderTest, BuildsObjectsRectanglesAndComponentsThenAwakensTheWholeTree)
    {
        std::string file = Write("top.json", R"({
          "root": { "name": "Canvas", "rect": { "anchors": "fill", "offsetMin": [10, 20], "offsetMax": [-10, -20] },
            "components": [ { "type": "TestCtrl" } ],
            "children": [
              { "name": "Hidden", "active": false },
              { "name": "StepText",
                "rect": { "anchors": "top", "pivot": [0.5, 1], "position": [0, -40], "size": [600, 120], "rotation": 5 },
                "components": [ { "type": "TestLabel", "text": "歩数", "size": 84, "color": "#019CDF", "kind": "bold",
                                  "tag": "base field", "items": ["a", "b"], "target": "Hidden", "enabled": false,
                                  "hides": ["Hidden", "."] } ] }
            ] } })");
        GameObject& canvas = LayoutLoader::Load(file, Root());
        EXPECT_EQ(canvas.Path(), "Canvas");
        EXPECT_EQ(canvas.LayoutSource(), file);
        // The canvas fills a parent of 1080 by 1920. The offsets move the lower corner to 10, 20
        // and take 10 and 20 off the far sides, leaving 1080 - 10 - 10 = 1060 by 1920 - 20 - 20 =
        // 1880.
        EXPECT_EQ(canvas.GetRectTransform().WorldRect(), (Rect { 10, 20, 1060, 1880 }));

        GameObject* text = canvas.Find("StepText");
        ASSERT_NE(text, nullptr);
        RectTransform& r = text->GetRectTransform();
        // The preset "top" puts the anchor in the middle of the upper edge, where y is 1.
        EXPECT_EQ(r.AnchorMin(), (Vector2 { 0.5f, 1 }));
        EXPECT_EQ(r.SizeDelta(), (Vector2 { 600, 120 }));
        EXPECT_EQ(r.AnchoredPosition(), (Vector2 { 0, -40 }));
        EXPECT_FLOAT_EQ(r.LocalRotation(), 5);

        auto* label = text->GetComponent<TestLabel>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, "歩数");
        EXPECT_FLOAT_EQ(label->size, 84);
        EXPECT_EQ(label->color, Color::FromRgb(0x019CDF));
        EXPECT_EQ(label->kind, KIND::BOLD);
        EXPECT_EQ(label->tag, "base field");
        EXPECT_EQ(label->items, (std::vector<std::string> { "a", "b" }));
        // An inactive object can still be the target of a reference.
        EXPECT_EQ(label->target, canvas.Find("Hidden"));
        // The "." in the list stands for the object that carries the component, and the order of
        // the list is kept.
        EXPECT_EQ(label->hides, (std::vector<GameObject*> { canvas.Find("Hidden"), text }));
        EXPECT_FALSE(label->Enabled());
        // Woken exactly once, although the layout has the component disabled.
        EXPECT_EQ(label->awakes, 1);
        EXPECT_FALSE(canvas.Find("Hidden")->ActiveSelf());
        // The controller sits on the root, ahead of the label in the file, so this pointer is set
        // only if waking waits until the whole tree is built.
        EXPECT_EQ(canvas.GetComponent<TestCtrl>()->StepText, label);
    }

    TEST_F(LayoutLoaderTest, TemplatesInTheFileFromOtherFilesAndIncludes)
    {
        // The root is not used by this test, but a file without one is refused. The template has
        // no name of its own, so whoever uses it has to give one.
        std::string rows = Write("rows.json", R"({ "root": { "name": "Unused" },
          "templates": { "Row": { "rect": { "size": [1000, 90] }, "children": [ { "name": "Label",
            "components": [ { "type": "TestLabel", "text": "row" } ] } ] } } })");
        Write("header.json", R"({ "root": { "name": "Header", "children": [ { "name": "Title" } ] } })");
        // The four children are a template as it stands, the same template with values of its own,
        // a template of another file written as path#name, and a whole file included.
        std::string file = Write("list.json", R"({
          "templates": { "Pill": { "name": "Pill", "rect": { "size": [10, 10] } } },
          "root": { "name": "List", "children": [
            { "template": "Pill" },
            { "template": "Pill", "name": "BigPill", "rect": { "size": [20, 20] }, "active": false },
            { "template": ")" + rows + R"(#Row", "name": "FirstRow",
              "children": [ { "name": "Extra" } ] },
            { "include": ")" + (dir / "header.json").string() + R"(" }
          ] } })");
        GameObject& list = LayoutLoader::Load(file, Root());
        ASSERT_EQ(list.ChildCount(), 4u);
        EXPECT_EQ(list.Child(0).Name(), "Pill");
        EXPECT_EQ(list.Child(1).Name(), "BigPill");
        // The size given where the template is used replaces the template's 10 by 10.
        EXPECT_EQ(list.Child(1).GetRectTransform().SizeDelta(), (Vector2 { 20, 20 }));
        EXPECT_FALSE(list.Child(1).ActiveSelf());
        GameObject& row = list.Child(2);
        EXPECT_EQ(row.Name(), "FirstRow");
        EXPECT_EQ(row.GetRectTransform().SizeDelta(), (Vector2 { 1000, 90 }));
        // Children given at the use are added after those of the template: Label first, then
        // Extra.
        ASSERT_EQ(row.ChildCount(), 2u);
        EXPECT_EQ(row.Child(1).Name(), "Extra");
        EXPECT_EQ(row.LayoutSource(), rows) << "binding errors inside the row name the row's file";
        // The root of the included file becomes a child under its own name, with its children
        // below it.
        EXPECT_NE(list.FindAny("Header/Title"), nullptr);

        // Builds one template beneath an object that already exists, under the name given last.
        // The label in it has woken by the time the call returns, and the new object is the
        // parent's last child.
        GameObject& made = LayoutLoader::Instantiate(rows, "Row", list, "Row_0");
        EXPECT_EQ(made.Name(), "Row_0");
        EXPECT_EQ(made.Find("Label")->GetComponent<TestLabel>()->awakes, 1);
        EXPECT_EQ(&list.Child(list.ChildCount() - 1), &made);
    }

    TEST_F(LayoutLoaderTest, EveryMistakeNamesTheFileAndTheElement)
    {
        // One mistake for each case. All the substrings in expected must occur in the message,
        // which lets a case leave out wording in between, such as the position in a JSON error.
        struct Case {
            const char* what;
            std::string json;
            std::vector<std::string> expected; // substrings of the message
        };
        const std::vector<Case> cases = {
            { "unknown component type",
                R"({ "root": { "name": "Canvas", "children": [ { "name": "Panel", "components": [ { "type": "Nope" } ] } ] } })",
                { "bad.json: Canvas/Panel: component \"Nope\": unknown component type" } },
            { "unknown property",
                R"({ "root": { "name": "Canvas", "components": [ { "type": "TestLabel", "colr": "#FFFFFF" } ] } })",
                { "bad.json: Canvas: component TestLabel: unknown property \"colr\"" } },
            { "wrong value type",
                R"({ "root": { "name": "Canvas", "children": [ { "name": "T", "components": [ { "type": "TestLabel", "size": "big" } ] } ] } })",
                { "bad.json: Canvas/T: component TestLabel: property \"size\": expected a number, found a string" } },
            { "bad enumeration value",
                R"({ "root": { "name": "C", "components": [ { "type": "TestLabel", "kind": "italic" } ] } })",
                { "bad.json: C: component TestLabel: property \"kind\"", "\"italic\" is not one of \"plain\", \"bold\"" } },
            { "bad colour",
                R"({ "root": { "name": "C", "components": [ { "type": "TestLabel", "color": "#12" } ] } })",
                { "bad.json: C: component TestLabel: property \"color\": expected a colour" } },
            { "unknown colour name",
                R"({ "root": { "name": "C", "children": [ { "name": "T", "components": [ { "type": "TestLabel", "color": "TEXT_SECONDRY" } ] } ] } })",
                { "bad.json: C/T: component TestLabel: property \"color\": unknown colour \"TEXT_SECONDRY\"" } },
            { "missing template",
                R"({ "root": { "name": "Canvas", "children": [ { "name": "X", "template": "Missing" } ] } })",
                { "bad.json: no template \"Missing\"", "(used at ", "bad.json: Canvas/X)" } },
            { "missing object reference",
                R"({ "root": { "name": "C", "components": [ { "type": "TestLabel", "target": "Nowhere" } ] } })",
                { "bad.json: C: component TestLabel: property \"target\": no object \"Nowhere\"" } },
            { "malformed JSON", R"({ "root": { "name": "C", } })", { "bad.json: malformed JSON", "line 1" } },
            { "number too large for a double", R"({ "root": { "name": "C", "rect": { "z": 1e999 } } })",
                { "bad.json: malformed JSON", "1e999" } },
            { "misspelt key", R"({ "root": { "name": "C", "chlidren": [] } })", { "bad.json: C: unknown key \"chlidren\"" } },
            { "missing name", R"({ "root": { "name": "C", "children": [ { "active": true } ] } })",
                { "bad.json: C/?: missing \"name\"" } },
            { "unknown anchor preset", R"({ "root": { "name": "C", "rect": { "anchors": "middle" } } })",
                { "bad.json: C: rect.anchors: unknown preset \"middle\"" } },
            { "rectangle value of the wrong shape", R"({ "root": { "name": "C", "rect": { "size": [1, 2, 3] } } })",
                { "bad.json: C: rect.size: expected [x, y]" } },
            { "template cycle",
                R"({ "templates": { "A": { "template": "A" } }, "root": { "name": "C", "children": [ { "template": "A" } ] } })",
                { "nest too deeply" } },
            { "no root", R"({ "templates": {} })", { "bad.json: missing \"root\"" } },
            { "absurd nesting", [] {
                 // Each round opens an object and its children array, and the second loop closes
                 // both, so the text is well-formed JSON and only the limit on depth can refuse
                 // it. It is built in a lambda called on the spot, to fit into the table.
                 std::string j = R"({ "root": )";
                 for (int i = 0; i < 500; ++i)
                     j += R"({ "name": "N", "children": [ )";
                 j += R"({ "name": "Leaf" })";
                 for (int i = 0; i < 500; ++i)
                     j += " ] }";
                 return j + " }";
             }(),
                { "nest too deeply" } },
            { "missing reference bound in Awake",
                R"({ "root": { "name": "Canvas", "children": [ { "name": "Ctrl", "components": [ { "type": "TestCtrl" } ] } ] } })",
                { "bad.json: Canvas/Ctrl: no element \"StepText\" for a TestLabel" } },
        };
        // The cases can share one file name and one scene because Write clears the cache and a
        // failed load leaves the root empty.
        for (const auto& c : cases) {
            std::string message = ErrorOf(c.json);
            for (const auto& e : c.expected)
                EXPECT_NE(message.find(e), std::string::npos) << c.what << "\n  message: " << message << "\n  expected: " << e;
        }
    }

    TEST_F(LayoutLoaderTest, UnreadableFilesAndMissingTemplatesOfInstantiate)
    {
        try {
            LayoutLoader::Load((dir / "absent.json").string(), Root());
            // Reached only when nothing was thrown. It records a failure and returns from the
            // test, so the lines after the block do not run.
            FAIL();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("absent.json: cannot be read"), std::string::npos) << e.what();
        }
        // A valid file this time, so that the missing template is the only thing that can go
        // wrong.
        std::string file = Write("ok.json", R"({ "root": { "name": "A" } })");
        try {
            LayoutLoader::Instantiate(file, "Row", Root());
            FAIL();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("ok.json: no template \"Row\""), std::string::npos) << e.what();
        }
        // Neither failure may have attached anything to the root.
        EXPECT_EQ(Root().ChildCount(), 0u);
    }

    TEST_F(LayoutLoaderTest, FailedLoadWakesNothing)
    {
        // The first component is valid; the second object is broken. No Awake may have run.
        std::string message = ErrorOf(R"({ "root": { "name": "C", "children": [
            { "name": "Good", "components": [ { "type": "TestLabel" } ] },
            { "name": "Bad", "components": [ { "type": "TestLabel", "size": true } ] } ] } })");
        // The path shows that the error came from the second object, when the first had already
        // been read without fault.
        EXPECT_NE(message.find("C/Bad"), std::string::npos) << message;
        // The valid label is gone too, not just the object with the mistake.
        EXPECT_EQ(Root().GetComponentInChildren<TestLabel>(true), nullptr);
    }

    TEST_F(LayoutLoaderTest, ValidateChecksTheRootAndEveryTemplate)
    {
        // Nothing in the root uses T, so its mistake is found only if templates are checked for
        // themselves. The template has no name, and the message gives its key as the path.
        std::string file = Write("v.json", R"({ "root": { "name": "A" },
            "templates": { "T": { "components": [ { "type": "TestLabel", "size": "x" } ] } } })");
        try {
            LayoutLoader::Validate(file);
            FAIL();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("v.json: T: component TestLabel: property \"size\""), std::string::npos)
                << e.what();
        }
    }

    TEST_F(LayoutLoaderTest, LayoutsLoadedBySceneBuilderWakeTogetherWhenTheSceneIsComplete)
    {
        // The controller's file comes first and binds a text from the second file.
        std::string ctrl = Write("ctrl.json", R"({ "root": { "name": "Main", "components": [ { "type": "TestCtrl" } ] } })");
        std::string page = Write("page.json", R"({ "root": { "name": "TopCtrl", "children": [
            { "name": "StepText", "components": [ { "type": "TestLabel" } ] } ] } })");
        // The builder refers to the local paths, so this scene may be loaded only while the test
        // body is running.
        loop.Scenes().Register("MainScene", [&](GameObject& root) {
            LayoutLoader::Load(ctrl, root);
            LayoutLoader::Load(page, root);
        });
        loop.Scenes().LoadSceneNow("MainScene");
        auto* main = loop.Scenes().FindAny("Main")->GetComponent<TestCtrl>();
        // Binding as soon as the first file was loaded would have found no StepText, because the
        // second file was not there yet. Waking therefore has to wait until the builder has
        // returned.
        ASSERT_NE(main->StepText, nullptr);
        EXPECT_EQ(main->StepText, loop.Scenes().FindAny("TopCtrl/StepText")->GetComponent<TestLabel>());
        EXPECT_EQ(main->StepText->awakes, 1);

        // A scene whose layout is broken reports it, with the file, when it is loaded.
        std::string broken = Write("broken.json", R"({ "root": { "name": "X", "components": [ { "type": "TestCtrl" } ] } })");
        // The controller looks for a StepText that no file of this scene has, so the error arises
        // on waking, not while the objects are built.
        loop.Scenes().Register("Broken", [&](GameObject& root) { LayoutLoader::Load(broken, root); });
        try {
            loop.Scenes().LoadSceneNow("Broken");
            FAIL();
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("broken.json: X: no element \"StepText\""), std::string::npos) << e.what();
        }
    }

    // What a prefetch parsed is what the load builds from: each file below is rewritten after the
    // prefetch with its old time kept, so only the prefetched text can show "Before". Files
    // included by included files and files of templates are taken too; faults are reported by
    // the load, as without a prefetch.
    TEST_F(LayoutLoaderTest, APrefetchedTreeIsBuiltFromWhatWasParsedAndFaultsWaitForTheLoad)
    {
        // Makes a file whose root has the given title and children, and whose template Row is
        // named after the title: "RowsBefore" gives "RowsBeforeRow". A name found in the built
        // tree thus tells which file and which wording it came from.
        const auto page = [&](const std::string& name, const std::string& title, const std::string& children) {
            return Write(name, R"({ "root": { "name": ")" + title + R"(", "children": [ )" + children + R"( ] },
              "templates": { "Row": { "name": ")" + title + R"(Row" } } })");
        };
        // Goes from the innermost file outwards, because each page contains the paths of the files
        // it refers to.
        const auto tree = [&](const std::string& word) {
            const std::string leaf = page("leaf.json", "Leaf" + word, "");
            const std::string rows = page("rows.json", "Rows" + word, "");
            const std::string mid = page("mid.json", "Mid" + word, R"({ "include": ")" + leaf + R"(" })");
            return page("scene.json", "Scene" + word,
                R"({ "include": ")" + mid + R"(" }, { "template": ")" + rows + R"(#Row" })");
        };
        const std::string scene = tree("Before");
        // The order matters further down, where times[2] is taken as the time of leaf.json.
        std::vector<std::pair<std::filesystem::path, std::filesystem::file_time_type>> times;
        for (const char* name : { "scene.json", "mid.json", "leaf.json", "rows.json" })
            times.emplace_back(dir / name, std::filesystem::last_write_time(dir / name));
        LayoutLoader::Prefetch(scene);
        // The files must not be rewritten while the prefetch may still be reading them.
        LayoutFiles::WaitForPrefetch();
        for (const auto& [path, time] : times) {
            std::string text;
            {
                // The inner block closes the file before it is opened again for writing.
                std::ifstream in(path);
                text.assign(std::istreambuf_iterator<char>(in), {});
            }
            // The replacement is also six characters long, so "SceneBefore" becomes "SceneLater!"
            // and the file keeps its size as well as its time. It does not contain the word
            // searched for, so the loop ends.
            for (size_t at; (at = text.find("Before")) != std::string::npos;)
                text.replace(at, 6, "Later!");
            // Written directly and not through Write, which would clear the cache that holds the
            // prefetched text.
            std::ofstream(path) << text;
            // Has to follow the closed stream, since writing sets a new time.
            std::filesystem::last_write_time(path, time);
        }
        GameObject& built = LayoutLoader::Load(scene, Root());
        EXPECT_EQ(built.Name(), "SceneBefore");
        EXPECT_NE(built.FindAny("MidBefore/LeafBefore"), nullptr);
        EXPECT_NE(built.FindAny("RowsBeforeRow"), nullptr);

        // A file changed since it was prefetched is read again.
        std::filesystem::last_write_time(dir / "leaf.json", times[2].second + std::chrono::seconds(5));
        // Only leaf.json has a new time, so its new text appears beneath the old name of mid.json,
        // which is still built from the prefetch.
        GameObject& again = LayoutLoader::Load(scene, Root());
        EXPECT_NE(again.FindAny("MidBefore/LeafLater!"), nullptr);

        const std::string broken = Write("broken.json", R"({ "root": { "name": "X" )");
        // Neither prefetch may throw, for a malformed file or for an absent one; an exception here
        // would fail the test.
        LayoutLoader::Prefetch(broken);
        LayoutLoader::Prefetch((dir / "absent.json").string());
        EXPECT_THROW(
            {
                try {
                    LayoutLoader::Load(broken, Root());
                } catch (const std::runtime_error& e) {
                    // The message is checked here and the exception thrown on, because
                    // EXPECT_THROW itself looks only at the type.
                    EXPECT_NE(std::string(e.what()).find("broken.json: malformed JSON"), std::string::npos) << e.what();
                    throw;
                }
            },
            std::runtime_error);
        EXPECT_THROW(LayoutLoader::Load((dir / "absent.json").string(), Root()), std::runtime_error);
    }

    TEST_F(LayoutLoaderTest, AssetPathsStayInsideTheAssetFolder)
    {
        nlohmann::ordered_json inside = "images/icon.png", outside = "../secret", absolute = "/etc/passwd";
        // A plain path needs neither of the other two arguments, so both are null here.
        EXPECT_EQ(LayoutValue(inside, nullptr, nullptr).AsAssetPath().filename(), "icon.png");
        EXPECT_THROW(LayoutValue(outside, nullptr, nullptr).AsAssetPath(), std::runtime_error);
        // Joining an absolute path to a folder with std::filesystem drops the folder, so this has
        // to be refused just like a path that climbs out with "..".
        EXPECT_THROW(LayoutValue(absolute, nullptr, nullptr).AsAssetPath(), std::runtime_error);
    }

} // namespace
} // namespace nv
