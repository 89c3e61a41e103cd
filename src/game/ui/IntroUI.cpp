/*
 * Steps through the intro pictures by numberIntro: enabling the screen resets it to 0, a clock
 * press locks the clock, darkens the screen and moves to the next index, and a press on the last
 * picture ends the intro. ShowPicture changes hand, sprite, story line and narration together, and
 * Update then types the line from the real time elapsed. The ways out meet in CompletedIntro,
 * where m_completed lets one call through per showing. Tween callbacks hold Refs and test them,
 * since an object can be gone before its tween ends.
 */
#include "game/ui/IntroUI.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/localisation/Localization.h"
#include "game/localisation/SpeechVoices.h"
#include "game/persistence/PrefsSave.h"
#include "game/stage/PreConstsAudio.h"

namespace game {
using namespace engine;
using engine::ui::Image;

namespace {
// The first `count` code points of a UTF-8 string.
std::string FirstCodePoints(const std::string& text, size_t count) {
    // Counts characters but cuts at a byte index, so a multi-byte letter is never split. For "éa"
    // (bytes C3 A9 61) a count of 1 gives i = 2 and returns both bytes of "é". A count beyond the
    // text returns all of it.
    size_t i = 0;
    for (size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        // UTF-8 continuation bytes have the top bits 10, so they are stepped over together with
        // their lead byte.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}
void SetInteractable(ui::Button* b, bool value) {
    if (b) b->SetInteractable(value);
}
} // namespace

// Tweens are killed by target. The clock needs two kills because its colour tween is bound to the
// image and its scale tween to the transform. A killed tween does not run its completion, so a
// transition cut short here neither changes the picture nor ends the intro.
void IntroUI::KillTweens() {
    if (m_bgChangeColor) Tweens::Kill(m_bgChangeColor.Get());
    if (m_imageClock) {
        Tweens::Kill(m_imageClock.Get());
        Tweens::Kill(&m_imageClock->transform());
    }
    if (m_btnSkipAll) Tweens::Kill(&m_btnSkipAll->transform());
}

void IntroUI::OnDisable() {
    KillTweens();
    StopNarration();
}

void IntroUI::Narrate(const std::string& term) {
    // The previous line is silenced even when the new one turns out to have no recording.
    StopNarration();
    std::string key = term;
    std::replace(key.begin(), key.end(), '/', '_');
    Result<AudioClipPtr> clip = SpeechVoices::Load(Localization::currentLanguage(), key);
    if (!clip) clip = SpeechVoices::Load("English", key);
    if (!clip) {
        Log::Infof("intro: no narration of ", term, ": ", clip.status().error());
        return;
    }
    if (!AudioManager::ins) return;
    AudioManager::ins->PlaySpeechClip(clip.value());
    // Set only once a clip was handed to the audio manager, because StopNarration takes a
    // non-empty key as the sign that there is speech to stop.
    m_narration = key;
}

void IntroUI::StopNarration() {
    // StopAllSoundSpeech is not limited to this clip, so it is called only when the intro has
    // started a narration.
    if (m_narration.empty()) return;
    m_narration.clear();
    if (AudioManager::ins) AudioManager::ins->StopAllSoundSpeech();
}

// Resets the screen and starts its timeline: the cover clears over 1.5 s, the clock fades in from
// 2.5 s to 3.5 s, and the skip button grows from 6 s to 7 s. Each button answers only when its own
// tween has completed.
void IntroUI::UpdateOnEnbleIntro() {
    // Tweens from an earlier showing would otherwise go on changing the values reset below.
    KillTweens();
    m_completed = false;
    numberIntro = 0;
    for (auto& hand : m_arrImageNeedleHours)
        if (hand) hand->SetActive(false);
    if (m_bgChangeColor) m_bgChangeColor->SetColor(Color(0, 0, 0, 1));
    BGBlackToWhite(1.5f);

    SetInteractable(m_btnClock.Get(), false);
    if (Image* clock = m_imageClock.Get()) {
        clock->SetColor(Color(1, 1, 1, 0));
        clock->transform().SetLocalScale(Vec3(0.7f));
        Ref<Image> ref = clock;
        Ref<ui::Button> button = m_btnClock;
        Tweens::Color(
            clock, [ref] { return ref ? ref->color() : Color::Clear(); },
            [ref](Color c) {
                if (ref) ref->SetColor(c);
            },
            Color(1, 1, 1, 1), 1)
            .SetEase(Ease::Linear)
            .SetDelay(2.5f)
            .OnComplete([button] { SetInteractable(button.Get(), true); });
    }

    if (ui::Button* skip = m_btnSkipAll.Get()) {
        skip->SetInteractable(false);
        skip->transform().SetLocalScale(Vec3(0));
        Ref<ui::Button> ref = skip;
        Tweens::Scale(skip->transform(), 1.5f, 1)
            .SetEase(Ease::Linear)
            .SetDelay(6)
            .OnComplete([ref] { SetInteractable(ref.Get(), true); });
    }
    ShowPicture(0);
}

// An index outside a list is tolerated: no hand is shown, the old sprite stays, or the story line
// is empty. The narration is looked up by term, so it can play even where the translation is
// missing.
void IntroUI::ShowPicture(int index) {
    for (size_t i = 0; i < m_arrImageNeedleHours.size(); ++i)
        if (GameObject* hand = m_arrImageNeedleHours[i].Get())
            hand->SetActive(static_cast<int>(i) == index);
    if (m_imageIntro && index >= 0 && index < static_cast<int>(m_arrSpriteIntro.size()))
        m_imageIntro->SetSprite(m_arrSpriteIntro[index]);
    m_story.clear();
    if (index >= 0 && index < static_cast<int>(m_lstStoryTerms.size())) {
        m_story = Localization::TryGetTranslation(m_lstStoryTerms[index]).value_or("");
        Narrate(m_lstStoryTerms[index]);
    }
    m_typed.clear();
    // Update measures the typing from this moment, so it is set together with the emptied m_typed.
    m_typingSince = Time::unscaledTimeAsDouble();
    if (m_txtStory) m_txtStory->SetText("");
}

bool IntroUI::Back() {
    if (m_completed) return false;
    SkipFullIntro();
    return true;
}

void IntroUI::Update() {
    // Space, Enter or the pad's A are the clock button (the next picture) when it
    // answers; the pad's Start skips the whole intro at once, as back does (Back()).
    if (!m_completed) {
        if (Input::GetGamepadButtonDown(GamepadButton::Start)) {
            SkipFullIntro();
            return;
        }
        const bool next = Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Return) ||
                          Input::GetGamepadButtonDown(GamepadButton::South);
        // The button's interactable state doubles as the lock for the keys: presses during a
        // transition are ignored, just as clicks are.
        if (next && m_btnClock && m_btnClock->interactable()) SkipOneImageIntro();
    }
    // m_typed is a prefix of m_story, so equal sizes mean the line is complete.
    if (m_typed.size() == m_story.size()) return;
    const double elapsed = Time::unscaledTimeAsDouble() - m_typingSince;
    // The length is worked out afresh from the start time, so a slow frame is caught up in the
    // next one. At 28 characters per second, 0.5 s gives 14 characters.
    m_typed = FirstCodePoints(m_story, static_cast<size_t>(elapsed * m_charactersPerSecond));
    if (m_txtStory) m_txtStory->SetText(m_typed);
}

// Fades from the cover's current colour to black with the given alpha. Without a cover `done` runs
// at once, so the intro can still end.
void IntroUI::FadeCover(float alpha, float time, std::function<void()> done) {
    Image* cover = m_bgChangeColor.Get();
    if (!cover) {
        if (done) done();
        return;
    }
    // Earlier fades leave the cover inactive when they finish.
    cover->gameObject().SetActive(true);
    Ref<Image> ref = cover;
    Tweens::Color(
        cover, [ref] { return ref ? ref->color() : Color::Clear(); },
        [ref](Color c) {
            if (ref) ref->SetColor(c);
        },
        Color(0, 0, 0, alpha), time)
        .SetEase(Ease::InQuad)
        .OnComplete(std::move(done));
}

void IntroUI::BGBlackToWhite(float time) {
    Ref<Image> ref = m_bgChangeColor;
    FadeCover(0, time, [ref] {
        if (ref) ref->gameObject().SetActive(false);
    });
}

void IntroUI::BGWhiteToBlack(float time) {
    Ref<Image> ref = m_bgChangeColor;
    FadeCover(1, time, [ref] {
        if (ref) ref->gameObject().SetActive(false);
    });
}

void IntroUI::SkipOneImageIntro() {
    numberIntro += 1;
    SetInteractable(m_btnClock.Get(), false);
    Ref<IntroUI> self = this;
    // The cast comes before the subtraction so that an empty hand list gives -1, not a huge
    // unsigned number. With 4 hands, the press on picture 3 makes numberIntro 4, and 4 > 3 ends
    // the intro.
    if (numberIntro > static_cast<int>(m_arrImageNeedleHours.size()) - 1) {
        FadeCover(1, 0.5f, [self] {
            IntroUI* intro = self.Get();
            if (!intro) return;
            Ref<Image> cover = intro->m_bgChangeColor;
            intro->CompletedIntro([cover] {
                if (cover) cover->gameObject().SetActive(false);
            });
        });
        return;
    }
    BGWhiteToBlack(0.5f);
    Image* clock = m_imageClock.Get();
    if (!clock) {
        ShowPicture(numberIntro);
        SetInteractable(m_btnClock.Get(), true);
        return;
    }
    // The clock shrinks from 0.7 to 0.6 while the screen darkens. The picture changes at that
    // point, and the clock answers again after growing back, 1 s after the press.
    Tweens::Scale(clock->transform(), 0.6f, 0.5f).SetEase(Ease::Linear).OnComplete([self] {
        IntroUI* intro = self.Get();
        if (!intro) return;
        if (AudioManager::ins) AudioManager::ins->PlayOther(PreConstsAudio::AUDIO_LIGHTON);
        intro->BGBlackToWhite(0.5f);
        intro->ShowPicture(intro->numberIntro);
        if (Image* c = intro->m_imageClock.Get()) {
            Ref<ui::Button> button = intro->m_btnClock;
            Tweens::Scale(c->transform(), 0.7f, 0.5f).SetEase(Ease::Linear).OnComplete([button] {
                SetInteractable(button.Get(), true);
            });
        }
    });
}

void IntroUI::SkipFullIntro() {
    // The click is passed as the completion action, so a repeated skip makes no sound.
    CompletedIntro([] {
        if (AudioManager::ins) AudioManager::ins->Click();
    });
}

void IntroUI::CompletedIntro(std::function<void()> _actionCompleted) {
    if (m_completed) return;
    // Set before PlayGame, so that a call arriving from inside it returns at once.
    m_completed = true;
    StopNarration();
    PrefsSave::SAVE_INTRO = 1;
    if (GameController::ins) GameController::ins->PlayGame();
    if (_actionCompleted) _actionCompleted();
}

Status IntroUI::Validate() const {
    return RequireScreen(MenuUI::IntroUI);
}

void IntroUI::Reflect(Reflector<IntroUI>& r) {
    r.Base<UIControl>();
    r.Field("m_arrImageNeedleHours", &IntroUI::m_arrImageNeedleHours);
    r.Field("m_arrSpriteIntro", &IntroUI::m_arrSpriteIntro);
    r.Field("m_bgChangeColor", &IntroUI::m_bgChangeColor);
    r.Field("m_btnClock", &IntroUI::m_btnClock);
    r.Field("m_btnSkipAll", &IntroUI::m_btnSkipAll);
    r.Field("m_imageIntro", &IntroUI::m_imageIntro);
    r.Field("m_imageClock", &IntroUI::m_imageClock);
    r.Field("numberIntro", &IntroUI::numberIntro);
    r.Field("m_txtStory", &IntroUI::m_txtStory);
    r.Field("m_lstStoryTerms", &IntroUI::m_lstStoryTerms);
    r.Field("m_charactersPerSecond", &IntroUI::m_charactersPerSecond);
    r.ReadOnly("typedText", &IntroUI::typedText);
    r.ReadOnly("narration", &IntroUI::narration);
    r.Op("SkipOneImageIntro", &IntroUI::SkipOneImageIntro);
    r.Op("SkipFullIntro", &IntroUI::SkipFullIntro);
    r.Op("BGBlackToWhite", &IntroUI::BGBlackToWhite);
    r.Op("BGWhiteToBlack", &IntroUI::BGWhiteToBlack);
}

} // namespace game
