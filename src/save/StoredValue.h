#pragma once
#include <cmath>
#include <type_traits>

#include "core/Event.h"
#include "platform/device/Log.h"

namespace detail {
// Asks the live SaveLoadSystem for a throttled save (defined with the service).
void RequestStoredStateSave();
}  // namespace detail

// Defined with the saved-text reader: the one place that fills a cell without a save or an event.
struct StoredValueLoader;

// One saved cell of the game state. Writing a different value saves the state and tells the
// listeners; writing the same value does nothing.
template <class T>
class StoredValue {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, float>,
                  "saved cells hold int, bool or float");

public:
    StoredValue() = default;
    explicit StoredValue(T start) : value_(start) {}
    // A copy would carry the listeners and save the live state without changing it.
    StoredValue(const StoredValue&) = delete;
    StoredValue& operator=(const StoredValue&) = delete;

    Event<T> OnValueChanged;

    T Value() const { return value_; }
    void SetValue(T v) {
        if constexpr (std::is_same_v<T, float>) {
            // The document has no text for these; keeping one would make the saved text unreadable.
            if (!std::isfinite(v)) {
                sl::Log::Warning("Saved float value {} ignored: not a finite number", v);
                return;
            }
        }
        if (v == value_) return;
        value_ = v;
        detail::RequestStoredStateSave();
        OnValueChanged.Invoke(v);
    }

private:
    friend struct StoredValueLoader;
    T value_{};
};
