#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "save/SaveLoadData.h"

// The stored text of SaveLoadData: members in record order, no whitespace, every cell written
// as {"Value":...}, lists as integer arrays, floats as their shortest round-trip text.
class SaveDocument {
public:
    struct ReadResult {
        // False when the text is not the document at all (bad JSON, wrong outer structure);
        // the target state is then left untouched.
        bool readable = true;
        // One line per thing that could not be used: the reason the text is unreadable, or each
        // member that fell back to its default (or list element that was dropped).
        std::vector<std::string> problems;
        bool clean() const { return readable && problems.empty(); }
    };

    static std::string Write(const SaveLoadData& data);
    // Fills `into` (expected to hold the defaults) from the text: present members replace the
    // defaults, missing ones keep them, unknown ones are ignored. Writes cells directly, so no
    // listener hears anything and nothing is saved.
    static ReadResult Read(std::string_view text, SaveLoadData& into);

    // Shortest decimal text that reads back as the same float, with ".0" added when it would
    // otherwise look like an integer. Fixed notation for magnitudes from 1e-6 below 1e21 (as
    // JSON producers usually write numbers), exponent notation outside that.
    static std::string FormatFloat(float value);
};
