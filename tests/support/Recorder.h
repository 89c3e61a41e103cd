#pragma once
// A behaviour that writes every callback it receives into one shared journal, so a
// test can compare the order of events with what the frame contract promises.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine::testing {

class Journal {
public:
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Clear() { Lines().clear(); }
    static void Add(std::string line) { Lines().push_back(std::move(line)); }
    // The lines that start with `prefix`, joined by spaces: "a.Awake a.OnEnable".
    static std::string Joined(const std::string& prefix = "") {
        std::string out;
        for (const auto& l : Lines())
            if (l.rfind(prefix, 0) == 0) out += (out.empty() ? "" : " ") + l;
        return out;
    }
    // As Joined, leaving out the fixed steps (whose count depends on the frame length).
    static std::string Frames(const std::string& prefix = "") {
        std::string out;
        for (const auto& l : Lines())
            if (l.rfind(prefix, 0) == 0 && l.find(".FixedUpdate") == std::string::npos)
                out += (out.empty() ? "" : " ") + l;
        return out;
    }
    static int Count(const std::string& line) {
        int n = 0;
        for (const auto& l : Lines())
            n += l == line;
        return n;
    }
};

class Recorder : public Behaviour {
public:
    std::string label = "r";
    Ref<GameObject> other; // for reference tests
    Ref<Transform> otherTransform;
    int pings = 0;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Ping() {
        ++pings;
        Note("Ping");
    }
    void SetLabel(std::string l) { label = std::move(l); }

    static void Reflect(Reflector<Recorder>& r) {
        r.Field("label", &Recorder::label);
        r.Field("other", &Recorder::other);
        r.Field("otherTransform", &Recorder::otherTransform);
        r.Field("pings", &Recorder::pings);
        r.Op("Ping", &Recorder::Ping);
        r.Op("SetLabel", &Recorder::SetLabel);
    }

private:
    void Note(const char* what) { Journal::Add(label + "." + what); }
};

inline void RegisterTestTypes() {
    TypeRegistry::Add<Recorder>("Recorder");
}

} // namespace engine::testing
