/*
 * Lets other character code request animations without knowing the trigger names, and hands out
 * the animator itself for code that must switch it off.
 */
#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace sl {
class Animator;
}

// The triggers of a level character's animator.
class AIAnimatorController : public sl::Component {
public:
    sl::Ref<sl::Animator> animator;

    sl::Animator* Animator() const { return animator.Get(); }
    void PlayMoveAnimation();
    void PlayDeathAnimation();
    void PlayAttackAnimation();
    void PlayActionAnimation();

    void Fields(sl::FieldSet& f) override;

private:
    void Trigger(const char* name);
};
