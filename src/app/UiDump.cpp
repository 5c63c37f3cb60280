/*
 * Describes the UI as JSON and saves it at the end of a run. UiDump walks the root canvases in
 * draw order and notes for each node its path, rectangle and text, and whether a touch at its
 * centre would reach it. WriteUiDump puts that in a file, and FinishUiDump turns a failure to
 * write into the exit status.
 */
#include "app/UiDump.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Cli.h"
#include "app/CliValues.h"

#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/BannerStrip.h"

namespace stompline {

namespace {
// Goes up through the parents and puts each name in front: C under B under A gives "A/B/C".
// Nothing here tells siblings of the same name apart, so two elements can share a path.
std::string PathOf(const sl::GameObject& object) {
    std::string path = object.name();
    for (const sl::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Four digits are finer than a pixel of any screen the game runs on.
double Round(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

nlohmann::ordered_json Fractions(const sl::Rect& r, float w, float h) {
    return {Round(r.x / w), Round(r.y / h), Round(r.xMax() / w), Round(r.yMax() / h)};
}

// The element's own label, or for a control the labels under it (a button's caption).
std::string TextOf(sl::GameObject& object, bool control) {
    // Text of its own wins, even when empty; labels further down are then not looked at.
    if (auto* text = object.GetComponent<sl::Text>()) return text->parsedText();
    if (!control) return {};
    std::string out;
    for (sl::Text* t : object.GetComponentsInChildren<sl::Text>()) {
        if (!t->gameObject().activeInHierarchy()) continue;
        const std::string s = t->parsedText();
        if (s.empty()) continue;
        if (!out.empty()) out += " ";
        out += s;
    }
    return out;
}

// True for the object itself and for anything below it; a null hit gives false.
bool IsUnder(const sl::GameObject* hit, const sl::GameObject& object) {
    for (const sl::GameObject* o = hit; o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        if (o == &object) return true;
    }
    return false;
}
}  // namespace

nlohmann::ordered_json UiDump(sl::World& world) {
    // At least 1, so a screen without a size cannot cause a division by zero.
    const float w = static_cast<float>(std::max(world.time().screenWidth(), 1));
    const float h = static_cast<float>(std::max(world.time().screenHeight(), 1));
    nlohmann::ordered_json out;
    out["frame"] = world.time().frameCount();
    out["screen"] = {world.time().screenWidth(), world.time().screenHeight()};
    const sl::Rect banner = Ondrel::UI::BannerStrip::ScreenRect(world);
    // A strip without height is written as null, which is what a default-made json value is.
    out["banner"] = banner.height > 0 ? Fractions(banner, w, h) : nlohmann::ordered_json();
    nlohmann::ordered_json elements = nlohmann::ordered_json::array();
    sl::EventSystem& events = world.System<sl::EventSystem>();
    for (sl::Canvas* canvas : sl::Canvas::RootsInDrawOrder(world)) {
        canvas->Visit([&](const sl::UiNode& node) {
            if (!node.rectTransform) return;
            sl::GameObject& object = *node.object;
            sl::Selectable* control = object.GetComponent<sl::Selectable>();
            const sl::Rect r = node.rectTransform->ScreenRect();
            nlohmann::ordered_json e;
            e["path"] = PathOf(object);
            e["rect"] = Fractions(r, w, h);
            e["text"] = TextOf(object, control != nullptr);
            e["button"] = control != nullptr;
            // Takes touches: a live control, and a tap at its centre reaches it.
            bool touchable = false;
            // The state checks go first, so the raycast is made only for a control that could
            // still pass.
            if (control && node.interactable && node.alpha > 0 && sl::EventSystem::Accepts(*control) && r.width > 0 &&
                r.height > 0) {
                const sl::RaycastResult hit = events.Raycast(r.center());
                // The hit may be a child such as the button's caption, which still counts;
                // something lying over the control does not.
                touchable = hit && IsUnder(hit.object, object);
            }
            e["touchable"] = touchable;
            elements.push_back(std::move(e));
        });
    }
    out["elements"] = std::move(elements);
    return out;
}

bool WriteUiDump(sl::World& world, const std::string& path, std::string& error) {
    std::ofstream file(path, std::ios::trunc);
    if (!file) {
        error = "cannot write the UI dump " + path;
        return false;
    }
    file << UiDump(world).dump(1) << "\n";
    // Closed before the test, so an error while flushing the last of the text shows in the
    // stream's state.
    file.close();
    if (!file) {
        error = "cannot write the UI dump " + path;
        return false;
    }
    return true;
}

int FinishUiDump(sl::World& world, const LaunchOptions& o, int code) {
    if (o.uiDumpPath.empty()) return code;
    std::string error;
    if (WriteUiDump(world, o.uiDumpPath, error)) return code;
    PrintError(error);
    // A run that already failed keeps its own status; only a good one is changed.
    return code == kExitOk ? kExitBadInput : code;
}

}  // namespace stompline
