#pragma once
// What the interface asks the renderer to draw this frame, as plain data in screen
// pixels (origin lower left), in drawing order: later items cover earlier ones. Built
// from the live widgets at the moment of the call (the renderer calls it in its Render
// phase, after LateUpdate, so it shows the frame's final state).
//
// Colours are final: the graphic's colour times its state tint, with the canvas groups'
// alpha multiplied in. Items that would be fully transparent are left out, and so are
// those at one step of an 8-bit alpha or less (kInvisibleAlpha): invisible touch targets.
#include <array>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::ui {

enum class UiDrawKind { Image, Text };

// Graphics whose final alpha is below this are not drawn (they still take touches).
constexpr float kInvisibleAlpha = 1.5f / 255;

struct UiScreenVertex {
    Vec2 position{0}; // screen pixels
    Vec2 uv{0};       // sprite coordinates, (0, 0) lower left
};

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Image;
    Color color;
    // The rectangle's screen corners: lower left, upper left, upper right, lower right.
    std::array<Vec2, 4> corners{};

    // Image: the sprite name (empty = plain colour) and its triangles, three vertices
    // each, in UiDrawList::vertices[firstVertex, firstVertex + vertexCount).
    std::string sprite;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;

    // Text: the string, its size in screen pixels, where the block sits in the
    // rectangle (alignmentPoint: x 0 left .. 1 right, y 0 bottom .. 1 top) and whether
    // lines wrap at the rectangle's width (boxSize.x). Lay the text out in the box
    // [0, boxSize] and map box points to the screen with boxToScreen (it carries the
    // rectangle's rotation and scale).
    std::string text;
    std::string font;
    int pixelSize = 0;
    float lineSpacing = 1;
    bool wrap = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Vec2 alignmentPoint{0, 1};
    Vec2 boxSize{0}; // pixels along the rectangle's own axes
    Mat4 boxToScreen{1};
};

struct UiDrawList {
    Vec2 screenSize{0};
    std::vector<UiDrawItem> items;
    std::vector<UiScreenVertex> vertices;
    void Clear() {
        items.clear();
        vertices.clear();
    }
};

// Fills `out` (cleared first) with the interface of `world`.
void BuildUiDrawList(World& world, UiDrawList& out);

} // namespace engine::ui
