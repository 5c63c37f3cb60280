/*
 * Gives scene code keyed access to remotely configured values as text, number or flag, and an
 * event that tells when the fetch has finished.
 */
#pragma once
#include <string>

#include "core/Event.h"
#include "core/SceneSingleton.h"

// Registers the default level order with remote configuration, fetches and logs the remote values.
class ABTestController : public SceneSingleton<ABTestController> {
public:
    static constexpr const char* LevelSequenceKey = "level_sequence";
    static const char* LevelSequenceKey1() { return LevelSequenceKey; }
    std::string levelSequence = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23";
    // Raised when the fetch calls back, after the values are logged; without an SDK at Start it is
    // not raised.
    Event<> OnInitialized;

    const std::string& LevelSequence() const { return levelSequence; }
    // Empty when there is no SDK or the key has no value, so callers can't tell these cases apart.
    std::string GetStringValue(const std::string& key) const;
    int GetIntValue(const std::string& key) const;
    bool GetBoolValue(const std::string& key) const;

    void Start() override;
    void Fields(sl::FieldSet& f) override;

private:
    void FetchCompleted();
};
