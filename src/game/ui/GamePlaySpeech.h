#pragma once
// The HUD's guidance: speech lines with their subtitles, and the tutorial hint panels.
// It sits on the HUD's object beside GamePlayUI, so its routines run while the HUD is
// shown and end when it is hidden (a chain of lines broken that way does not resume).
//
// A line is named by a key (PreConstsTextSpeech). UpdateTextSpeech plays its recording
// through the audio manager, shows the subtitle objects of every record of that key,
// waits the line's time in scaled game time (frozen at time scale 0), then calls the
// caller back, which chains the next line. A new line cuts the running one: its
// recording stops and its callback is dropped, so the old chain ends there.
//
// Hints (PreConstsTutorials) are panels by key: all hidden whenever the HUD is shown;
// the touch hint shows on the first map until it is dismissed once (stored), the use
// and drone hints are switched by the items and the HUD's drone buttons.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "game/stage/Stage.h"

namespace engine::ui {
class Text;
}

namespace game {

// One subtitle of a line. Several records may share a key: all their objects show
// together and the last one's timeWait is the line's time.
struct TextSpeech {
    std::string nameText;
    engine::Ref<engine::GameObject> objTextSpeech;
    // Seconds the line lasts; 0 means as long as its recording (or, with no recording,
    // the time it takes to read the subtitle).
    float timeWait = 0;
    // The text term of who speaks ("Speaker/Glimmox"), shown over the subtitle; empty
    // for none.
    std::string speaker;
    static void Reflect(engine::Reflector<TextSpeech>& r) {
        r.Field("nameText", &TextSpeech::nameText);
        r.Field("objTextSpeech", &TextSpeech::objTextSpeech);
        r.Field("timeWait", &TextSpeech::timeWait);
        r.Field("speaker", &TextSpeech::speaker);
    }
};

struct TutorialsUI {
    std::string nameTutorial;
    engine::Ref<engine::GameObject> objTutorials;
    static void Reflect(engine::Reflector<TutorialsUI>& r) {
        r.Field("nameTutorial", &TutorialsUI::nameTutorial);
        r.Field("objTutorials", &TutorialsUI::objTutorials);
    }
};

class GamePlaySpeech : public engine::Behaviour, public stage::Speech {
public:
    std::vector<TextSpeech> m_lstTextSpeech;
    std::vector<TutorialsUI> m_lstTutorialsUI;
    engine::Ref<engine::GameObject> m_panelTextSpeech; // the panel that holds the subtitles
    // The speaker's name over the subtitles, in the interface language.
    engine::Ref<engine::ui::Text> m_txtSpeaker;
    engine::Coroutine m_routineSpeech;
    bool m_clickTutorial = false; // the touch hint may now be dismissed
    // The first touch or click after the touch hint's first second dismisses it.
    bool m_hideSuggestOnTouch = true;

    // The HUD's guidance (on the HUD's object or one of its children), or none while
    // there is no HUD.
    static GamePlaySpeech* Of();

    // The HUD was shown: every hint hidden; on the first map the touch hint starts.
    void OnEnable() override;
    void Update() override;

    // Plays line `_nameTextSpeech` and calls `_completed` when its time is up. On a
    // hidden HUD the line cannot show: one log line and `_completed` at once, so a chain
    // of lines still reaches its end.
    void UpdateTextSpeech(const std::string& _nameTextSpeech,
                          std::function<void()> _completed = nullptr) override;
    void PlayTextSpeech(const std::string& _nameTextSpeech) { UpdateTextSpeech(_nameTextSpeech); }
    // Plays the lines of `keys` (separated by spaces) one after another, each started by
    // the previous one's callback: the chain a scene event or a designer's volume wires.
    void PlayLines(const std::string& keys);
    void ActiveTutorials(const std::string& _nameTutorial, bool _stageActiveObj);
    // ActiveTutorials for scene events, which pass one argument.
    void ShowTutorial(const std::string& _nameTutorial) { ActiveTutorials(_nameTutorial, true); }
    void HideTutorial(const std::string& _nameTutorial) { ActiveTutorials(_nameTutorial, false); }
    // Starts the touch hint unless it was dismissed before.
    void ShowSuggest();
    // Dismisses the touch hint for good, once it has shown for a second; else nothing.
    void HideShowSuggest();
    // The use hint: the stick stops and looking around freezes while it shows.
    void ActiveToturialUse(bool _stage) override;
    // The drone hint with both drone buttons.
    void ActiveTutorialDrone() override;
    // Either drone button was pressed.
    void HideTutorialDrone() { ActiveTutorials("TutorialDrone", false); }

    // The time line `key` lasts, as the routine computes it (none: no record).
    float LineSeconds(const std::string& key) const;

    static void Reflect(engine::Reflector<GamePlaySpeech>& r);

private:
    engine::Routine IEUpdateTextSpeech(std::string _nameTextSpeech,
                                       std::function<void()> _completed);
    engine::Routine IEShowSuggest();
    std::shared_ptr<std::function<void(size_t)>> m_chain; // the running PlayLines chain
    // Each subtitle text's size as the scene wrote it, before the subtitle size setting.
    std::vector<std::pair<engine::Ref<engine::GameObject>, int>> m_subtitleBaseSizes;
    // The speaker's name for the line, and the band's opacity (the stored choice, else
    // the band's own alpha, kept in m_bandAlpha).
    void ShowSpeakerAndBand(const std::string& speakerTerm);
    std::optional<float> m_bandAlpha;
    void SizeSubtitle(engine::GameObject& subtitle);
    void HideAllTutorials();
    static void ActiveObj(engine::GameObject* obj, bool stage) {
        if (obj) obj->SetActive(stage);
    }
};

} // namespace game
