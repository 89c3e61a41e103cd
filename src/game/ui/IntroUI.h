#pragma once
// The story intro: a few pictures behind a clock, each with a line of story typed out
// beneath it. The clock button moves to the next picture (the last one ends the intro);
// the skip button, which appears after six seconds, ends it at once. Ending the intro
// starts a new game. The intro restarts from its first picture every time it is shown.
#include <string>
#include <vector>

#include "game/ui/UIControl.h"

namespace engine::ui {
class Button;
class Image;
class Text;
} // namespace engine::ui

namespace game {

class IntroUI : public UIControl {
public:
    std::vector<engine::Ref<engine::GameObject>> m_arrImageNeedleHours; // one hand per picture
    std::vector<std::string> m_arrSpriteIntro;      // the pictures; empty names keep the colour
    engine::Ref<engine::ui::Image> m_bgChangeColor; // full-screen cover for the fades
    engine::Ref<engine::ui::Button> m_btnClock;
    engine::Ref<engine::ui::Button> m_btnSkipAll;
    engine::Ref<engine::ui::Image> m_imageIntro;
    engine::Ref<engine::ui::Image> m_imageClock;
    int numberIntro = 0;
    // The story line typed out under each picture: a text and one term per picture.
    engine::Ref<engine::ui::Text> m_txtStory;
    std::vector<std::string> m_lstStoryTerms;
    float m_charactersPerSecond = 28; // typing speed, in real time

    void OnEnable() override { UpdateOnEnbleIntro(); }
    void OnDisable() override;
    // The typing, by real time.
    void Update() override;
    // Esc, the pad's back button or B skip the whole intro.
    bool Back() override;
    // Space, Enter and A are the clock button here (Update), not the focus.
    bool TakesFocus() const override { return false; }

    void UpdateOnEnbleIntro();
    void SkipOneImageIntro();
    void SkipFullIntro();
    // SAVE_INTRO = 1, a new game, then `_actionCompleted`. Runs once per showing: a
    // second press while the new game loads starts no second load.
    void CompletedIntro(std::function<void()> _actionCompleted);
    void BGBlackToWhite(float time);
    void BGWhiteToBlack(float time);

    // The story line of the current picture as typed so far.
    const std::string& typedText() const { return m_typed; }
    // The recording of the current picture's line being read out ("" when none is): the
    // narration of the term "Intro/Story1" is the recording "Intro_Story1", in the
    // interface language (English when that language has none).
    const std::string& narration() const { return m_narration; }

    engine::Status Validate() const override;
    static void Reflect(engine::Reflector<IntroUI>& r);

private:
    void ShowPicture(int index);
    void FadeCover(float alpha, float time, std::function<void()> done);
    void KillTweens();

    std::string m_story; // the whole line of the current picture
    std::string m_typed; // what is shown of it
    std::string m_narration;
    void Narrate(const std::string& term);
    void StopNarration();
    double m_typingSince = 0;
    bool m_completed = false;
};

} // namespace game
