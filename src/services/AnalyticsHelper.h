#pragma once
#include <string>

// Progression and design events; keeps its own count of completed levels under "AH_GA_Level".
class AnalyticsHelper {
public:
    static void Init();
    static void StartLevel();
    static void CompleteLevel();
    static void FailLevel();
    static void TargetActionTriggered(const std::string& actionName, const std::string& sortingName);
    static int GetCurrentLevelIndex();
    static std::string GetCurrentLevelName();
    static void IncrementLevel();
    // A new run forgets the started flag (tests start several runs in one process).
    static void ResetSession() { _levelWasStarted = false; }
    static bool levelWasStarted() { return _levelWasStarted; }

private:
    static inline bool _levelWasStarted = false;
};
