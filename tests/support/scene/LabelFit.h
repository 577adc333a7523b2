#pragma once

#include "engine/layout/Theme.h"
#include "engine/math/Geometry.h"
#include "engine/render/DrawList.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/text/TtfTextRasterizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace nv {
class GameObject;
class SceneManager;
class Text;
}

namespace nv::test {

// A language drawn in a colour set: the parameter of the fit and contrast tests.
struct Look {
    std::string_view language;
    Theme theme;
};
// Every localization column in the light set, then every one in the dark set.
std::vector<Look> EveryLook();
// "japanese", "japanese_dark".
std::string LookName(const ::testing::TestParamInfo<Look>& info);
void PrintTo(const Look& look, std::ostream* os);

// Draws the loaded scenes in the real fonts of a language, at the window's size, and checks the
// labels under one object: each stays inside its box and no two overlap. Labels that follow
// their text's size (fit NONE) and empty ones are left out.
class LabelFit {
public:
    struct Drawn {
        std::string path;
        std::string text;
        Rect box; // the label's rectangle, world
        Rect block; // the drawn text, world
        float oneLine; // the height of one line, world
    };

    LabelFit(int width = 540, int height = 960) : renderer(width, height) { }

    // Draws twice: sizes that follow a label's text settle after one drawn frame.
    void Draw(SceneManager& scenes, const std::string& language);
    std::vector<Drawn> Labels(const GameObject& under) const;
    // Where a label's glyphs are, world: its block, cut to its box's height for one line.
    static Rect Ink(const Drawn& d);
    // Expects the glyphs of every label under `under` to stay inside a circle (a ring's hole).
    void ExpectInsideCircle(const GameObject& under, Vector2 centre, float radius) const;
    // Expects no label under `under` to cover any of `points` (a chart's corners), world.
    void ExpectClearOf(const GameObject& under, const std::vector<Vector2>& points) const;
    // Expects the glyphs of every label under `under` to stay inside `card`'s rectangle.
    void ExpectInside(const GameObject& under, const GameObject& card) const;
    // Expects each label that shrinks with its peers (a chart's axis) to be drawn at one size with
    // them, in a language.
    void ExpectOneSizeWithPeers(const GameObject& under, const std::string& language);
    // The lines a label takes as drawn in a language, at the window's scale.
    int Lines(const Text& label, const std::string& language);
    // Draws, then expects every label under `under` to fit and none to overlap another; at
    // least `atLeast` labels are expected, so that a page that did not open fails.
    void ExpectFitAndNoOverlap(SceneManager& scenes, const std::string& language, const GameObject& under, size_t atLeast = 1);

    // Expects every drawn label under `under` to stand out from the nearest opaque image
    // behind it (an ancestor's): 4.5:1 for small text, 3:1 for large (24 px, or 18.7 px bold, in
    // the window). Labels in a colour of the colour set (in either colour set), whose values are
    // given, are left out.
    void ExpectContrast(const GameObject& under) const;

    // Writes the last drawing to "screenshots/FILE" under the working folder (the build folder).
    void Save(const std::string& file);

    OffscreenRenderer renderer;
    TtfTextRasterizer text;
    DrawList list;
};

} // namespace nv::test
