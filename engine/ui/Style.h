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

// Colours, from the application's colour table and its text tones.
inline constexpr Color ACCENT = Color::FromRgb(0x019CDF);       // FONT0, TOP_BG2, RING_COLOR
inline constexpr Color BACKGROUND = Color::FromRgb(0xFFFFFF);   // CAM_BG, TOP_BG0
inline constexpr Color SURFACE = Color::FromRgb(0xF2F6FB);      // GRID_COLOR0: cards, list stripes
inline constexpr Color FIELD = Color::FromRgb(0xFBFBFB);        // TEXT_WINDOW_BG
inline constexpr Color TEXT = Color::FromRgb(0x495963);         // STEP_FONT_UNFOCUS
inline constexpr Color TEXT_SECONDARY = Color::FromRgb(0x50636E);
inline constexpr Color TEXT_ON_ACCENT = Color::FromRgb(0xFFFFFF);
inline constexpr Color TRACK = Color::FromRgb(0xD7D7D7);        // RING_BG: off switches, tracks
inline constexpr Color DANGER = Color::FromRgb(0xFF5353);       // STRESS_GRAPH_STRONG
inline constexpr Color DIM = { 0, 0, 0, 139.0f / 255.0f };      // behind dialogs

// Interaction tints multiplied into a control's colour.
inline constexpr Color TINT_NORMAL = { 1, 1, 1, 1 };
inline constexpr Color TINT_PRESSED = { 0.78f, 0.78f, 0.78f, 1 };
inline constexpr Color TINT_DISABLED = { 0.78f, 0.78f, 0.78f, 0.5f };

// Motion.
inline constexpr float TINT_FADE_SEC = 0.1f;
inline constexpr float SWITCH_MOVE_SEC = 0.12f;
inline constexpr float CARET_BLINK_SEC = 0.53f;

} // namespace nv::Style
