/*
 * Holds the colours and measures of Style to two outside yardsticks: the JSON style file and the
 * contrast ratios that readable text needs. For the first, hex strings from the file are turned
 * into colours and compared channel by channel with both palettes, while sizes are compared
 * directly. For the second, pairs of text and ground colours are reduced to luminance and then to
 * a ratio, and a translucent ground is first flattened onto what lies below it. The tests share no
 * state, so they can run in any order.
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

    // Skips the first character and reads the rest as one hexadecimal number. Nine characters mean
    // that alpha is given, in the lowest byte: "#FF000080" becomes red 1, green 0, blue 0 and
    // alpha 128/255, about 0.502. Other lengths go to FromRgb, so a shorthand such as "#FFF" is
    // not expanded here. Text without a leading hex digit after the first character makes stoul
    // throw, which fails the test.
    Color Hex(const std::string& s)
    {
        unsigned v = std::stoul(s.substr(1), nullptr, 16);
        if (s.size() == 9)
            return { ((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f };
        return Color::FromRgb(v);
    }

    // The tolerance is smaller than one step of an 8-bit channel (1/255, about 0.0039), so float
    // rounding passes but a colour that is off by a single step fails. A key absent from the file
    // makes at() throw, which ends the whole test.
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
        // Stops here with the folder in the message; otherwise the parser would throw on the empty
        // input and hide the real cause.
        ASSERT_TRUE(in) << AppPaths::AssetDir();
        auto j = nlohmann::json::parse(in);
        const auto& font = j.at("font");
        // Sizes are compared exactly, without a tolerance. The JSON library compares numbers by
        // value, so 4 and 4.0 in the file count as equal.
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
        using Member = Color Style::Palette::*;
        // Each name is both the JSON key and the label in a failure message. Pointers to members
        // let the one table serve both palettes, so a new colour needs one row here and a key in
        // both sections of the file.
        const std::pair<const char*, Member> colors[] = {
            { "ACCENT", &Style::Palette::ACCENT },
            { "BACKGROUND", &Style::Palette::BACKGROUND },
            { "SURFACE", &Style::Palette::SURFACE },
            { "FIELD", &Style::Palette::FIELD },
            { "TEXT", &Style::Palette::TEXT },
            { "TEXT_SECONDARY", &Style::Palette::TEXT_SECONDARY },
            { "TEXT_HINT", &Style::Palette::TEXT_HINT },
            { "TEXT_ON_ACCENT", &Style::Palette::TEXT_ON_ACCENT },
            { "TEXT_ON_ACCENT_SOFT", &Style::Palette::TEXT_ON_ACCENT_SOFT },
            { "TEXT_ON_DARK", &Style::Palette::TEXT_ON_DARK },
            { "SELECTION", &Style::Palette::SELECTION },
            { "ACCENT_SOFT", &Style::Palette::ACCENT_SOFT },
            { "HIGHLIGHT_ON_ACCENT", &Style::Palette::HIGHLIGHT_ON_ACCENT },
            { "TRACK", &Style::Palette::TRACK },
            { "DIVIDER", &Style::Palette::DIVIDER },
            { "MUTED", &Style::Palette::MUTED },
            { "SHADOW", &Style::Palette::SHADOW },
            { "DANGER", &Style::Palette::DANGER },
            { "DIM", &Style::Palette::DIM },
            { "BACKDROP", &Style::Palette::BACKDROP },
            { "STATUS_BAR", &Style::Palette::STATUS_BAR },
            { "TOAST", &Style::Palette::TOAST },
            { "TOUCH_AREA", &Style::Palette::TOUCH_AREA },
            { "TRANSPARENT", &Style::Palette::TRANSPARENT },
        };
        for (const auto& [section, palette] : { std::pair { "color", &Style::LIGHT_COLORS }, std::pair { "colorDark", &Style::DARK_COLORS } }) {
            const auto& color = j.at(section);
            for (const auto& [key, member] : colors)
                ExpectColor(color, key, palette->*member);
            // The loop above catches a row without a key; the count catches the reverse, a key
            // without a row. With 24 rows, a 25th colour in either section fails here.
            EXPECT_EQ(color.size(), std::size(colors)) << "a colour of the style file's \"" << section << "\" is missing from the header";
        }
    }

} // namespace
} // namespace nv

namespace nv {
namespace {

    // Relative luminance as WCAG defines it, for channels from 0 to 1: black gives 0 and white
    // gives 1, because the three weights add up to 1. Alpha is ignored, so a translucent colour
    // has to be blended onto its ground before it comes here.
    double Luminance(Color c)
    {
        // Undoes the sRGB encoding before the channels are weighted; a stored 0.5 is only about
        // 0.214 in linear light. Near black the curve is a straight line.
        const auto channel = [](float v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    }

    // The lighter colour always goes on top of the fraction, so the order of the arguments does
    // not matter. Results run from 1 for equal luminance to 21 for black on white (1.05 / 0.05),
    // and the added 0.05 keeps the divisor above zero.
    double Contrast(Color a, Color b)
    {
        const double la = Luminance(a), lb = Luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    // Small text in our own text colours stays readable (4.5:1) on the page and on the cards, in
    // both colour sets.
    TEST(StyleTest, TextColoursMeetSmallTextContrast)
    {
        for (const Style::Palette* palette : { &Style::LIGHT_COLORS, &Style::DARK_COLORS }) {
            const Style::Palette& P = *palette;
            const std::pair<const char*, Color> texts[] = { { "TEXT", P.TEXT }, { "TEXT_SECONDARY", P.TEXT_SECONDARY },
                { "TEXT_HINT", P.TEXT_HINT } };
            const std::pair<const char*, Color> grounds[] = { { "BACKGROUND", P.BACKGROUND }, { "SURFACE", P.SURFACE } };
            // Checks every text colour against every ground, six pairs for each palette, so
            // changing one ground can fail several texts at once.
            for (const auto& [textName, text] : texts)
                for (const auto& [groundName, ground] : grounds)
                    EXPECT_GE(Contrast(text, ground), 4.5)
                        << textName << " on " << groundName << (palette == &Style::DARK_COLORS ? " (dark)" : "");
        }
    }

    // Our other text colours on what they sit on: small text 4.5:1; the large text drawn on the
    // accent (bold buttons and headers, the splash's subtitle) 3:1, as much as white gives on it.
    TEST(StyleTest, TextOnColouredGroundsMeetsItsContrast)
    {
        // Lays a translucent colour over an opaque one and returns an opaque result. It mixes the
        // stored channel values, not linear light: black with alpha 0.8 over white gives 0.2 in
        // each channel.
        const auto over = [](Color top, Color below) {
            return Color { top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
                top.b * top.a + below.b * (1 - top.a), 1 };
        };
        for (const Style::Palette* palette : { &Style::LIGHT_COLORS, &Style::DARK_COLORS }) {
            const Style::Palette& P = *palette;
            // Built anew for each palette, since the blended grounds depend on it. The toast is
            // tried over both page and card because what lies below shows through and shifts the
            // ratio.
            const struct {
                const char* what;
                Color text;
                Color ground;
                double minimum;
            } cases[] = {
                { "TEXT_ON_DARK on TOAST over the page", P.TEXT_ON_DARK, over(P.TOAST, P.BACKGROUND), 4.5 },
                { "TEXT_ON_DARK on TOAST over a card", P.TEXT_ON_DARK, over(P.TOAST, P.SURFACE), 4.5 },
                { "TEXT_ON_ACCENT on ACCENT (large)", P.TEXT_ON_ACCENT, P.ACCENT, 3.0 },
                { "TEXT_ON_ACCENT_SOFT on ACCENT (large)", P.TEXT_ON_ACCENT_SOFT, P.ACCENT, 3.0 },
                { "TEXT_SECONDARY on FIELD", P.TEXT_SECONDARY, P.FIELD, 4.5 },
                { "TEXT_HINT on FIELD", P.TEXT_HINT, P.FIELD, 4.5 },
            };
            for (const auto& c : cases)
                EXPECT_GE(Contrast(c.text, c.ground), c.minimum) << c.what << (palette == &Style::DARK_COLORS ? " (dark)" : "");
        }
    }

} // namespace
} // namespace nv
