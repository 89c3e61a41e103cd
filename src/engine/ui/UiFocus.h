#pragma once
// Keyboard and pad use of the interface: one widget of a chosen branch (the scope, the
// topmost screen or popup) holds the focus, moves between the selectable widgets of that
// branch and is pressed as a click would press it.
//
// The candidates are the Button and Slider components under the scope that are enabled,
// active, interactable (their own flag and the canvas groups above) and on screen, in
// reading order: top to bottom by their rectangles' centres, left to right within a row
// (a row starts at its highest widget and takes those whose centres are less than half
// the smaller height below it).
// - Next / Previous step through reading order and wrap around.
// - Up / Down / Left / Right go to the nearest candidate whose centre lies further that
//   way: nearest by the gap between the two rectangles along the direction plus twice
//   the gap across it (0 for rectangles in one row or column), the centres' distance
//   breaking ties; nothing there keeps the focus. On a horizontal slider Left / Right step its
//   value instead (a tenth of its range, or 1 for whole numbers), and on a vertical one
//   Up / Down.
// - Submit presses a focused button (Button::Press).
// When the focused widget stops being a candidate (its panel closed, the scope changed),
// the focus goes back to the most recent earlier focus that is a candidate again (the
// button that opened the panel), else to the scope's start widget (SetScope), else the
// first candidate in reading order.
//
// The frame (UiDrawList draws it round the focused widget) shows while the focus is in
// keyboard or pad use: from the first navigation input until a finger lands on the
// interface. A move while the frame is hidden only shows it, on the widget the focus is
// on; a submit presses at once.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine::ui {

class Selectable;
class UiSystem;

enum class FocusMove { Up, Down, Left, Right, Next, Previous };

// This frame's navigation input in the standard mapping: the arrows, Tab (Shift+Tab
// back), Enter or Space; the pad's cross, its left stick (pushed past half way, once
// per push) and A (South). Back (Esc, the pad's B) is the screens' own.
struct FocusInput {
    bool up = false, down = false, left = false, right = false;
    bool next = false, previous = false;
    bool submit = false;
    bool any() const { return up || down || left || right || next || previous || submit; }
};

class UiFocus {
public:
    struct Candidate {
        Selectable* widget;
        Vec2 centre; // screen pixels
        Vec2 size;   // screen pixels, of the axis-aligned bounds
    };

    explicit UiFocus(const UiSystem& ui) : m_ui(ui) {}

    // The branch whose widgets take the focus (null: none), and the widget the focus
    // starts on there (null: the first in reading order).
    void SetScope(GameObject* root, Selectable* start = nullptr);
    GameObject* scope() const { return m_scope.Get(); }

    // The focused widget after the rules above are applied (null when the scope has no
    // candidate). Re-resolves the focus when it is no longer a candidate.
    Selectable* focused();
    // Puts the focus on `widget` when it is a candidate; false otherwise.
    bool Focus(Selectable* widget);
    bool Move(FocusMove move);
    // Presses the focused button; false when none is focused (or it is a slider).
    bool Submit();

    // Carries out `input` (moves, then submit) and shows the frame when it held any.
    void Handle(const FocusInput& input);
    // The standard mapping of this frame's keys and pad (FocusInput). The stick's push
    // is remembered between calls, so call it once a frame.
    FocusInput ReadInput();

    bool frameVisible() const;
    // A finger landed on the interface: the frame hides until the next navigation input.
    void NotePointer() { m_pointerUsed = true; }

    // The candidates of the scope in reading order.
    std::vector<Candidate> Candidates() const;

private:
    void Remember(Selectable* widget);
    Selectable* Resolve(const std::vector<Candidate>& candidates);
    bool StepSlider(FocusMove move);

    const UiSystem& m_ui;
    Ref<GameObject> m_scope;
    Ref<Selectable> m_start;
    Ref<Selectable> m_focused;
    std::vector<Ref<Selectable>> m_history; // earlier focuses, latest last
    bool m_pointerUsed = false;
    bool m_navigated = false;
    Vec2 m_stickHeld{0}; // the stick's last pushed direction (-1, 0, 1 per axis)
};

} // namespace engine::ui
