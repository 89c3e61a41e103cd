#pragma once
// Volumes that steer the map's reward popups (allowed, forbidden, offered now) and the
// spent speech volume. Each acts on the player's entry (tag "Player") and then switches
// its collider (or, for the offer, its object) off, so it never fires again in the map.
#include <array>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {
class BoxCollider;
}

namespace game {

// Allows one map popup once; its sibling volumes of the same purpose go with it.
class BoxColliderSetNameShowPop : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> m_lstObjBoxAlike;
    std::string m_namePop;
    engine::Ref<engine::BoxCollider> m_boxCollider; // fetched before the first frame

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void SetBoxCollider(bool _stage);
    void ActiveListBoxAlike(bool _stage);

    static void Reflect(engine::Reflector<BoxColliderSetNameShowPop>& r);

private:
    bool m_reported = false;
};

// Allows one popup and forbids another (the forbid comes last, so equal names end
// forbidden); may also stop the automatic reward countdown.
class BoxColliderShowPop : public engine::Behaviour {
public:
    std::string m_namePopShow;
    std::string m_namePopStop;
    bool m_stopShowAds = false;
    engine::Ref<engine::BoxCollider> m_boxCollider;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void SetBoxCollider(bool _stage);

    static void Reflect(engine::Reflector<BoxColliderShowPop>& r);

private:
    bool m_reported = false;
};

// Offers a rewarded popup through the HUD's notification, once the automatic countdown
// has run out, while the player stands inside. Waits (checked every physics step)
// while ads are off, the name is empty or the countdown is above 0.
class ShowPopColliderTrigger : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> m_objActiveFale; // off when it fires
    std::string m_namePop;

    void OnTriggerStay(engine::Collider& other) override;

    static void Reflect(engine::Reflector<ShowPopColliderTrigger>& r);
};

enum class NameTextSpeech { NONE };

// A speech volume already spent: entering only switches its collider off. The figure
// that speaks can be swapped between its two forms by scene events.
class BoxPlayAudioSpeech : public engine::Behaviour {
public:
    NameTextSpeech m_nameTextSpeech = NameTextSpeech::NONE; // nothing reads it
    engine::Ref<engine::GameObject> m_objMirloScale;
    engine::Ref<engine::GameObject> m_objMirloDefault;
    engine::Ref<engine::BoxCollider> m_BoxCollider;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void SetBoxCollider(bool _stage);
    void ActiveMirloSpeech(bool _stage);

    static void Reflect(engine::Reflector<BoxPlayAudioSpeech>& r);

private:
    bool m_reported = false;
};

} // namespace game

template <> struct engine::EnumNames<game::NameTextSpeech> {
    static constexpr std::array kNames{"NONE"};
};
