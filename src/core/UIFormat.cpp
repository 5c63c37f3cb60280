/*
 * Builds label texts by filling numbered placeholders and printing numbers with one decimal.
 */
#include "core/UIFormat.h"

#include <cmath>
#include <cstdio>

namespace Ondrel::UI {

std::string FormatLabel(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 8);
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            size_t j = i + 1;
            size_t index = 0;
            bool digits = false;
            // Reads at most three digits, so the index stays below 1000 and cannot overflow;
            // "{1234}" is copied as written.
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && j - i < 4) {
                index = index * 10 + static_cast<size_t>(format[j] - '0');
                digits = true;
                ++j;
            }
            if (digits && j < format.size() && format[j] == '}' && index < args.size()) {
                out += args[index];
                // Resumes after the closing brace, so inserted text is not itself searched for
                // placeholders.
                i = j;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::string FixedOne(float value) {
    // NaN and infinity print as "0.0".
    if (!std::isfinite(value)) value = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(value));
    return buf;
}

}  // namespace Ondrel::UI
