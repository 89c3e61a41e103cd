/*
 * Runs the player's body frame by frame. Update turns the stick or the keyboard axes into a walk
 * step, tests the ground, lets that answer choose between the footsteps and jump branch and the
 * falling branch, then applies m_velocity and any running push. The jump methods and
 * SetStartPlayer move nothing themselves: they write m_velocity, and the next controller move in
 * Update carries it out. MoveSlide hands the body to a path mover and switches the colliders off,
 * which also suspends Update's own moves until ResetBox switches them on again.
 */
#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/PathMover.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/player/Footsteps.h"
#include "game/stage/Controls.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
// A small upward part of every frame's walk, walking or not; the falling velocity keeps
// the body pressed down, so it stays on the ground.
constexpr float kUpwardStep = 0.1f;
// A push lasts this long, seconds.
constexpr float kPushSeconds = 0.5f;

// The take-off speed that reaches `height` under `gravity` (negative = down). A gravity
// that points up, or a negative height, has no real answer: the speed is then 0 rather
// than a NaN that would poison the body's position.
float TakeOffSpeed(float height, float gravity) {
    // From v * v = 2 * g * h: height 2.5 under gravity -30 gives sqrt(150), about 12.25 units per
    // second, while gravity +30 gives -150, which is clamped to 0.
    return std::sqrt(std::max(0.0f, height * -2 * gravity));
}
} // namespace

// Both collider fields are replaced by what the lookups find here. Update tests the controller and
// the footsteps before use, so either may be absent.
void PlayerMovement::Start() {
    m_capsualCol = GetComponent<CapsuleCollider>();
    m_characControl = GetComponent<CharacterController>();
    m_footsteps = GetComponent<Footsteps>();
    m_canMove = true;
}

Vec2 PlayerMovement::StickInput() const {
    return m_joystick ? m_joystick->Direction() : Vec2(0);
}

void PlayerMovement::Update() {
    // Read ahead of the early return, so the mode can be switched while the body is frozen.
    if (Input::GetKeyDown(Key::Z)) m_editor = !m_editor;
    // Piloting the drone, or a scripted camera holding the view, freezes the body in the
    // air too: no walking and no falling.
    if (stage::Flow* flow = stage::TheFlow())
        if (flow->GetMoveDrone() || !flow->GetCamPlayerActive()) return;

    const float dt = Time::deltaTime();
    const Vec2 stick = StickInput();
    CharacterController* body = m_characControl.Get();
    if (m_canMove) {
        float h = stick.x, v = stick.y;
        if (m_editor) {
            h = Input::GetAxis("Horizontal");
            v = Input::GetAxis("Vertical");
        }
        // Not normalised: looking up or down shortens the forward step.
        const Transform& axes = m_camTarget ? *m_camTarget : transform();
        const Vec3 right = axes.right();
        const Vec3 forward = axes.forward();
        // With v = 1 and a view 60 degrees down, the flat part of forward is 0.5, so speed 15
        // walks 7.5 units per second. The upward part is scaled by m_speed too: 0.1 * 15 lifts at
        // 1.5.
        m_move = Vec3(h * right.x + v * forward.x, kUpwardStep, h * right.z + v * forward.z);
        if (body && body->enabled()) body->Move(m_move * m_speed * dt);
        // Volumes are not floor: a trigger under the feet (a pit's dead zone, a checkpoint)
        // must not let the player jump in mid-air.
        const Vec3 feet = m_groundCheck ? m_groundCheck->position() : transform().position();
        // Tested after the walk step, so the answer fits the new position. With walking off, the
        // last answer stands.
        m_isGrounded =
            Physics::CheckSphere(feet, distance, m_groundLayer, QueryTriggerInteraction::Ignore);
    }
    stage::Sounds* audio = stage::TheSound();
    if (m_isGrounded) {
        // The limit is on the squared length, so a stick shorter than 1e-5 counts as released.
        const bool walking = glm::dot(stick, stick) >= 1e-10f;
        if (Footsteps* steps = m_footsteps.Get()) {
            // The speed the stick asks for: a half-pushed stick steps half as often.
            const float speed = glm::length(Vec2(m_move.x, m_move.z)) * m_speed;
            // m_move keeps its last value while walking is off, so speed may still be above 0
            // then; testing m_canMove keeps that old value from producing steps.
            if (walking && m_canMove)
                steps->Walk(speed, dt);
            else
                steps->Halt();
        } else if (walking && audio && !audio->CheckIfTheSoundIsOn(PreConstsAudio::AUDIO_STEP)) {
            audio->PlayOther(PreConstsAudio::AUDIO_STEP);
        }
        if (Animator* remote = m_remoteControl.Get(); remote && remote->gameObject().activeSelf())
            remote->SetEnabled(walking);
        // Jump only sets the velocity, and this branch adds no gravity, so the move below starts
        // the jump in the same frame at full take-off speed.
        if (Controls::Down(Action::Jump)) Jump();
    } else {
        if (Footsteps* steps = m_footsteps.Get()) steps->Halt();
        if (audio && audio->CheckIfTheSoundIsOn(PreConstsAudio::AUDIO_STEP))
            audio->StopOther(PreConstsAudio::AUDIO_STEP);
        // Gravity changes the speed here and the speed changes the position below, hence dt twice:
        // at -30 and a 0.02 s frame the speed drops by 0.6.
        m_velocity.y += m_gravity * dt;
    }
    // With the controller off, as on a slide ride, neither fall nor push moves the body, and the
    // push's countdown waits too.
    if (body && body->enabled()) {
        body->Move(m_velocity * dt);
        RunPush(dt);
    }
}

// Time is taken off before the step, and the last step is not shortened: 0.5 s at 0.2 s frames
// leaves 0.3, 0.1 and -0.1, so three steps run and the fourth call only ends the push. The
// direction is in the player's own axes, so turning during a push bends its path.
void PlayerMovement::RunPush(float dt) {
    if (!m_timerIsRunning) return;
    if (m_pushTimeRemaining > 0) {
        m_pushTimeRemaining -= dt;
        transform().Translate(m_dirPushPlayer * m_pushSpeed * dt, Space::Self);
    } else {
        m_pushTimeRemaining = 0;
        m_timerIsRunning = false;
    }
}

void PlayerMovement::Jump() {
    if (!m_isGrounded || m_jumpHeight <= 0) return;
    if (stage::TheSound()) stage::TheSound()->PlayOther(PreConstsAudio::AUDIO_JUMP);
    // Assigned, not added: whatever downward speed had built up is dropped, so the height does not
    // depend on it.
    m_velocity.y = TakeOffSpeed(m_jumpHeight, m_gravity);
}

void PlayerMovement::JumpStrong(float _jumpHe) {
    // The factor scales the height, not the speed: 4 asks for 10 units instead of 2.5, which under
    // -30 only doubles the take-off speed, from about 12.25 to 24.5.
    m_velocity.y = TakeOffSpeed(m_jumpHeight * _jumpHe, m_gravity);
}

void PlayerMovement::SetStartPlayer(float _speedPlayer, bool _changeGravity) {
    m_speed = _speedPlayer;
    m_velocity = {0, -50, 0};
    SetBoxPlayer(true);
    // Jumps keep their height under the stronger gravity, because TakeOffSpeed rises with it: 2.5
    // units now need about 15.8.
    if (_changeGravity) m_gravity = -50;
}

void PlayerMovement::MoveSlide(Path* _pathSlide, float _speedMoveSlide,
                               std::function<void()> _completed) {
    SetBoxPlayer(false);
    PathMover* mover = m_slideMover.Get();
    if (!mover || !_pathSlide) {
        Log::Errorf("'", gameObject().name, "': a slide ride needs a path mover and a path");
        // Undoes the switch-off above, so a ride that cannot start does not leave the body without
        // colliders.
        ResetBox();
        return;
    }
    // Tested again when the ride ends: an empty reference skips the reset, but the callback still
    // runs. The reset comes first, so the callback finds the colliders on.
    Ref<PlayerMovement> self = this;
    mover->Follow(_pathSlide, _speedMoveSlide, [self, done = std::move(_completed)] {
        if (self) self->ResetBox();
        if (done) done();
    });
}

void PlayerMovement::SetBoxPlayer(bool _stage) {
    if (m_characControl) m_characControl->SetEnabled(_stage);
    if (m_capsualCol) m_capsualCol->SetEnabled(_stage);
}

void PlayerMovement::ResetBox() {
    SetBoxPlayer(true);
    if (stage::Hud* hud = stage::TheHud()) hud->ActiveUIGame(true);
}

bool PlayerMovement::GetCheckPlayerIdle() const {
    const Vec2 stick = StickInput();
    // The exact opposite of the walking test in Update; keep both limits equal.
    return glm::dot(stick, stick) < 1e-10f;
}

// A push during another one replaces it and restarts the full time; the two do not add up.
void PlayerMovement::PushPlayer(Vec3 dirPush, float _speed) {
    m_dirPushPlayer = dirPush;
    m_pushSpeed = _speed;
    m_pushTimeRemaining = kPushSeconds;
    m_timerIsRunning = true;
}

// With no push running this has no visible effect, as the next PushPlayer overwrites both values.
void PlayerMovement::DirPushPlayer(Vec3 dirPush, float _speed) {
    m_dirPushPlayer = dirPush;
    m_pushSpeed = _speed;
}

void PlayerMovement::Reflect(Reflector<PlayerMovement>& r) {
    r.Field("m_stageAnim", &PlayerMovement::m_stageAnim);
    r.Field("m_groundLayer", &PlayerMovement::m_groundLayer);
    r.Field("m_joystick", &PlayerMovement::m_joystick);
    r.Field("m_slideMover", &PlayerMovement::m_slideMover);
    r.Field("m_camTarget", &PlayerMovement::m_camTarget);
    r.Field("m_remoteControl", &PlayerMovement::m_remoteControl);
    r.Field("m_groundCheck", &PlayerMovement::m_groundCheck);
    r.Field("m_speed", &PlayerMovement::m_speed);
    r.Field("m_jumpHeight", &PlayerMovement::m_jumpHeight);
    r.Field("m_gravity", &PlayerMovement::m_gravity);
    r.Field("distance", &PlayerMovement::distance);
    r.Field("m_editor", &PlayerMovement::m_editor);
    r.Field("m_capsualCol", &PlayerMovement::m_capsualCol);
    r.Field("m_characControl", &PlayerMovement::m_characControl);
    r.Field("m_move", &PlayerMovement::m_move);
    r.Field("m_velocity", &PlayerMovement::m_velocity);
    r.Field("m_dirPushPlayer", &PlayerMovement::m_dirPushPlayer);
    r.Field("m_pushSpeed", &PlayerMovement::m_pushSpeed);
    r.Field("m_pushTimeRemaining", &PlayerMovement::m_pushTimeRemaining);
    r.Field("m_timerIsRunning", &PlayerMovement::m_timerIsRunning);
    r.Field("m_canMove", &PlayerMovement::m_canMove);
    r.Field("m_isGrounded", &PlayerMovement::m_isGrounded);
    // Each operation listed takes at most one argument, which is as much as a scene event can
    // pass.
    r.Op("Jump", &PlayerMovement::Jump);
    r.Op("JumpStrong", &PlayerMovement::JumpStrong);
    r.Op("SetBoxPlayer", &PlayerMovement::SetBoxPlayer);
    r.Op("ResetBox", &PlayerMovement::ResetBox);
    r.Op("SetSpeedPlayer", &PlayerMovement::SetSpeedPlayer);
    r.Op("SetGravityPlayer", &PlayerMovement::SetGravityPlayer);
}

} // namespace game
