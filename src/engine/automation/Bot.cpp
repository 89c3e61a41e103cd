/*
 * Works out what the bot plays with and what it aims at. FindBotRig settles the view first,
 * because the search for a body starts from that camera. A finder set by SetBotRigFinder is asked
 * first, and whatever view or body it leaves null is filled in by the engine's own search. The
 * target functions reduce an object to a world-space box and its centre, and keep nothing between
 * calls.
 */
#include "engine/automation/Bot.h"

#include <limits>
#include <optional>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/VirtualCamera.h"

namespace engine {
namespace {

// The finder is created empty at the first call, and an empty one tests false, so the callers skip
// it until one is set.
BotRigFinder& Finder() {
    static BotRigFinder finder;
    return finder;
}

// The limits start inside out, so the first point added becomes both min and max. They mean
// nothing while empty is true.
struct Box {
    Vec3 min{std::numeric_limits<float>::max()};
    Vec3 max{std::numeric_limits<float>::lowest()};
    bool empty = true;
    void Add(const Vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
        empty = false;
    }
};

// All eight corners go through the matrix, since a rotation can make any of them the outermost.
// Bits 0, 1 and 2 of i choose max over min for x, y and z: i = 5 is max x, min y, max z. A 1 x 1 x
// 1 box turned 45 degrees about y thus becomes about 1.41 wide in x and z.
void AddHullBounds(PrimitiveType hull, const Transform& t, Box& box) {
    const MeshData& mesh = PrimitiveMesh(hull);
    const Mat4& m = t.localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                          (i & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                          (i & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
        box.Add(Vec3(m * glm::vec4(corner, 1)));
    }
}

// The body the view rides on: the nearest ancestor of the live virtual camera (the pose
// the brain gives the drawn camera), else of the drawn camera itself, that moves as a
// body does (an enabled CharacterController or Rigidbody on it).
Transform* BodyCarrying(World& world, Camera& view) {
    const RenderSystem* render = world.TryGetSystem<RenderSystem>();
    const VirtualCamera* live = render ? render->liveVirtualCamera() : nullptr;
    // The virtual camera's whole chain of parents is tried before the drawn camera's. A null start
    // simply skips the inner loop.
    for (const Transform* start : {live ? &live->transform() : nullptr, &view.transform()}) {
        for (const Transform* t = start; t; t = t->parent()) {
            const GameObject& go = t->gameObject();
            // An inactive object is passed over, but the climb goes on to its parent.
            if (!go.activeInHierarchy()) continue;
            const CharacterController* c = go.GetComponent<CharacterController>();
            const Rigidbody* r = go.GetComponent<Rigidbody>();
            if ((c && c->enabled()) || (r && r->enabled())) return &go.transform();
        }
    }
    return nullptr;
}

} // namespace

// Setting an empty finder brings back the engine's own search.
void SetBotRigFinder(BotRigFinder finder) {
    Finder() = std::move(finder);
}

Camera* FindBotView(World& world) {
    if (Finder())
        if (Camera* view = Finder()(world).view) return view;
    const RenderSystem* render = world.TryGetSystem<RenderSystem>();
    return render ? render->mainCamera() : nullptr;
}

Result<BotRig> FindBotRig(World& world) {
    BotRig rig;
    if (Finder()) rig = Finder()(world);
    if (!rig.view) rig.view = FindBotView(world);
    if (!rig.view) return Result<BotRig>::Error("no camera renders the frame");
    if (!rig.body) rig.body = BodyCarrying(world, *rig.view);
    // When nothing carries the view, the enabled controller nearest the eye is taken, measured in
    // a straight line between positions.
    if (!rig.body) {
        const Vec3 eye = rig.view->transform().position();
        float best = std::numeric_limits<float>::max();
        for (CharacterController* c : world.FindObjectsOfType<CharacterController>()) {
            if (!c->enabled()) continue;
            const float d = glm::distance(c->transform().position(), eye);
            if (d < best) {
                best = d;
                rig.body = &c->transform();
            }
        }
    }
    if (!rig.body) return Result<BotRig>::Error("no active, enabled CharacterController to walk");
    return rig;
}

// Renderers come first, colliders count only if no enabled renderer gave a point, and the object's
// position is the last resort. The result therefore holds at least one point; in that last case
// min equals max and the box has no size.
BotTargetBox BotTargetBounds(const GameObject& object) {
    Box box;
    for (const MeshRenderer* r : object.GetComponentsInChildren<MeshRenderer>())
        if (r->enabled()) AddHullBounds(r->mesh, r->transform(), box);
    // A model is aimed at as the primitive its object describes (its rim's hull): a
    // headless run reads no vertices, and the aim is the same with or without a window.
    for (const ModelRenderer* r : object.GetComponentsInChildren<ModelRenderer>())
        if (r->enabled()) AddHullBounds(r->outlineMesh, r->transform(), box);
    if (box.empty)
        for (const Collider* c : object.GetComponentsInChildren<Collider>()) {
            if (!c->enabled()) continue;
            const Bounds b = c->bounds();
            // Two opposite corners are enough here, because these bounds are added without a
            // further transform.
            box.Add(b.min());
            box.Add(b.max());
        }
    if (box.empty) box.Add(object.transform().position());
    return {box.min, box.max};
}

// The box is measured afresh on each call, so the point follows an object that moves.
Vec3 BotTargetPoint(const GameObject& object) {
    return BotTargetBounds(object).centre();
}

} // namespace engine
