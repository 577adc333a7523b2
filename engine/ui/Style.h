#pragma once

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

// Colours, from the application's colour table and its text tones. Layouts name them as in the
// style file ("TEXT_SECONDARY").
inline constexpr Color ACCENT = Color::FromRgb(0x019CDF);       // FONT0, TOP_BG2, RING_COLOR
inline constexpr Color BACKGROUND = Color::FromRgb(0xFFFFFF);   // CAM_BG, TOP_BG0
inline constexpr Color SURFACE = Color::FromRgb(0xF2F6FB);      // GRID_COLOR0: cards, list stripes
inline constexpr Color FIELD = Color::FromRgb(0xFBFBFB);        // TEXT_WINDOW_BG
inline constexpr Color TEXT = Color::FromRgb(0x495963);         // STEP_FONT_UNFOCUS
inline constexpr Color TEXT_SECONDARY = Color::FromRgb(0x50636E);
inline constexpr Color TEXT_HINT = Color::FromRgb(0x63717B);    // "no data" in place of a value
inline constexpr Color TEXT_ON_ACCENT = Color::FromRgb(0xFFFFFF); // also icons on the header
// White: no lighter tint of it keeps 3:1 on the accent, even for large text.
inline constexpr Color TEXT_ON_ACCENT_SOFT = Color::FromRgb(0xFFFFFF);
inline constexpr Color TEXT_ON_DARK = Color::FromRgb(0xFFFFFF);   // on the toast
inline constexpr Color SELECTION = Color::FromRgb(0x0A78B5);    // the chosen segment of a selector
inline constexpr Color ACCENT_SOFT = Color::FromRgb(0xE1F3FB);  // a pale disc behind an accent icon
inline constexpr Color HIGHLIGHT_ON_ACCENT = { 1, 1, 1, 46.0f / 255.0f }; // round buttons on the header
inline constexpr Color TRACK = Color::FromRgb(0xD7D7D7);        // RING_BG: off switches, tracks
inline constexpr Color DIVIDER = Color::FromRgb(0xE3E9EF);      // lines between the rows of a card
inline constexpr Color MUTED = Color::FromRgb(0xB4BEC5);        // chevrons, scroll thumbs
inline constexpr Color SHADOW = { 26.0f / 255.0f, 41.0f / 255.0f, 56.0f / 255.0f, 18.0f / 255.0f }; // under cards
inline constexpr Color DANGER = Color::FromRgb(0xFF5353);       // STRESS_GRAPH_STRONG
inline constexpr Color DIM = { 0, 0, 0, 139.0f / 255.0f };      // behind dialogs
inline constexpr Color BACKDROP = Color::FromRgb(0x000000);     // behind a dialog, faded in by its animation
inline constexpr Color STATUS_BAR = Color::FromRgb(0x000000);   // behind the phone's status bar
inline constexpr Color TOAST = { 46.0f / 255.0f, 58.0f / 255.0f, 66.0f / 255.0f, 238.0f / 255.0f };
inline constexpr Color TOUCH_AREA = { 1, 1, 1, 0 };             // invisible images that catch the pointer
inline constexpr Color TRANSPARENT = { 0, 0, 0, 0 };            // a colour that a component does not use

// Interaction tints multiplied into a control's colour.
inline constexpr Color TINT_NORMAL = { 1, 1, 1, 1 };
inline constexpr Color TINT_PRESSED = { 0.78f, 0.78f, 0.78f, 1 };
inline constexpr Color TINT_DISABLED = { 0.78f, 0.78f, 0.78f, 0.5f };

// Motion.
inline constexpr float TINT_FADE_SEC = 0.1f;
inline constexpr float SWITCH_MOVE_SEC = 0.12f;
inline constexpr float CARET_BLINK_SEC = 0.53f;

} // namespace nv::Style
