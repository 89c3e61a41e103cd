#pragma once
// The root of an interface: a screen-space overlay drawn over the 3D view. Its contents
// are laid out in canvas units on a reference resolution (1920 x 1080 by default) and
// scaled to the screen (Input::screenSize()) by one factor blended between the width
// and height ratios:
//   scaleFactor = 2 ^ lerp(log2(screen.x / ref.x), log2(screen.y / ref.y), match)
// so a 1280 x 720 window shows the same layout at 2/3 size. In Expand mode the factor is
// the smaller of the two ratios instead, so the whole reference rectangle always fits
// on the screen (wider or taller screens get extra room around it, which anchors use):
// nothing laid out within the reference resolution is cut off at any aspect ratio. The canvas
// rectangle covers the whole screen, pivot at its centre (a child at local position 0 sits
// mid-screen).
//
// Several root canvases are drawn in ascending sortingOrder (ties in the order they were
// enabled); later ones are on top and get pointers first. A canvas under another canvas
// is a plain group of its parent's. Disabling a Canvas hides its whole tree and takes
// it out of pointer routing.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine::ui {

enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

class Canvas final : public Behaviour {
public:
    Vec2 referenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vec2 v) { m_referenceResolution = v; }
    float matchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float v) { m_matchWidthOrHeight = v; }
    ScreenMatchMode screenMatchMode() const { return m_screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode m) { m_screenMatchMode = m; }
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int v) { m_sortingOrder = v; }

    // Screen pixels per canvas unit, for the current screen size.
    float scaleFactor() const;
    // The screen in canvas units.
    Vec2 size() const;
    // No ancestor carries a canvas.
    bool isRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;

    Status Validate() const override;
    static void Reflect(Reflector<Canvas>& r);

private:
    Vec2 m_referenceResolution{1920, 1080};
    float m_matchWidthOrHeight = 0.5f; // 0 = follow the width, 1 = follow the height
    int m_sortingOrder = 0;
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
};

} // namespace engine::ui

template <> struct engine::EnumNames<engine::ui::ScreenMatchMode> {
    static constexpr std::array kNames{"MatchWidthOrHeight", "Expand"};
};
