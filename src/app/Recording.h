#pragma once
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/Script.h"

namespace stompline {

// A played run as it reached the world: the seed and settings it started with, and for every
// frame its time step, the screen size and the pointer events fed into it. Text, one line each:
//   seed N
//   setting NAME VALUE
//   FRAME dt SECONDS WIDTH HEIGHT
//   FRAME down|move|up X Y        (fractions of the screen from its bottom-left corner)
struct Recording {
    struct Frame {
        long long frame = 0;
        double dt = 0;
        int width = 0, height = 0;
        std::vector<ScriptEvent> events;
    };
    unsigned long long seed = 1;
    std::map<std::string, std::string> settings;
    std::vector<Frame> frames;
};

class RecordingWriter {
public:
    ~RecordingWriter();
    bool Open(const std::string& path, unsigned long long seed, const std::map<std::string, std::string>& settings,
              std::string& error);
    bool open() const { return file_ != nullptr; }
    void Frame(long long frame, double dt, int width, int height, const std::vector<ScriptEvent>& events);
    bool Close();

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// False with "FILE:LINE: reason" (or why the file cannot be read) in error.
bool ParseRecording(const std::string& text, const std::string& fileName, Recording& out, std::string& error);
bool LoadRecording(const std::string& path, Recording& out, std::string& error);

}  // namespace stompline
