/*
 * Turns scripted clicks, holds, stick positions and drags into queues of down, move and up steps,
 * one queue per finger, which FingerDriver passes on to InputFeed. The Simulate functions first
 * resolve a widget's centre in screen pixels, then queue steps for their own finger. They plan
 * from where the finger will be once its queue has drained, not from where it is now, because
 * earlier steps may still be waiting.
 */
#include "engine/ui/UiAutomation.h"

#include <deque>
#include <map>

#include "engine/core/Input.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/TouchLookArea.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {
namespace {

enum class StepKind { Down, Move, Up };
// For an Up the position is not sent to InputFeed; it is only remembered as the finger's last
// place.
struct Step {
    StepKind kind;
    Vec2 position;
};

// Feeds the queued finger steps, one per finger at the end of each frame, so each step
// is what the next frame's input sees.
class FingerDriver final : public System {
public:
    void Run(Phase, World&) override {
        for (auto& [id, finger] : m_fingers) {
            // Cleared before feeding because Feed sets it again: a finger fed here counts as fed
            // until the next run.
            finger.fedThisFrame = false;
            if (!finger.steps.empty()) {
                Feed(id, finger.steps.front());
                // Popped only after Feed, which holds a reference to this step.
                finger.steps.pop_front();
            }
        }
    }
    FrameCost cost() const override { return FrameCost::Automation; }
    uint32_t phases() const override { return PhaseBit(Phase::EndOfFrame); }

    void Queue(int id, std::initializer_list<Step> steps) {
        Finger& f = m_fingers[id];
        // Must be worked out before the new steps are added, or the queue would never look empty.
        // After a lone Up is fed at once, a Down queued right behind it finds the finger busy and
        // waits for Run, so the two are not fed together.
        const bool idle = f.steps.empty() && !f.fedThisFrame;
        for (const Step& s : steps)
            f.steps.push_back(s);
        // An idle finger takes its first step now, for the coming frame; one fed already
        // since the last frame waits for the end of the next.
        if (idle && !f.steps.empty()) {
            Feed(id, f.steps.front());
            f.steps.pop_front();
        }
    }

    // Whether the finger is (or will be, once its steps are fed) down.
    bool WillBeDown(int id) const {
        // Starts from the state already fed and lets each queued step override it, so the last one
        // decides. A finger that was never used is up.
        auto it = m_fingers.find(id);
        if (it == m_fingers.end()) return false;
        bool down = it->second.down;
        for (const Step& s : it->second.steps)
            down = s.kind != StepKind::Up;
        return down;
    }
    // Where the finger will be once its steps are fed.
    Vec2 FinalPosition(int id) const {
        auto it = m_fingers.find(id);
        if (it == m_fingers.end()) return Vec2(0);
        Vec2 p = it->second.position;
        for (const Step& s : it->second.steps)
            p = s.position;
        return p;
    }
    // Where the stick finger went down. SimulateStick measures its offsets from here, so the value
    // must outlive the Down step.
    Vec2 landing(int id) const {
        auto it = m_fingers.find(id);
        return it == m_fingers.end() ? Vec2(0) : it->second.landing;
    }
    void SetLanding(int id, Vec2 p) { m_fingers[id].landing = p; }

    bool Busy() const {
        for (const auto& [id, f] : m_fingers)
            if (!f.steps.empty()) return true;
        return false;
    }

    // Bypasses the one step per run pacing: waiting steps are dropped and each finger that is down
    // lifts immediately, at the last position fed. Fingers whose Down was still queued never touch
    // at all.
    void ReleaseAll() {
        for (auto& [id, f] : m_fingers) {
            f.steps.clear();
            if (f.down) Feed(id, {StepKind::Up, f.position});
        }
    }

private:
    struct Finger {
        std::deque<Step> steps;
        bool down = false;
        bool fedThisFrame = false;
        Vec2 position{0};
        Vec2 landing{0};
    };
    void Feed(int id, const Step& s) {
        Finger& f = m_fingers[id];
        switch (s.kind) {
        case StepKind::Down:
            InputFeed::FingerDown(id, s.position);
            break;
        case StepKind::Move:
            InputFeed::FingerMove(id, s.position);
            break;
        case StepKind::Up:
            InputFeed::FingerUp(id);
            break;
        }
        f.down = s.kind != StepKind::Up;
        f.position = s.position;
        f.fedThisFrame = true;
    }
    std::map<int, Finger> m_fingers;
};

// The centre goes through toScreen, so a moved or scaled canvas is accounted for. A centre exactly
// on the screen's edge still counts as on screen.
Result<Vec2> WidgetCentre(GameObject& widget) {
    if (!widget.activeInHierarchy())
        return Result<Vec2>::Error(Str("'", widget.path(), "' is not active"));
    std::optional<UiFrame> frame = FrameOf(widget);
    if (!frame) return Result<Vec2>::Error(Str("'", widget.path(), "' is not on a canvas"));
    const Vec2 centre = Apply(frame->toScreen, frame->rect.center());
    const Vec2 screen = Input::screenSize();
    if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y)
        return Result<Vec2>::Error(Str("'", widget.path(), "' is off screen (its centre is at ",
                                       centre.x, ", ", centre.y, ")"));
    return centre;
}

FingerDriver& Driver(World& world) {
    return world.GetSystem<FingerDriver>();
}

} // namespace

Status SimulateClick(GameObject& widget) {
    // Resolved before anything is queued, so a failure leaves the finger as it was.
    Result<Vec2> at = WidgetCentre(widget);
    if (!at) return at.status();
    FingerDriver& d = Driver(widget.world());
    // A finger still held from SimulateDown is lifted where it is first, so that the new press
    // starts with a fresh Down.
    if (d.WillBeDown(kClickFinger))
        d.Queue(kClickFinger, {{StepKind::Up, d.FinalPosition(kClickFinger)}});
    d.Queue(kClickFinger, {{StepKind::Down, at.value()}, {StepKind::Up, at.value()}});
    return {};
}

Status SimulateDown(GameObject& widget) {
    Result<Vec2> at = WidgetCentre(widget);
    if (!at) return at.status();
    FingerDriver& d = Driver(widget.world());
    if (d.WillBeDown(kClickFinger))
        d.Queue(kClickFinger, {{StepKind::Up, d.FinalPosition(kClickFinger)}});
    d.Queue(kClickFinger, {{StepKind::Down, at.value()}});
    return {};
}

Status SimulateUp(GameObject& widget) {
    FingerDriver& d = Driver(widget.world());
    // Looks at the planned state, so an up may directly follow a down whose step has not been fed
    // yet.
    if (!d.WillBeDown(kClickFinger))
        return Status::Error("no finger is down: use down <object> first");
    Result<Vec2> at = WidgetCentre(widget);
    if (!at) return at.status();
    // Without a change of place the Move is left out, which saves a step before the lift.
    if (d.FinalPosition(kClickFinger) != at.value())
        d.Queue(kClickFinger, {{StepKind::Move, at.value()}});
    d.Queue(kClickFinger, {{StepKind::Up, at.value()}});
    return {};
}

Status SimulateStick(World& world, Vec2 value) {
    FingerDriver& d = Driver(world);
    // Handled before the stick is looked up, so the finger can be lifted even when the joystick is
    // gone or disabled.
    if (value == Vec2(0)) {
        if (d.WillBeDown(kStickFinger))
            d.Queue(kStickFinger, {{StepKind::Up, d.FinalPosition(kStickFinger)}});
        return {};
    }
    FloatingJoystick* stick = world.FindObjectOfType<FloatingJoystick>();
    if (!stick || !stick->enabled()) return Status::Error("no active, enabled FloatingJoystick");
    // Only values longer than 1 are shortened, keeping their direction: (3, 4) becomes (0.6, 0.8),
    // while (0.5, 0) stays.
    if (glm::length(value) > 1) value = glm::normalize(value);
    const float radius = stick->RadiusPixels();
    if (radius <= 0)
        return Status::Error(
            Str("'", stick->gameObject().path(), "': the stick's ring has no size"));
    if (!d.WillBeDown(kStickFinger)) {
        Result<Vec2> at = WidgetCentre(stick->gameObject());
        if (!at) return at.status();
        d.SetLanding(kStickFinger, at.value());
        d.Queue(kStickFinger, {{StepKind::Down, at.value()}});
    }
    // The offset is from the landing point, not the previous position, so repeating a value does
    // not push the finger further. Landing at (200, 200) with radius 80, the value (0.5, 0) moves
    // it to (240, 200).
    d.Queue(kStickFinger, {{StepKind::Move, d.landing(kStickFinger) + value * radius}});
    return {};
}

Status SimulateDrag(GameObject& area, Vec2 delta) {
    Result<Vec2> at = WidgetCentre(area);
    if (!at) return at.status();
    FingerDriver& d = Driver(area.world());
    if (d.WillBeDown(kDragFinger))
        d.Queue(kDragFinger, {{StepKind::Up, d.FinalPosition(kDragFinger)}});
    // The Up repeats the moved position, so the lift adds no motion. From a centre of (400, 300),
    // a delta of (50, 0) gives Down at (400, 300), then Move and Up at (450, 300).
    d.Queue(kDragFinger, {{StepKind::Down, at.value()},
                          {StepKind::Move, at.value() + delta},
                          {StepKind::Up, at.value() + delta}});
    return {};
}

Status SimulateDrag(World& world, Vec2 delta) {
    TouchLookArea* area = world.FindObjectOfType<TouchLookArea>();
    if (!area || !area->enabled()) return Status::Error("no active, enabled TouchLookArea");
    return SimulateDrag(area->gameObject(), delta);
}

// False does not mean that all fingers are up: one held with no steps left is not busy.
bool Busy(World& world) {
    FingerDriver* d = world.TryGetSystem<FingerDriver>();
    return d && d->Busy();
}

void ReleaseSimulatedFingers(World& world) {
    if (FingerDriver* d = world.TryGetSystem<FingerDriver>()) d->ReleaseAll();
}

} // namespace engine::ui
