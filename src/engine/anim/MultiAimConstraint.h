#pragma once
// Head-look: a constraint turns one part so that its forward axis (+Z) points at the
// weighted sources, within yaw and pitch limits, blended with the pose under it by a
// weight. The rig builder on the figure applies its constraints together, every frame
// after the animators (see AnimationSystem.h), and switches them on and off as one.
//
//   { "name": "Scrimlet", "components": [ {"type": "Animator", ...}, {"type": "RigBuilder"} ],
//     "children": [ { "name": "HeadAim", "components": [
//       { "type": "MultiAimConstraint", "constrainedObject": "Scrimlet/Body/Head",
//         "sourceObjects": [ { "transform": "Scrimlet/LookTarget", "weight": 1 } ],
//         "weight": 1, "yawLimit": 80, "pitchLimit": 40 } ] } ] }
//
// The pose under the constraint is the part's local rotation as the animator (or any
// other code) left it; the constraint remembers what it wrote, so a part that nothing
// else turns does not drift, and limits always count from that pose. Switching the
// constraint or its rig builder off puts the part back in that pose.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

struct WeightedTransform {
    Ref<Transform> transform;
    float weight = 1; // 0..1

    static void Reflect(Reflector<WeightedTransform>& r);
};

class MultiAimConstraint final : public Behaviour {
public:
    // The part that turns; empty: this constraint's own object.
    Ref<Transform> m_constrainedObject;
    std::vector<WeightedTransform> m_sourceObjects;
    float m_yawLimit = 180;  // degrees either side of the pose under the constraint
    float m_pitchLimit = 90; // degrees up or down

    float weight() const { return m_weight; }
    // Clamped to [0, 1]: 0 leaves the pose, 1 aims fully (within the limits).
    void SetWeight(float weight);
    // A copy of the sources; change them with SetSourceObjects.
    std::vector<WeightedTransform> sourceObjects() const { return m_sourceObjects; }
    void SetSourceObjects(std::vector<WeightedTransform> sources) {
        m_sourceObjects = std::move(sources);
    }

    // Turns the part from the pose under it. Called by the rig builder; does nothing
    // while the constraint is not enabled and active.
    void Apply();
    // Puts the part back in the pose under the constraint, if nothing turned it since.
    void Restore();
    // The turn the last Apply gave the part, in world axes: its world rotation now is this
    // times the one it had in the pose under the constraint. Identity when it wrote
    // nothing (off, restored, weight 0, no sources). A model that shows the figure turns
    // its own head bone by it (AnimatedModel).
    Quat worldTurn() const { return m_worldTurn; }

    void OnDisable() override;
    Status Validate() const override;
    static void Reflect(Reflector<MultiAimConstraint>& r);

private:
    Transform* Part() const;

    float m_weight = 1;
    Quat m_rest{1, 0, 0, 0};
    Quat m_written{1, 0, 0, 0};
    bool m_hasWritten = false;
    Quat m_worldTurn{1, 0, 0, 0};
};

} // namespace engine
