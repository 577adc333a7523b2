#pragma once

#include "engine/layout/Theme.h"
#include "engine/math/Geometry.h"

namespace nv::Style {

// The visual rules every screen follows, in canvas units of the 1080 x 1920 reference canvas
// (three units are about one density-independent pixel of a phone). assets/style/style.json
// carries the same values for people writing layouts; a test keeps the two equal.

// Type scale: font sizes.
inline constexpr float FONT_CAPTION = 32;  // notes, axis labels
inline constexpr float FONT_BODY = 42;     // list rows, dialog text
inline constexpr float FONT_LABEL = 46;    // buttons, field texts
inline constexpr float FONT_TITLE = 56;    // page and dialog titles
inline constexpr float FONT_HEADLINE = 84; // the big values of the summary panels
inline constexpr float FONT_DISPLAY = 144; // the step count

// Spacing steps.
inline constexpr float SPACE_XS = 12;
inline constexpr float SPACE_S = 24;
inline constexpr float SPACE_M = 36;
inline constexpr float SPACE_L = 48;
inline constexpr float SPACE_XL = 72;

// Corner radii; a pill uses half its height.
inline constexpr float RADIUS_SMALL = 18; // fields, chips
inline constexpr float RADIUS_CARD = 36;  // panels, dialogs, buttons

// Sizes of controls.
inline constexpr float CONTROL_HEIGHT = 132; // buttons, fields: the minimum touch target
inline constexpr float SWITCH_WIDTH = 150;
inline constexpr float SWITCH_HEIGHT = 84;
inline constexpr float SLIDER_TRACK = 12;
inline constexpr float SLIDER_KNOB = 66;
inline constexpr float SCROLLBAR_WIDTH = 12;
inline constexpr float CARET_WIDTH = 4;
inline constexpr float LINE_THICKNESS = 4;

// Colours, by role, in each colour set. Layouts name them as in the style file
// ("TEXT_SECONDARY"); code takes the current set's through Colors().
struct Palette {
    Color ACCENT;              // FONT0, TOP_BG2, RING_COLOR
    Color BACKGROUND;          // CAM_BG, TOP_BG0: the page
    Color SURFACE;             // GRID_COLOR0: cards, list stripes
    Color FIELD;               // TEXT_WINDOW_BG
    Color TEXT;                // STEP_FONT_UNFOCUS
    Color TEXT_SECONDARY;
    Color TEXT_HINT;           // "no data" in place of a value
    Color TEXT_ON_ACCENT;      // also icons on the header
    Color TEXT_ON_ACCENT_SOFT; // no lighter tint of white keeps 3:1 on the light accent
    Color TEXT_ON_DARK;        // on the toast
    Color SELECTION;           // the chosen segment of a selector
    Color ACCENT_SOFT;         // a pale disc behind an accent icon
    Color HIGHLIGHT_ON_ACCENT; // round buttons on the header
    Color TRACK;               // RING_BG: off switches, tracks
    Color DIVIDER;             // lines between the rows of a card
    Color MUTED;               // chevrons, scroll thumbs
    Color SHADOW;              // under cards
    Color DANGER;              // STRESS_GRAPH_STRONG
    Color DIM;                 // behind dialogs
    Color BACKDROP;            // behind a dialog, faded in by its animation
    Color STATUS_BAR;          // behind the phone's status bar
    Color TOAST;
    Color TOUCH_AREA;          // invisible images that catch the pointer
    Color TRANSPARENT;         // a colour that a component does not use
};

namespace detail {
    constexpr Color Rgba(unsigned rgba)
    {
        return { ((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
            (rgba & 0xFF) / 255.0f };
    }
} // namespace detail

inline constexpr Palette LIGHT_COLORS {
    .ACCENT = Color::FromRgb(0x019CDF),
    .BACKGROUND = Color::FromRgb(0xFFFFFF),
    .SURFACE = Color::FromRgb(0xF2F6FB),
    .FIELD = Color::FromRgb(0xFBFBFB),
    .TEXT = Color::FromRgb(0x495963),
    .TEXT_SECONDARY = Color::FromRgb(0x50636E),
    .TEXT_HINT = Color::FromRgb(0x63717B),
    .TEXT_ON_ACCENT = Color::FromRgb(0xFFFFFF),
    .TEXT_ON_ACCENT_SOFT = Color::FromRgb(0xFFFFFF),
    .TEXT_ON_DARK = Color::FromRgb(0xFFFFFF),
    .SELECTION = Color::FromRgb(0x0A78B5),
    .ACCENT_SOFT = Color::FromRgb(0xE1F3FB),
    .HIGHLIGHT_ON_ACCENT = detail::Rgba(0xFFFFFF2E),
    .TRACK = Color::FromRgb(0xD7D7D7),
    .DIVIDER = Color::FromRgb(0xE3E9EF),
    .MUTED = Color::FromRgb(0xB4BEC5),
    .SHADOW = detail::Rgba(0x1A293812),
    .DANGER = Color::FromRgb(0xFF5353),
    .DIM = detail::Rgba(0x0000008B),
    .BACKDROP = Color::FromRgb(0x000000),
    .STATUS_BAR = Color::FromRgb(0x000000),
    .TOAST = detail::Rgba(0x2E3A42EE),
    .TOUCH_AREA = detail::Rgba(0xFFFFFF00),
    .TRANSPARENT = detail::Rgba(0x00000000),
};

// Dark greys with a blue cast: the page (SURFACE) darkest, cards (BACKGROUND) a step lighter,
// as white cards sit on a pale page in the light set. The accent stays: it reads
// as text on both greys and keeps white on it at 3:1.
inline constexpr Palette DARK_COLORS {
    .ACCENT = Color::FromRgb(0x019CDF),
    .BACKGROUND = Color::FromRgb(0x1B242B),
    .SURFACE = Color::FromRgb(0x0F151A),
    .FIELD = Color::FromRgb(0x263139),
    .TEXT = Color::FromRgb(0xE4EAEE),
    .TEXT_SECONDARY = Color::FromRgb(0xB3C0C8),
    .TEXT_HINT = Color::FromRgb(0x9AA8B2),
    .TEXT_ON_ACCENT = Color::FromRgb(0xFFFFFF),
    .TEXT_ON_ACCENT_SOFT = Color::FromRgb(0xFFFFFF),
    .TEXT_ON_DARK = Color::FromRgb(0xFFFFFF),
    .SELECTION = Color::FromRgb(0x0A6A9E),
    .ACCENT_SOFT = Color::FromRgb(0x16384A),
    .HIGHLIGHT_ON_ACCENT = detail::Rgba(0xFFFFFF2E),
    .TRACK = Color::FromRgb(0x3A4750),
    .DIVIDER = Color::FromRgb(0x2C3841),
    .MUTED = Color::FromRgb(0x6D7C86),
    .SHADOW = detail::Rgba(0x00000066),
    .DANGER = Color::FromRgb(0xFF6B6B),
    .DIM = detail::Rgba(0x000000A8),
    .BACKDROP = Color::FromRgb(0x000000),
    .STATUS_BAR = Color::FromRgb(0x000000),
    .TOAST = detail::Rgba(0x3A4852F2),
    .TOUCH_AREA = detail::Rgba(0xFFFFFF00),
    .TRANSPARENT = detail::Rgba(0x00000000),
};

inline const Palette& ColorsOf(Theme theme) { return theme == Theme::DARK ? DARK_COLORS : LIGHT_COLORS; }
// The current colour set's colours.
inline const Palette& Colors() { return ColorsOf(CurrentTheme::Get()); }
// A colour that code gives in both sets.
inline Color Themed(Color light, Color dark) { return CurrentTheme::IsDark() ? dark : light; }

// Interaction tints multiplied into a control's colour.
inline constexpr Color TINT_NORMAL = { 1, 1, 1, 1 };
inline constexpr Color TINT_PRESSED = { 0.78f, 0.78f, 0.78f, 1 };
inline constexpr Color TINT_DISABLED = { 0.78f, 0.78f, 0.78f, 0.5f };

// Motion.
inline constexpr float TINT_FADE_SEC = 0.1f;
inline constexpr float SWITCH_MOVE_SEC = 0.12f;
inline constexpr float CARET_BLINK_SEC = 0.53f;

} // namespace nv::Style
