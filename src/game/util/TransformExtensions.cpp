/*
 * Places transforms in world or local space by forwarding to the engine's setters. The single-axis
 * methods read the current position, replace one coordinate and write the whole vector back. Scale
 * is set locally throughout, even in the methods that take a world position and rotation.
 */
#include "game/util/TransformExtensions.h"

namespace game {
using engine::Quat;
using engine::Transform;
using engine::Vec3;

void TransformExtensions::SetPos(Transform& _trans, const Vec3& _newSize) {
    _trans.SetPosition(_newSize);
}
void TransformExtensions::SetLocalPos(Transform& _trans, const Vec3& _newSize) {
    _trans.SetLocalPosition(_newSize);
}

void TransformExtensions::SetPosX(Transform& _trans, float _value) {
    // World space: under an unrotated, unscaled parent at x 10, a value of 3 leaves the local x at
    // -7.
    Vec3 p = _trans.position();
    p.x = _value;
    _trans.SetPosition(p);
}
void TransformExtensions::SetPosY(Transform& _trans, float _value) {
    Vec3 p = _trans.position();
    p.y = _value;
    _trans.SetPosition(p);
}
void TransformExtensions::SetPosZ(Transform& _trans, float _value) {
    Vec3 p = _trans.position();
    p.z = _value;
    _trans.SetPosition(p);
}
void TransformExtensions::SetLocalPosX(Transform& _trans, float _value) {
    // Local space: under that same parent a value of 3 puts the object at world x 13.
    Vec3 p = _trans.localPosition();
    p.x = _value;
    _trans.SetLocalPosition(p);
}
void TransformExtensions::SetLocalPosY(Transform& _trans, float _value) {
    Vec3 p = _trans.localPosition();
    p.y = _value;
    _trans.SetLocalPosition(p);
}
void TransformExtensions::SetLocalPosZ(Transform& _trans, float _value) {
    Vec3 p = _trans.localPosition();
    p.z = _value;
    _trans.SetLocalPosition(p);
}

void TransformExtensions::SetRot(Transform& _trans, const Quat& _newSQuater) {
    _trans.SetRotation(_newSQuater);
}
void TransformExtensions::SetLocalRot(Transform& _trans, const Quat& _newSQuater) {
    _trans.SetLocalRotation(_newSQuater);
}

void TransformExtensions::SetDefaultTrans(Transform& _trans) {
    // Under a parent away from the origin this leaves a local position other than zero, unlike
    // SetLocalDefaultTrans, which puts the object exactly onto its parent.
    _trans.SetPosition(Vec3(0));
    _trans.SetRotation(engine::math::Identity());
    // The parent's scale still applies: under a parent scaled by 2 the object appears at twice its
    // size.
    _trans.SetLocalScale(Vec3(1));
}
void TransformExtensions::SetLocalDefaultTrans(Transform& _trans) {
    _trans.SetLocalPosition(Vec3(0));
    _trans.SetLocalRotation(engine::math::Identity());
    _trans.SetLocalScale(Vec3(1));
}

void TransformExtensions::SetValueTrans(Transform& _trans, const Vec3& _pos, const Quat& _quater,
                                        const Vec3& _scale) {
    _trans.SetPosition(_pos);
    _trans.SetRotation(_quater);
    _trans.SetLocalScale(_scale);
}
// The rotation is relative to the parent here, so a world rotation belongs in SetValueTrans
// instead.
void TransformExtensions::SetLocaValueTrans(Transform& _trans, const Vec3& _localPos,
                                            const Quat& _quater, const Vec3& _localScale) {
    _trans.SetLocalPosition(_localPos);
    _trans.SetLocalRotation(_quater);
    _trans.SetLocalScale(_localScale);
}

void TransformExtensions::SetLocalScale(Transform& _trans, const Vec3& _localScale) {
    _trans.SetLocalScale(_localScale);
}

void TransformExtensions::SetParent(Transform& _trans, Transform* _transParent) {
    // Passing true keeps the world placement, so the local values change: an object at world x 5
    // put under an unrotated, unscaled parent at x 2 gets local x 3.
    _trans.SetParent(_transParent, true);
}

} // namespace game
