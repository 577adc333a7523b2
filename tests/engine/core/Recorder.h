#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace nv::test {

// Collects lifecycle calls as "name.Step" lines, in order.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    void Clear() { lines.clear(); }
};

// A component that writes every lifecycle step to a journal under a label.
class Probe : public ComponentT<Probe> {
public:
    Probe(Journal* journal, std::string label) : mJournal(journal), mLabel(std::move(label)) { }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update(float) override
    {
        ++updates;
        Log("Update");
    }
    void LateUpdate(float) override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

    int updates = 0;
    void Log(const char* step)
    {
        if (mJournal && record)
            mJournal->Add(mLabel + "." + step);
    }
    bool record = true;

private:
    Journal* mJournal;
    std::string mLabel;
};

// A frame loop with one registered scene "Test" whose content comes from a function.
struct LoopFixture {
    Journal journal; // before the loop: the loop's end still reports OnDisable and OnDestroy
    FrameLoop loop;
    GameObject& Root() { return loop.Scenes().ActiveScene().Root(); }
    void Load(std::function<void(GameObject&)> builder, const std::string& name = "Test")
    {
        loop.Scenes().Register(name, std::move(builder));
        loop.Scenes().LoadSceneNow(name);
    }
};

} // namespace nv::test
