#pragma once
// One-call setters for a transform's placement, used for every teleport and reset. World
// values are the scene's space, local ones the parent's. They hold no state.
#include "engine/core/Transform.h"

namespace game {

class TransformExtensions {
public:
    static void SetPos(engine::Transform& _trans, const engine::Vec3& _newSize);
    static void SetLocalPos(engine::Transform& _trans, const engine::Vec3& _newSize);
    // Replace one coordinate and keep the other two.
    static void SetPosX(engine::Transform& _trans, float _value);
    static void SetPosY(engine::Transform& _trans, float _value);
    static void SetPosZ(engine::Transform& _trans, float _value);
    static void SetLocalPosX(engine::Transform& _trans, float _value);
    static void SetLocalPosY(engine::Transform& _trans, float _value);
    static void SetLocalPosZ(engine::Transform& _trans, float _value);
    static void SetRot(engine::Transform& _trans, const engine::Quat& _newSQuater);
    static void SetLocalRot(engine::Transform& _trans, const engine::Quat& _newSQuater);
    // World origin, world identity rotation, unit local scale, whatever the parent.
    static void SetDefaultTrans(engine::Transform& _trans);
    static void SetLocalDefaultTrans(engine::Transform& _trans);
    // World position, then world rotation, then local scale.
    static void SetValueTrans(engine::Transform& _trans, const engine::Vec3& _pos,
                              const engine::Quat& _quater, const engine::Vec3& _scale);
    static void SetLocaValueTrans(engine::Transform& _trans, const engine::Vec3& _localPos,
                                  const engine::Quat& _quater, const engine::Vec3& _localScale);
    static void SetLocalScale(engine::Transform& _trans, const engine::Vec3& _localScale);
    // Re-parents (null: to the scene root) keeping the world placement.
    static void SetParent(engine::Transform& _trans, engine::Transform* _transParent);
};

} // namespace game
