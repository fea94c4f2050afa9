#pragma once

#include <optional>

// What a form's layout says of the form and of each control,
// in pixels at 96 pixels per inch.

struct TColor {
    int R, G, B;
};
inline constexpr TColor clYellow{255, 255, 0};

// Edges of the form a control keeps its distance to when the form resizes.
enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

struct TFontLayout {
    const char* Name;
    int Height; // character height in pixels
    bool Bold = false;
    std::optional<TColor> Color = {}; // the window-text colour when empty
};

struct TBounds {
    int Left, Top, Width, Height;
};

struct TControlLayout {
    TBounds Bounds; // in the form's client area
    TAnchors Anchors;
    const char* Text;
    TFontLayout Font;
    int TabOrder = -1; // -1 for controls that take no focus
    std::optional<TColor> Color = {};
    const char* AccessibleName = nullptr; // what assistive technologies call it, if not its text or label
};

struct TFormLayout {
    const char* Caption;
    int Left, Top;                 // on the screen
    int Width, Height;             // outer size, border and caption included
    int ClientWidth, ClientHeight;
    TColor Color;
    int MinWidth, MinHeight;       // outer size
    TFontLayout Font;
};
