/*
 * Builds the camera and audio setup that the presentation tests share, on top of the core test
 * world. Setting it up makes one object carrying the real camera, its brain and the shaker; the
 * helpers then add virtual cameras, shake presets and sound sources as a test needs them. Objects
 * whose components must find each other or their settings on waking are created inactive, filled,
 * and only then activated.
 */
#pragma once
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraShakePreset.h"
#include "presentation/CameraShaker.h"
#include "tests/core/CoreTestWorld.h"

namespace prestest {

// A code-built level rig: the real camera with its brain and shaker, virtual cameras with noise,
// and an audio manager with its three sources.
class RigTest : public coretest::CoreWorldTest {
protected:
    // The base class goes first because it provides the scene used here. The closing frame lets
    // the new components start before a test body runs.
    void SetUp() override {
        CoreWorldTest::SetUp();
        sl::GameObject& cam = scene->CreateGameObject("Main Camera");
        camera = &cam.AddComponent<sl::Camera>();
        brain = &cam.AddComponent<sl::CameraBrain>();
        shaker = &cam.AddComponent<CameraShaker>();
        Frame();
    }

    // The noise is added before activation so that it is there when the virtual camera wakes. Its
    // gain starts at 0, so a later reading above that comes from a shake.
    sl::VirtualCamera& AddVcam(const std::string& name, bool active = true, bool withNoise = true) {
        sl::GameObject& o = scene->CreateGameObject(name);
        o.SetActive(false);
        auto& v = o.AddComponent<sl::VirtualCamera>();
        if (withNoise) o.AddComponent<sl::CameraNoise>().amplitudeGain = 0;
        o.SetActive(active);
        return v;
    }

    CameraShakePreset& AddPreset(const std::string& name, float intensity, float seconds, bool fade) {
        auto& p = scene->CreateGameObject(name).AddComponent<CameraShakePreset>();
        p.intensity = intensity;
        p.time = seconds;
        p.fade = fade;
        return p;
    }

    // Only for cameras made with noise, as the pointer is not checked.
    static float Gain(const sl::VirtualCamera& v) { return v.noise()->amplitudeGain; }

    sl::AudioSource& AddSource(const std::string& name) {
        auto& s = scene->CreateGameObject(name).AddComponent<sl::AudioSource>();
        s.playOnAwake = false;
        return s;
    }

    // Sources set before the manager wakes, as a scene file would have them.
    AudioManager& AddAudioManager(std::vector<SoundEffects> table) {
        sl::GameObject& o = scene->CreateGameObject("Audio");
        o.SetActive(false);
        auto& m = o.AddComponent<AudioManager>();
        m.soundEffects = std::move(table);
        m.sfxSource.Reset(&AddSource("Sfx"));
        m.sfxSourceRndPitch.Reset(&AddSource("SfxRandom"));
        m.sfxSourceLoop.Reset(&AddSource("SfxLoop"));
        m.sfxSourceLoop->loop = true;
        o.SetActive(true);
        return m;
    }

    sl::AudioSystem& mixer() { return world.System<sl::AudioSystem>(); }

    // Borrowed pointers to components on the Main Camera object, usable only while that object
    // exists.
    sl::Camera* camera = nullptr;
    sl::CameraBrain* brain = nullptr;
    CameraShaker* shaker = nullptr;
};

}  // namespace prestest
