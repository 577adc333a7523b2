// The text work of a page's first frame, from a rasterizer that has opened its fonts but holds none
// of the page's texts: fitting and drawing the settings labels, and drawing the privacy policy's
// paragraphs. Each against a raw baseline: SDL_ttf drawing the same strings at the sizes the fit
// chose (the labels) or wrapping them itself (the policy), with fonts opened beforehand.

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/render/DrawContext.h"
#include "engine/render/DrawList.h"
#include "engine/text/FontCatalog.h"
#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/Style.h"
#include "engine/ui/Text.h"
#include "platform/AppPaths.h"
#include "ui/localization/LocalizationTable.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Multiplies layout units into pixels: a label box of 760 x 70 units covers 380 x 35 pixels.
constexpr float PIXELS_PER_UNIT = 0.5f; // the 540 px wide window
// The benchmark argument indexes this array, so its length has to match the DenseRange calls at
// the end. Each name must also equal an entry of LOCALIZATION_COLUMNS, because Cell looks columns
// up by it.
const char* const LANGUAGES[] = { "japanese", "english", "thai", "french" };

const nv::LocalizationTable& Table()
{
    // Parsed once, on the first call. Both callers run before their benchmark's loop, so reading
    // the CSV is not part of any measured time.
    static const auto table = nv::LocalizationTable::LoadCsv(nv::AppPaths::AssetDir() / "localization/strings.csv");
    return table;
}

std::string Cell(const nv::loc_string& row, const std::string& language)
{
    for (size_t c = 0; c < nv::LOCALIZATION_COLUMNS.size(); ++c)
        if (nv::LOCALIZATION_COLUMNS[c] == language)
            return row.cells[c];
    return {};
}

// The settings menu's rows, page titles and buttons in a row of three: a label of the toolkit's
// size in its box, many of them shrinking to fit in the longer languages.
struct Label {
    std::string text;
    // Font size and box are in layout units; the draw context's scale brings them to pixels later.
    float fontSize;
    float width;
    float height;
};

std::vector<Label> PageLabels(const std::string& language)
{
    std::vector<Label> labels;
    // The key's prefix decides the size and box, and rows with any other prefix are left out. A
    // new family of keys has to be added here to be measured.
    for (const auto& row : Table().Rows()) {
        if (row.key.starts_with("setting_") || row.key.starts_with("noti_"))
            labels.push_back({ Cell(row, language), nv::Style::FONT_LABEL, 760, 70 });
        else if (row.key.starts_with("title_"))
            labels.push_back({ Cell(row, language), nv::Style::FONT_TITLE, 780, 80 });
        else if (row.key.starts_with("button_") || row.key.starts_with("tab_") || row.key.starts_with("label_"))
            labels.push_back({ Cell(row, language), nv::Style::FONT_LABEL, 300, 70 });
    }
    // A row without text in this language has nothing to draw. Dropping it here also keeps it out
    // of the "texts" counter, which can therefore differ between languages.
    std::erase_if(labels, [](const Label& l) { return l.text.empty(); });
    return labels;
}

// The returned component belongs to a child under root, so root has to stay alive for as long as
// the reference is used.
nv::Text& AddLabel(nv::GameObject& root, const Label& label)
{
    nv::GameObject& o = root.AddChild("Label");
    // With both anchors on one point, the size delta is the box's own size and does not depend on
    // the parent.
    o.GetRectTransform().SetAnchors({ 0, 0 }, { 0, 0 });
    o.GetRectTransform().SetSizeDelta({ label.width, label.height });
    nv::Text& t = o.AddComponent<nv::Text>();
    t.SetText(label.text);
    t.SetFontSize(label.fontSize);
    return t;
}

// The policy as its page shows it: paragraphs at the gaps, a numbered heading on a line of its own.
struct Paragraph {
    std::string text;
    bool heading;
};

// Cuts the text at blank lines, then splits a numbered first line off its part. For example, "1.
// A", newline, "B", blank line, "C" gives the heading "1. A" and the paragraphs "B" and "C".
// Without a policy row, or with an empty cell, the result is empty.
std::vector<Paragraph> PolicyParagraphs(const std::string& language)
{
    std::string source;
    for (const auto& row : Table().Rows())
        if (row.key == "privacy_policy_text")
            source = Cell(row, language);
    std::vector<Paragraph> out;
    for (size_t from = 0; from < source.size();) {
        size_t gap = source.find("\n\n", from);
        std::string part = source.substr(from, gap == std::string::npos ? std::string::npos : gap - from);
        const size_t newline = part.find('\n');
        // Only an ASCII digit as the first byte makes a heading, and only if a line break follows
        // it. A single line such as "2 days" stays an ordinary paragraph.
        if (!part.empty() && part[0] >= '0' && part[0] <= '9' && newline != std::string::npos) {
            out.push_back({ part.substr(0, newline), true });
            part = part.substr(newline + 1);
        }
        out.push_back({ part, false });
        if (gap == std::string::npos)
            break;
        // Skips the whole run of line breaks, so three or more still make one gap. If nothing but
        // line breaks is left, the search returns npos, which is past the size and ends the loop
        // without adding an empty paragraph.
        from = source.find_first_not_of('\n', gap);
    }
    return out;
}

// This size and the wrap width are already in pixels and are not scaled by PIXELS_PER_UNIT. Both
// policy benchmarks use them, so a change applies to the two alike.
constexpr int POLICY_PIXEL_SIZE = 21;
constexpr int POLICY_WRAP = 435;

// A rasterizer whose fonts for the language are open, as after the splash.
std::unique_ptr<nv::TtfTextRasterizer> Warm(const std::string& language, int pixelSize)
{
    auto text = std::make_unique<nv::TtfTextRasterizer>();
    // Both weights are requested because the policy draws its headings bold and the rest regular.
    for (bool bold : { false, true }) {
        nv::TextRequest warm;
        warm.text = "Ag";
        warm.language = language;
        warm.pixelSize = pixelSize;
        warm.bold = bold;
        // Called for its effect of opening the font; the result is dropped. Only pixelSize is
        // requested here, so a label that the fit gives another size asks for that size inside the
        // measured loop.
        text->Rasterize(warm);
    }
    return text;
}

void Report(benchmark::State& state, const std::string& language, size_t texts)
{
    state.counters["texts"] = static_cast<double>(texts);
    state.SetLabel(language);
}

// The rasterizer and the labels are made anew in each iteration, because a rasterizer that had
// already drawn the texts would no longer show the cost of a first frame.
void BM_LabelsFirstFrame(benchmark::State& state)
{
    const std::string language = LANGUAGES[state.range(0)];
    const std::vector<Label> labels = PageLabels(language);
    for (auto _ : state) {
        state.PauseTiming();
        auto text = Warm(language, static_cast<int>(nv::Style::FONT_LABEL * PIXELS_PER_UNIT));
        nv::GameObject root("Root");
        std::vector<nv::Text*> texts;
        for (const Label& label : labels)
            texts.push_back(&AddLabel(root, label));
        nv::DrawList list;
        nv::DrawContext context { list, text.get(), PIXELS_PER_UNIT, language };
        state.ResumeTiming();
        // Measures the fit and the drawing together: MakeFittedRequest chooses the size with the
        // help of the rasterizer, and Rasterize draws the request it returns.
        for (nv::Text* t : texts)
            benchmark::DoNotOptimize(text->Rasterize(t->MakeFittedRequest(*text, context, 1.0f)));
        state.PauseTiming();
        // Freed by hand while the clock is stopped. Left to the end of the scope, its destructor
        // would run after ResumeTiming and be counted.
        text.reset();
        state.ResumeTiming();
    }
    Report(state, language, labels.size());
}

// The caller owns the returned font and has to close it before TTF_Quit; TTF_Init must have run
// first. Only the language's primary family is opened, with no fallback fonts.
TTF_Font* OpenFace(const std::string& language, bool bold, int pixelSize)
{
    const nv::FontFace face = nv::FontCatalog::Find(nv::FontCatalog::PrimaryFamily(language), bold);
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
    TTF_SetFontKerning(font, 1);
    if (face.syntheticBold)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return font;
}

// SDL_ttf alone drawing each label once at the size the fit chose, from fonts opened at those sizes.
void BM_RawLabels(benchmark::State& state)
{
    const std::string language = LANGUAGES[state.range(0)];
    std::vector<nv::TextRequest> fitted;
    {
        // The fit runs once, in a scope of its own. Only the requests, with their texts and chosen
        // sizes, outlive it, so the loop below measures no fitting.
        auto text = Warm(language, static_cast<int>(nv::Style::FONT_LABEL * PIXELS_PER_UNIT));
        nv::GameObject root("Root");
        nv::DrawList list;
        nv::DrawContext context { list, text.get(), PIXELS_PER_UNIT, language };
        for (const Label& label : PageLabels(language))
            fitted.push_back(AddLabel(root, label).MakeFittedRequest(*text, context, 1.0f));
    }
    TTF_Init();
    for (auto _ : state) {
        state.PauseTiming();
        // One font for each distinct size: labels fitted to 36, 30 and 36 pixels need two. With
        // all of them opened here, the lookup in the timed loop finds an existing entry and never
        // inserts one.
        std::map<int, TTF_Font*> fonts;
        for (const nv::TextRequest& r : fitted)
            if (!fonts.count(r.pixelSize))
                fonts[r.pixelSize] = OpenFace(language, false, r.pixelSize);
        state.ResumeTiming();
        for (const nv::TextRequest& r : fitted)
            SDL_FreeSurface(TTF_RenderUTF8_Blended(fonts[r.pixelSize], r.text.c_str(), SDL_Color { 255, 255, 255, 255 }));
        state.PauseTiming();
        for (auto& [size, font] : fonts)
            TTF_CloseFont(font);
        state.ResumeTiming();
    }
    TTF_Quit();
    Report(state, language, fitted.size());
}

void BM_PrivacyPolicyFirstFrame(benchmark::State& state)
{
    const std::string language = LANGUAGES[state.range(0)];
    const std::vector<Paragraph> paragraphs = PolicyParagraphs(language);
    for (auto _ : state) {
        state.PauseTiming();
        auto text = Warm(language, POLICY_PIXEL_SIZE);
        state.ResumeTiming();
        // The request is filled within the measured time, so copying the paragraph's text counts
        // here, while the raw version passes a pointer to it.
        for (const Paragraph& p : paragraphs) {
            nv::TextRequest r;
            r.text = p.text;
            r.language = language;
            r.pixelSize = POLICY_PIXEL_SIZE;
            r.wrapWidth = POLICY_WRAP;
            r.bold = p.heading;
            benchmark::DoNotOptimize(text->Rasterize(r));
        }
        state.PauseTiming();
        text.reset();
        state.ResumeTiming();
    }
    Report(state, language, paragraphs.size());
}

// SDL_ttf wrapping and drawing the same paragraphs itself, from fonts opened beforehand.
void BM_RawPrivacyPolicy(benchmark::State& state)
{
    const std::string language = LANGUAGES[state.range(0)];
    const std::vector<Paragraph> paragraphs = PolicyParagraphs(language);
    TTF_Init();
    for (auto _ : state) {
        state.PauseTiming();
        // Opened again for each iteration because SDL_ttf caches glyphs in the font; a font kept
        // from the last iteration would already hold them.
        TTF_Font* regular = OpenFace(language, false, POLICY_PIXEL_SIZE);
        TTF_Font* bold = OpenFace(language, true, POLICY_PIXEL_SIZE);
        state.ResumeTiming();
        for (const Paragraph& p : paragraphs)
            SDL_FreeSurface(TTF_RenderUTF8_Blended_Wrapped(p.heading ? bold : regular, p.text.c_str(), SDL_Color { 255, 255, 255, 255 }, POLICY_WRAP));
        state.PauseTiming();
        TTF_CloseFont(regular);
        TTF_CloseFont(bold);
        state.ResumeTiming();
    }
    TTF_Quit();
    Report(state, language, paragraphs.size());
}

} // namespace

// One run for each index of LANGUAGES. A fifth language would need the range widened in all four
// registrations.
BENCHMARK(BM_LabelsFirstFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLabels)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrivacyPolicyFirstFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPrivacyPolicy)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
