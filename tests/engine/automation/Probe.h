#pragma once
// A behaviour with one field and one operation of each kind the reflection knows, for
// the automation tests, and a fixture that loads a small scene holding it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "support/SceneTestContext.h"

namespace engine::testing {

class Probe : public Behaviour {
public:
    int m_count = 0;
    float m_speed = 1.5f;
    bool m_flag = false;
    std::string m_label = "idle";
    Vec3 m_offset{1, 2, 3};
    Color m_tint{1, 0.5f, 0.25f, 1};
    std::vector<int> m_steps{10, 20, 30};
    Ref<GameObject> m_target;
    // Frames in which Space went down, as Update saw them.
    int m_spaceDowns = 0;
    int m_wHeldFrames = 0;
    GameObject* m_lastAimed = nullptr;

    void Update() override {
        if (Input::GetKeyDown(Key::Space)) ++m_spaceDowns;
        if (Input::GetKey(Key::W)) ++m_wHeldFrames;
    }
    void Bump() { ++m_count; }
    void Add(int n) { m_count += n; }
    void Scale(float f) { m_speed *= f; }
    void Rename(std::string s) { m_label = std::move(s); }
    void Toggle(bool b) { m_flag = b; }
    void Aim(GameObject* go) { m_lastAimed = go; }

    static void Reflect(Reflector<Probe>& r) {
        r.Field("m_count", &Probe::m_count);
        r.Field("m_speed", &Probe::m_speed);
        r.Field("m_flag", &Probe::m_flag);
        r.Field("m_label", &Probe::m_label);
        r.Field("m_offset", &Probe::m_offset);
        r.Field("m_tint", &Probe::m_tint);
        r.Field("m_steps", &Probe::m_steps);
        r.Field("m_target", &Probe::m_target);
        r.Op("Bump", &Probe::Bump);
        r.Op("Add", &Probe::Add);
        r.Op("Scale", &Probe::Scale);
        r.Op("Rename", &Probe::Rename);
        r.Op("Toggle", &Probe::Toggle);
        r.Op("Aim", &Probe::Aim);
    }
};

// A second type, present on one object only, for @Type and :Type addressing.
class Marker : public Behaviour {
public:
    int m_id = 7;
    static void Reflect(Reflector<Marker>& r) { r.Field("m_id", &Marker::m_id); }
};

// Rig/Arm/Hand with a Probe on Hand and a Marker on Arm; two active objects named
// Twin (Left/Twin with a Probe too, Right/Twin); an inactive Hidden with a child Deep.
inline constexpr const char* kProbeScene = R"({"objects": [
  {"name": "Rig", "position": [1, 0, 0], "children": [
    {"name": "Arm", "components": [{"type": "Marker"}], "children": [
      {"name": "Hand", "position": [0, 2, 0],
       "components": [{"type": "Probe", "m_target": "Rig/Arm"}]}]}]},
  {"name": "Left", "children": [{"name": "Twin", "components": [{"type": "Probe"}]}]},
  {"name": "Right", "children": [{"name": "Twin"}]},
  {"name": "Hidden", "active": false, "children": [{"name": "Deep"}]}
]})";

class ProbeWorld : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Add<Probe>("Probe");
        TypeRegistry::Add<Marker>("Marker");
        Status s = c.Load(kProbeScene, "Probes");
        ASSERT_TRUE(s.ok()) << s.error();
        Log::Clear();
    }
    Probe& Hand() { return *c.Get<Probe>("Rig/Arm/Hand"); }
    SceneTestContext c;
};

} // namespace engine::testing
