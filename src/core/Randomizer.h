#pragma once
#include <optional>
#include <vector>

#include "platform/device/Log.h"
#include "platform/device/Random.h"

// Random picks that avoid repeating recent ones.
class Randomizer {
public:
    // Picks from actual and moves the pick to used; once used holds more than nonRepeatCount
    // entries its oldest goes back to actual. So, once used is full, each pick differs from each
    // of the previous nonRepeatCount + 1 picks. Both lists are the caller's and change in place.
    // Pass the world's seeded random source so runs repeat exactly.
    template <class T>
    static std::optional<T> GetRandomValue(std::vector<T>& actual, std::vector<T>& used, int nonRepeatCount,
                                           sl::Random& random) {
        if (actual.empty()) {
            if (used.empty()) {
                sl::Log::Error("It's impossible to get a random value if the list of values is empty");
                return std::nullopt;
            }
            MoveOldest(used, actual);
        }
        const size_t index = static_cast<size_t>(random.Range(0, static_cast<int>(actual.size())));
        T item = actual[index];
        if (nonRepeatCount < 0 || used.size() > static_cast<size_t>(nonRepeatCount)) MoveOldest(used, actual);
        used.push_back(item);
        actual.erase(actual.begin() + static_cast<long>(index));
        return item;
    }

private:
    template <class T>
    static void MoveOldest(std::vector<T>& from, std::vector<T>& to) {
        if (from.empty()) return;
        to.push_back(std::move(from.front()));
        from.erase(from.begin());
    }
};
