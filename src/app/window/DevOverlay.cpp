/*
 * Draws a developer window with Dear ImGui: status lines, frame time graphs and a browsable tree
 * of scenes, objects and component fields. Init must succeed before Handle and Draw do anything,
 * and open_ switches the overlay on and off. While it is open, Sample copies the newest profiler
 * frame into ring buffers that DrawPhases plots. Draw rebuilds the window from the live world on
 * each call.
 */
#include "app/window/DevOverlay.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <string>

#include "app/render/SceneRenderer.h"
#include "perf/PerfomanceOptimizator.h"
#include "platform/data/FieldSet.h"
#include "platform/fx/RenderPipeline.h"
#include "platform/loop/World.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/object/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace stompline {

DevOverlay::~DevOverlay() {
    // ready_ is set only after both backends started, so neither is shut down without having run.
    // Teardown reverses the order of Init, and the GL context must still exist because the OpenGL
    // backend deletes its objects in it.
    if (!ready_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::Init(SDL_Window* window, SDL_GLContext context) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the overlay leaves no files behind
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.92f;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context)) return false;
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        ImGui_ImplSDL2_Shutdown();
        return false;
    }
    ready_ = true;
    return true;
}

// True tells the caller that ImGui claims the event. While the overlay is open ImGui sees events
// even when the answer is false, since it needs the mouse position to notice the pointer entering
// its window.
bool DevOverlay::Handle(const SDL_Event& e) {
    if (!ready_ || !open_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
        default: return false;
    }
}

void DevOverlay::Sample(sl::World& world) {
    sl::FrameProfile& profile = world.profile();
    if (!open_) {
        // Switches the profiler off and drops its record once after closing; later calls find it
        // disabled. The ring buffers keep their old samples, so they show again on reopening.
        if (profile.enabled()) {
            profile.SetEnabled(false);
            profile.Clear();
        }
        return;
    }
    profile.SetEnabled(true);
    if (profile.frames() == 0) return;
    const size_t last = profile.frames() - 1;
    float total = 0;
    for (size_t p = 0; p < sl::FrameProfile::kPhases; ++p) {
        const float ms = static_cast<float>(profile.Seconds(last, static_cast<sl::ProfilePhase>(p)) * 1000.0);
        phaseMs_[p][next_] = ms;
        total += ms;
    }
    // The frame value is the sum of the phases, not a separate clock reading, so time spent
    // outside them does not show.
    frameMs_[next_] = total;
    // next_ is the slot to write next; once filled_ reaches kHistory, that slot also holds the
    // oldest sample.
    next_ = (next_ + 1) % kHistory;
    filled_ = std::min(filled_ + 1, kHistory);
    profile.Clear();  // only the newest frame is wanted; the record would otherwise grow all session
}

void DevOverlay::DrawComponent(sl::Component& component) {
    const std::string title = std::string(component.TypeName()) + (component.enabled() ? "" : " (off)");
    // The address makes the ID, so components sharing the fixed label "component" fold
    // independently, and a node stays open when its title gains " (off)".
    ImGui::PushID(&component);
    if (ImGui::TreeNode("component", "%s", title.c_str())) {
        sl::FieldSet inspect(
            [](const char* name, const std::string& value) { ImGui::TextWrapped("%s: %s", name, value.c_str()); });
        component.Fields(inspect);
        if (inspect.names().empty()) ImGui::TextDisabled("no fields");
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void DevOverlay::DrawTree(sl::GameObject& object) {
    ImGui::PushID(&object);
    const bool active = object.activeInHierarchy();
    // Grey covers only this object's own label: the colour is popped right after the node, before
    // the children draw with their own state.
    if (!active) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The runner opens at first, with its controller, so a glance shows fields at work.
    const bool player = object.tag() == "Player";
    if (player) ImGui::SetNextItemOpen(true, ImGuiCond_FirstUseEver);
    const bool opened = ImGui::TreeNode("object", "%s", object.name().c_str());
    if (!active) ImGui::PopStyleColor();
    if (opened) {
        const sl::Vec3 p = object.transform().position();
        ImGui::TextDisabled("position %.2f %.2f %.2f", p.x, p.y, p.z);
        for (const auto& c : object.components()) {
            if (player && c->TypeName() == "PlayerMoveHandler") ImGui::SetNextItemOpen(true, ImGuiCond_FirstUseEver);
            DrawComponent(*c);
        }
        // Children are visited only below an opened node, so a collapsed hierarchy costs a single
        // row.
        for (sl::Transform* child : object.transform().children()) DrawTree(child->gameObject());
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void DevOverlay::DrawPhases() {
    if (filled_ < 2) {
        ImGui::TextDisabled("measuring...");
        return;
    }
    const auto plot = [this](const char* label, const std::array<float, kHistory>& values) {
        // Oldest first, so the graph runs from left to right.
        std::array<float, kHistory> ordered{};
        // Adding kHistory before subtracting keeps the index from dropping below zero. With next_
        // at 3 and filled_ at 3 it reads slots 0, 1 and 2; with a full ring it starts at next_,
        // the oldest sample.
        for (size_t i = 0; i < filled_; ++i) ordered[i] = values[(next_ + kHistory - filled_ + i) % kHistory];
        // The floor of 0.1 ms keeps the graph's scale above zero when a phase took no time.
        float peak = 0.1f, sum = 0;
        for (size_t i = 0; i < filled_; ++i) {
            peak = std::max(peak, ordered[i]);
            sum += ordered[i];
        }
        // to_string gives six decimals and substr cuts without rounding: a mean of 16.666667 shows
        // as "16.66 ms".
        const std::string overlay =
            filled_ ? std::to_string(sum / static_cast<float>(filled_)).substr(0, 5) + " ms" : "";
        ImGui::PlotLines(label, ordered.data(), static_cast<int>(filled_), 0, overlay.c_str(), 0.0f, peak * 1.1f,
                         ImVec2(0, 18));
    };
    plot("frame", frameMs_);
    for (size_t p = 0; p < sl::FrameProfile::kPhases; ++p)
        plot(sl::ProfilePhaseName(static_cast<sl::ProfilePhase>(p)), phaseMs_[p]);
}

void DevOverlay::DrawStatus(sl::World& world, const gfx::SceneRenderStats& stats) {
    ImGui::Text("%d fps (smoothed), frame %lld", world.time().SmoothedFrameRate(), world.time().frameCount());
    if (const PerfomanceOptimizator* q = PerfomanceOptimizator::InstanceOrNull()) {
        if (q->isPerfomanceCheked) {
            ImGui::Text("quality: %s (measured %.1f fps, needs above %.0f)", q->isHighQuality ? "high" : "low",
                        q->averageFramerate(), q->requiredFPSHighQuality);
        } else {
            ImGui::Text("quality: not decided yet");
        }
    } else {
        ImGui::TextDisabled("quality: no PerfomanceOptimizator");
    }
    ImGui::Text("render scale %.2f, scene %dx%d, shadows %s", sl::RenderPipeline::Of(world).renderScale(),
                stats.sceneWidth, stats.sceneHeight, stats.shadowPass ? "on" : "off");
    ImGui::Text("%d meshes, %lld triangles, %d draw calls", stats.instances, stats.triangles, stats.drawCalls);
    if (const sl::PhysicsWorld* physics = world.FindSystem<sl::PhysicsWorld>()) {
        ImGui::Text("physics: %zu bodies, %zu awake, %zu touching pairs, %zu colliders", physics->bodyCount(),
                    physics->awakeBodyCount(), physics->contactCount(), physics->colliderCount());
    } else {
        ImGui::TextDisabled("physics: none");
    }
}

void DevOverlay::Draw(sl::World& world, const gfx::SceneRenderStats& stats) {
    if (!ready_ || !open_) return;
    // Both backends must begin their frame before ImGui::NewFrame; the SDL one also fills in the
    // DisplaySize read below.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    // On a screen 1280 wide the window gets 520; on one 400 wide it gets 384, which leaves 8 on
    // each side.
    ImGui::SetNextWindowSize(ImVec2(std::min(screen.x - 16, 520.0f), screen.y * 0.85f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Developer (F1)")) {
        DrawStatus(world, stats);
        if (ImGui::CollapsingHeader("Frame phases", ImGuiTreeNodeFlags_DefaultOpen)) DrawPhases();
        if (ImGui::CollapsingHeader("Scenes", ImGuiTreeNodeFlags_DefaultOpen)) {
            sl::SceneManager& scenes = world.scenes();
            for (int i = 0; i < scenes.sceneCount(); ++i) {
                sl::Scene* scene = scenes.GetSceneAt(i);
                if (!scene) continue;
                ImGui::PushID(scene);
                // The last scene alone starts unfolded: with three scenes, that is index 2.
                if (ImGui::TreeNodeEx("scene", i == scenes.sceneCount() - 1 ? ImGuiTreeNodeFlags_DefaultOpen : 0,
                                      "%s (%d)", scene->name().c_str(), scene->buildIndex())) {
                    for (sl::GameObject* root : scene->GetRootGameObjects()) DrawTree(*root);
                    ImGui::TreePop();
                }
                ImGui::PopID();
            }
        }
    }
    // End is due even when Begin returned false for a collapsed window, and Render closes the
    // frame that NewFrame began.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace stompline
