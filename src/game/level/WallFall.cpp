/*
 * Moves the wall with a chain of tweens in which each completion callback starts the next step.
 * Activation raises m_chain, and a callback or waiting coroutine that holds an older number ends
 * without moving anything, so two chains never drive the wall together. The opening wait is a
 * coroutine that hands over to the chain at step 0.
 */
#include "game/level/WallFall.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace game {
using namespace engine;

namespace {
constexpr float kHoldSeconds = 3;
constexpr float kShakeSeconds = 1;
constexpr float kFallSeconds = 1;
constexpr float kDownSeconds = 2;
constexpr float kRiseSeconds = 0.5f;
} // namespace

void WallFall::OnEnable() {
    // The chain of a previous activation stops here.
    ++m_chain;
    Tweens::Kill(&transform());
    StartCoroutine(IEMoveJumpPlate());
}

Routine WallFall::IEMoveJumpPlate() {
    if (posMove.size() < 2 || !posMove[0] || !posMove[1]) {
        Log::Errorf("'", gameObject().name, "': a falling wall needs its low and high points");
        co_return;
    }
    transform().SetLocalPosition(posMove[1]->localPosition());
    // Taken before the wait: if the object is activated again meanwhile, m_chain has moved on and
    // this coroutine's CycleStep call returns at once.
    const unsigned chain = m_chain;
    co_await WaitSeconds(static_cast<float>(timeFall));
    CycleStep(0, chain);
}

void WallFall::CycleStep(int step, unsigned chain) {
    if (chain != m_chain || posMove.size() < 2 || !posMove[0] || !posMove[1]) return;
    Ref<WallFall> self = this;
    auto next = [self, step, chain] {
        // The wall may be gone when the tween ends, hence the check on self. Step 3 wraps to (3 +
        // 1) % 4 = 0.
        if (self) self->CycleStep((step + 1) % 4, chain);
    };
    Transform& t = transform();
    switch (step) {
    case 0:
        // The wall already stands at the high point here, so this tween serves as the 3 s hold.
        Tweens::LocalMove(t, posMove[1]->localPosition(), kHoldSeconds)
            .SetEase(Ease::Linear)
            .OnComplete(next);
        break;
    case 1:
        Tweens::Rewind(&t);
        Tweens::ShakeScale(t, kShakeSeconds, 0.2f, 20, 90, true)
            .SetEase(Ease::Linear)
            .OnComplete(next);
        break;
    case 2:
        Tweens::LocalMove(t, posMove[0]->localPosition(), kFallSeconds)
            .SetEase(Ease::Linear)
            .OnComplete(next);
        break;
    default:
        Tweens::LocalMove(t, posMove[1]->localPosition(), kRiseSeconds)
            .SetDelay(kDownSeconds)
            .SetEase(Ease::Linear)
            .OnComplete(next);
        break;
    }
}

Status WallFall::Validate() const {
    if (posMove.size() < 2)
        return Status::Error("posMove: a falling wall needs two points (low, high)");
    return {};
}

void WallFall::Reflect(Reflector<WallFall>& r) {
    r.Field("posMove", &WallFall::posMove);
    r.Field("timeFall", &WallFall::timeFall);
    r.Op("MoveJumpPlate", &WallFall::MoveJumpPlate);
}

} // namespace game
