/*
 * Turns a SaveLoadData record into compact JSON text and back. Both directions are visitors handed
 * to SaveLoadData::Members: Writer appends each member to one shared string, Reader looks each
 * member up by name in a parsed tree, and both recurse into nested branches. Read runs in fixed
 * stages: parse through ExactSax, check the outer structure, fill the record, then repair values
 * that are out of range. Findings gather in one problems list, and SaveLoadSystem keeps the old
 * text whenever that list is not empty. Cells are filled through StoredValueLoader, which skips
 * the save and the event of SetValue.
 */
#include "save/SaveDocument.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "platform/device/Log.h"

namespace {

using Json = nlohmann::json;

// Far more than the catalogue holds; a longer list is not one this game wrote.
constexpr size_t kMaxUnlockEntries = 1024;

// Picks the cell form in Writer and Reader. A member that is neither a cell nor a vector of int is
// taken for a branch, so its type must have a Members function or the code does not compile.
template <class T>
struct IsCell : std::false_type {};
template <class T>
struct IsCell<StoredValue<T>> : std::true_type {};

// --- writing ---------------------------------------------------------------------------

void AppendInt(std::string& out, long long v) {
    // The longest long long, -9223372036854775808, takes 20 characters, so 24 suffice. to_chars
    // adds no terminator, which is why the append needs r.ptr.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

struct Writer {
    std::string& out;
    std::string path;

    // A comma is needed unless the last character is the '{' that opened the object, so the caller
    // must have written that brace first. The name goes in unescaped and must hold nothing that
    // JSON would escape.
    void Key(const char* name) {
        if (out.back() != '{') out += ',';
        out += '"';
        out += name;
        out += "\":";
    }
    void Cell(const StoredValue<int>& c) { AppendInt(out, c.Value()); }
    void Cell(const StoredValue<bool>& c) { out += c.Value() ? "true" : "false"; }
    void Cell(const StoredValue<float>& c, const char* name) {
        if (!std::isfinite(c.Value())) {
            sl::Log::Warning("Saved state: {}{} holds {}, written as 0.0", path, name, c.Value());
        }
        out += SaveDocument::FormatFloat(c.Value());
    }

    // Chooses the text form from the member's type at compile time: a list of 1 and 2 becomes
    // [1,2], a cell holding 5 becomes {"Value":5}, and a branch becomes an object filled by its
    // own Members.
    template <class M>
    void operator()(const char* name, const M& member) {
        Key(name);
        if constexpr (std::is_same_v<M, std::vector<int>>) {
            out += '[';
            for (size_t i = 0; i < member.size(); ++i) {
                if (i) out += ',';
                AppendInt(out, member[i]);
            }
            out += ']';
        } else if constexpr (IsCell<M>::value) {
            out += "{\"Value\":";
            if constexpr (std::is_same_v<M, StoredValue<float>>) {
                Cell(member, name);
            } else {
                Cell(member);
            }
            out += '}';
        } else {
            out += '{';
            Writer inner{out, path + name + "."};
            M::Members(member, inner);
            out += '}';
        }
    }
};

// --- reading ---------------------------------------------------------------------------

// DOM builder that keeps floats exactly as their text reads in single precision (going
// through double first can round differently) and refuses absurd nesting.
class ExactSax : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    static constexpr int kMaxDepth = 64;

public:
    // With exceptions off, a failure ends in a false result from sax_parse. The methods below hide
    // those of the base rather than override them, which works because sax_parse is a template on
    // the handler's type.
    explicit ExactSax(Json& root) : Base(root, false) {}
    std::string error;

    bool number_float(double parsed, const std::string& text) {
        float f = 0;
        const char* end = text.data() + text.size();
        // Must consume the whole text to count. 1e39 fits no float and stays a double, which
        // ReadValue later refuses; 1e-50 also fails here, but ReadValue then narrows it to 0.
        const auto r = std::from_chars(text.data(), end, f);
        // Out of float range: keep the double so the reader can tell it does not fit.
        const double kept = (r.ec == std::errc() && r.ptr == end) ? static_cast<double>(f) : parsed;
        return Base::number_float(kept, text);
    }
    bool start_object(std::size_t n) { return Enter() && Base::start_object(n); }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool start_array(std::size_t n) { return Enter() && Base::start_array(n); }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& ex) {
        error = ex.what();
        return false;
    }

private:
    // Depth 64 is still accepted and the 65th open level stops the parse, since a false return
    // from a handler aborts it. end_object and end_array step back, so siblings do not add up.
    bool Enter() {
        if (++depth_ > kMaxDepth) {
            error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return false;
        }
        return true;
    }
    int depth_ = 0;
};

}  // namespace

// The friend that StoredValue names. It sits outside the unnamed namespace because it must be the
// same type as the one declared in StoredValue.h. Assigning value_ directly avoids SetValue, which
// would request a save of the very state being loaded.
struct StoredValueLoader {
    template <class T>
    static void Load(StoredValue<T>& cell, T value) {
        cell.value_ = value;
    }
};

namespace {

struct Reader {
    const Json& object;
    std::string path;
    std::vector<std::string>& problems;
    std::vector<std::string> known = {};

    void Problem(const std::string& text) { problems.push_back(text); }
    // Members the record does not have would be lost at the next write.
    void ReportUnknown() {
        // Works only after Members has visited the record, because operator() fills known; run
        // earlier, it would report every member as unknown.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
                Problem(path + it.key() + " is not a member of the saved state; dropped");
            }
        }
    }

    // The parser stores numbers without a minus as unsigned, and is_number_integer is true for
    // these too, so unsigned goes first. 3000000000 is refused instead of wrapping, and 5.0 is
    // refused because it is a float.
    bool ReadValue(const Json& v, int& out) {
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT_MAX)) return false;
            out = static_cast<int>(u);
            return true;
        }
        if (v.is_number_integer()) {
            const auto i = v.get<std::int64_t>();
            if (i < INT_MIN || i > INT_MAX) return false;
            out = static_cast<int>(i);
            return true;
        }
        return false;
    }
    bool ReadValue(const Json& v, bool& out) {
        if (!v.is_boolean()) return false;
        out = v.get<bool>();
        return true;
    }
    bool ReadValue(const Json& v, float& out) {
        if (v.is_number_float()) {
            const double d = v.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
            out = static_cast<float>(d);
            return true;
        }
        if (v.is_number_unsigned()) {
            out = static_cast<float>(v.get<std::uint64_t>());
            return true;
        }
        if (v.is_number_integer()) {
            out = static_cast<float>(v.get<std::int64_t>());
            return true;
        }
        return false;
    }
    static const char* Kind(int) { return "an integer in the int range"; }
    static const char* Kind(bool) { return "true or false"; }
    static const char* Kind(float) { return "a number in the float range"; }
    static std::string Text(int v) { return std::to_string(v); }
    static std::string Text(bool v) { return v ? "true" : "false"; }
    static std::string Text(float v) { return SaveDocument::FormatFloat(v); }

    template <class M>
    void operator()(const char* name, M& member) {
        // Noted before any check, so a member that is present but unusable is reported once and
        // not again as unknown.
        known.emplace_back(name);
        const auto it = object.find(name);
        if (it == object.end()) return;  // missing: the default stays
        const std::string where = path + name;
        if constexpr (std::is_same_v<M, std::vector<int>>) {
            if (!it->is_array()) {
                Problem(where + " is not a list of integers; using the default");
                return;
            }
            std::vector<int> list;
            list.reserve(it->size());
            for (size_t i = 0; i < it->size(); ++i) {
                int v = 0;
                if (ReadValue((*it)[i], v)) {
                    list.push_back(v);
                } else {
                    Problem(where + "[" + std::to_string(i) + "] is not an integer in the int range; dropped");
                }
            }
            // Good elements keep their order and bad ones are left out: [1,"x",3] gives 1, 3 and
            // one problem. An empty array replaces the default with an empty list.
            member = std::move(list);
        } else if constexpr (IsCell<M>::value) {
            if (!it->is_object()) {
                Problem(where + " is not an object with a \"Value\"; using the default " + Text(member.Value()));
                return;
            }
            for (auto m = it->begin(); m != it->end(); ++m) {
                if (m.key() != "Value") Problem(where + "." + m.key() + " is not a member of the saved state; dropped");
            }
            const auto v = it->find("Value");
            if (v == it->end()) {
                Problem(where + " has no \"Value\"; using the default " + Text(member.Value()));
                return;
            }
            auto read = member.Value();
            if (!ReadValue(*v, read)) {
                Problem(where + ".Value is not " + Kind(member.Value()) + "; using the default " +
                        Text(member.Value()));
                return;
            }
            StoredValueLoader::Load(member, read);
        } else {
            // Branches are checked to be objects before any filling starts.
            Reader inner{*it, where + ".", problems};
            M::Members(member, inner);
            inner.ReportUnknown();
        }
    }
};

}  // namespace

std::string SaveDocument::FormatFloat(float value) {
    if (!std::isfinite(value)) return "0.0";
    // Shortest round-trip digits, then our own layout.
    char sci[32];
    // Scientific form gives digits and exponent apart: 1234.5 comes out as 1.2345e+03, so digits
    // is 12345 (k = 5), exponent is 3 and n is 4, which puts the point after the fourth digit.
    const auto r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    const std::string_view s(sci, static_cast<size_t>(r.ptr - sci));
    const size_t e = s.find('e');
    std::string digits;
    bool negative = false;
    for (size_t i = 0; i < e; ++i) {
        if (s[i] == '-')
            negative = true;
        else if (s[i] != '.')
            digits += s[i];
    }
    const int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // position of the decimal point after the first digit

    std::string out = negative ? "-" : "";
    // Whole numbers: 100 has digits 1, k = 1 and n = 3, so two zeros are added, and the last step
    // of the method makes it 100.0.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<size_t>(n));
        out += '.';
        out += digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        // Small values: 0.001 has digits 1 and n = -2, so two zeros follow the point. 1e-6 has n =
        // -5 and still lands here; 1e-7 has n = -6 and goes to exponent form.
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
    }
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

std::string SaveDocument::Write(const SaveLoadData& data) {
    std::string out;
    out.reserve(1024);
    out += '{';
    Writer writer{out, ""};
    SaveLoadData::Members(data, writer);
    out += '}';
    return out;
}

SaveDocument::ReadResult SaveDocument::Read(std::string_view text, SaveLoadData& into) {
    ReadResult result;
    Json root;
    ExactSax sax(root);
    const bool parsed = Json::sax_parse(text, &sax);
    if (!parsed) {
        result.readable = false;
        result.problems.push_back("not valid JSON (" + (sax.error.empty() ? std::string("parse failed") : sax.error) +
                                  ")");
        return result;
    }
    if (!root.is_object()) {
        result.readable = false;
        result.problems.push_back(std::string("the text is a JSON ") + root.type_name() + ", not an object");
        return result;
    }
    // A branch of the wrong kind means this is some other document; do not pick at it.
    SaveLoadData::Members(into, [&](const char* name, auto&) {
        // Members is borrowed just for the branch names; the values are not touched. A missing
        // branch passes, and only the first wrong one is reported.
        const auto it = root.find(name);
        if (result.readable && it != root.end() && !it->is_object()) {
            result.readable = false;
            result.problems.push_back(std::string(name) + " is a JSON " + it->type_name() + ", not an object");
        }
    });
    // Past this point the target is changed. Each refusal above returns before that, which keeps
    // the caller's defaults whole.
    if (!result.readable) return result;
    Reader reader{root, "", result.problems};
    SaveLoadData::Members(into, reader);
    reader.ReportUnknown();
    // Level numbers count from 1; the level mapping is not made for anything below.
    if (const int level = into.Game.Level.Value(); level < 1) {
        result.problems.push_back("Game.Level.Value " + std::to_string(level) + " is below 1; using 1");
        StoredValueLoader::Load(into.Game.Level, 1);
    }
    // Balances, prices and indices the game never writes below 0; a price of 0 means "not set
    // yet", so the start price applies.
    const auto notNegative = [&](const char* where, StoredValue<int>& cell, int fallback) {
        // Zero passes; only -1 and lower are replaced. The repair neither saves nor raises
        // OnValueChanged, yet its problem entry makes clean() false.
        if (cell.Value() >= 0) return;
        result.problems.push_back(std::string(where) + ".Value " + std::to_string(cell.Value()) +
                                  " is below 0; using " + std::to_string(fallback));
        StoredValueLoader::Load(cell, fallback);
    };
    notNegative("Game.Coins", into.Game.Coins, 0);
    notNegative("Game.FilledSkinIndex", into.Game.FilledSkinIndex, SaveLoadData().Game.FilledSkinIndex.Value());
    notNegative("Shop.PowerBoost", into.Shop.PowerBoost, 0);
    notNegative("Shop.PowerBoostCost", into.Shop.PowerBoostCost, 0);
    notNegative("Shop.MultiplierBoostCost", into.Shop.MultiplierBoostCost, 0);
    notNegative("Shop.GetGoldAmount", into.Shop.GetGoldAmount, 0);
    notNegative("Shop.BuyItemCost", into.Shop.BuyItemCost, 0);
    notNegative("Shop.CurrentGloves", into.Shop.CurrentGloves, 0);
    notNegative("Shop.CurrentHat", into.Shop.CurrentHat, 0);
    notNegative("Shop.CurrentPlayerSkin", into.Shop.CurrentPlayerSkin, 0);
    const auto unlockList = [&](const char* where, std::vector<int>& list) {
        const size_t before = list.size();
        // Negatives go before the length check, so they do not count towards the limit: 1030
        // entries with 10 below 0 leave 1020, and nothing more is cut.
        std::erase_if(list, [](int v) { return v < 0; });
        if (list.size() != before) {
            result.problems.push_back(std::string(where) + " holds " + std::to_string(before - list.size()) +
                                      " entries below 0; dropped");
        }
        if (list.size() > kMaxUnlockEntries) {
            result.problems.push_back(std::string(where) + " holds " + std::to_string(list.size()) +
                                      " entries, more than " + std::to_string(kMaxUnlockEntries) +
                                      "; the rest dropped");
            list.resize(kMaxUnlockEntries);
        }
    };
    unlockList("Game.UnlockedSkins", into.Game.UnlockedSkins);
    unlockList("Shop.UnlockedGloves", into.Shop.UnlockedGloves);
    unlockList("Shop.UnlockedHats", into.Shop.UnlockedHats);
    unlockList("Shop.UnlockedPlayerSkins", into.Shop.UnlockedPlayerSkins);
    return result;
}
