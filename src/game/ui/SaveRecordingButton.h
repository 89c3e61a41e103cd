#pragma once
// The "save a recording of this run" button (in the pause popup). It shows only while
// the run is being recorded (game --record FILE), and in the replay of such a run;
// otherwise its object hides itself each time it would show. A click copies the recording so far,
// with its fields and the state the frame ends in, into <data
// folder>/recordings/<name>-frame<N>.txt, so a player who meets a fault can hand it over; `game
// --replay` plays the copy to that state.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

class SaveRecordingButton : public engine::Behaviour {
public:
    void OnEnable() override;
    // The button's onClick: the click sound, then the copy at the end of this frame.
    // Without a recording it logs one line and does nothing else.
    void SaveRecording();
    // Where the last click asked for the copy (empty before one). Not a reflected field:
    // a replay, which records nothing, must end in the same state as the recorded run.
    std::string m_lastCopy;

    static void Reflect(engine::Reflector<SaveRecordingButton>& r);
};

} // namespace game
