#pragma once

namespace sl {

class Component;

// The store-rating prompt: the window draws it while it is open.
class RatingPromptService {
public:
    explicit RatingPromptService(Component& host) : host_(host) {}

    void ForceShow();
    void Close() { open_ = false; }
    bool open() const { return open_; }
    int shown() const { return shown_; }

private:
    Component& host_;
    int shown_ = 0;
    bool open_ = false;
};

}  // namespace sl
