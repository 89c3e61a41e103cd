#pragma once
// A world with a 1920 x 1080 screen (one screen pixel per canvas unit) and a behaviour
// that writes every pointer event it receives into the shared journal.
#include <string>

#include "engine/core/Input.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiTypes.h"
#include "support/Recorder.h"
#include "support/SceneTestContext.h"

namespace engine::testing {

class PointerProbe : public Behaviour,
                     public ui::IPointerDownHandler,
                     public ui::IPointerUpHandler,
                     public ui::IPointerClickHandler,
                     public ui::IBeginDragHandler,
                     public ui::IDragHandler,
                     public ui::IEndDragHandler {
public:
    std::string label = "p";
    void OnPointerDown(ui::PointerEventData&) override { Note("down"); }
    void OnPointerUp(ui::PointerEventData&) override { Note("up"); }
    void OnPointerClick(ui::PointerEventData&) override { Note("click"); }
    void OnBeginDrag(ui::PointerEventData&) override { Note("begin"); }
    void OnDrag(ui::PointerEventData&) override { Note("drag"); }
    void OnEndDrag(ui::PointerEventData&) override { Note("end"); }
    static void Reflect(Reflector<PointerProbe>& r) { r.Field("label", &PointerProbe::label); }

private:
    void Note(const char* what) { Journal::Add(label + "." + what); }
};

class UiContext : public SceneTestContext {
public:
    UiContext() {
        RegisterUiTypes();
        RegisterTestTypes();
        TypeRegistry::Add<PointerProbe>("PointerProbe");
        InputFeed::SetScreenSize({1920, 1080});
        Journal::Clear();
        Log::Clear();
    }
    // A finger lands at `p` (seen by the next frame) and lifts one frame later.
    void Tap(Vec2 p, int finger = 0) {
        InputFeed::FingerDown(finger, p);
        Step();
        InputFeed::FingerUp(finger);
        Step();
    }
};

// A full-screen canvas holding `children` (JSON objects, comma separated).
inline std::string CanvasScene(const std::string& children, const std::string& canvasExtra = "") {
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas")" + canvasExtra +
           R"(}], "children": [)" + children + "]}]}";
}

// A widget: a rectangle of `size` centred at `pos` from the screen centre, with an Image.
inline std::string Widget(const std::string& name, Vec2 pos, Vec2 size,
                          const std::string& components = "", const std::string& children = "") {
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
           std::to_string(pos.x) + "," + std::to_string(pos.y) + R"(], "sizeDelta": [)" +
           std::to_string(size.x) + "," + std::to_string(size.y) + R"(]}, {"type": "Image"})" +
           (components.empty() ? "" : ", " + components) + R"(], "children": [)" + children + "]}";
}

// Screen point of a position given from the screen centre (1920 x 1080 screen).
inline Vec2 FromCentre(Vec2 p) {
    return Vec2(960, 540) + p;
}

} // namespace engine::testing
