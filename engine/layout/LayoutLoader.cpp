/*
 * Turns layout JSON into a tree of GameObjects and hangs it below a parent. Each entry point pairs
 * a file's name with its parsed document in a FileCtx, and a Builder walks the document
 * recursively, following templates and includes into other files. References between objects wait
 * as fixups in the LayoutBuild that Builder shares with LayoutValue, and are resolved once the
 * whole tree exists. Only then is the tree attached, so a fault found before that leaves the
 * parent untouched.
 */
#include "engine/layout/LayoutLoader.h"

#include "engine/layout/ComponentTypes.h"
#include "engine/layout/LayoutBuild.h"
#include "engine/layout/LayoutFiles.h"
#include "engine/layout/LayoutValue.h"
#include "platform/AppPaths.h"

#include <map>
#include <stdexcept>

namespace nv {

namespace {
    using Json = nlohmann::ordered_json;

    // Objects nest, templates use templates and files include files; a chain this deep is a
    // cycle (or a file made to exhaust the stack).
    constexpr int MAX_DEPTH = 100;

    // One file being built from: its name as written (for messages) and its parsed content.
    struct FileCtx {
        std::shared_ptr<const std::string> name;
        // Shared ownership keeps the document alive during a build even if the cache is cleared or
        // reads the file again meanwhile.
        std::shared_ptr<const Json> doc;
    };

    // An empty path means the fault concerns the file as a whole: "menu.json: message" instead of
    // "menu.json: Menu/Title: message".
    [[noreturn]] void Fail(const FileCtx& file, const std::string& path, const std::string& message)
    {
        throw std::runtime_error(*file.name + ": " + (path.empty() ? std::string() : path + ": ") + message);
    }

    FileCtx LoadFile(std::string_view file)
    {
        std::string name(file);
        // Runs before the name is moved into the context. Errors show the file as the layout wrote
        // it, not the resolved path.
        auto doc = LayoutFiles::Get(LayoutLoader::Resolve(file), name);
        return { std::make_shared<const std::string>(std::move(name)), std::move(doc) };
    }

    // Called at the start of BuildRoot and BuildTemplate, so included files are held to the same
    // rules as the first one. Unknown keys are errors, which makes a misspelt "templates" show up
    // at once.
    void CheckFile(const FileCtx& file)
    {
        const Json& doc = *file.doc;
        if (!doc.is_object())
            Fail(file, "", "expected an object with \"root\" and \"templates\"");
        for (const auto& [key, value] : doc.items())
            if (key != "root" && key != "templates" && key != "comment")
                Fail(file, "", "unknown key \"" + key + "\" (expected \"root\", \"templates\")");
        if (doc.contains("templates") && !doc["templates"].is_object())
            Fail(file, "", "\"templates\" must be an object of named templates");
    }

    struct Preset {
        const char* name;
        Vector2 min, max;
    };
    // Anchor corners as fractions of the parent, with y growing upwards. Equal corners pin to a
    // point ("top" is 0.5, 1 twice); differing ones stretch: "top-stretch" runs from (0, 1) to (1,
    // 1), the full width along the top edge.
    constexpr Preset PRESETS[] = {
        { "center", { 0.5f, 0.5f }, { 0.5f, 0.5f } },
        { "top", { 0.5f, 1 }, { 0.5f, 1 } },
        { "bottom", { 0.5f, 0 }, { 0.5f, 0 } },
        { "left", { 0, 0.5f }, { 0, 0.5f } },
        { "right", { 1, 0.5f }, { 1, 0.5f } },
        { "top-left", { 0, 1 }, { 0, 1 } },
        { "top-right", { 1, 1 }, { 1, 1 } },
        { "bottom-left", { 0, 0 }, { 0, 0 } },
        { "bottom-right", { 1, 0 }, { 1, 0 } },
        { "fill", { 0, 0 }, { 1, 1 } },
        { "top-stretch", { 0, 1 }, { 1, 1 } },
        { "middle-stretch", { 0, 0.5f }, { 1, 0.5f } },
        { "bottom-stretch", { 0, 0 }, { 1, 0 } },
        { "left-stretch", { 0, 0 }, { 0, 1 } },
        { "center-stretch", { 0.5f, 0 }, { 0.5f, 1 } },
        { "right-stretch", { 1, 0 }, { 1, 1 } },
    };

    // BuildObject, BuildReference, BuildRoot and BuildTemplate call one another, passing the depth
    // along so that a cycle between files or templates ends in an error. The tree is held by
    // unique_ptr throughout, so an exception frees whatever was built so far.
    class Builder {
    public:
        explicit Builder(LayoutBuild& build) : mBuild(build) { }

        std::unique_ptr<GameObject> BuildRoot(const FileCtx& file, int depth)
        {
            CheckFile(file);
            const Json& doc = *file.doc;
            if (!doc.contains("root"))
                Fail(file, "", "missing \"root\"");
            // No default name is given, so a root that is neither a template nor an include must
            // have a "name".
            auto top = BuildObject(doc["root"], file, "", "", depth);
            // Set after the object is built, so when the root is itself an include, this file
            // replaces the source the inner call recorded. An include further down keeps its own
            // file.
            top->SetLayoutSource(file.name);
            return top;
        }

        std::unique_ptr<GameObject> BuildTemplate(const FileCtx& file, std::string_view templateName, int depth)
        {
            CheckFile(file);
            const Json& doc = *file.doc;
            std::string name(templateName);
            if (!doc.contains("templates") || !doc["templates"].contains(name))
                Fail(file, "", "no template \"" + name + "\"");
            // The template's key serves as default name: a template "Button" without a "name"
            // makes an object called "Button".
            auto top = BuildObject(doc["templates"][name], file, "", name, depth);
            top->SetLayoutSource(file.name);
            return top;
        }

        // Must run after the whole tree is built, because a path may point at an object that comes
        // later in the file. A match from the asking object wins over one found from the top.
        void ResolveFixups(GameObject& top)
        {
            for (auto& fixup : mBuild.fixups) {
                GameObject* target = nullptr;
                if (fixup.path == ".")
                    target = fixup.from;
                if (!target)
                    target = fixup.from->FindAny(fixup.path);
                // The top is compared by its own name before the search below it, so a component
                // can refer to the root of its layout.
                if (!target)
                    target = top.Name() == fixup.path ? &top : top.FindAny(fixup.path);
                if (!target)
                    throw std::runtime_error(fixup.where + ": no object \"" + fixup.path + "\" in the layout");
                try {
                    // The setter that queued this has long returned, so the location saved with
                    // the fixup is the only way to tell where the fault lies.
                    fixup.apply(*target);
                } catch (const std::exception& e) {
                    throw std::runtime_error(fixup.where + ": " + e.what());
                }
            }
            mBuild.fixups.clear();
        }

    private:
        // Builds one object and everything below it. A template or include supplies the starting
        // object, and the keys written beside it are then applied on top: name, active and rect
        // override, components and children are added.
        std::unique_ptr<GameObject> BuildObject(const Json& j, const FileCtx& file, const std::string& parentPath,
            const std::string& defaultName, int depth)
        {
            // Depth 100 still passes and 101 fails. A file whose root includes itself goes up by
            // one per round, so it stops here instead of overflowing the stack.
            if (depth > MAX_DEPTH)
                Fail(file, parentPath, "objects, templates or includes nest too deeply (a cycle?)");
            if (!j.is_object())
                Fail(file, parentPath, "expected an object, found " + j.dump());
            for (const auto& [key, value] : j.items()) {
                static const char* KEYS[] = { "name", "active", "rect", "components", "children", "template", "include",
                    "comment" };
                if (std::find_if(
                        std::begin(KEYS), std::end(KEYS), [&name = key](const char* k) { return name == k; })
                    == std::end(KEYS))
                    Fail(file, Join(parentPath, NameOf(j, defaultName)), "unknown key \"" + key + "\"");
            }
            // Checked before the name is used for the object, since NameOf quietly falls back when
            // "name" is not a string.
            if (j.contains("name") && (!j["name"].is_string() || j["name"].get<std::string>().empty()))
                Fail(file, parentPath, "\"name\" must be a non-empty string");
            if (j.contains("template") && j.contains("include"))
                Fail(file, Join(parentPath, NameOf(j, defaultName)), "\"template\" and \"include\" exclude each other");

            std::unique_ptr<GameObject> object;
            if (j.contains("template") || j.contains("include")) {
                object = BuildReference(j, file, parentPath, depth);
            } else {
                std::string name = NameOf(j, defaultName);
                // Only objects made from scratch need a name; a reference brings its own. A
                // nameless child of "Menu" is reported as "Menu/?".
                if (name.empty())
                    Fail(file, parentPath.empty() ? std::string("(root)") : parentPath + "/?", "missing \"name\"");
                object = std::make_unique<GameObject>(name);
            }
            // Matters for a reference, where it renames the top object of the template or include.
            if (j.contains("name"))
                object->SetName(j["name"].get<std::string>());
            // Taken from the object after any renaming, so messages below show the name it really
            // carries, even one that came from a template.
            const std::string path = Join(parentPath, object->Name());

            // Without the key, the state a template or include has set stays.
            if (j.contains("active")) {
                if (!j["active"].is_boolean())
                    Fail(file, path, "\"active\" must be true or false");
                object->SetActive(j["active"].get<bool>());
            }
            // Placed before the components, so property setters run on an object whose rect is
            // already applied.
            if (j.contains("rect"))
                ApplyRect(j["rect"], *object, file, path);
            if (j.contains("components")) {
                const Json& list = j["components"];
                if (!list.is_array())
                    Fail(file, path, "\"components\" must be a list");
                for (const auto& c : list)
                    AddComponent(c, *object, file, path);
            }
            if (j.contains("children")) {
                const Json& list = j["children"];
                if (!list.is_array())
                    Fail(file, path, "\"children\" must be a list");
                // Each child is complete, with its own descendants, before it is attached, and
                // children keep the order of the file. The empty default name means a child must
                // name itself or be a reference.
                for (const auto& c : list)
                    object->AttachChild(BuildObject(c, file, path, "", depth + 1));
            }
            return object;
        }

        // "template": "Name" or "file.json#Name"; "include": "file.json".
        std::unique_ptr<GameObject> BuildReference(const Json& j, const FileCtx& file, const std::string& parentPath,
            int depth)
        {
            bool isTemplate = j.contains("template");
            const char* key = isTemplate ? "template" : "include";
            const std::string where = Join(parentPath, NameOf(j, std::string("?")));
            if (!j[key].is_string() || j[key].get<std::string>().empty())
                Fail(file, where, std::string("\"") + key + "\" must be a non-empty string");
            std::string spec = j[key].get<std::string>();
            try {
                // An include starts over at the other file's root, with an empty parent path; the
                // catch below adds where it was used.
                if (!isTemplate)
                    return BuildRoot(LoadFile(spec), depth + 1);
                auto hash = spec.find('#');
                // Without a '#', the template is looked up in the file that holds this reference,
                // which inside an included file is that file and not the one first loaded.
                if (hash == std::string::npos)
                    return BuildTemplate(file, spec, depth + 1);
                // "widgets.json#Button" has its '#' at 12, giving the file "widgets.json" and the
                // template "Button".
                return BuildTemplate(LoadFile(spec.substr(0, hash)), spec.substr(hash + 1), depth + 1);
            } catch (const std::runtime_error& e) {
                // Each level of reference appends its own place, so a fault deep in nested
                // templates reads from the fault outwards to the first file.
                throw std::runtime_error(std::string(e.what()) + " (used at " + *file.name + ": " + where + ")");
            }
        }

        void ApplyRect(const Json& j, GameObject& object, const FileCtx& file, const std::string& path)
        {
            if (!j.is_object())
                Fail(file, path, "\"rect\" must be an object");
            static const char* KEYS[] = { "anchors", "anchorMin", "anchorMax", "pivot", "anchoredPosition", "position",
                "sizeDelta", "size", "offsetMin", "offsetMax", "scale", "rotation", "z" };
            for (const auto& [key, value] : j.items())
                if (std::find_if(
                        std::begin(KEYS), std::end(KEYS), [&name = key](const char* k) { return name == k; })
                    == std::end(KEYS))
                    Fail(file, path, "rect: unknown key \"" + key + "\"");
            RectTransform& r = object.GetRectTransform();
            // A missing key changes nothing, so an object from a template keeps the values its own
            // rect set. Conversion errors gain the key, as in "rect.pivot: ...".
            auto read = [&](const char* key, auto apply) {
                if (!j.contains(key))
                    return;
                try {
                    apply(LayoutValue(j[key], &mBuild, &object));
                } catch (const std::runtime_error& e) {
                    Fail(file, path, std::string("rect.") + key + ": " + e.what());
                }
            };
            // A fixed order, whatever the order in the file: offsets depend on the pivot and size.
            read("anchors", [&](const LayoutValue& v) {
                if (v.Json().is_string()) {
                    std::string s = v.AsString();
                    for (const auto& p : PRESETS)
                        if (s == p.name) {
                            // Returning here leaves just this lambda; the remaining keys are still
                            // read.
                            r.SetAnchors(p.min, p.max);
                            return;
                        }
                    std::string names;
                    for (const auto& p : PRESETS)
                        names += std::string(names.empty() ? "" : ", ") + p.name;
                    v.Fail("unknown preset \"" + s + "\" (one of " + names + ")");
                }
                auto f = v.AsFloatList();
                if (f.size() != 4)
                    v.Fail("expected a preset name or [minX, minY, maxX, maxY]");
                // The list is minimum corner first: [0, 0, 1, 0.5] covers the lower half of the
                // parent.
                r.SetAnchors({ f[0], f[1] }, { f[2], f[3] });
            });
            // Coming after "anchors", a single corner can adjust a preset: "fill" with an
            // "anchorMax" of [1, 0.5] ends up as (0, 0) to (1, 0.5).
            read("anchorMin", [&](const LayoutValue& v) { r.SetAnchorMin(v.AsVector2()); });
            read("anchorMax", [&](const LayoutValue& v) { r.SetAnchorMax(v.AsVector2()); });
            read("pivot", [&](const LayoutValue& v) { r.SetPivot(v.AsVector2()); });
            read("sizeDelta", [&](const LayoutValue& v) { r.SetSizeDelta(v.AsVector2()); });
            // Another spelling of "sizeDelta", as "position" is of "anchoredPosition"; if a rect
            // has both, this later one wins.
            read("size", [&](const LayoutValue& v) { r.SetSizeDelta(v.AsVector2()); });
            read("anchoredPosition", [&](const LayoutValue& v) { r.SetAnchoredPosition(v.AsVector2()); });
            read("position", [&](const LayoutValue& v) { r.SetAnchoredPosition(v.AsVector2()); });
            read("offsetMin", [&](const LayoutValue& v) { r.SetOffsetMin(v.AsVector2()); });
            read("offsetMax", [&](const LayoutValue& v) { r.SetOffsetMax(v.AsVector2()); });
            read("scale", [&](const LayoutValue& v) {
                // A plain number scales both axes alike: 2 means (2, 2).
                if (v.Json().is_number())
                    r.SetLocalScale(Vector2 { v.AsFloat(), v.AsFloat() });
                else
                    r.SetLocalScale(v.AsVector2());
            });
            read("rotation", [&](const LayoutValue& v) { r.SetLocalRotation(v.AsFloat()); });
            read("z", [&](const LayoutValue& v) {
                // Reads the position back and changes z alone, so it has to come after the keys
                // that place the object in x and y.
                Vector3 p = r.LocalPosition();
                p.z = v.AsFloat();
                r.SetLocalPosition(p);
            });
        }

        // Creates the component first and then runs the registered setters in the order the file
        // lists the properties, which ordered_json preserves. A setter that relies on another
        // property therefore depends on that order.
        void AddComponent(const Json& j, GameObject& object, const FileCtx& file, const std::string& path)
        {
            if (!j.is_object())
                Fail(file, path, "a component must be an object with a \"type\", found " + j.dump());
            if (!j.contains("type") || !j["type"].is_string())
                Fail(file, path, "a component needs a \"type\" string");
            std::string type = j["type"].get<std::string>();
            const ComponentTypes::Entry* entry = ComponentTypes::Find(type);
            // A type registered with RegisterBase has no create function; it only lends its
            // properties to others, so naming it in a layout is treated like an unknown type.
            if (!entry || !entry->create)
                Fail(file, path, "component \"" + type + "\": unknown component type");
            Component& component = entry->create(object);
            const std::string where = *file.name + ": " + path + ": component " + type;
            for (const auto& [key, value] : j.items()) {
                if (key == "type" || key == "comment")
                    continue;
                // Handled here for every type, so a registered property called "enabled" would not
                // be reached.
                if (key == "enabled") {
                    if (!value.is_boolean())
                        throw std::runtime_error(where + ": \"enabled\" must be true or false");
                    component.SetEnabled(value.get<bool>());
                    continue;
                }
                auto setter = entry->properties.find(key);
                if (setter == entry->properties.end())
                    throw std::runtime_error(where + ": unknown property \"" + key + "\"");
                // Set before the setter runs, so that a reference it queues can record where it
                // was asked for.
                mBuild.currentWhere = where + ": property \"" + key + "\"";
                try {
                    setter->second(component, LayoutValue(value, &mBuild, &object));
                } catch (const std::exception& e) {
                    // Any standard exception from a setter becomes a runtime_error, the type
                    // BuildReference catches to add where a template was used.
                    throw std::runtime_error(mBuild.currentWhere + ": " + e.what());
                }
            }
        }

        // Tolerates malformed input, because error messages need a name before the object has been
        // checked.
        static std::string NameOf(const Json& j, const std::string& fallback)
        {
            if (j.is_object() && j.contains("name") && j["name"].is_string())
                return j["name"].get<std::string>();
            return fallback;
        }
        static std::string Join(const std::string& parent, const std::string& name)
        {
            return parent.empty() ? name : parent + "/" + name;
        }

        // Not owned: the LayoutBuild must outlive the builder, which is why callers declare it
        // first.
        LayoutBuild& mBuild;
    };

    GameObject& Finish(LayoutBuild& build, Builder& builder, std::unique_ptr<GameObject> top, GameObject& parent)
    {
        // References are filled in before attaching, so components find them set when they wake.
        // If one fails, the tree is destroyed without having touched the parent.
        builder.ResolveFixups(*top);
        (void)build;
        // Attaching wakes the whole tree at once; a failing Awake detaches it again.
        return parent.AttachChild(std::move(top));
    }
} // namespace

// The path made here is also the key of the file cache, so loading and prefetching must both go
// through it to meet at the same entry.
std::filesystem::path LayoutLoader::Resolve(std::string_view file)
{
    std::filesystem::path p(file);
    if (p.is_absolute())
        return p;
    return AppPaths::AssetDir() / p;
}

void LayoutLoader::ClearCache()
{
    LayoutFiles::Clear();
}

void LayoutLoader::Prefetch(std::string_view file)
{
    LayoutFiles::Prefetch(Resolve(file), AppPaths::AssetDir());
}

GameObject& LayoutLoader::Load(std::string_view file, GameObject& parent)
{
    LayoutBuild build;
    Builder builder(build);
    auto top = builder.BuildRoot(LoadFile(file), 0);
    return Finish(build, builder, std::move(top), parent);
}

GameObject& LayoutLoader::Instantiate(std::string_view file, std::string_view templateName, GameObject& parent,
    std::string name)
{
    LayoutBuild build;
    Builder builder(build);
    auto top = builder.BuildTemplate(LoadFile(file), templateName, 0);
    // Renamed before the fixups are resolved, so a path that names the top object is compared with
    // the new name. An empty name keeps the template's.
    if (!name.empty())
        top->SetName(std::move(name));
    return Finish(build, builder, std::move(top), parent);
}

GameObject& LayoutLoader::LoadFromString(std::string_view json, std::string_view sourceName, GameObject& parent)
{
    std::string name(sourceName);
    // The text is parsed anew on each call and is not put in the file cache; files it includes are
    // cached as usual. A template reference without a file looks in this text.
    FileCtx file { std::make_shared<const std::string>(name), LayoutFiles::Parse(std::string(json), name) };
    LayoutBuild build;
    Builder builder(build);
    auto top = builder.BuildRoot(file, 0);
    return Finish(build, builder, std::move(top), parent);
}

// Builds the root and then each template as a load would, but attaches nothing and drops the
// results. Components are still created and their setters run, so the types must be registered
// first. The first fault ends the check with an exception.
void LayoutLoader::Validate(std::string_view file)
{
    FileCtx ctx = LoadFile(file);
    {
        LayoutBuild build;
        Builder builder(build);
        auto top = builder.BuildRoot(ctx, 0);
        builder.ResolveFixups(*top);
    }
    // BuildRoot above has already made sure that "templates" is an object if present.
    if (ctx.doc->contains("templates"))
        for (const auto& [name, value] : (*ctx.doc)["templates"].items()) {
            // A fresh build per template keeps fixups apart, so each template must resolve its
            // references within itself, as it must when instantiated alone.
            LayoutBuild build;
            Builder builder(build);
            auto top = builder.BuildTemplate(ctx, name, 0);
            builder.ResolveFixups(*top);
        }
}

} // namespace nv
