/*
 * Keeps the style constants in step with the JSON style file and checks that text colours stand
 * out enough from their grounds. The first test parses the file from the asset directory and
 * compares its numbers and colours with the header, with Hex turning colour strings into Color
 * values. The contrast tests need no file: Luminance reduces a colour to one brightness value, and
 * Contrast makes a ratio of two of them. Neither looks at alpha, so a translucent ground has to be
 * blended onto what lies below it before it is measured.
 */
#include "engine/ui/Style.h"
#include "platform/AppPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace nv {
namespace {

    // Drops the first character and reads the rest as hexadecimal. Nine characters mean eight
    // digits with alpha last: "#80402010" gives r 128/255, g 64/255, b 32/255 and a 16/255. Any
    // other length goes through Color::FromRgb. Text without hexadecimal digits makes std::stoul
    // throw, which fails the test.
    Color Hex(const std::string& s)
    {
        unsigned v = std::stoul(s.substr(1), nullptr, 16);
        if (s.size() == 9)
            return { ((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f };
        return Color::FromRgb(v);
    }

    // A missing key throws from at() and ends the test, while a wrong channel is only recorded.
    // The tolerance of 0.001 absorbs float rounding but is below one 8-bit step (1/255, about
    // 0.0039), so a channel that is off by one still fails.
    void ExpectColor(const nlohmann::json& j, const char* key, Color c)
    {
        Color f = Hex(j.at(key).get<std::string>());
        EXPECT_NEAR(f.r, c.r, 1e-3) << key;
        EXPECT_NEAR(f.g, c.g, 1e-3) << key;
        EXPECT_NEAR(f.b, c.b, 1e-3) << key;
        EXPECT_NEAR(f.a, c.a, 1e-3) << key;
    }

    // The style file that layout writers read says what the code does.
    TEST(StyleTest, FileMatchesTheHeader)
    {
        std::ifstream in(AppPaths::AssetDir() / "style" / "style.json");
        // Stops here if the file did not open, since parsing an unreadable stream would only give
        // a less helpful error. The message shows the directory that was searched.
        ASSERT_TRUE(in) << AppPaths::AssetDir();
        auto j = nlohmann::json::parse(in);
        const auto& font = j.at("font");
        EXPECT_EQ(font.at("caption"), Style::FONT_CAPTION);
        EXPECT_EQ(font.at("body"), Style::FONT_BODY);
        EXPECT_EQ(font.at("label"), Style::FONT_LABEL);
        EXPECT_EQ(font.at("title"), Style::FONT_TITLE);
        EXPECT_EQ(font.at("headline"), Style::FONT_HEADLINE);
        EXPECT_EQ(font.at("display"), Style::FONT_DISPLAY);
        const auto& space = j.at("space");
        EXPECT_EQ(space.at("xs"), Style::SPACE_XS);
        EXPECT_EQ(space.at("s"), Style::SPACE_S);
        EXPECT_EQ(space.at("m"), Style::SPACE_M);
        EXPECT_EQ(space.at("l"), Style::SPACE_L);
        EXPECT_EQ(space.at("xl"), Style::SPACE_XL);
        EXPECT_EQ(j.at("radius").at("small"), Style::RADIUS_SMALL);
        EXPECT_EQ(j.at("radius").at("card"), Style::RADIUS_CARD);
        const auto& control = j.at("control");
        EXPECT_EQ(control.at("height"), Style::CONTROL_HEIGHT);
        EXPECT_EQ(control.at("switchWidth"), Style::SWITCH_WIDTH);
        EXPECT_EQ(control.at("switchHeight"), Style::SWITCH_HEIGHT);
        EXPECT_EQ(control.at("sliderKnob"), Style::SLIDER_KNOB);
        const auto& color = j.at("color");
        // The strings are the keys in the file, spelled like the constants. A new colour needs a
        // row here as well as an entry in the file, or the count below no longer matches.
        const std::pair<const char*, Color> colors[] = {
            { "ACCENT", Style::ACCENT },
            { "BACKGROUND", Style::BACKGROUND },
            { "SURFACE", Style::SURFACE },
            { "FIELD", Style::FIELD },
            { "TEXT", Style::TEXT },
            { "TEXT_SECONDARY", Style::TEXT_SECONDARY },
            { "TEXT_HINT", Style::TEXT_HINT },
            { "TEXT_ON_ACCENT", Style::TEXT_ON_ACCENT },
            { "TEXT_ON_ACCENT_SOFT", Style::TEXT_ON_ACCENT_SOFT },
            { "TEXT_ON_DARK", Style::TEXT_ON_DARK },
            { "SELECTION", Style::SELECTION },
            { "ACCENT_SOFT", Style::ACCENT_SOFT },
            { "HIGHLIGHT_ON_ACCENT", Style::HIGHLIGHT_ON_ACCENT },
            { "TRACK", Style::TRACK },
            { "DIVIDER", Style::DIVIDER },
            { "MUTED", Style::MUTED },
            { "SHADOW", Style::SHADOW },
            { "DANGER", Style::DANGER },
            { "DIM", Style::DIM },
            { "BACKDROP", Style::BACKDROP },
            { "STATUS_BAR", Style::STATUS_BAR },
            { "TOAST", Style::TOAST },
            { "TOUCH_AREA", Style::TOUCH_AREA },
            { "TRANSPARENT", Style::TRANSPARENT },
        };
        for (const auto& [key, value] : colors)
            ExpectColor(color, key, value);
        // The loop has already found each row's key in the file. As the keys in the table are
        // distinct, equal counts prove that the file holds no further colour.
        EXPECT_EQ(color.size(), std::size(colors)) << "a colour of the style file is missing from the header";
    }

} // namespace
} // namespace nv

namespace nv {
namespace {

    // Relative luminance as contrast rules define it: 0 for black, 1 for white, with green
    // weighing most because the eye is most sensitive to it. Alpha is ignored.
    double Luminance(Color c)
    {
        // Undoes the sRGB curve before weighting, since stored channel values are not proportional
        // to light: 0.5 becomes about 0.214. Very dark values use the straight part of the curve.
        const auto channel = [](float v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    }

    // The lighter colour always goes on top of the fraction, so the order of the arguments does
    // not matter. Equal colours give 1, black and white give 1.05 / 0.05 = 21. The added 0.05 also
    // keeps the divisor above zero.
    double Contrast(Color a, Color b)
    {
        const double la = Luminance(a), lb = Luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    // Small text in our own text colours stays readable (4.5:1) on the page and on the cards.
    TEST(StyleTest, TextColoursMeetSmallTextContrast)
    {
        const std::pair<const char*, Color> texts[] = { { "TEXT", Style::TEXT }, { "TEXT_SECONDARY", Style::TEXT_SECONDARY },
            { "TEXT_HINT", Style::TEXT_HINT } };
        const std::pair<const char*, Color> grounds[] = { { "BACKGROUND", Style::BACKGROUND }, { "SURFACE", Style::SURFACE } };
        for (const auto& [textName, text] : texts)
            for (const auto& [groundName, ground] : grounds)
                EXPECT_GE(Contrast(text, ground), 4.5) << textName << " on " << groundName;
    }

    // Our other text colours on what they sit on: small text 4.5:1; the large text drawn on the
    // accent (bold buttons and headers, the splash's subtitle) 3:1, as much as white gives on it.
    TEST(StyleTest, TextOnColouredGroundsMeetsItsContrast)
    {
        // Blends a translucent colour onto an opaque one and returns an opaque result: black with
        // alpha 0.5 over white gives 0.5 in each channel. The colour below must be opaque, as its
        // own alpha is not used.
        const auto over = [](Color top, Color below) {
            return Color { top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
                top.b * top.a + below.b * (1 - top.a), 1 };
        };
        // Each row carries its own minimum because large text may have less contrast. TOAST
        // appears twice since its blended colour depends on what it covers.
        const struct {
            const char* what;
            Color text;
            Color ground;
            double minimum;
        } cases[] = {
            { "TEXT_ON_DARK on TOAST over the page", Style::TEXT_ON_DARK, over(Style::TOAST, Style::BACKGROUND), 4.5 },
            { "TEXT_ON_DARK on TOAST over a card", Style::TEXT_ON_DARK, over(Style::TOAST, Style::SURFACE), 4.5 },
            { "TEXT_ON_ACCENT on ACCENT (large)", Style::TEXT_ON_ACCENT, Style::ACCENT, 3.0 },
            { "TEXT_ON_ACCENT_SOFT on ACCENT (large)", Style::TEXT_ON_ACCENT_SOFT, Style::ACCENT, 3.0 },
            { "TEXT_SECONDARY on FIELD", Style::TEXT_SECONDARY, Style::FIELD, 4.5 },
            { "TEXT_HINT on FIELD", Style::TEXT_HINT, Style::FIELD, 4.5 },
        };
        for (const auto& c : cases)
            EXPECT_GE(Contrast(c.text, c.ground), c.minimum) << c.what;
    }

} // namespace
} // namespace nv
