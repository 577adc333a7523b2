#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Geometry.h"
#include "engine/ui/ScrollRect.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace nv {

class RectTransform;

// The way the day lists build their rows, written once: the previous rows go, one clone of the
// hidden row template (`BasePanel`, under `Content`) is made per record and placed at
// y = h × (i + 1) − h × n, so the latest record is on top, and the content grows to h × n.
class DataRows {
public:
    // Row i of n: GRID_COLOR0 on top, alternating downwards (GRID_COLOR1 when i and n have the
    // same parity).
    static Color RowColor(std::size_t i, std::size_t n);
    // Destroys `rows`, then fills it with n new rows cloned from `basePanel` ("BasePanel_0", …).
    static void Rebuild(GameObject& basePanel, RectTransform& content, std::vector<GameObject*>& rows, std::size_t n);
    // The content's top edge at the view's top (the content is anchored and pivoted at its top).
    static void ScrollToTop(ScrollRect* scroll, RectTransform& content);
};

// Base of the three scroll views: binds the template and the content, rebuilds the rows and
// puts the list back to its top. `Panel` is the row component on the template.
template <class Panel> class DataScrollView : public Component {
public:
    GameObject* BasePanel = nullptr;
    RectTransform* Content = nullptr;

    const std::vector<Panel*>& GetPanels() const { return mPanels; }
    // Back to the latest record, with any fling stopped.
    void ScrollToTop() { DataRows::ScrollToTop(mScroll, *Content); }

    void Awake() override
    {
        BasePanel = Bind<GameObject>("BasePanel");
        Content = Bind<RectTransform>("Content");
        mScroll = GetComponent<ScrollRect>();
        BasePanel->SetActive(false);
    }
    void RemapReferences(const CloneMap& map) override
    {
        (void)map; // a copy builds its own rows
        mRows.clear();
        mPanels.clear();
    }

protected:
    DataScrollView() = default;
    DataScrollView(const DataScrollView&) = default;

    // Rebuilds the rows for `records`, then hands each its panel, record and colour.
    template <class Record, class Fill> void Build(const std::vector<Record>& records, Fill fill)
    {
        DataRows::Rebuild(*BasePanel, *Content, mRows, records.size());
        mPanels.clear();
        for (std::size_t i = 0; i < mRows.size(); ++i) {
            auto* panel = mRows[i]->template GetComponent<Panel>();
            if (!panel)
                throw std::runtime_error(BasePanel->LayoutSource() + ": " + BasePanel->Path() + ": the row template has no "
                    + ReadableTypeName(typeid(Panel)));
            fill(*panel, records[i]);
            panel->SetColor(DataRows::RowColor(i, records.size()));
            mPanels.push_back(panel);
        }
    }

private:
    ScrollRect* mScroll = nullptr;
    std::vector<GameObject*> mRows;
    std::vector<Panel*> mPanels;
};

} // namespace nv
