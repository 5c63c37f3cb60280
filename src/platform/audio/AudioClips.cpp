/*
 * Keeps clips by name in one map that Find, Load, Register and Names all share. Construction loads
 * the WAV files eagerly, while a stock sound enters the map only when Find first asks for it.
 * Because Find looks in the map first, a file or registered clip hides the stock sound of the same
 * name.
 */
#include "platform/audio/AudioClips.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/device/Log.h"
#include "platform/loop/World.h"

namespace sl {

namespace fs = std::filesystem;

AudioClips::AudioClips(World& world) : WorldSystem(world) {
    if (!world.options().contentDir.empty()) LoadDirectory(world.ContentPath("audio"));
}

void AudioClips::LoadDirectory(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    // Paths are gathered and sorted before loading because directory iteration has no fixed order.
    // Where "a.WAV" and "a.wav" both exist, both become "a" and the later one, "a.wav", wins.
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext == ".wav" && it->is_regular_file(ec)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        // For dir/ui/click.wav this gives "ui/click", with forward slashes on every platform.
        std::string name = fs::relative(p, dir, ec).replace_extension().generic_string();
        if (ec || name.empty()) name = p.stem().string();
        Load(p.string(), name);
    }
}

std::shared_ptr<AudioClip> AudioClips::Load(const std::string& path, const std::string& name) {
    std::string error;
    auto clip = AudioClip::FromWavFile(path, name, error);
    // A failed load leaves an earlier clip of that name in place.
    if (!clip) {
        Log::Error("{}", error);
        return nullptr;
    }
    clips_[name] = clip;
    return clip;
}

std::shared_ptr<AudioClip> AudioClips::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    // Stock sounds are made on first use: most runs need few of them.
    auto clip = StockSounds::Make(name);
    // Unknown names are not cached, so a later Register can still supply them.
    if (clip) clips_[name] = clip;
    return clip;
}

void AudioClips::Register(std::shared_ptr<AudioClip> clip) {
    if (clip) clips_[clip->name()] = std::move(clip);
}

std::vector<std::string> AudioClips::Names() const {
    std::vector<std::string> out;
    for (const auto& [n, c] : clips_) out.push_back(n);
    for (const std::string& n : StockSounds::Names()) {
        // Stock sounds already made are in the map too, so this check keeps them from being listed
        // twice.
        if (!clips_.count(n)) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace sl
