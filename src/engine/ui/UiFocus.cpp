/*
 * Moves a focus among the buttons and sliders under one scope object, for keyboard and gamepad.
 * ReadInput gathers a frame's presses into a FocusInput, and Handle turns them into moves and a
 * submit. No list of widgets is kept: each query collects the usable ones anew through Candidates,
 * and Resolve then repairs a focus whose widget has gone or stopped taking input. The history of
 * earlier widgets, shared by all scopes, decides where such a focus goes back to.
 */
#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

constexpr size_t kHistory = 16;
constexpr float kStickPush = 0.5f;

// The root counts as under itself, so a scope may be a single widget.
bool Under(const GameObject& go, const GameObject& root) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

Vec2 DirectionOf(FocusMove move) {
    switch (move) {
    case FocusMove::Up:
        return {0, 1};
    case FocusMove::Down:
        return {0, -1};
    case FocusMove::Left:
        return {-1, 0};
    case FocusMove::Right:
        return {1, 0};
    default:
        return {0, 0};
    }
}

bool Horizontal(const Slider& s) {
    return s.direction() == SliderDirection::LeftToRight ||
           s.direction() == SliderDirection::RightToLeft;
}

} // namespace

void UiFocus::SetScope(GameObject* root, Selectable* start) {
    // Only a change of root drops the focus. The old widget goes into the history, so when its
    // scope is set again Resolve can return to it rather than to the start widget.
    if (m_scope.Get() != root) {
        Remember(m_focused.Get());
        m_focused.Reset();
    }
    m_scope = root;
    m_start = start;
}

std::vector<UiFocus::Candidate> UiFocus::Candidates() const {
    std::vector<Candidate> out;
    const GameObject* root = m_scope.Get();
    // Without an active scope there are no candidates, so nothing can hold the focus.
    if (!root || !root->activeInHierarchy()) return out;
    const Vec2 screen = Input::screenSize();
    m_ui.Walk([&](const UiNode& node) {
        if (!node.group.interactable || node.group.alpha < 0.01f) return;
        Selectable* widget = nullptr;
        for (const auto& c : node.object->components()) {
            auto* s = dynamic_cast<Selectable*>(c.get());
            // The first usable Button or Slider on the object stands for it; other kinds of
            // Selectable never take the focus.
            if (s && s->isActiveAndEnabled() && s->IsInteractable() &&
                (dynamic_cast<Button*>(s) || dynamic_cast<Slider*>(s))) {
                widget = s;
                break;
            }
        }
        if (!widget || !Under(*node.object, *root)) return;
        const std::array<Vec2, 4> corners = Corners(*node.frame);
        Vec2 lo = corners[0], hi = corners[0];
        for (const Vec2& p : corners) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const Vec2 centre = (lo + hi) * 0.5f;
        // Only the centre has to be on screen: a widget cut by the edge stays reachable, one
        // scrolled mostly out does not.
        if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) return;
        out.push_back({widget, centre, hi - lo});
    });
    // Reading order: rows from the top, then left to right; the walk's order breaks ties.
    // A row starts at its highest widget and takes those whose centres lie less than half
    // the smaller height below it.
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        return a.centre.y > b.centre.y;
    });
    // Each widget is compared with the first of its row, not with its neighbour, so a slowly
    // descending line cannot grow into one row. Heights 40 and 60 allow less than 20 between
    // centres: 300 and 285 share a row, 300 and 280 do not. The max with 1 lets flat widgets at
    // equal height still form a row.
    for (size_t first = 0; first < out.size();) {
        size_t end = first + 1;
        while (end < out.size() &&
               out[first].centre.y - out[end].centre.y <
                   0.5f * std::max(1.0f, std::min(out[first].size.y, out[end].size.y)))
            ++end;
        std::stable_sort(
            out.begin() + static_cast<long>(first), out.begin() + static_cast<long>(end),
            [](const Candidate& a, const Candidate& b) { return a.centre.x < b.centre.x; });
        first = end;
    }
    return out;
}

void UiFocus::Remember(Selectable* widget) {
    if (!widget) return;
    // Removing the widget's older entry keeps it in the list once, at the newest place; entries
    // whose widget is gone are dropped as well.
    std::erase_if(m_history, [&](const Ref<Selectable>& r) { return !r || r.Get() == widget; });
    m_history.push_back(widget);
    if (m_history.size() > kHistory) m_history.erase(m_history.begin());
}

// Picks the focus in this order: the current widget, the most recent usable one in the history,
// the start widget, the first in reading order. It stores the choice, and leaves null when there
// are no candidates.
Selectable* UiFocus::Resolve(const std::vector<Candidate>& candidates) {
    auto isCandidate = [&](const Selectable* s) {
        return s && std::any_of(candidates.begin(), candidates.end(),
                                [&](const Candidate& c) { return c.widget == s; });
    };
    if (isCandidate(m_focused.Get())) return m_focused.Get();
    // The lost widget may only be disabled for now; remembered, it can be picked again the next
    // time a focus has to be found.
    if (Selectable* lost = m_focused.Get()) Remember(lost);
    m_focused.Reset();
    for (auto it = m_history.rbegin(); it != m_history.rend(); ++it)
        if (isCandidate(it->Get())) {
            m_focused = it->Get();
            return m_focused.Get();
        }
    if (isCandidate(m_start.Get()))
        m_focused = m_start.Get();
    else if (!candidates.empty())
        m_focused = candidates.front().widget;
    return m_focused.Get();
}

Selectable* UiFocus::focused() {
    return Resolve(Candidates());
}

// A widget that is not a candidate is refused and the focus stays where it was.
bool UiFocus::Focus(Selectable* widget) {
    const std::vector<Candidate> candidates = Candidates();
    for (const Candidate& c : candidates)
        if (c.widget == widget) {
            if (m_focused.Get() != widget) Remember(m_focused.Get());
            m_focused = widget;
            return true;
        }
    return false;
}

bool UiFocus::StepSlider(FocusMove move) {
    auto* slider = dynamic_cast<Slider*>(m_focused.Get());
    if (!slider || move == FocusMove::Next || move == FocusMove::Previous) return false;
    const bool alongX = move == FocusMove::Left || move == FocusMove::Right;
    // A slider takes only the keys along its own axis; the other two fall through to a normal
    // move, which is how the focus leaves it.
    if (alongX != Horizontal(*slider)) return false;
    // Right and up raise the value whichever end of the slider its minimum sits at.
    const float sign = move == FocusMove::Right || move == FocusMove::Up ? 1.0f : -1.0f;
    const float range = slider->maxValue() - slider->minValue();
    // A range of 0 to 5 moves by 0.5 a press, or by 1 with whole numbers.
    const float step = slider->wholeNumbers() ? 1.0f : range / 10;
    slider->SetValue(slider->value() + sign * step);
    // True even at the end of the range, so one more press there does not jump to a neighbour.
    return true;
}

bool UiFocus::Move(FocusMove move) {
    const std::vector<Candidate> candidates = Candidates();
    Selectable* current = Resolve(candidates);
    if (!current) return false;
    if (StepSlider(move)) return true;
    // Always found, because Resolve returned a widget from this same list.
    auto at = std::find_if(candidates.begin(), candidates.end(),
                           [&](const Candidate& c) { return c.widget == current; });
    const size_t index = static_cast<size_t>(at - candidates.begin());
    const size_t n = candidates.size();
    Selectable* target = nullptr;
    if (move == FocusMove::Next) {
        target = candidates[(index + 1) % n].widget;
    } else if (move == FocusMove::Previous) {
        // Adding n first keeps the unsigned index from going below zero: with 3 widgets, index 0
        // leads to (0 + 3 - 1) % 3 = 2.
        target = candidates[(index + n - 1) % n].widget;
    } else {
        // The nearest row (or column) beyond the focused widget first, then, in it, the
        // widget nearest across: down from a tab goes to the first row under the tabs,
        // whether that row's widget is a wide toggle or a slider off to the side.
        const Vec2 dir = DirectionOf(move);
        const Vec2 from = at->centre;
        const bool alongX = dir.x != 0;
        // a is the axis of the move and b the one across it, as indices into Vec2.
        const int a = alongX ? 0 : 1, b = alongX ? 1 : 0;
        struct Gaps {
            float along, across, length;
        };
        // Gaps between the rectangles: along the direction (edge to edge, 0 when they
        // overlap) and across it (0 when they share a row or column).
        auto gapsTo = [&](const Candidate& c) {
            const Vec2 d = c.centre - from;
            return Gaps{std::max(0.0f, std::abs(d[a]) - 0.5f * (at->size[a] + c.size[a])),
                        std::max(0.0f, std::abs(d[b]) - 0.5f * (at->size[b] + c.size[b])),
                        glm::length(d)};
        };
        // Not the focused widget, past its centre, and not beside it in its own row (a
        // widget beside the focused one is reached across, not this way).
        auto beyond = [&](const Candidate& c) {
            if (c.widget == current || glm::dot(c.centre - from, dir) < 1) return false;
            const Gaps g = gapsTo(c);
            return g.along > 0 || g.across == 0;
        };
        // The first pass finds the gap to the nearest row, the second chooses within it. If
        // nothing lies beyond, the second pass finds no target either.
        float nearestRow = std::numeric_limits<float>::max();
        for (const Candidate& c : candidates)
            if (beyond(c)) nearestRow = std::min(nearestRow, gapsTo(c).along);
        // Widgets of one row differ a little in height (a slider's track, a toggle's band).
        const float rowTolerance = 0.5f * at->size[a];
        Gaps best{};
        for (const Candidate& c : candidates) {
            if (!beyond(c)) continue;
            const Gaps g = gapsTo(c);
            if (g.along > nearestRow + rowTolerance) continue;
            const bool tieAcross = std::abs(g.across - best.across) <= 1e-3f;
            const bool tieAlong = std::abs(g.along - best.along) <= 1e-3f;
            // Smallest gap across wins, then the smallest along, then the shortest distance
            // between centres; on a full tie the earlier in reading order stays. best means
            // nothing until target is set, so !target has to come first.
            if (!target || g.across < best.across - 1e-3f ||
                (tieAcross && g.along < best.along - 1e-3f) ||
                (tieAcross && tieAlong && g.length < best.length)) {
                target = c.widget;
                best = g;
            }
        }
    }
    if (!target || target == current) return false;
    // If the new target later disappears, Resolve comes back to this widget.
    Remember(current);
    m_focused = target;
    return true;
}

bool UiFocus::Submit() {
    // focused() also repairs the focus, so a button that has stopped being usable is not pressed.
    // On a slider submit does nothing.
    auto* button = dynamic_cast<Button*>(focused());
    if (!button) return false;
    button->Press();
    return true;
}

void UiFocus::Handle(const FocusInput& input) {
    if (!input.any()) return;
    // Has to be read before the two flags below change, since they are what makes the frame
    // visible.
    const bool hidden = !frameVisible();
    m_navigated = true;
    m_pointerUsed = false;
    // The first move only shows where the focus is; a press presses at once.
    if (hidden && !input.submit) return;
    // Moves run before submit, so a direction and a submit in one frame press the widget just
    // reached.
    if (input.up) Move(FocusMove::Up);
    if (input.down) Move(FocusMove::Down);
    if (input.left) Move(FocusMove::Left);
    if (input.right) Move(FocusMove::Right);
    if (input.next) Move(FocusMove::Next);
    if (input.previous) Move(FocusMove::Previous);
    if (input.submit) Submit();
}

FocusInput UiFocus::ReadInput() {
    FocusInput in;
    const bool shift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
    in.up = Input::GetKeyDown(Key::UpArrow) || Input::GetGamepadButtonDown(GamepadButton::DPadUp);
    in.down =
        Input::GetKeyDown(Key::DownArrow) || Input::GetGamepadButtonDown(GamepadButton::DPadDown);
    in.left =
        Input::GetKeyDown(Key::LeftArrow) || Input::GetGamepadButtonDown(GamepadButton::DPadLeft);
    in.right =
        Input::GetKeyDown(Key::RightArrow) || Input::GetGamepadButtonDown(GamepadButton::DPadRight);
    in.next = Input::GetKeyDown(Key::Tab) && !shift;
    in.previous = Input::GetKeyDown(Key::Tab) && shift;
    in.submit = Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Space) ||
                Input::GetGamepadButtonDown(GamepadButton::South);
    // The stick counts once per push past half way on each axis.
    const Vec2 stick(Input::GetGamepadAxis(GamepadAxis::LeftX),
                     Input::GetGamepadAxis(GamepadAxis::LeftY));
    // Each axis is reduced to -1, 0 or 1, so a diagonal push can give two moves.
    const Vec2 held(stick.x > kStickPush    ? 1.0f
                    : stick.x < -kStickPush ? -1.0f
                                            : 0.0f,
                    stick.y > kStickPush    ? 1.0f
                    : stick.y < -kStickPush ? -1.0f
                                            : 0.0f);
    // Only a change of the held value counts: x going 0.2, 0.6, 0.9, 0.3, 0.7 gives Right at 0.6
    // and at 0.7. Swinging straight from one side to the other counts too.
    if (held.x != 0 && held.x != m_stickHeld.x) (held.x > 0 ? in.right : in.left) = true;
    if (held.y != 0 && held.y != m_stickHeld.y) (held.y > 0 ? in.up : in.down) = true;
    // Stored even when centred, as that is what arms the next push; a release between two calls
    // goes unnoticed.
    m_stickHeld = held;
    return in;
}

bool UiFocus::frameVisible() const {
    return m_scope && m_navigated && !m_pointerUsed;
}

} // namespace engine::ui
