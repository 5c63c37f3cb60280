#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Ondrel::UI {

// Fills "{0}", "{1}", ... of a label format (set in scene files) with the given texts. A
// placeholder without a matching argument, and any other brace, stays as written, so a
// mistyped format shows up on screen instead of breaking anything.
std::string FormatLabel(std::string_view format, const std::vector<std::string>& args);

// "x2.4": one digit after the decimal point, as the labels show multipliers.
std::string FixedOne(float value);

}  // namespace Ondrel::UI
