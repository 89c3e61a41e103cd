/*
 * Runs both roles of the wheel puzzle from one class, with m_buttonCircle choosing the role. A use
 * starts two coroutines, and the one for the other role ends at its first check. Progress passes
 * along through tags: a part becomes selectable when its predecessor sets its tag to "Items", and
 * sets itself to "Untagged" once used. The open state is kept on the first button alone, where
 * OnEnable and OnDisable look it up to decide whether the puzzle still starts or resets.
 */
#include "game/items/SteeringWheel.h"

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/items/ItemKindSupport.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/PreConstsTextSpeech.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
constexpr float kWheelBlendSeconds = 0.5f;
constexpr float kShotHoldSeconds = 3.5f;
constexpr float kSpinSeconds = 3;
// Equal to kSpinSeconds, so the next button arms about when the wheel comes to rest; change the
// two together.
constexpr float kArmNextSeconds = 3;
constexpr float kGlassSeconds = 3;

// The button picture lives on the first material of the item's renderer.
void ShowTexture(Items& item, const std::string& texture) {
    // An assigned meshRender wins; otherwise the renderer on the item's own object is used. With
    // no renderer or no material the error is logged and the picture stays as it was.
    MeshRenderer* renderer =
        item.meshRender ? item.meshRender.Get() : item.GetComponent<MeshRenderer>();
    if (!renderer || renderer->materials().empty()) {
        Log::Errorf("'", item.gameObject().name, "': a wheel button needs a renderer to show ",
                    texture);
        return;
    }
    item.SetMainTextureColor(&renderer->materials()[0], texture);
}
} // namespace

// Follows the reference even when called on the first button itself, so that button must name
// itself to see its own flag.
bool SteeringWheel::GlassOpen() const {
    return m_btnSteeringWheelFirst && m_btnSteeringWheelFirst->m_openGlass;
}

void SteeringWheel::OnEnable() {
    Items::OnEnable();
    // Only the wheel starts the ad check, and only while the glass is closed; the press that opens
    // the glass stops it.
    if (!GlassOpen() && !m_buttonCircle && stage::TheAds()) stage::TheAds()->CheckShowAdsAuto();
}

void SteeringWheel::OnDisable() {
    if (GlassOpen()) return;
    if (!m_buttonCircle) {
        gameObject().tag = "Items";
    } else {
        gameObject().tag = "Untagged";
        ShowTexture(*this, textureBlack);
    }
}

void SteeringWheel::ReleaseItemNotNumber() {
    StartCoroutine(IESteeringWheelOpenGlassesNew());
    StartCoroutine(IECheckNotClick());
}

void SteeringWheel::SteeringWheelOpenGlassesNew() {
    StartCoroutine(IESteeringWheelOpenGlassesNew());
}

Routine SteeringWheel::IECheckNotClick() {
    // The wheel's half of the pair: a button leaves here before any sound or camera change.
    if (m_buttonCircle) co_return;
    item_kinds::Play(PreConstsAudio::AUDIO_CLICKBUTTON3D);
    gameObject().tag = "Untagged";
    HideHighlight(); // the wheel is spent: its ring goes dark
    stage::Flow* flow = item_kinds::Flow();
    if (flow) flow->ChangeCam(m_cam.Get(), false, kWheelBlendSeconds);
    co_await WaitSeconds(kWheelBlendSeconds);
    if (stage::Speech* speech = stage::TheSpeech())
        speech->UpdateTextSpeech(PreConstsTextSpeech::MapEnd_Text1_DIDNTANYONETELL);
    SetActiveListObj();
    // Cleared again after the wait, so the wheel leaves this step unselectable whatever happened
    // to its tag meanwhile.
    gameObject().tag = "Untagged";
    // Without a first button the error is logged, but the routine goes on, so the view still
    // returns to the player.
    if (SteeringWheel* first = m_btnSteeringWheelFirst.Get()) {
        first->gameObject().tag = "Items";
        ShowTexture(*first, first->textureRed);
    } else {
        Log::Errorf("'", gameObject().name, "': the wheel names no first button to arm");
    }
    co_await WaitSeconds(kShotHoldSeconds);
    m_clickSteeringWheelFirst = true;
    // The flow is fetched anew because the pointer taken before the waits may no longer hold. The
    // return starts at 0.5 + 3.5 = 4 s.
    if ((flow = item_kinds::Flow())) flow->ChangeCam(m_cam.Get(), true, kWheelBlendSeconds);
}

Routine SteeringWheel::IESteeringWheelOpenGlassesNew() {
    if (!m_buttonCircle) co_return;
    item_kinds::Play(PreConstsAudio::AUDIO_CLICKBUTTON3D);
    item_kinds::Play(PreConstsAudio::AUDIO_ROTSTEERINGWHEEL);
    // Untagged before the wait below, so the button is not selectable again while its spin runs.
    gameObject().tag = "Untagged";
    ShowTexture(*this, textureGreen);
    // The same absolute angle for every press: each spin goes from wherever the wheel is.
    if (Transform* wheel = m_steeringWheel.Get()) {
        Tweens::LocalRotate(*wheel, {0, 90, -360}, kSpinSeconds, RotateMode::FastBeyond360)
            .SetEase(Ease::Linear)
            .OnComplete([] {
                // Captures nothing and looks the sound up on completion, so it does not depend on
                // this button still existing.
                if (stage::TheSound())
                    stage::TheSound()->StopOther(PreConstsAudio::AUDIO_ROTSTEERINGWHEEL);
            });
    }
    // No cover means this is not the last button: it arms its successor and stops here.
    if (!m_glasses) {
        co_await WaitSeconds(kArmNextSeconds);
        GameObject* next = m_buttonsCircle.Get();
        // The successor is handled as a plain Items, which is enough to reach its own red texture.
        Items* nextItem = next ? next->GetComponent<Items>() : nullptr;
        if (!nextItem) {
            Log::Errorf("'", gameObject().name, "': no next button with an item to arm");
            co_return;
        }
        next->tag = "Items";
        ShowTexture(*nextItem, nextItem->textureRed);
        co_return;
    }
    // The flag is set before the cover starts to turn, so switching a part off during those 3 s
    // already resets nothing.
    if (SteeringWheel* first = m_btnSteeringWheelFirst.Get())
        first->m_openGlass = true;
    else
        Log::Errorf("'", gameObject().name,
                    "': the glass opens but no first button holds the flag");
    if (stage::TheAds()) stage::TheAds()->StopCheckShowAdsAuto();
    Tweens::LocalRotate(*m_glasses, {0, 100, 0}, kGlassSeconds, RotateMode::Fast)
        .SetEase(Ease::Linear)
        .OnComplete([] {
            item_kinds::Play(PreConstsAudio::AUDIO_CORRECT);
            item_kinds::Play(PreConstsAudio::AUDIO_OPENDOOR);
        });
}

void SteeringWheel::Reflect(Reflector<SteeringWheel>& r) {
    r.Base<Items>();
    r.Field("m_btnSteeringWheelFirst", &SteeringWheel::m_btnSteeringWheelFirst);
    r.Field("m_cam", &SteeringWheel::m_cam);
    r.Field("m_zub", &SteeringWheel::m_zub);
    r.Field("m_stickKangaroo", &SteeringWheel::m_stickKangaroo);
    r.Field("m_buttonsCircle", &SteeringWheel::m_buttonsCircle);
    r.Field("m_steeringWheel", &SteeringWheel::m_steeringWheel);
    r.Field("m_glasses", &SteeringWheel::m_glasses);
    r.Field("m_buttonCircle", &SteeringWheel::m_buttonCircle);
    r.Field("m_clickSteeringWheelFirst", &SteeringWheel::m_clickSteeringWheelFirst);
    r.Field("m_openGlass", &SteeringWheel::m_openGlass);
    r.Op("SteeringWheelOpenGlassesNew", &SteeringWheel::SteeringWheelOpenGlassesNew);
}

} // namespace game
