/*
 * Turns the registered canvases into one back-to-front walk and, from that walk, answers what lies
 * under a screen point and drives press, drag and click events for each finger. Once a frame Route
 * matches the touches to the pointer records in m_pointers, keyed by finger id, and hands each
 * record to Press, Move or Release. Those three find their targets through Raycast, so drawing
 * order also decides who gets the input. Handlers run in the middle of these steps and may change
 * the tree, which is why targets are looked up again after events are sent.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <set>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {
namespace {

// Recurses depth first. Returning early drops the whole branch, and `group` is a copy, so what one
// branch applies to it never reaches its siblings.
void WalkTree(GameObject& go, const UiFrame& frame, GroupState group, int depth, const Canvas* root,
              const std::function<void(const UiNode&)>& visit) {
    if (!go.activeInHierarchy()) return;
    // The root is exempt because RootCanvases has already checked that it is enabled.
    if (depth > 0)
        if (const Canvas* nested = go.GetComponent<Canvas>();
            nested && nested != root && !nested->enabled())
            return;
    group = ApplyGroups(group, go);
    visit(UiNode{&go, &frame, group, depth});
    for (Transform* child : go.transform().children()) {
        // Lives for one loop pass only, and the visitor gets a pointer to it, so a visitor that
        // needs the frame later must copy it.
        const UiFrame childFrame = ChildFrame(frame, child->gameObject());
        WalkTree(child->gameObject(), childFrame, group, depth + 1, root, visit);
    }
}

} // namespace

UiSystem& Ui(World& world) {
    return world.GetSystem<UiSystem>();
}

void UiSystem::AddCanvas(Canvas& canvas) {
    // Adding a canvas twice keeps its first sequence number, and so its place among canvases of
    // equal sortingOrder.
    for (const Entry& e : m_canvases)
        if (e.canvas.Get() == &canvas) return;
    m_canvases.push_back({&canvas, m_nextSequence++});
}

void UiSystem::RemoveCanvas(const Canvas& canvas) {
    // Entries whose canvas no longer exists are swept out here too.
    std::erase_if(m_canvases,
                  [&](const Entry& e) { return !e.canvas || e.canvas.Get() == &canvas; });
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
    std::vector<std::pair<const Entry*, Canvas*>> live;
    for (const Entry& e : m_canvases)
        if (Canvas* c = e.canvas.Get(); c && c->isActiveAndEnabled() && c->isRootCanvas())
            live.emplace_back(&e, c);
    // Equal orders fall back to registration: orders 5, 0, 0 with sequences 0, 1, 2 come out as
    // sequences 1, 2, 0.
    std::stable_sort(live.begin(), live.end(), [](const auto& a, const auto& b) {
        if (a.second->sortingOrder() != b.second->sortingOrder())
            return a.second->sortingOrder() < b.second->sortingOrder();
        return a.first->sequence < b.first->sequence;
    });
    std::vector<Canvas*> out;
    for (const auto& [e, c] : live)
        out.push_back(c);
    return out;
}

void UiSystem::Walk(const std::function<void(const UiNode&)>& visit) const {
    for (Canvas* canvas : RootCanvases()) {
        const UiFrame frame = CanvasFrame(*canvas);
        WalkTree(canvas->gameObject(), frame, GroupState{}, 0, canvas, visit);
    }
}

std::vector<Graphic*> UiSystem::RaycastAll(Vec2 screenPoint) const {
    std::vector<Graphic*> hits;
    Walk([&](const UiNode& node) {
        // Skips this object only; its children are still visited and judged by their own group
        // state.
        if (!node.group.blocksRaycasts) return;
        bool inside = false, tested = false;
        for (const auto& c : node.object->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled() || !g->raycastTarget()) continue;
            // Graphics on one object share its rectangle, so the hit test runs at most once per
            // object, and not at all without a graphic that qualifies.
            if (!tested) {
                inside = Contains(*node.frame, screenPoint);
                tested = true;
            }
            if (inside) hits.push_back(g);
        }
    });
    // The walk meets what is drawn last at the end, so reversing puts the topmost first.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* UiSystem::Raycast(Vec2 screenPoint) const {
    std::vector<Graphic*> hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : &hits.front()->gameObject();
}

const PointerEventData* UiSystem::TryGetPointer(int fingerId) const {
    auto it = m_pointers.find(fingerId);
    return it == m_pointers.end() ? nullptr : &it->second;
}

bool UiSystem::IsPointerOverUi(int fingerId) const {
    const PointerEventData* p = TryGetPointer(fingerId);
    return p && p->rawPointerPress;
}

void UiSystem::Run(Phase phase, World& world) {
    if (phase == Phase::FrameStart) Route(world);
}

void UiSystem::Route(World& world) {
    const std::vector<Touch> touches = Input::touches();
    std::set<int> seen;
    for (const Touch& t : touches) {
        seen.insert(t.fingerId);
        auto it = m_pointers.find(t.fingerId);
        const bool lifting = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // Only a finger that lands is routed: one already down when routing began (or
        // when its pointer was cancelled) is left alone until it lifts.
        if (t.phase == TouchPhase::Began) {
            m_focus.NotePointer();
            if (it != m_pointers.end())
                Release(it->second, true); // a finger id reused without an end
            PointerEventData p;
            p.pointerId = t.fingerId;
            p.position = p.pressPosition = t.position;
            p.pressTime = static_cast<float>(world.clock().unscaledTime);
            // The record is in the map before Press runs, so a handler that asks TryGetPointer for
            // this finger finds it.
            PointerEventData& stored = m_pointers[t.fingerId] = p;
            Press(stored);
            continue;
        }
        if (it == m_pointers.end()) continue;
        PointerEventData& p = it->second;
        // Must come before position is overwritten: a move from (100, 50) to (104, 50) gives (4,
        // 0).
        p.delta = t.position - p.position;
        p.position = t.position;
        if (lifting) {
            // Works on a copy with the entry already erased, so during the up, click and end-drag
            // handlers this finger no longer counts as down.
            PointerEventData ended = p;
            m_pointers.erase(it);
            Release(ended, t.phase == TouchPhase::Canceled);
        } else {
            Move(p);
        }
    }
    // Fingers that vanished without an end (input reset): end them without a click.
    for (auto it = m_pointers.begin(); it != m_pointers.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        PointerEventData ended = it->second;
        it = m_pointers.erase(it);
        Release(ended, true);
    }
}

void UiSystem::Press(PointerEventData& p) {
    GameObject* hit = Raycast(p.position);
    p.pointerCurrentRaycast = hit;
    p.rawPointerPress = hit;
    p.eligibleForClick = true;
    p.dragging = false;
    p.useDragThreshold = true;
    p.delta = Vec2(0);

    GameObject* press = FindEventHandler<IPointerDownHandler>(hit);
    if (press) {
        p.pointerPress = press;
        SendEvent<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
    } else {
        // With nothing to take the down event, the click handler is still remembered, so Release
        // can click it.
        p.pointerPress = FindEventHandler<IPointerClickHandler>(hit);
    }
    // The down handlers may have deactivated the hit; look again.
    GameObject* drag = FindEventHandler<IDragHandler>(p.rawPointerPress.Get());
    // Only a possible target so far; the drag begins in Move.
    p.pointerDrag = drag;
    if (drag)
        SendEvent<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void UiSystem::Move(PointerEventData& p) {
    p.pointerCurrentRaycast = Raycast(p.position);
    GameObject* drag = p.pointerDrag.Get();
    if (!drag) return;
    if (!p.dragging) {
        // Distance is measured from the landing point, so slow movement adds up: from (100, 100),
        // reaching (108, 104) is about 8.9 pixels and waits, while (106, 108) is exactly 10 and
        // starts the drag.
        const bool start = p.useDragThreshold
                               ? glm::length(p.position - p.pressPosition) >= kDragThreshold
                               : p.delta != Vec2(0);
        if (!start) return;
        SendEvent<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
        p.dragging = true;
        // A drag taken by another object ends the press early and gives up the click. When both
        // are the same object the press stays, and a click can still follow on release.
        if (GameObject* press = p.pointerPress.Get(); press && press != drag) {
            SendEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
            p.eligibleForClick = false;
            p.pointerPress.Reset();
            p.rawPointerPress.Reset();
        }
    }
    // Also runs in the frame the drag begins. The target is read again because the begin handler
    // may have removed it, and a resting finger sends nothing.
    if (p.delta != Vec2(0))
        if (GameObject* d = p.pointerDrag.Get())
            SendEvent<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(p); });
}

// The order is up, click, end drag. A cancelled release does no raycast and leaves `over` null.
void UiSystem::Release(PointerEventData& p, bool cancelled) {
    GameObject* over = cancelled ? nullptr : Raycast(p.position);
    p.pointerCurrentRaycast = over;
    if (GameObject* press = p.pointerPress.Get()) {
        SendEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
        // The up handlers may have changed the tree: resolve both again.
        press = p.pointerPress.Get();
        over = cancelled ? nullptr : Raycast(p.position);
        // A click needs the finger to lift over something whose click handler is the pressed
        // object itself; sliding off before lifting loses it.
        if (press && p.eligibleForClick && FindEventHandler<IPointerClickHandler>(over) == press)
            SendEvent<IPointerClickHandler>(press,
                                            [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    }
    // OnEndDrag goes out only if the drag really began, so it pairs with OnBeginDrag.
    if (GameObject* drag = p.pointerDrag.Get(); drag && p.dragging)
        SendEvent<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    p.pointerPress.Reset();
    p.pointerDrag.Reset();
    p.dragging = false;
    p.eligibleForClick = false;
}

void UiSystem::CancelAllPointers() {
    std::map<int, PointerEventData> pointers;
    // Emptying the map first means handlers see no finger as down, and Route ignores later touches
    // of these fingers until a new Began.
    pointers.swap(m_pointers);
    for (auto& [id, p] : pointers)
        Release(p, true);
}

} // namespace engine::ui
