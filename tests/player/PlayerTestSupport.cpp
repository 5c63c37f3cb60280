/*
 * Feeds the input handler's reading to the move, rotate and FK offset handlers on each active
 * update, and registers the two test components by name.
 */
#include "PlayerTestWorld.h"

#include "platform/anim/AnimationEvents.h"
#include "platform/data/ComponentRegistry.h"
#include "player/FKOffsetHandler.h"
#include "player/PlayerInputHandler.h"
#include "player/PlayerMoveHandler.h"
#include "player/PlayerRotateHandler.h"

namespace playertest {

// An inactive driver or an object with no input handler leaves lastInput at its previous value.
// Each handler is optional; movement gets the limited input, turning and lean the unlimited one.
void PlayerTestDriver::Update() {
    if (!active) return;
    auto* input = GetComponent<PlayerInputHandler>();
    if (!input) return;
    lastInput = input->GetInput();
    if (auto* move = GetComponent<PlayerMoveHandler>()) move->Move(input->GetLimitedInput());
    if (auto* rotate = GetComponent<PlayerRotateHandler>()) rotate->Rotate(lastInput);
    if (auto* fk = GetComponent<FKOffsetHandler>()) fk->Offset(lastInput.x);
}

}  // namespace playertest

using playertest::PlayerTestDriver;
using playertest::PlayerTestStepProbe;
SL_REGISTER_COMPONENT(PlayerTestDriver);
SL_REGISTER_COMPONENT(PlayerTestStepProbe);
SL_ANIMATION_EVENT(PlayerTestStepProbe, PlayLeftStepVfx);
SL_ANIMATION_EVENT(PlayerTestStepProbe, PlayRightStepVfx);
SL_ANIMATION_EVENT(PlayerTestStepProbe, PlayShakeOnStep);
