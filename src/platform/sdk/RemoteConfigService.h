#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sl {

class Component;

// Remote configuration: defaults set by the game, overridden by remote_config.json in the data
// folder when values are fetched.
class RemoteConfigService {
public:
    explicit RemoteConfigService(Component& host) : host_(host) {}

    // Adds the keys not known yet; known keys keep their value.
    void SetDefaultValues(const std::map<std::string, std::string>& defaults);
    // Reads the file on the next frame, then calls done.
    void FetchValues(std::function<void()> done);
    const std::vector<std::pair<std::string, std::string>>& Values() const { return values_; }
    std::optional<std::string> GetValueByKey(const std::string& key) const;

private:
    void Set(const std::string& key, const std::string& value, bool overwrite);

    Component& host_;
    std::vector<std::pair<std::string, std::string>> values_;  // in the order first seen
};

}  // namespace sl
