/*
 * Carries a coin from hiding to the saved balance. Interact wakes it, throws it up with a random
 * impulse and, after delayToMove, starts MoveRoutine, which flies it to the player's collecting
 * target while changing its scale. Collect then pays the amount and destroys the object. released_
 * links the steps: it admits one release and tells Awake not to hide the coin again.
 */
#include "world/collectables/CollectableCoin.h"

#include <algorithm>

#include "core/Routines.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldSet.h"
#include "platform/device/Haptics.h"
#include "platform/device/Random.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerCollectHandler.h"
#include "player/PlayerController.h"
#include "player/PlayerVfxManager.h"
#include "presentation/AudioManager.h"
#include "save/CoinsBalance.h"

SL_REGISTER_COMPONENT(CollectableCoin);

void CollectableCoin::Awake() {
    // Hidden inside its owner until released; a release may be what first wakes the coin.
    if (!released_) gameObject().SetActive(false);
}

float CollectableCoin::GetRandomValue() { return world().random().Range(-1.0f, 1.0f); }

void CollectableCoin::Interact(PlayerController* player) {
    playerController.Reset(player);
    // A null player leaves the coin unreleased, so a later call with a player can still release
    // it.
    if (IsDestroyPending() || gameObject().IsDestroyPending() || !player || released_) return;
    // Must be set before the activation below: if that runs Awake for the first time, Awake would
    // otherwise hide the coin again.
    released_ = true;
    gameObject().SetActive(true);
    if (rb) {
        const float x = GetRandomValue(), z = GetRandomValue();
        // The sideways parts vary from -forceMultiplier to forceMultiplier, while the upward part
        // is fixed, so coins scatter but rise alike.
        rb->AddForce(sl::Vec3(x * forceMultiplier, upwardForce * forceMultiplier, z * forceMultiplier),
                     sl::ForceMode::Impulse);
        rb->AddTorque(sl::kUp * GetRandomValue() * torqueMultiplier, sl::ForceMode::Impulse);
    }
    PlayerCollectHandler* handler = player->CollectHandler();
    sl::Ref<sl::GameObject> target(handler ? handler->CollectingTarget() : nullptr);
    // Moves the separate coin transform when one is set, otherwise the whole object.
    sl::Ref<sl::Transform> obj(coin ? coin.Get() : &transform());
    Routines::WaitAndDo(this, delayToMove, [this, obj, target] {
        // Checked again because the transform may have been destroyed during the delay.
        if (obj) StartRoutine(MoveRoutine(obj.Get(), target, timeToCollect));
    });
}

sl::Routine CollectableCoin::MoveRoutine(sl::Transform* obj, sl::Ref<sl::GameObject> target, float duration) {
    sl::Ref<sl::Transform> flying(obj);
    // Taken after the delay, so the flight begins where the throw has carried the coin, without a
    // jump.
    const sl::Vec3 start = obj->position();
    const sl::Vec3 startScale = obj->localScale();
    // Without a target the coin aims at its own start: it only changes scale in place and is still
    // collected at the end.
    sl::Vec3 aim = target ? target->transform().position() : start;
    float elapsed = 0;
    for (;;) {
        // A coin whose transform is destroyed in flight ends here and pays nothing.
        if (!flying) co_return;
        // Tested before the first move, so a zero duration collects at once and never reaches the
        // division below.
        if (elapsed >= duration) {
            Collect();
            co_return;
        }
        const float k = duration > 0 ? elapsed / duration : 1.0f;
        // An empty curve gives steady motion. The clamp keeps a curve that overshoots from
        // carrying the coin past its target or its final scale.
        const float t = std::clamp(collectCurve.empty() ? k : collectCurve.Evaluate(k), 0.0f, 1.0f);
        // Read anew every frame: the coin homes in on the running player.
        if (target) aim = target->transform().position();
        // Blends from the fixed start, not from the last position: with start 0, aim 10 and t 0.5
        // the coin is at 5, and if the aim moves to 12 it is at 6.
        flying->SetPosition(start + (aim - start) * t);
        flying->SetLocalScale(startScale + (sl::Vec3(endScale) - startScale) * t);
        elapsed += time().deltaTime();
        co_await sl::NextFrame();
    }
}

void CollectableCoin::Collect() {
    world().haptics().Play(sl::HapticType::Light);
    if (PlayerController* player = playerController.Get()) {
        if (PlayerVfxManager* vfx = player->VfxManager()) vfx->PlayCollectCoinVfx();
    }
    // Paid on arrival, not on release, and also when the player is gone by then.
    CoinsBalance::Add(coinsAmount, "coin");
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(Sounds::Coin, true);
    // Destroys the whole object, even if only the separate coin transform was flying.
    world().Destroy(&gameObject());
}

void CollectableCoin::Fields(sl::FieldSet& f) {
    f.Field("rb", rb);
    f.Field("coin", coin);
    f.Field("forceMultiplier", forceMultiplier);
    f.Field("torqueMultiplier", torqueMultiplier);
    f.Field("upwardForce", upwardForce);
    f.Field("delayToMove", delayToMove);
    f.Field("timeToCollect", timeToCollect);
    f.Field("endScale", endScale);
    f.Field("collectCurve", collectCurve);
    f.Field("coinsAmount", coinsAmount);
    f.Field("playerController", playerController);
}
