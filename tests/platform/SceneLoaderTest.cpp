/*
 * Drives sl::SceneLoader with fixture files and checks both sides of its work: a good file becomes
 * objects with the written values and references, and a faulty one is refused with a one-line
 * message and no trace. The fault table feeds one parameterised test, which tries a file twice:
 * straight through a loader into a populated scene, then through the build list of the same world.
 * The other tests load by build index, instantiate a prefab into a running scene, or validate
 * without loading. The log behind Calls() is shared, so it has to be cleared before a step whose
 * lifecycle calls are judged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineProbes.h"
#include "platform/data/SceneLoader.h"
#include "platform/device/Log.h"
#include "platform/fx/Renderables.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

using probes::Calls;
using probes::Recorder;

namespace {

// Points contentDir at the engine fixtures, which lets the tests name scenes and prefabs by short
// paths such as "scenes/fields.json".
sl::WorldOptions FixtureWorld() {
    sl::WorldOptions o;
    o.contentDir = probes::FixturePath("engine");
    return o;
}

// One row of the fault table. The three expected strings are searched for separately, so a row
// pins the parts of the message but not their order or the words between them.
struct FaultCase {
    const char* file;       // under tests/fixtures/engine/faults unless it names a folder
    const char* faultFile;  // file the message names (the prefab where the fault sits)
    const char* where;      // object path and field
    const char* reason;
};

// gtest prints a test parameter through this operator, so a failing case shows its fixture name
// instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.file; }

class SceneFaults : public ::testing::TestWithParam<FaultCase> {};

}  // namespace

// Every fault names the file, the object path and the field on one line, and the load leaves
// nothing behind: no object stays in the scene and no lifecycle call ran.
TEST_P(SceneFaults, AreRefusedWithOneLineAndLeaveNothingHalfLoaded) {
    const FaultCase c = GetParam();
    sl::LogCapture log;
    probes::CodeScene s(FixtureWorld());
    // The scene starts with a parent and a child, so that a refused load can be seen to leave both
    // the object count and the child list as they were.
    probes::Recorder& existing = s.Add("Existing");
    s.Add("Child", &existing.transform());
    // Drops whatever the two objects above recorded, so that the empty check further down speaks
    // about the load alone.
    Calls().clear();
    const size_t before = s.scene->objectCount();

    const std::string path = probes::FixturePath(std::string("engine/faults/") + c.file);
    std::vector<sl::GameObject*> created;
    std::string error;
    sl::SceneLoader loader(s.world);
    EXPECT_FALSE(loader.LoadInto(*s.scene, path, created, &error));

    EXPECT_NE(error.find(c.faultFile), std::string::npos) << error;
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The out list has to be empty too, or the caller would be left with pointers to objects that
    // are not in the scene.
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(s.scene->objectCount(), before);
    EXPECT_EQ(existing.transform().childCount(), 1);
    EXPECT_TRUE(Calls().empty());
    // Renderables holds its own lists, so the object count alone would not show a light or mesh
    // that stayed registered after its object was taken back.
    EXPECT_TRUE(s.world.System<sl::Renderables>().lights.empty());
    EXPECT_TRUE(s.world.System<sl::Renderables>().meshes.empty());

    // The same file as a scene of the build list: refused, no scene is added, the world goes on.
    s.world.scenes().SetBuildList({{"code", "", [](sl::Scene&) {}}, {"faulty", path, nullptr}});
    // Index 1 is the faulty entry. The synchronous load answers a refusal with null, and the count
    // stays at 1 because the code scene is still the one scene loaded.
    EXPECT_EQ(s.world.scenes().LoadScene(1), nullptr);
    EXPECT_EQ(s.world.scenes().sceneCount(), 1);
    // LoadScene has no error parameter, so the log is where its caller can read the reason.
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, c.where));
    // Two frames after two refusals: the object that was there first gets one Update in each,
    // hence exactly 2.
    s.world.RunFrames(2);
    EXPECT_EQ(existing.updates, 2);
}

// Each row becomes a test of its own. In two rows the message names a prefab instead of the loaded
// file: prefab_loop.json is reported against loop_b.json, and huge_number_prefab.json against
// prefabs/huge_number.json. In the int_range row 3000000000 is above 2147483647, so it must be
// refused and not wrapped into a negative count.
INSTANTIATE_TEST_SUITE_P(
    Classes, SceneFaults,
    ::testing::Values(
        FaultCase{"unknown_type.json", "unknown_type.json", "Track/Wall: components[1]",
                  "unknown component type \"Wobbler\""},
        FaultCase{"unknown_field.json", "unknown_field.json", "Track/Wall: MeshRenderer.colour", "unknown field"},
        FaultCase{"unknown_object_field.json", "unknown_object_field.json", "Track/Wall: visible", "unknown field"},
        FaultCase{"wrong_type.json", "wrong_type.json", "Track/Wall: MeshRenderer.castShadows",
                  "expected true or false, got a string"},
        FaultCase{"wrong_transform.json", "wrong_transform.json", "Track/Wall: position", "expected [x, y, z]"},
        FaultCase{"int_range.json", "int_range.json", "Track/Wall: ProbeRecorder.count",
                  "expected an integer from -2147483648 to 2147483647, got 3000000000"},
        FaultCase{"dangling_ref.json", "dangling_ref.json", "Track/Wall: ProbeRecorder.target",
                  "reference to \"gate\", which no object of the file has as id"},
        FaultCase{"wrong_ref_type.json", "wrong_ref_type.json", "Track/Wall: ProbeRecorder.peer",
                  "object \"Sun\" has no component of the field's type"},
        FaultCase{"prefab_loop.json", "loop_b.json", "Track/Wall/Inner/Back: prefab", "prefab loop: "},
        FaultCase{"missing_prefab.json", "missing_prefab.json", "Track/Wall: prefab",
                  "no_such_prefab.json: cannot be read"},
        FaultCase{"override_missing_child.json", "override_missing_child.json", "overrides.Handle",
                  "no such child in the prefab"},
        FaultCase{"unreadable.json", "unreadable.json", "unreadable JSON", "line 4"},
        FaultCase{"wrong_layer.json", "wrong_layer.json", "Track/Wall: layer", "unknown layer \"Grond\""},
        FaultCase{"duplicate_id.json", "duplicate_id.json", "Track/Wall: id", "duplicate id \"wall\""},
        FaultCase{"too_deep.json", "too_deep.json", "n198/n199/n200", "objects nested deeper than 200 levels"},
        // A number no double holds is a fault of the file, not of the program.
        FaultCase{"huge_number.json", "huge_number.json", "unreadable JSON", "1e999"},
        FaultCase{"huge_number_prefab.json", "prefabs/huge_number.json", "Track/Wall: prefab", "unreadable JSON"},
        // Prefab paths stay in the content folder, and only regular files are read.
        FaultCase{"absolute_prefab.json", "absolute_prefab.json", "Track/Wall: prefab",
                  "expected a path inside the content folder, got \"/etc/passwd\""},
        FaultCase{"escaping_prefab.json", "escaping_prefab.json", "Track/Wall: prefab",
                  "expected a path inside the content folder"},
        FaultCase{"folder_prefab.json", "folder_prefab.json", "Track/Wall: prefab",
                  "cannot be read (it is a folder, not a file)"}));

// Loads through the build list and compares the header first, then the recorder's fields. Pointers
// are asserted before use, since the checks after them would crash on null.
TEST(SceneLoader, ReadsEveryKindOfFieldAndTheObjectHeader) {
    sl::World world(FixtureWorld());
    world.scenes().SetBuildList({{"fields", "scenes/fields.json", nullptr}});
    sl::Scene* scene = world.scenes().LoadScene(0);
    ASSERT_NE(scene, nullptr);
    sl::GameObject* o = scene->Find("Probe");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->tag(), "Player");
    EXPECT_EQ(o->layer(), 9);
    EXPECT_EQ(o->transform().localPosition(), sl::Vec3(1, 2, 3));
    // The angle comes back out of a quaternion, so it needs a tolerance, while position and scale
    // must match exactly.
    EXPECT_NEAR(o->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(o->transform().localScale(), sl::Vec3(2, 2, 2));
    auto* r = o->GetComponent<Recorder>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->label, "probe");
    EXPECT_FLOAT_EQ(r->speed, 2.5f);
    EXPECT_EQ(r->count, -7);
    EXPECT_EQ(r->offset, sl::Vec3(0.5f, 0, -1));
    // The alpha is the byte 128 over 255, about 0.502, which is not the same as 0.5.
    EXPECT_EQ(r->tint, sl::Color(1, 0, 0, 128 / 255.0f));
    // tuning has members of its own, so these two lines show that reading goes down into a nested
    // value.
    EXPECT_EQ(r->tuning.count, 3);
    EXPECT_EQ(r->tuning.text, "hi");
}

// Two instances of the same prefab stand side by side, so a check on A has its counterpart on B:
// an override that leaked from A into the shared prefab would show up in B.
TEST(SceneLoader, PrefabInstancesTakeOverridesAndExposeTheirInnerIds) {
    sl::World world(FixtureWorld());
    world.scenes().SetBuildList({{"prefabs", "scenes/prefabs.json", nullptr}});
    Calls().clear();
    sl::Scene* scene = world.scenes().LoadScene(0);
    ASSERT_NE(scene, nullptr);
    sl::GameObject* a = scene->Find("CrateA");
    sl::GameObject* b = scene->Find("CrateB");
    sl::GameObject* aLid = scene->Find("CrateA/Lid");
    sl::GameObject* bLid = scene->Find("CrateB/Lid");
    ASSERT_TRUE(a && b && aLid && bLid);
    // CrateA and CrateB with one Lid each, plus Watcher: 2 * 2 + 1 = 5.
    EXPECT_EQ(scene->objectCount(), 5u);

    // The instance header and the overrides apply to instance A only.
    EXPECT_EQ(a->transform().localPosition(), sl::Vec3(1, 0, 0));
    EXPECT_EQ(a->layer(), 8);
    auto* ra = a->GetComponent<Recorder>();
    auto* rb = b->GetComponent<Recorder>();
    auto* raLid = aLid->GetComponent<Recorder>();
    auto* rbLid = bLid->GetComponent<Recorder>();
    EXPECT_FLOAT_EQ(ra->speed, 5);
    EXPECT_FLOAT_EQ(rb->speed, 1);
    EXPECT_EQ(raLid->label, "lidA");
    EXPECT_EQ(rbLid->label, "lid");
    // The enabled flag can be overridden like a field: the recorder on A's lid is off, while B's
    // keeps the prefab's setting.
    EXPECT_FALSE(raLid->enabled());
    EXPECT_TRUE(rbLid->enabled());

    // References inside a prefab point into their own instance.
    EXPECT_EQ(raLid->target.Get(), a);
    EXPECT_EQ(rbLid->target.Get(), b);
    EXPECT_EQ(rbLid->peer.Get(), rb);
    ASSERT_EQ(rb->others.size(), 1u);
    EXPECT_EQ(rb->others[0].Get(), bLid);
    // An override replaces the prefab's value, references included, and null clears one.
    EXPECT_EQ(raLid->peer.Get(), nullptr);
    ASSERT_EQ(ra->others.size(), 2u);
    EXPECT_EQ(ra->others[0].Get(), aLid);
    // An override may also point out of its own instance, here to the sibling CrateB.
    EXPECT_EQ(ra->others[1].Get(), b);

    // From outside, "instance/inner" reaches an object inside an instance.
    auto* watcher = scene->Find("Watcher")->GetComponent<Recorder>();
    EXPECT_EQ(watcher->target.Get(), aLid);
    EXPECT_EQ(watcher->peer.Get(), rbLid);
    ASSERT_EQ(watcher->others.size(), 2u);
    EXPECT_EQ(watcher->others[0].Get(), a);
    EXPECT_EQ(watcher->others[1].Get(), b);
    // B's lid already had its peer when Awake ran, so references are resolved before the lifecycle
    // calls begin. A's lid, whose peer was cleared by the override, shows "-".
    EXPECT_EQ(raLid->peerAtAwake, "-");
    EXPECT_EQ(rbLid->peerAtAwake, "crate");
}

TEST(SceneLoader, InstantiatesAPrefabLiveAtRunTimeOrRefusesItWhole) {
    sl::LogCapture log;
    probes::CodeScene s(FixtureWorld());
    probes::Recorder& holder = s.Add("Holder");
    sl::SceneLoader loader(s.world);
    Calls().clear();
    sl::GameObject* crate = loader.Instantiate(*s.scene, "prefabs/crate.json", &holder.transform());
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->Path(), "Holder/Crate");
    // Awake and OnEnable run inside Instantiate, parent before child, and the crate gets both
    // before the lid gets its first. No Start is listed because no frame has run yet.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"crate.Awake", "crate.OnEnable", "lid.Awake", "lid.OnEnable"}));
    auto* lid = s.scene->Find("Holder/Crate/Lid")->GetComponent<Recorder>();
    EXPECT_EQ(lid->target.Get(), crate);
    s.world.Tick(1.0 / 60);
    EXPECT_EQ(lid->updates, 1);

    const size_t before = s.scene->objectCount();
    Calls().clear();
    std::string error;
    EXPECT_EQ(loader.Instantiate(*s.scene, "prefabs/broken.json", &holder.transform(), &error), nullptr);
    // The object path starts at the parent passed in, Holder, although the fault sits inside the
    // prefab: the place where the instance would have gone is part of the message.
    EXPECT_NE(error.find("broken.json: Holder/Broken/Bad: ProbeRecorder.speed: expected a number, got a string"),
              std::string::npos)
        << error;
    EXPECT_EQ(s.scene->objectCount(), before);
    // Still 1: the first crate stays, and the refused prefab added no second child.
    EXPECT_EQ(holder.transform().childCount(), 1);
    EXPECT_TRUE(Calls().empty());
    // The reason goes to the log as well as to the out string, so the first caller style, without
    // an error pointer, can be diagnosed too.
    EXPECT_TRUE(log.Contains(sl::LogLevel::Error, "ProbeRecorder.speed"));
}

// Validate needs a world but no scene. The good file and the bad one must both leave the world
// without scenes and without lifecycle calls, so a file can be checked without running its
// components.
TEST(SceneLoader, ValidateBuildsNothingThatStays) {
    sl::World world(FixtureWorld());
    Calls().clear();
    std::string error;
    EXPECT_TRUE(sl::SceneLoader::Validate(world, probes::FixturePath("engine/scenes/prefabs.json"), &error)) << error;
    EXPECT_FALSE(sl::SceneLoader::Validate(world, probes::FixturePath("engine/faults/wrong_type.json"), &error));
    EXPECT_NE(error.find("castShadows"), std::string::npos);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(world.scenes().sceneCount(), 0);
}
