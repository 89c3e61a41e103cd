#pragma once
// The wheel puzzle of the final set: the wheel and its chain of 3D buttons, all of this
// one kind. Using the wheel (m_buttonCircle false) plays its camera shot with a speech
// line and arms the first button; each button (m_buttonCircle true) spins the wheel and
// arms the next one 3 s later; the button that holds the glass cover opens it instead and
// sounds the chimes when the cover has turned. Every part reads the one shared flag
// m_openGlass of the first button: switched off before the glass opens, the puzzle resets
// (the wheel selectable again, the buttons dark and unselectable); after, nothing resets.
#include "game/items/Items.h"

namespace game {

class SteeringWheel : public Items {
public:
    engine::Ref<SteeringWheel> m_btnSteeringWheelFirst; // the first button, holder of m_openGlass
    engine::Ref<engine::GameObject> m_cam;              // the wheel shot's virtual camera
    engine::Ref<engine::GameObject> m_zub;              // not read
    engine::Ref<engine::GameObject> m_stickKangaroo;    // not read
    engine::Ref<engine::GameObject> m_buttonsCircle;    // the next button to arm (carries Items)
    engine::Ref<engine::Transform> m_steeringWheel;     // the wheel that spins
    engine::Ref<engine::Transform> m_glasses;           // the glass cover, on the last button only
    bool m_buttonCircle = false;            // false on the wheel itself, true on each button
    bool m_clickSteeringWheelFirst = false; // set when the wheel's shot ends; not read
    bool m_openGlass = false;               // meaningful on the first button

    void OnEnable() override;
    void OnDisable() override;
    // Starts both routines; only the one for this object's kind does anything.
    void ReleaseItemNotNumber() override;
    // A button's press alone (scene events and tests).
    void SteeringWheelOpenGlassesNew();
    // The shared flag, false when the first button is not named.
    bool GlassOpen() const;

    static void Reflect(engine::Reflector<SteeringWheel>& r);

private:
    // The wheel's use: the shot (0.5 s blend), the speech and the first button armed
    // 0.5 s in, the way back 4 s in.
    engine::Routine IECheckNotClick();
    // A button's press: green, the 3 s spin, then the next button armed or the glass open.
    engine::Routine IESteeringWheelOpenGlassesNew();
};

} // namespace game
