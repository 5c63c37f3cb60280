#pragma once
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "player/PlayerCombatSide.h"

class TransformationController;
class TransformationSettings;
class PlayerMoveHandler;
class PlayerRotateHandler;
class PlayerInputHandler;
class PlayerCollisionHandler;
class PlayerVfxManager;
class PlayerAnimator;
class PlayerCollectHandler;
class FKOffsetHandler;
class PlayerCombatController;
class PlayerSwingHandler;

// Root of the player's character: holds its cooperating components, feeds the frame's drag to
// running, turning and lean, and applies a new titan form when the transformation asks for it.
class PlayerController : public sl::Component {
public:
    static constexpr float kPositionTraceInterval = 1.0f;  // seconds of game time

    sl::Ref<::TransformationController> transformationController;
    sl::Ref<PlayerMoveHandler> moveHandler;
    sl::Ref<PlayerRotateHandler> rotateHandler;
    sl::Ref<PlayerInputHandler> inputHandler;
    sl::Ref<PlayerCollisionHandler> collisionHandler;
    sl::Ref<PlayerVfxManager> vfxManager;
    sl::Ref<::PlayerAnimator> playerAnimator;
    sl::Ref<PlayerCollectHandler> collectHandler;
    sl::Ref<FKOffsetHandler> fkOffsetHandler;
    sl::Ref<IPlayerCombat> combatController;
    sl::Ref<PlayerSwingHandler> swingHandler;
    sl::Ref<sl::Transform> rightHand;

    ::TransformationController* TransformationController() const { return transformationController.Get(); }
    PlayerMoveHandler* MoveHandler() const { return moveHandler.Get(); }
    PlayerRotateHandler* RotateHandler() const { return rotateHandler.Get(); }
    PlayerInputHandler* InputHandler() const { return inputHandler.Get(); }
    PlayerVfxManager* VfxManager() const { return vfxManager.Get(); }
    ::PlayerAnimator* PlayerAnimator() const { return playerAnimator.Get(); }
    void SetPlayerAnimator(::PlayerAnimator* animator);
    PlayerCollectHandler* CollectHandler() const { return collectHandler.Get(); }
    FKOffsetHandler* FkOffsetHandler() const { return fkOffsetHandler.Get(); }
    void SetFkOffsetHandler(FKOffsetHandler* handler);
    // The duel side as its own type where combat/ is known (the default names it without including it).
    template <class T = PlayerCombatController>
    T* CombatController() const {
        return dynamic_cast<T*>(combatController.Get());
    }
    PlayerSwingHandler* SwingHandler() const { return swingHandler.Get(); }
    sl::Transform* RightHand() const { return rightHand.Get(); }
    void SetRightHand(sl::Transform* hand) { rightHand.Reset(hand); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Fields(sl::FieldSet& f) override;

    // Subscribed to TransformationController.OnTransformation.
    void TransformationController_Transformation(int index, TransformationSettings* settings, float delay);

private:
    void InputStep();
    void TracePosition();

    sl::Ref<::TransformationController> subscribedRef_;
    float positionTraceClock_ = 0;
};
