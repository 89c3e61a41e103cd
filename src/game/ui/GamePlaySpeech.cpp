/*
 * Plays spoken lines with their subtitles and switches the tutorial hints. A line enters through
 * UpdateTextSpeech, which cuts the running routine and starts a new one; that routine shows the
 * matching records, waits LineSeconds and calls back, and PlayLines builds its chain on that
 * callback. Hints all go through ActiveTutorials, which keeps one showing at a time. The touch
 * hint also has a flag, m_clickTutorial, which is raised a second after the hint appears and lets
 * Update dismiss it.
 */
#include "game/ui/GamePlaySpeech.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/localisation/Localization.h"
#include "game/localisation/SpeechVoices.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/SetCamPlayer.h"
#include "game/stage/PreConstsTextSpeech.h"
#include "game/ui/ComfortSettings.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game {
using namespace engine;

namespace {
// A line with neither a time nor a recording stays up as long as it takes to read.
constexpr float kReadBaseSeconds = 1.5f;
// Per unit of the text's size: 40 of them give 1.5 + 0.06 * 40 = 3.9 seconds.
constexpr float kReadSecondsPerChar = 0.06f;
// Keeps input already under way when the map opens from dismissing the touch hint before it is
// seen.
constexpr float kSuggestGuardSeconds = 1;
} // namespace

GamePlaySpeech* GamePlaySpeech::Of() {
    GamePlayUI* hud = UIManager::ins ? UIManager::ins->gamePlay.Get() : nullptr;
    // On the HUD's object or on a child of it (the in-game scene places it on the HUD's
    // Guidance child); a hidden HUD still has its guidance.
    return hud ? hud->gameObject().GetComponentInChildren<GamePlaySpeech>(true) : nullptr;
}

// The flag is cleared first, because hiding the HUD may have ended the last guard routine or left
// the hint dismissible. ShowSuggest then starts a fresh guard second.
void GamePlaySpeech::OnEnable() {
    m_clickTutorial = false;
    HideAllTutorials();
    if (PrefsSave::SAVE_LEVEL_GAME == 0) ShowSuggest();
}

void GamePlaySpeech::Update() {
    // With m_hideSuggestOnTouch off, input is ignored here and only a direct call of
    // HideShowSuggest puts the hint away.
    if (!m_clickTutorial || !m_hideSuggestOnTouch) return;
    // The first move of any kind: a touch, a click, the walking keys or a stick, the
    // locked mouse turning the view.
    const auto& touches = Input::touches();
    const bool touched = std::any_of(touches.begin(), touches.end(),
                                     [](const Touch& t) { return t.phase == TouchPhase::Began; }) ||
                         Input::GetMouseButtonDown(0);
    // Compared with exact zero, so the smallest mouse or stick movement counts as the first move.
    const bool moved = Input::moveVector() != Vec2(0) || Input::mouseDelta() != Vec2(0) ||
                       Input::GetGamepadAxis(GamepadAxis::RightX) != 0 ||
                       Input::GetGamepadAxis(GamepadAxis::RightY) != 0;
    if (touched || moved) HideShowSuggest();
}

// Callers can rely on `_completed` unless the line is cut or the HUD is hidden while it plays. On
// a HUD that is already hidden it runs inside this call, before the method returns.
void GamePlaySpeech::UpdateTextSpeech(const std::string& _nameTextSpeech,
                                      std::function<void()> _completed) {
    if (!gameObject().activeInHierarchy()) {
        Log::Infof("speech: the HUD is hidden, line '", _nameTextSpeech, "' skipped");
        if (_completed) _completed();
        return;
    }
    // The cut line's routine ends here and takes its callback with it.
    if (m_routineSpeech) StopCoroutine(m_routineSpeech);
    m_routineSpeech = StartCoroutine(IEUpdateTextSpeech(_nameTextSpeech, std::move(_completed)));
}

// Splits on any whitespace, so repeated spaces add no empty lines. The step function is owned by
// m_chain; a new call replaces it, and callbacks of the old chain then find nothing to continue.
// Empty `keys` therefore ends the old chain after its current line without starting another.
void GamePlaySpeech::PlayLines(const std::string& keys) {
    std::vector<std::string> lines;
    std::istringstream words(keys);
    for (std::string key; words >> key;)
        lines.push_back(key);
    // Each step plays line i and hands the next step to its callback.
    auto step = std::make_shared<std::function<void(size_t)>>();
    Ref<GamePlaySpeech> self = this;
    *step = [self, lines, weak = std::weak_ptr(step)](size_t i) {
        if (i >= lines.size() || !self) return;
        // Holds the step function weakly: a function that owned itself through its own capture
        // would never be freed. On a hidden HUD the callback comes back immediately, so the whole
        // chain runs through inside the first call.
        self->UpdateTextSpeech(lines[i], [weak, i] {
            if (auto next = weak.lock()) (*next)(i + 1);
        });
    };
    m_chain = step;
    (*step)(0);
}

// Takes the record's own time first, then the recording's length, then the reading time. With
// several records of one key the last timeWait wins even when it is 0: times 4 and 0 fall through
// to the recording.
float GamePlaySpeech::LineSeconds(const std::string& key) const {
    bool matched = false;
    float wait = 0;
    const ui::Text* text = nullptr;
    for (const TextSpeech& t : m_lstTextSpeech) {
        if (t.nameText != key) continue;
        matched = true;
        wait = t.timeWait;
        if (t.objTextSpeech)
            if (const ui::Text* found = t.objTextSpeech->GetComponentInChildren<ui::Text>(true))
                text = found;
    }
    if (!matched) return 0;
    if (wait > 0) return wait;
    if (const double recording = SpeechVoices::RecordingSeconds(key); recording > 0)
        return static_cast<float>(recording);
    // A line without a text object still gets the base 1.5 seconds.
    const size_t chars = text ? text->text().size() : 0;
    return kReadBaseSeconds + kReadSecondsPerChar * static_cast<float>(chars);
}

void GamePlaySpeech::SizeSubtitle(GameObject& subtitle) {
    ui::Text* text = subtitle.GetComponentInChildren<ui::Text>(true);
    if (!text) return;
    // The size is remembered the first time the object is seen, before it is changed. Scaling
    // always starts from that value: a base of 40 at scale 1.5 gives 60 every time, where scaling
    // the current size would give 90 on the second showing.
    auto it = std::find_if(m_subtitleBaseSizes.begin(), m_subtitleBaseSizes.end(),
                           [&](const auto& e) { return e.first.Get() == &subtitle; });
    if (it == m_subtitleBaseSizes.end())
        it = m_subtitleBaseSizes.insert(m_subtitleBaseSizes.end(), {&subtitle, text->fontSize()});
    text->SetFontSize(
        std::max(1, static_cast<int>(std::lround(it->second * ComfortSettings::SubtitleScale()))));
}

// Called for every line, also with an empty term, so the previous speaker's name does not stay up.
// A term with no translation shows an empty name.
void GamePlaySpeech::ShowSpeakerAndBand(const std::string& speakerTerm) {
    if (ui::Text* name = m_txtSpeaker.Get()) {
        name->SetText(speakerTerm.empty()
                          ? std::string()
                          : Localization::TryGetTranslation(speakerTerm).value_or(""));
        SizeSubtitle(name->gameObject());
    }
    // The band behind the subtitles keeps its built look until the player picks an
    // opacity.
    if (GameObject* panel = m_panelTextSpeech.Get())
        if (auto* band = panel->GetComponent<ui::Image>()) {
            // Kept before the first overwrite, so that when no opacity is chosen any more the band
            // returns to its built alpha. Only alpha changes; the colour stays.
            if (!m_bandAlpha) m_bandAlpha = band->color().a;
            Color c = band->color();
            const std::optional<float> chosen = ComfortSettings::subtitleBandOpacity();
            c.a = chosen ? *chosen : *m_bandAlpha;
            band->SetColor(c);
        }
}

// Both arguments are taken by value because the routine goes on after the caller has returned,
// when a reference to the caller's string could be dangling.
Routine GamePlaySpeech::IEUpdateTextSpeech(std::string _nameTextSpeech,
                                           std::function<void()> _completed) {
    // Off and on again, so whatever the panel does when shown starts over.
    ActiveObj(m_panelTextSpeech.Get(), false);
    ActiveObj(m_panelTextSpeech.Get(), true);
    SpeechVoices::Prepare(_nameTextSpeech);
    if (AudioManager::ins) AudioManager::ins->PlayOtherSoundSpeech(_nameTextSpeech);
    for (TextSpeech& t : m_lstTextSpeech)
        ActiveObj(t.objTextSpeech.Get(), false);
    // All subtitles are hidden in a pass of their own first; in a single pass, an object shared by
    // two keys could be hidden again after it was shown. `shown` counts records, including those
    // with no object.
    int shown = 0;
    std::string speaker;
    for (TextSpeech& t : m_lstTextSpeech)
        if (t.nameText == _nameTextSpeech) {
            ActiveObj(t.objTextSpeech.Get(), true);
            if (t.objTextSpeech) SizeSubtitle(*t.objTextSpeech);
            if (!t.speaker.empty()) speaker = t.speaker;
            ++shown;
        }
    // An unknown key leaves no empty panel. Its time is 0 seconds, so the callback still comes and
    // a chain moves on to its next line.
    if (shown == 0) ActiveObj(m_panelTextSpeech.Get(), false);
    ShowSpeakerAndBand(speaker);
    const float wait = LineSeconds(_nameTextSpeech);
    Log::Infof("speech: ", _nameTextSpeech, " (", shown, " subtitle", shown == 1 ? "" : "s", ", ",
               wait, " s)");
    co_await WaitSeconds(wait);
    if (_completed) _completed();
}

// Showing a name no record has still puts the other hints away. Hiding touches only the named
// hint.
void GamePlaySpeech::ActiveTutorials(const std::string& _nameTutorial, bool _stageActiveObj) {
    // One hint at a time: a hint that shows puts away any other, so two never overlap.
    if (_stageActiveObj)
        for (TutorialsUI& t : m_lstTutorialsUI)
            if (t.nameTutorial != _nameTutorial) ActiveObj(t.objTutorials.Get(), false);
    for (TutorialsUI& t : m_lstTutorialsUI)
        if (t.nameTutorial == _nameTutorial) ActiveObj(t.objTutorials.Get(), _stageActiveObj);
}

void GamePlaySpeech::HideAllTutorials() {
    for (TutorialsUI& t : m_lstTutorialsUI)
        ActiveObj(t.objTutorials.Get(), false);
}

void GamePlaySpeech::ShowSuggest() {
    if (PrefsSave::SAVE_DROP_HIDE_TUTORIALS != 0) return;
    if (!gameObject().activeInHierarchy()) return;
    StartCoroutine(IEShowSuggest());
}

// If the HUD is hidden during the guard second the routine ends there, the flag stays down and
// nothing is stored, so the hint can show again.
Routine GamePlaySpeech::IEShowSuggest() {
    ActiveTutorials(PreConstsTutorials::TUTORIAL_TOUCH, true);
    co_await WaitSeconds(kSuggestGuardSeconds);
    m_clickTutorial = true;
}

void GamePlaySpeech::HideShowSuggest() {
    if (!m_clickTutorial) return;
    PrefsSave::SAVE_DROP_HIDE_TUTORIALS = 1;
    ActiveTutorials(PreConstsTutorials::TUTORIAL_TOUCH, false);
    m_clickTutorial = false;
}

// The stick is stopped both when the hint shows and when it goes; the camera flag follows
// `_stage`, so every call with true needs one with false to let the view turn again.
void GamePlaySpeech::ActiveToturialUse(bool _stage) {
    if (UIManager::ins && UIManager::ins->gamePlay) UIManager::ins->gamePlay->StopJoyStick();
    ActiveTutorials(PreConstsTutorials::TUTORIAL_USE, _stage);
    if (GameController::ins && GameController::ins->setCamPlayer)
        GameController::ins->setCamPlayer->m_stopRotCam = _stage;
}

void GamePlaySpeech::ActiveTutorialDrone() {
    ActiveTutorials(PreConstsTutorials::TUTORIAL_DRONE, true);
    if (UIManager::ins && UIManager::ins->gamePlay) UIManager::ins->gamePlay->Active2BtnDrone(true);
}

// Scene events pass one argument, so the one-argument forms are registered here in place of
// UpdateTextSpeech and ActiveTutorials.
void GamePlaySpeech::Reflect(Reflector<GamePlaySpeech>& r) {
    r.Field("m_lstTextSpeech", &GamePlaySpeech::m_lstTextSpeech);
    r.Field("m_lstTutorialsUI", &GamePlaySpeech::m_lstTutorialsUI);
    r.Field("m_panelTextSpeech", &GamePlaySpeech::m_panelTextSpeech);
    r.Field("m_txtSpeaker", &GamePlaySpeech::m_txtSpeaker);
    r.Field("m_clickTutorial", &GamePlaySpeech::m_clickTutorial);
    r.Field("m_hideSuggestOnTouch", &GamePlaySpeech::m_hideSuggestOnTouch);
    r.Op("PlayTextSpeech", &GamePlaySpeech::PlayTextSpeech);
    r.Op("PlayLines", &GamePlaySpeech::PlayLines);
    r.Op("ShowTutorial", &GamePlaySpeech::ShowTutorial);
    r.Op("HideTutorial", &GamePlaySpeech::HideTutorial);
    r.Op("ShowSuggest", &GamePlaySpeech::ShowSuggest);
    r.Op("HideShowSuggest", &GamePlaySpeech::HideShowSuggest);
    r.Op("ActiveToturialUse", &GamePlaySpeech::ActiveToturialUse);
    r.Op("ActiveTutorialDrone", &GamePlaySpeech::ActiveTutorialDrone);
    r.Op("HideTutorialDrone", &GamePlaySpeech::HideTutorialDrone);
}

} // namespace game
