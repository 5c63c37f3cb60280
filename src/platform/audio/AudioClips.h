#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/WorldSystem.h"

namespace sl {

class AudioClip;

// The world's clips by name: every WAV file under content/audio (named by its path there
// without ".wav", such as "coin" or "ui/click"), then the stock synthesised sounds for names
// no file gave, then whatever code registers.
class AudioClips : public WorldSystem {
public:
    explicit AudioClips(World& world);
    bool RunsIn(FramePhase) const override { return false; }
    void Run(FramePhase, float) override {}

    // The clip of that name, or null (no log: callers decide what a missing clip means).
    std::shared_ptr<AudioClip> Find(const std::string& name);
    void Register(std::shared_ptr<AudioClip> clip);
    // Loads one file under a name; a fault logs one line and returns null.
    std::shared_ptr<AudioClip> Load(const std::string& path, const std::string& name);
    std::vector<std::string> Names() const;

private:
    void LoadDirectory(const std::string& dir);
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

}  // namespace sl
