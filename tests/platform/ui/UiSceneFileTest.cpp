/*
 * Loads a small JSON scene from disk and checks that a button's onClick entry, a target id plus an
 * operation name, ends up calling a method on a component. The fixture writes SceneText to a
 * temporary file, lists it as scene 0 and loads it. One test presses and releases the button over
 * several ticks; the other expects a null scene and an error that locates the bad entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>
#include "UiTestUtil.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/device/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAction.h"

namespace {

// A screen whose handler a scene file binds to a button by name.
class UiClickProbe : public sl::Component {
public:
    int presses = 0;
    void Pressed() { ++presses; }
};
SL_REGISTER_COMPONENT(UiClickProbe);
// Makes "Pressed" a name a scene file can bind to; "Presed" has no such registration.
SL_REGISTER_UI_OPERATION(UiClickProbe, Pressed);

// The operation is spliced into the JSON unescaped, so it must hold no quotes or backslashes. The
// fillAmount of 2 is out of range on purpose, to exercise the clamp on load.
std::string SceneText(const std::string& operation) {
    return R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "sortOrder": 2, "matchWidthOrHeight": 0}],
   "children": [
    {"name": "Surface", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": "#00000000"}]},
    {"id": "screen", "name": "Screen", "components": [{"type": "UiClickProbe"}]},
    {"name": "Restart", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
       "anchoredPosition": [0, 200], "sizeDelta": [300, 120]},
      {"type": "Image", "sprite": "button", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 2},
      {"type": "Button", "onClick": [{"target": "screen", "operation": ")" +
           operation + R"("}]}],
     "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "<sprite=0> 70", "alignment": "MiddleCenter", "raycastTarget": false}]}]}]}]})";
}

class UiSceneFile : public ::testing::Test {
public:
    sl::Scene* Load(const std::string& operation, std::string* error) {
        // The process id and operation keep parallel runs and the two tests from sharing a file.
        const auto path = std::filesystem::path(::testing::TempDir()) /
                          ("ui_scene_" + std::to_string(::getpid()) + "_" + operation + ".json");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // LoadScene reads it.
        std::ofstream(path) << SceneText(operation);
        world.scenes().SetBuildList({{"ui", path.string(), nullptr}});
        return world.scenes().LoadScene(0, error);
    }
    sl::World world;
};

TEST_F(UiSceneFile, ButtonBoundByNameRunsTheScreensOperation) {
    std::string error;
    sl::Scene* scene = Load("Pressed", &error);
    ASSERT_NE(scene, nullptr) << error;
    auto* image = scene->Find("Canvas/Restart")->GetComponent<sl::Image>();
    EXPECT_EQ(image->type, sl::ImageType::Filled);
    EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);  // clamped on load

    world.Tick(1.0 / 60);
    // Centre of the button: anchored at the bottom middle of a 1080-wide canvas, it spans x
    // 390..690 and y 200..320.
    world.pointer().Queue({sl::PointerAction::Down, {540, 260}});
    world.Tick(1.0 / 60);
    world.pointer().Queue({sl::PointerAction::Up, {540, 260}});
    world.Tick(1.0 / 60);
    EXPECT_EQ(scene->Find("Screen")->GetComponent<UiClickProbe>()->presses, 1);
    EXPECT_EQ(scene->Find("Canvas/Restart/Label")->GetComponent<sl::Text>()->runs()[0].sprite, 0);
}

TEST_F(UiSceneFile, MisspeltOperationRefusesTheFile) {
    std::string error;
    sl::LogCapture capture;
    EXPECT_EQ(Load("Presed", &error), nullptr);
    EXPECT_NE(error.find("Canvas/Restart"), std::string::npos) << error;
    // The index counts entries in the onClick list, so the message points at the exact binding.
    EXPECT_NE(error.find("Button.onClick[0].target"), std::string::npos) << error;
    EXPECT_NE(error.find("has no operation \"Presed\""), std::string::npos) << error;
}

}  // namespace
