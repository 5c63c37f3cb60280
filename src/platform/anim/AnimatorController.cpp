/*
 * Turns a controller file in JSON into a checked, read-only asset and keeps it for later requests.
 * On a cache miss the text is read, parsed as JSON and handed to a parser that fills a new asset,
 * turning names into list indices as it goes. The parser's helpers store one message with file and
 * place and return false, which their callers pass straight up. A refused asset is dropped whole,
 * so a half-filled one never gets out.
 */
#include "platform/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/device/Files.h"
#include "platform/loop/World.h"

namespace sl {

using nlohmann::json;

namespace {

// Gives the words after "got" in a message. All kinds of number share the default case, so a
// fraction where an integer is due reads "expected an integer, got a number".
const char* TypeOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "true or false";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "a number";
    }
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// Reads one controller file; the first fault wins and the rest is skipped.
class AnimatorControllerParser {
public:
    // Keeps a reference to out and fills it in place, so out must outlive the parser and is of no
    // use once Run has returned false.
    AnimatorControllerParser(const std::string& file, AnimatorController& out) : file_(file), c_(out) {}

    bool Run(const json& doc) {
        if (!doc.is_object()) return Fail("(root)", std::string("expected an object, got ") + TypeOf(doc));
        // "generated" names the script that writes the file.
        if (!Known(doc, "(root)", {"parameters", "states", "transitions", "defaultState", "generated"})) return false;
        if (auto it = doc.find("generated"); it != doc.end() && !it->is_string()) {
            return Fail("generated", std::string("expected a string, got ") + TypeOf(*it));
        }
        // The order of these three matters. Blends and conditions look parameters up by name, and
        // transitions and the default state look up states; a name not yet read would be refused
        // as unknown.
        if (!Parameters(doc)) return false;
        if (!States(doc)) return false;
        if (!Transitions(doc)) return false;
        if (auto it = doc.find("defaultState"); it != doc.end()) {
            if (!it->is_string()) return Fail("defaultState", std::string("expected a state name, got ") + TypeOf(*it));
            const int s = c_.FindState(it->get<std::string>());
            if (s < 0) return Fail("defaultState", "unknown state " + Quoted(it->get<std::string>()));
            c_.defaultState = s;
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    // Returns false in every case, so a caller can report and leave in one statement. Only the
    // first message is kept.
    bool Fail(const std::string& where, const std::string& message) {
        if (error_.empty()) error_ = file_ + ": " + where + ": " + message;
        return false;
    }

    // Reports a misspelt optional field, which would otherwise quietly leave its default in force.
    // obj must already be known to be an object, because key() throws on the elements of other
    // types.
    bool Known(const json& obj, const std::string& where, std::initializer_list<const char*> keys) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; })) {
                return Fail(where + "." + it.key(), "unknown field");
            }
        }
        return true;
    }

    // An absent key is no fault and leaves out as it was, so the caller's initial value is the
    // default. Where a number is required, as for length, time and threshold of a blend clip, the
    // caller checks contains first.
    bool Number(const json& obj, const char* key, float& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_number()) return Fail(where + "." + key, std::string("expected a number, got ") + TypeOf(*it));
        out = it->get<float>();
        return true;
    }
    bool Bool(const json& obj, const char* key, bool& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_boolean())
            return Fail(where + "." + key, std::string("expected true or false, got ") + TypeOf(*it));
        out = it->get<bool>();
        return true;
    }
    // With required set, both a missing key and an empty text are refused; without it an empty
    // text is accepted.
    bool String(const json& obj, const char* key, std::string& out, const std::string& where, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) return required ? Fail(where + "." + key, "missing") : true;
        if (!it->is_string()) return Fail(where + "." + key, std::string("expected a string, got ") + TypeOf(*it));
        out = it->get<std::string>();
        if (required && out.empty()) return Fail(where + "." + key, "must not be empty");
        return true;
    }
    // Null has two meanings: the key is absent, or it holds something other than a list and error_
    // is now set. Callers must look at error_ to tell them apart. At the root, where is empty and
    // the place is the bare key, without a leading dot.
    const json* List(const json& obj, const char* key, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_array()) {
            Fail(where.empty() ? key : where + "." + key, std::string("expected a list, got ") + TypeOf(*it));
            return nullptr;
        }
        return &*it;
    }

    bool Parameters(const json& doc) {
        const json* list = List(doc, "parameters", "");
        if (!error_.empty()) return false;
        if (!list) return true;
        for (size_t i = 0; i < list->size(); ++i) {
            const json& p = (*list)[i];
            const std::string at = "parameters[" + std::to_string(i) + "]";
            if (!p.is_object()) return Fail(at, std::string("expected an object, got ") + TypeOf(p));
            if (!Known(p, at, {"name", "type", "default"})) return false;
            AnimatorParameter param;
            std::string type;
            if (!String(p, "name", param.name, at, true) || !String(p, "type", type, at, true)) return false;
            if (type == "Float") {
                param.type = AnimatorParameterType::Float;
                if (!Number(p, "default", param.defaultFloat, at)) return false;
            } else if (type == "Int") {
                param.type = AnimatorParameterType::Int;
                if (auto it = p.find("default"); it != p.end()) {
                    // Goes by how the number is written: 3 is accepted, 3.0 is not.
                    if (!it->is_number_integer())
                        return Fail(at + ".default", std::string("expected an integer, got ") + TypeOf(*it));
                    param.defaultInt = it->get<int>();
                }
            } else if (type == "Bool") {
                param.type = AnimatorParameterType::Bool;
                if (!Bool(p, "default", param.defaultBool, at)) return false;
            } else if (type == "Trigger") {
                param.type = AnimatorParameterType::Trigger;
                // A trigger with default true starts out raised and can start a transition on the
                // first step.
                if (!Bool(p, "default", param.defaultBool, at)) return false;
            } else {
                return Fail(at + ".type", "unknown type " + Quoted(type) + " (Float, Int, Bool or Trigger)");
            }
            if (c_.parameterIndex_.count(param.name))
                return Fail(at + ".name", "duplicate parameter " + Quoted(param.name));
            // The size before push_back is the index the new entry is about to get. Map and list
            // must grow together, and the duplicate check above keeps one name from pointing at
            // two entries.
            c_.parameterIndex_[param.name] = static_cast<int>(c_.parameters.size());
            c_.parameters.push_back(std::move(param));
        }
        return true;
    }

    // Bone names are shared by all clips of the controller: the first mention appends a name,
    // later ones get the same number. Nothing is ever removed or moved, so numbers already stored
    // in curves stay valid.
    int BoneIndex(const std::string& name) {
        auto it = std::find(c_.boneNames.begin(), c_.boneNames.end(), name);
        if (it != c_.boneNames.end()) return static_cast<int>(it - c_.boneNames.begin());
        c_.boneNames.push_back(name);
        return static_cast<int>(c_.boneNames.size()) - 1;
    }

    // Reads the keys of one axis. The length is the upper bound for key times, so the clip's
    // length must have been read and checked before.
    bool Keys(const json& j, float length, Curve& out, const std::string& at) {
        if (!j.is_array() || j.empty()) return Fail(at, "expected a list of keys [time, degrees]");
        std::vector<CurveKey> keys;
        for (size_t k = 0; k < j.size(); ++k) {
            const json& key = j[k];
            const std::string kat = at + "[" + std::to_string(k) + "]";
            if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number()) {
                return Fail(kat, "expected a key [time, degrees]");
            }
            CurveKey ck;
            ck.time = key[0].get<float>();
            ck.value = key[1].get<float>();
            if (ck.time < 0 || ck.time > length)
                return Fail(kat, "time lies outside the clip (0 to " + Num(length) + ")");
            keys.push_back(ck);
        }
        // Keys may come in any order in the file; those with equal times keep their file order.
        // The tangents below need sorted neighbours.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
        // Smooth through inner keys, flat at both ends.
        for (size_t k = 1; k + 1 < keys.size(); ++k) {
            // The slope runs from the key before to the key after. Keys (0, 0), (1, 30) and (3,
            // 60) give the middle one (60 - 0) / (3 - 0) = 20 degrees per second. If both
            // neighbours lie at the same time, the slope is 0 rather than a division by zero.
            const float dt = keys[k + 1].time - keys[k - 1].time;
            const float slope = dt > 0 ? (keys[k + 1].value - keys[k - 1].value) / dt : 0.0f;
            keys[k].inTangent = keys[k].outTangent = slope;
        }
        out = Curve(std::move(keys));
        return true;
    }

    // Used in place of std::to_string, which would print 1.5 as 1.500000.
    static std::string Num(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    // Serves both a state's own clip and the clips of a blend. The default name is the state's
    // name or, in a blend, the state's name with the clip's position in the file, as in "Move/0".
    bool Clip(const json& j, AnimationClip& clip, const std::string& at, const std::string& defaultName) {
        if (!j.is_object()) return Fail(at, std::string("expected an object, got ") + TypeOf(j));
        if (!Known(j, at, {"name", "length", "loop", "events", "bones"})) return false;
        clip.name = defaultName;
        if (!String(j, "name", clip.name, at, false)) return false;
        if (!j.contains("length")) return Fail(at + ".length", "missing");
        if (!Number(j, "length", clip.length, at)) return false;
        // Playback divides by the length when it advances time and places markers, so 0 cannot be
        // let through.
        if (!(clip.length > 0)) return Fail(at + ".length", "must be above 0");
        if (!Bool(j, "loop", clip.loop, at)) return false;
        if (const json* events = List(j, "events", at)) {
            for (size_t e = 0; e < events->size(); ++e) {
                const json& ev = (*events)[e];
                const std::string eat = at + ".events[" + std::to_string(e) + "]";
                if (!ev.is_object()) return Fail(eat, std::string("expected an object, got ") + TypeOf(ev));
                if (!Known(ev, eat, {"time", "operation", "int", "float", "string"})) return false;
                AnimationEventMarker m;
                if (!ev.contains("time")) return Fail(eat + ".time", "missing");
                if (!Number(ev, "time", m.time, eat)) return false;
                if (m.time < 0 || m.time > clip.length) {
                    return Fail(eat + ".time", "lies outside the clip (0 to " + Num(clip.length) + ")");
                }
                if (!String(ev, "operation", m.operation, eat, true)) return false;
                // A misspelt operation is caught here, on loading; at play time a marker without
                // receivers is passed over without a word. The registry must therefore be filled
                // before the first controller is read.
                if (!AnimationEventRegistry::Get().Has(m.operation)) {
                    return Fail(eat + ".operation", "unknown operation " + Quoted(m.operation));
                }
                if (auto it = ev.find("int"); it != ev.end()) {
                    if (!it->is_number_integer())
                        return Fail(eat + ".int", std::string("expected an integer, got ") + TypeOf(*it));
                    m.intParameter = it->get<int>();
                }
                if (!Number(ev, "float", m.floatParameter, eat)) return false;
                if (!String(ev, "string", m.stringParameter, eat, false)) return false;
                clip.events.push_back(std::move(m));
            }
        } else if (!error_.empty()) {
            // Reached only if the field is there but is no list; a clip without events goes on.
            return false;
        }
        // FireMarkers walks this list from front to back, so sorting is what makes markers fire in
        // time order. Markers at the same time fire in file order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEventMarker& a, const AnimationEventMarker& b) { return a.time < b.time; });
        if (auto it = j.find("bones"); it != j.end()) {
            if (!it->is_object()) return Fail(at + ".bones", "expected an object {bone: {\"x\": keys, ...}}");
            for (auto b = it->begin(); b != it->end(); ++b) {
                const std::string bat = at + ".bones." + b.key();
                if (!b->is_object()) return Fail(bat, "expected an object {\"x\": keys, \"y\": keys, \"z\": keys}");
                if (!Known(*b, bat, {"x", "y", "z"})) return false;
                BoneCurve curve;
                // A bone with an empty object is registered as well, and the animator then holds
                // it at its rest rotation.
                curve.bone = BoneIndex(b.key());
                const char* axes[3] = {"x", "y", "z"};
                for (int a = 0; a < 3; ++a) {
                    auto k = b->find(axes[a]);
                    if (k == b->end()) continue;
                    if (!Keys(*k, clip.length, curve.axes[a], bat + "." + axes[a])) return false;
                    // Marks the axis as driven by its curve. Axes left out of the file take the
                    // bone's rest angle when the pose is built.
                    curve.keyed[a] = true;
                }
                clip.bones.push_back(std::move(curve));
            }
        }
        return true;
    }

    bool States(const json& doc) {
        const json* list = List(doc, "states", "");
        if (!error_.empty()) return false;
        if (!list || list->empty()) return Fail("states", "at least one state is needed");
        for (size_t i = 0; i < list->size(); ++i) {
            const json& s = (*list)[i];
            std::string at = "states[" + std::to_string(i) + "]";
            if (!s.is_object()) return Fail(at, std::string("expected an object, got ") + TypeOf(s));
            AnimatorState state;
            if (!String(s, "name", state.name, at, true)) return false;
            // From here on messages name the state, which is easier to find in a long file than
            // its number; that is why the name is read ahead of the check for unknown fields.
            at = "states[" + Quoted(state.name) + "]";
            if (!Known(s, at, {"name", "speed", "clip", "blend"})) return false;
            if (c_.stateIndex_.count(state.name)) return Fail(at, "duplicate state name");
            if (!Number(s, "speed", state.speed, at)) return false;
            // Time only runs forward, so a negative speed has no meaning here. Speed 0 is allowed
            // and holds the state at the point where it was entered.
            if (state.speed < 0) return Fail(at + ".speed", "must be 0 or more");
            const bool hasClip = s.contains("clip"), hasBlend = s.contains("blend");
            // The flags are equal when both fields are present or both are missing; exactly one is
            // required.
            if (hasClip == hasBlend) return Fail(at, "needs either a \"clip\" or a \"blend\"");
            if (hasClip) {
                if (!Clip(s["clip"], state.clip, at + ".clip", state.name)) return false;
            } else {
                const json& b = s["blend"];
                const std::string bat = at + ".blend";
                if (!b.is_object()) return Fail(bat, std::string("expected an object, got ") + TypeOf(b));
                if (!Known(b, bat, {"parameter", "clips"})) return false;
                std::string param;
                if (!String(b, "parameter", param, bat, true)) return false;
                state.blendParameter = c_.FindParameter(param);
                if (state.blendParameter < 0) return Fail(bat + ".parameter", "unknown parameter " + Quoted(param));
                const auto type = c_.parameters[static_cast<size_t>(state.blendParameter)].type;
                // The blend compares the value with thresholds, which a flag cannot supply.
                if (type != AnimatorParameterType::Float && type != AnimatorParameterType::Int) {
                    return Fail(bat + ".parameter", "a blend needs a Float or Int parameter");
                }
                const json* clips = List(b, "clips", bat);
                if (!error_.empty()) return false;
                if (!clips || clips->empty()) return Fail(bat + ".clips", "at least one clip is needed");
                for (size_t k = 0; k < clips->size(); ++k) {
                    const json& ch = (*clips)[k];
                    const std::string cat = bat + ".clips[" + std::to_string(k) + "]";
                    if (!ch.is_object()) return Fail(cat, std::string("expected an object, got ") + TypeOf(ch));
                    if (!Known(ch, cat, {"threshold", "clip"})) return false;
                    BlendChild child;
                    if (!ch.contains("threshold")) return Fail(cat + ".threshold", "missing");
                    if (!Number(ch, "threshold", child.threshold, cat)) return false;
                    if (!ch.contains("clip")) return Fail(cat + ".clip", "missing");
                    if (!Clip(ch["clip"], child.clip, cat + ".clip", state.name + "/" + std::to_string(k)))
                        return false;
                    state.blend.push_back(std::move(child));
                }
                // BlendWeights takes the first and last entries as the ends of the range and looks
                // for neighbours between them, so it depends on ascending thresholds. Clip names
                // were given before this and keep their file position.
                std::stable_sort(state.blend.begin(), state.blend.end(),
                                 [](const BlendChild& x, const BlendChild& y) { return x.threshold < y.threshold; });
            }
            // Stored only after the state has passed all checks, again with the size before
            // push_back as its index.
            c_.stateIndex_[state.name] = static_cast<int>(c_.states.size());
            c_.states.push_back(std::move(state));
        }
        return true;
    }

    // Reads one condition and checks that its mode suits the parameter's type, so the animator can
    // evaluate it later without checks of its own. Parameters must have been read by now.
    bool Condition(const json& j, AnimatorCondition& c, const std::string& at) {
        if (!j.is_object()) return Fail(at, std::string("expected an object, got ") + TypeOf(j));
        if (!Known(j, at, {"parameter", "mode", "threshold"})) return false;
        std::string name, mode;
        if (!String(j, "parameter", name, at, true)) return false;
        c.parameter = c_.FindParameter(name);
        if (c.parameter < 0) return Fail(at + ".parameter", "unknown parameter " + Quoted(name));
        const auto type = c_.parameters[static_cast<size_t>(c.parameter)].type;
        const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        if (!String(j, "mode", mode, at, false)) return false;
        // For Bool and Trigger the mode may be left out and then means If. Numbers have no such
        // default: the mode stays empty, matches nothing in the table and is reported as missing.
        if (mode.empty()) mode = flag ? "If" : "";
        static const std::pair<const char*, ConditionMode> kModes[] = {
            {"If", ConditionMode::If},     {"IfNot", ConditionMode::IfNot},   {"Greater", ConditionMode::Greater},
            {"Less", ConditionMode::Less}, {"Equals", ConditionMode::Equals}, {"NotEqual", ConditionMode::NotEqual}};
        bool found = false;
        for (const auto& [n, m] : kModes) {
            if (mode == n) {
                c.mode = m;
                found = true;
            }
        }
        if (!found) return Fail(at + ".mode", mode.empty() ? "missing" : "unknown mode " + Quoted(mode));
        // ConditionsHold relies on this pairing. If and IfNot read the flag, while Equals and
        // NotEqual read the integer slot, which SetFloat never writes; so a Float takes only
        // Greater and Less, and an Int takes the four comparing modes. A Trigger can only be
        // waited for, not tested for being down.
        bool fits = false;
        switch (type) {
            case AnimatorParameterType::Bool:
                fits = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
                break;
            case AnimatorParameterType::Trigger: fits = c.mode == ConditionMode::If; break;
            case AnimatorParameterType::Float:
                fits = c.mode == ConditionMode::Greater || c.mode == ConditionMode::Less;
                break;
            case AnimatorParameterType::Int:
                fits = c.mode != ConditionMode::If && c.mode != ConditionMode::IfNot;
                break;
        }
        if (!fits) return Fail(at + ".mode", "mode " + Quoted(mode) + " does not suit parameter " + Quoted(name));
        // Optional for all modes: without the field the condition's initial threshold stands.
        if (!Number(j, "threshold", c.threshold, at)) return false;
        return true;
    }

    // Resolves state names to indices, so all states must have been read before. A file without
    // the list is valid and gives a controller that changes state only through Play and CrossFade.
    bool Transitions(const json& doc) {
        const json* list = List(doc, "transitions", "");
        if (!error_.empty()) return false;
        if (!list) return true;
        for (size_t i = 0; i < list->size(); ++i) {
            const json& t = (*list)[i];
            const std::string at = "transitions[" + std::to_string(i) + "]";
            if (!t.is_object()) return Fail(at, std::string("expected an object, got ") + TypeOf(t));
            if (!Known(t, at,
                       {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "offset",
                        "canTransitionToSelf"})) {
                return false;
            }
            AnimatorTransition tr;
            std::string from, to;
            if (!String(t, "from", from, at, true) || !String(t, "to", to, at, true)) return false;
            // The word "Any" is not looked up and leaves from at its initial value. It is special
            // only as a source: as a target it is looked up like any other name, and a state that
            // is itself called "Any" cannot be given as a source.
            if (from != "Any") {
                tr.from = c_.FindState(from);
                if (tr.from < 0) return Fail(at + ".from", "unknown state " + Quoted(from));
            }
            tr.to = c_.FindState(to);
            if (tr.to < 0) return Fail(at + ".to", "unknown state " + Quoted(to));
            if (const json* conds = List(t, "conditions", at)) {
                for (size_t k = 0; k < conds->size(); ++k) {
                    AnimatorCondition c;
                    if (!Condition((*conds)[k], c, at + ".conditions[" + std::to_string(k) + "]")) return false;
                    tr.conditions.push_back(c);
                }
            } else if (!error_.empty()) {
                return false;
            }
            if (!Bool(t, "hasExitTime", tr.hasExitTime, at) || !Number(t, "exitTime", tr.exitTime, at) ||
                !Number(t, "duration", tr.duration, at) || !Number(t, "offset", tr.offset, at) ||
                !Bool(t, "canTransitionToSelf", tr.canTransitionToSelf, at)) {
                return false;
            }
            // There is no upper limit, because values above 1 count whole passes: 2.5 lets two and
            // a half go by.
            if (tr.exitTime < 0) return Fail(at + ".exitTime", "must be 0 or more");
            if (tr.duration < 0) return Fail(at + ".duration", "must be 0 or more");
            // The offset is the point of the target's pass at which it starts: 0.25 enters a
            // quarter of the way in.
            if (tr.offset < 0 || tr.offset > 1) return Fail(at + ".offset", "must lie in 0 to 1");
            // It would fire on every frame.
            if (tr.conditions.empty() && !tr.hasExitTime) return Fail(at, "needs a condition or an exit time");
            // File order is kept and acts as priority, since the animator takes the first
            // transition that fits.
            c_.transitions.push_back(std::move(tr));
        }
        return true;
    }

    std::string file_;
    AnimatorController& c_;
    std::string error_;
};

// Opens no file: the name given here only goes into messages and into the asset. On failure the
// result is null, and the message is handed over if error is not null.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const json& doc, const std::string& file,
                                                                    std::string* error) {
    auto c = std::make_shared<AnimatorController>();
    c->file = file;
    AnimatorControllerParser parser(file, *c);
    if (!parser.Run(doc)) {
        if (error) *error = parser.error();
        return nullptr;
    }
    return c;
}

// path is where the file is read from, while shownName is what messages call it, so errors show
// the content path and not the place on disk.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path,
                                                                   const std::string& shownName, std::string* error) {
    std::string text;
    // An empty text from the reader means success; otherwise it says what went wrong.
    if (std::string problem = ReadRegularFile(path, text); !problem.empty()) {
        if (error) *error = shownName + ": " + problem;
        return nullptr;
    }
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {  // out_of_range too: a number no double holds
        if (error) *error = shownName + ": unreadable JSON: " + e.what();
        return nullptr;
    }
    return Parse(doc, shownName, error);
}

// Gives -1 for an unknown name, which callers must test before using the result as an index. The
// parser calls this too while it is still filling the asset, and then finds only what has been
// read so far.
int AnimatorController::FindParameter(std::string_view name) const {
    auto it = parameterIndex_.find(std::string(name));
    return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindState(std::string_view name) const {
    auto it = stateIndex_.find(std::string(name));
    return it == stateIndex_.end() ? -1 : it->second;
}

// Reads each path at most once. A refused file is cached with its message as well, so asking again
// gives the same error without touching the disk, and a corrected file is not picked up while the
// entry stands. Animators that ask for the same path share one asset, which the cache keeps alive.
// The key is the path as written, so two spellings of one file are two entries.
std::shared_ptr<const AnimatorController> AnimatorControllers::Get(const std::string& path, std::string* error) {
    auto it = cache_.find(path);
    if (it == cache_.end()) {
        Entry e;
        e.asset = AnimatorController::Load(world().ContentPath(path), path, &e.error);
        it = cache_.emplace(path, std::move(e)).first;
    }
    // On success error is left as it was, so callers should go by the returned pointer and not by
    // the text.
    if (!it->second.asset && error) *error = it->second.error;
    return it->second.asset;
}

}  // namespace sl
