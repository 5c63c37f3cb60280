#pragma once
#include <glm/geometric.hpp>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerController.h"
#include "tests/transformation/TitanRig.h"

namespace tracktest {

// The titan rig with a player that has its animator, move and swing handlers, and one of every
// track object, each in a column of its own (x = 0, +-30, +-60, ...) so that nothing meets what a
// test does not bring it to. The player stands still unless a test moves it.
class TrackRigTest : public titantest::TitanRigTest {
protected:
    void SetUp() override {
        Load(STOMPLINE_FIXTURES_DIR "/track/track_rig.json");
        player = scene->Find("Player")->GetComponent<PlayerController>();
        ASSERT_NE(player, nullptr);
    }

    sl::GameObject* Object(const std::string& path) const {
        sl::GameObject* o = scene->Find("Track/" + path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    template <class T>
    T* Get(const std::string& path) const {
        sl::GameObject* o = Object(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Two frames: at 60 frames and 50 physics steps a second, one frame may hold no step.
    void Teleport(float x, float z) {
        player->transform().SetPosition({x, 0, z});
        Frame(2);
    }
    // Moves the runner in a straight line, a small step per frame, as running does.
    void RunTo(float x, float z, float step = 0.15f) {
        sl::Transform& t = player->transform();
        for (int guard = 0; guard < 4000; ++guard) {
            const sl::Vec3 p = t.position();
            const sl::Vec3 d = sl::Vec3(x, p.y, z) - p;
            const float len = glm::length(d);
            if (len < 1e-4f) break;
            t.SetPosition(len <= step ? sl::Vec3(x, p.y, z) : p + d / len * step);
            Frame();
        }
        Frame();
    }
    size_t Count(const std::string& event, const std::string& member) const {
        size_t n = 0;
        for (const auto& line : Trace(event)) n += line.find(member) != std::string::npos;
        return n;
    }

    sl::Animator* FormAnimator() const { return player->PlayerAnimator()->Animator(); }
    // The form's animator was asked for this one-shot: its trigger is still waiting, or the animator
    // is in (or fading into) its state.
    bool Played(const std::string& state) const {
        const sl::Animator* a = FormAnimator();
        return a->GetBool(state) || a->currentStateName() == state || a->nextStateName() == state;
    }

    PlayerController* player = nullptr;
};

}  // namespace tracktest
