// The game in a browser page: WebGL 2 on the page's canvas, touch and mouse as the finger, frames
// on the browser's animation frames, sound through Web Audio, the saved game in local storage.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Cli.h"
#include "app/HeadlessRunner.h"
#include "app/KeyboardBridge.h"
#include "app/UiDump.h"
#include "app/render/BannerStrip.h"
#include "app/render/CanvasDrawer.h"
#include "app/render/FontAtlas.h"
#include "app/render/Gl.h"
#include "app/render/SceneRenderer.h"
#include "app/render/SpriteLibrary.h"
#include "app/render/UiBatch.h"
#include "app/render/UiRenderer.h"
#include "app/web/WebStorage.h"
#include "perf/PerfomanceOptimizator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Haptics.h"
#include "platform/device/Log.h"
#include "platform/device/Prefs.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/ui/InputField.h"
#include "save/SaveLoadSystem.h"

namespace stompline {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataDir = "/data";
constexpr const char* kFontRegular = "/fonts/DejaVuSans.ttf";
constexpr const char* kFontBold = "/fonts/DejaVuSans-Bold.ttf";
constexpr double kFixedFrameTime = 1.0 / 60.0;
constexpr double kMaxFrameTime = 0.1;        // a tab that slept must not throw the run ahead
constexpr int kMaxDrawableWidth = 1440;      // beyond this a phone's pixels cost more than they show
constexpr double kAudioAheadSeconds = 0.08;  // queued ahead of the speakers
constexpr double kDueSlackMs = 2.0;          // animation frames come a little early or late

// clang-format off
EM_JS(void, web_show_error, (const char* text), {
    if (Module.showError) Module.showError(UTF8ToString(text));
});

EM_JS(void, web_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

// A haptic pulse as milliseconds on, off, on, ...; the page hands it to navigator.vibrate.
EM_JS(void, web_vibrate, (const int* pattern, int count), {
    if (Module.vibrate) Module.vibrate(Array.prototype.slice.call(HEAP32.subarray(pattern >> 2, (pattern >> 2) + count)));
});

// CSS pixels of the canvas that the notch, rounded corners or the home bar cover (left, top,
// right, bottom), as the page measured them.
EM_JS(double, web_safe_inset, (int side), {
    var s = Module.safeInsets;
    var v = s ? Number(s[side]) : 0;
    return isFinite(v) && v > 0 ? v : 0;
});

// Seconds of sound queued ahead, or -1 while the browser keeps the sound off (before the first touch).
EM_JS(double, web_audio_queued, (), {
    var a = Module.audio;
    if (!a || a.context.state !== "running") return -1;
    return Math.max(0, a.next - a.context.currentTime);
});

EM_JS(void, web_audio_push, (const float* samples, int frames, int rate), {
    var a = Module.audio;
    if (!a || a.context.state !== "running") return;
    var buffer = a.context.createBuffer(2, frames, rate);
    var left = buffer.getChannelData(0), right = buffer.getChannelData(1), base = samples >> 2;
    for (var i = 0; i < frames; ++i) {
        left[i] = HEAPF32[base + 2 * i];
        right[i] = HEAPF32[base + 2 * i + 1];
    }
    var source = a.context.createBufferSource();
    source.buffer = buffer;
    source.connect(a.context.destination);
    var start = Math.max(a.next, a.context.currentTime + 0.01);
    source.start(start);
    a.next = start + frames / rate;
});
// The page's hidden text box (Module.keyboard): focused, it takes the typing and raises a phone's
// on-screen keyboard; the game's text box with the typing takes its text between frames.
EM_JS(void, web_keyboard_show, (const char* text), {
    if (Module.keyboard) Module.keyboard.show(UTF8ToString(text));
});

EM_JS(void, web_keyboard_hide, (), {
    if (Module.keyboard) Module.keyboard.hide();
});

EM_JS(void, web_keyboard_set, (const char* text), {
    if (Module.keyboard) Module.keyboard.set(UTF8ToString(text));
});

// The box's text since the last look (malloc'd, null when unchanged); *left: Enter, Escape, or the
// player gave the box up (a phone's keyboard closed).
EM_JS(char*, web_keyboard_take, (int* left), {
    HEAP32[left >> 2] = 0;
    if (!Module.keyboard) return 0;
    var r = Module.keyboard.take();
    HEAP32[left >> 2] = r.left ? 1 : 0;
    if (r.text === null) return 0;
    var n = lengthBytesUTF8(r.text) + 1, out = _malloc(n);
    stringToUTF8(r.text, out, n);
    return out;
});
// clang-format on

// Runs the drawing at the render point of the frame, before end-of-frame routines.
class WebRenderPhase : public sl::WorldSystem {
public:
    explicit WebRenderPhase(sl::World& w) : WorldSystem(w) {}
    bool RunsIn(sl::FramePhase phase) const override { return phase == sl::FramePhase::Render; }
    void Run(sl::FramePhase, float) override {
        if (draw) draw();
    }
    std::function<void()> draw;
};

float Fraction(long v, int size) {
    return std::clamp(static_cast<float>(v) / static_cast<float>(std::max(1, size)), 0.0f, 1.0f);
}

class WebFrontEnd {
public:
    WebFrontEnd() : sprites_(atlas_, "/content"), canvas_(atlas_, sprites_), storage_(kDataDir) {}

    bool Start(int argc, char** argv) {
        std::vector<char*> args;
        for (int i = 0; i < argc; ++i) {
            // The page's own switch: frames advance only as far as the page allows (tests).
            if (std::strcmp(argv[i], "--web-step") == 0) {
                stepMode_ = true;
                continue;
            }
            // Fixed game steps on every animation frame the browser offers, for measuring.
            if (std::strcmp(argv[i], "--web-bench") == 0) {
                benchMode_ = true;
                continue;
            }
            args.push_back(argv[i]);
        }
        int exitCode = kExitOk;
        if (!ParseCommandLine(static_cast<int>(args.size()), args.data(), options_, exitCode)) {
            web_show_error("The page was opened with settings the game does not understand.");
            return false;
        }
        options_.dataDir = kDataDir;
        storage_.Restore();
        world_ = CreateGameWorld(options_, exitCode, [this](sl::World& w) { PrepareDevices(w); });
        if (!world_) {
            web_show_error("The game content could not be read.");
            return false;
        }
        if (!OpenContext()) return false;
        std::string error;
        if (!atlas_.Load(kFontRegular, kFontBold, error)) {
            sl::Log::Error("{}", error);
            web_show_error("The game's fonts could not be read.");
            return false;
        }
        if (!scene_.Init(error) || !ui_.Init(atlas_, error)) {
            sl::Log::Error("The browser refused a shader: {}", error);
            web_show_error("This browser's WebGL 2 refused the game's shaders.");
            return false;
        }
        canvas_.Install(*world_);
        world_->System<WebRenderPhase>().draw = [this] { Draw(); };
        ListenToPointer();
        emscripten_request_animation_frame_loop(&WebFrontEnd::OnAnimationFrame, this);
        return true;
    }

    long long frame() const { return world_ ? world_->time().frameCount() : 0; }
    double gameTime() const { return world_ ? world_->time().timeAsDouble() : 0; }
    const std::string& Ui() {
        uiText_ = world_ ? UiDump(*world_).dump() : std::string("{}");
        return uiText_;
    }
    // Out of sight the game stands still (the browser may still offer frames); back in sight it
    // goes on from the same frame, with no leap of time for the frames it missed.
    void SetHidden(bool hidden) {
        if (hidden == hidden_) return;
        hidden_ = hidden;
        if (hidden) {
            if (source_ != Source::None) Pointer(sl::PointerAction::Up, lastX_, lastY_);
            source_ = Source::None;
            Flush();
        } else {
            lastMs_ = -1;
        }
    }
    long long drawn() const { return drawnFrames_; }
    void Hold(long long frame) { holdAt_ = frame; }

    // What the frames drew since the last call, and how long the game's code took on the page's
    // thread (the browser's GPU process rasterizes afterwards, outside these times).
    const std::string& Stats() {
        const gfx::SceneRenderStats& s = scene_.stats();
        const double n = static_cast<double>(std::max<long long>(1, statFrames_));
        const PerfomanceOptimizator* perf = PerfomanceOptimizator::InstanceOrNull();
        const char* quality = !perf || !perf->isPerfomanceCheked ? "" : perf->isHighQuality ? "high" : "low";
        char text[512];
        std::snprintf(text, sizeof text,
                      "{\"frames\":%lld,\"frameMs\":%.3f,\"drawMs\":%.3f,\"sceneMs\":%.3f,\"canvas\":[%d,%d],"
                      "\"scene\":[%d,%d],\"drawCalls\":%d,\"triangles\":%lld,\"instances\":%d,\"casters\":%d,"
                      "\"shadowPass\":%s,\"shadowMap\":%d,\"fxVertices\":%d,\"quality\":\"%s\",\"decidedOn\":%.1f}",
                      statFrames_, statFrameMs_ / n, statDrawMs_ / n, statSceneMs_ / n, drawableWidth_, drawableHeight_,
                      s.sceneWidth, s.sceneHeight, s.drawCalls, s.triangles, s.instances, s.casters,
                      s.shadowPass ? "true" : "false", s.shadowMapSize, s.fxVertices, quality,
                      perf ? static_cast<double>(perf->averageFramerate()) : 0.0);
        statsText_ = text;
        statFrames_ = 0;
        statFrameMs_ = statDrawMs_ = statSceneMs_ = 0;
        return statsText_;
    }

    // The trace as written so far (empty unless the page asked for one).
    const std::string& Trace() {
        traceText_.clear();
        if (!world_ || options_.tracePath.empty()) return traceText_;
        world_->trace().Flush();
        std::ifstream in(options_.tracePath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        traceText_ = text.str();
        return traceText_;
    }

    // The page is going away or out of sight: what the game holds back is written now.
    void Flush() {
        if (!world_) return;
        if (auto* sls = SaveLoadSystem::InstanceOrNull(); sls && sls->needSave()) sls->ForceSave();
        if (world_->prefs().dirty()) world_->prefs().Save();
        storage_.Persist();
    }

private:
    // Before the first scene: the saved game reaches local storage through the store's own writes
    // (so a refused one is a failed save the game shows), and pulses reach the vibrator.
    void PrepareDevices(sl::World& w) {
        const std::string file = std::filesystem::path(w.prefs().filePath()).filename().string();
        storage_.Own(file);
        w.prefs().SetMirror([this, file](const std::string& text) { return storage_.Keep(file, text); });
        storage_.Persist();  // a damaged save the store moved aside as it loaded
        w.haptics().SetMotor([](sl::HapticType type) {
            const std::vector<int>& pattern = sl::HapticPattern(type);
            web_vibrate(pattern.data(), static_cast<int>(pattern.size()));
        });
    }

    bool OpenContext() {
        EmscriptenWebGLContextAttributes attrs;
        emscripten_webgl_init_context_attributes(&attrs);
        attrs.majorVersion = 2;
        attrs.minorVersion = 0;
        attrs.alpha = EM_FALSE;
        attrs.depth = EM_TRUE;
        attrs.stencil = EM_FALSE;
        attrs.antialias = EM_FALSE;
        attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
        context_ = emscripten_webgl_create_context(kCanvas, &attrs);
        if (context_ <= 0) {
            web_show_error("This game needs WebGL 2, which this browser or device does not offer.");
            return false;
        }
        emscripten_webgl_make_context_current(context_);
        UpdateSizes();
        return true;
    }

    void UpdateSizes() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        cssWidth_ = std::max(1, static_cast<int>(std::lround(cssW)));
        cssHeight_ = std::max(1, static_cast<int>(std::lround(cssH)));
        double ratio = emscripten_get_device_pixel_ratio();
        if (!(ratio > 0)) ratio = 1;
        ratio = std::min(ratio, static_cast<double>(kMaxDrawableWidth) / cssWidth_) * CanvasScale();
        const int w = std::max(1, static_cast<int>(std::lround(cssWidth_ * ratio)));
        const int h = std::max(1, static_cast<int>(std::lround(cssHeight_ * ratio)));
        if (w != drawableWidth_ || h != drawableHeight_) {
            drawableWidth_ = w;
            drawableHeight_ = h;
            emscripten_set_canvas_element_size(kCanvas, w, h);
        }
        world_->time().SetScreenSize(drawableWidth_, drawableHeight_);
        const auto px = [&](int side) { return static_cast<int>(std::lround(web_safe_inset(side) * ratio)); };
        world_->time().SetSafeAreaInsets({px(0), px(1), px(2), px(3)});
    }

    gfx::SceneRenderOptions RenderOptions() const {
        gfx::SceneRenderOptions so;
        so.shadows = options_.shadows;
        so.renderScale = options_.renderScale;
        so.upscalePreviousFrame = !stepMode_;  // the test compares its own frame's picture
        so.targetScaled = true;                // see CanvasScale
        return so;
    }

    // Below full scale the canvas itself gets fewer pixels, and the browser stretches it as it
    // composites the page anyway: on SwiftShader a scene target of its own, stretched onto the
    // canvas, cost more than the pixels it saved. The HUD is drawn at the same scale.
    float CanvasScale() const {
        const float scale = gfx::SceneRenderer::EffectiveScale(*world_, RenderOptions());
        // In steps of a twentieth: the quality eases its scale in over a second, and every new
        // canvas size makes the browser allocate a new drawing buffer.
        return scale >= 1.0f ? 1.0f : std::ceil(scale * 20.0f - 1e-3f) / 20.0f;
    }

    // The first finger only, and the left mouse button while no finger is down. Positions become
    // the fractions a pointer script uses, so scripted and touched runs meet in the same place.
    void Pointer(sl::PointerAction action, long x, long y) {
        lastX_ = x;
        lastY_ = y;
        input_.push_back({frame(), action, Fraction(x, cssWidth_), Fraction(cssHeight_ - y, cssHeight_)});
    }

    void ListenToPointer() {
        emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &WebFrontEnd::OnTouch);
        emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &WebFrontEnd::OnTouch);
        emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &WebFrontEnd::OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &WebFrontEnd::OnTouch);
        emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &WebFrontEnd::OnMouse);
        // Moves and the release are followed outside the canvas too, so a drag never sticks.
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, &WebFrontEnd::OnMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, &WebFrontEnd::OnMouse);
        // A page that loses the focus mid-drag would otherwise keep the finger down.
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebFrontEnd::OnBlur);
    }

    static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
        auto* self = static_cast<WebFrontEnd*>(user);
        if (self->source_ != Source::None) self->Pointer(sl::PointerAction::Up, self->lastX_, self->lastY_);
        self->source_ = Source::None;
        return EM_FALSE;
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto* self = static_cast<WebFrontEnd*>(user);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (self->source_ != Source::None) continue;
                self->source_ = Source::Touch;
                self->finger_ = t.identifier;
                self->Pointer(sl::PointerAction::Down, t.targetX, t.targetY);
            } else if (self->source_ == Source::Touch && t.identifier == self->finger_) {
                const bool up = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
                self->Pointer(up ? sl::PointerAction::Up : sl::PointerAction::Move, t.targetX, t.targetY);
                if (up) self->source_ = Source::None;
                if (type == EMSCRIPTEN_EVENT_TOUCHEND) self->KeyboardForTap(t.targetX, t.targetY);
            }
        }
        return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto* self = static_cast<WebFrontEnd*>(user);
        // Document-wide moves arrive relative to the document: make them relative to the canvas.
        double left = 0, top = 0;
        self->CanvasOrigin(left, top);
        const long x = static_cast<long>(std::lround(e->clientX - left)),
                   y = static_cast<long>(std::lround(e->clientY - top));
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            if (e->button != 0 || self->source_ != Source::None) return EM_FALSE;
            self->source_ = Source::Mouse;
            self->Pointer(sl::PointerAction::Down, x, y);
            return EM_TRUE;
        }
        if (self->source_ != Source::Mouse) return EM_FALSE;
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            self->Pointer(sl::PointerAction::Move, x, y);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0) {
            self->Pointer(sl::PointerAction::Up, x, y);
            self->source_ = Source::None;
            self->KeyboardForTap(x, y);
        }
        return EM_FALSE;
    }

    // A phone's browser raises its keyboard only for a box focused inside the tap's own handler,
    // so a tap that will give a game text box the typing shows the page's box now, a frame before
    // the game sees the tap.
    void KeyboardForTap(long x, long y) {
        if (!world_ || hidden_) return;
        const sl::Vec2 screen(Fraction(x, cssWidth_) * static_cast<float>(world_->time().screenWidth()),
                              Fraction(cssHeight_ - y, cssHeight_) * static_cast<float>(world_->time().screenHeight()));
        sl::InputField* field = KeyboardBridge::FieldAt(*world_, screen);
        if (!field) return;
        web_keyboard_show(field->GetText().c_str());
        keyboard_.ShownFor(field);
    }

    // Before a frame: what the player typed into the page's box since the last one.
    void TakeTyping() {
        int left = 0;
        if (char* typed = web_keyboard_take(&left)) {
            const std::string text(typed);
            std::free(typed);
            const std::string kept = keyboard_.Take(*world_, text);
            if (kept != text) web_keyboard_set(kept.c_str());  // beyond the box's limit
        }
        if (left) keyboard_.Leave(*world_);
    }

    // After a frame: the page's box has the focus while a game text box has the typing.
    void SyncKeyboard() {
        std::string text;
        switch (keyboard_.Sync(*world_, text)) {
            case KeyboardBridge::Change::Show: web_keyboard_show(text.c_str()); break;
            case KeyboardBridge::Change::Hide: web_keyboard_hide(); break;
            case KeyboardBridge::Change::None: break;
        }
    }

    void CanvasOrigin(double& left, double& top) {
        // clang-format off
        left = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().left; });
        top = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().top; });
        // clang-format on
    }

    static EM_BOOL OnAnimationFrame(double timeMs, void* user) {
        return static_cast<WebFrontEnd*>(user)->AnimationFrame(timeMs);
    }

    EM_BOOL AnimationFrame(double timeMs) {
        if (world_->quitRequested() || world_->hasFatal()) {
            Flush();
            if (world_->hasFatal()) web_show_error("The game stopped on an error; reload the page to play again.");
            return EM_FALSE;
        }
        if (hidden_) return EM_TRUE;
        double dt = kFixedFrameTime;
        if (stepMode_) {
            if (holdAt_ >= 0 && frame() >= holdAt_) return EM_TRUE;
        } else if (benchMode_) {
            // Fixed game steps, but the quality is decided on the frame rate the page really draws.
            if (lastMs_ >= 0 && timeMs > lastMs_) world_->time().ReportRealFrameDuration((timeMs - lastMs_) / 1000.0);
            lastMs_ = timeMs;
        } else {
            if (lastMs_ < 0) {
                lastMs_ = timeMs - kFixedFrameTime * 1000.0;
                dueMs_ = timeMs;
            }
            // Displays faster than the game's rate skip animation frames instead of drawing more:
            // frames are due at the game's rate, so 90 Hz draws two of three and 120 Hz every other.
            const int fps = world_->time().targetFrameRate();
            if (fps > 0) {
                const double periodMs = 1000.0 / std::min(fps, 1000);
                if (timeMs < dueMs_ - kDueSlackMs) return EM_TRUE;
                dueMs_ = std::max(dueMs_ + periodMs, timeMs - periodMs);  // fell behind: no racing to catch up
            }
            dt = std::clamp((timeMs - lastMs_) / 1000.0, 0.0, kMaxFrameTime);
            lastMs_ = timeMs;
        }
        UpdateSizes();
        FeedScript(*world_, input_, inputCursor_);
        if (inputCursor_ == input_.size()) {
            input_.clear();
            inputCursor_ = 0;
        }
        TakeTyping();
        drew_ = false;
        const double start = emscripten_get_now();
        world_->Tick(dt);
        SyncKeyboard();
        PumpAudio();
        storage_.Persist();
        statFrameMs_ += emscripten_get_now() - start;
        ++statFrames_;
        if (drew_ && ++drawnFrames_ == 1) web_first_frame();
        return EM_TRUE;
    }

    void Draw() {
        const double start = emscripten_get_now();
        scene_.Render(*world_, 0, drawableWidth_, drawableHeight_, RenderOptions());
        statSceneMs_ += emscripten_get_now() - start;
        uiBatch_.Clear();
        canvas_.Draw(*world_, uiBatch_);
        DrawBannerStrip(*world_, sprites_, uiBatch_);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ui_.Draw(atlas_, uiBatch_, drawableWidth_, drawableHeight_);
        drew_ = true;
        statDrawMs_ += emscripten_get_now() - start;
    }

    // The browser keeps sound off until the first touch; until then the world plays its voices silently.
    void PumpAudio() {
        auto& mixer = world_->System<sl::AudioSystem>();
        const double queued = web_audio_queued();
        if (queued < 0) {
            mixer.SetBackend(sl::AudioBackend::Null);
            return;
        }
        mixer.SetBackend(sl::AudioBackend::External);
        const int rate = sl::AudioSystem::kSampleRate;
        const int want = static_cast<int>((kAudioAheadSeconds - queued) * rate);
        if (want < 256) return;
        const int frames = (want / 256) * 256;
        audioBuffer_.assign(static_cast<size_t>(frames) * 2, 0.0f);
        mixer.Mix(audioBuffer_.data(), frames);
        for (float& s : audioBuffer_) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        web_audio_push(audioBuffer_.data(), frames, rate);
    }

    enum class Source { None, Touch, Mouse };

    // Order matters for tear-down: the world before the atlas its text layout measures with.
    LaunchOptions options_;
    gfx::FontAtlas atlas_;
    gfx::SpriteLibrary sprites_;
    CanvasDrawer canvas_;
    WebStorage storage_;
    std::unique_ptr<sl::World> world_;
    gfx::SceneRenderer scene_;
    gfx::UiRenderer ui_;
    gfx::UiBatch uiBatch_;
    KeyboardBridge keyboard_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::vector<ScriptEvent> input_;
    size_t inputCursor_ = 0;
    std::vector<float> audioBuffer_;
    std::string traceText_;
    std::string uiText_;
    std::string statsText_;
    long long statFrames_ = 0;
    double statFrameMs_ = 0, statDrawMs_ = 0, statSceneMs_ = 0;
    Source source_ = Source::None;
    int finger_ = -1;
    long lastX_ = 0, lastY_ = 0;
    int cssWidth_ = 1, cssHeight_ = 1;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    double lastMs_ = -1;
    double dueMs_ = 0;
    long long holdAt_ = 0;  // step mode starts held at the first frame
    long long drawnFrames_ = 0;
    bool stepMode_ = false;
    bool benchMode_ = false;
    bool drew_ = false;
    bool hidden_ = false;
};

WebFrontEnd* front = nullptr;

}  // namespace

}  // namespace stompline

// The page's handles on the running game.
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* stompline_trace() { return stompline::front ? stompline::front->Trace().c_str() : ""; }
EMSCRIPTEN_KEEPALIVE double stompline_frame() {
    return stompline::front ? static_cast<double>(stompline::front->frame()) : 0;
}
EMSCRIPTEN_KEEPALIVE double stompline_drawn() {
    return stompline::front ? static_cast<double>(stompline::front->drawn()) : 0;
}
// In step mode frames run up to this frame count and wait there (negative: no limit).
EMSCRIPTEN_KEEPALIVE void stompline_hold(double frame) {
    if (stompline::front) stompline::front->Hold(static_cast<long long>(frame));
}
EMSCRIPTEN_KEEPALIVE void stompline_flush() {
    if (stompline::front) stompline::front->Flush();
}
EMSCRIPTEN_KEEPALIVE void stompline_hidden(int hidden) {
    if (stompline::front) stompline::front->SetHidden(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE double stompline_time() { return stompline::front ? stompline::front->gameTime() : 0; }
// What the frames since the last call drew and cost, for measuring.
EMSCRIPTEN_KEEPALIVE const char* stompline_stats() {
    return stompline::front ? stompline::front->Stats().c_str() : "{}";
}
// Every active UI element, as --ui-dump writes them.
EMSCRIPTEN_KEEPALIVE const char* stompline_ui() { return stompline::front ? stompline::front->Ui().c_str() : "{}"; }
}

int main(int argc, char** argv) {
    // Lives for the whole page: the animation frames keep calling it after main returns.
    stompline::front = new stompline::WebFrontEnd();
    try {
        if (!stompline::front->Start(argc, argv)) return 1;
    } catch (const std::exception& e) {
        // Start-up runs outside the frame loop's own guard: say what stopped it instead of freezing.
        sl::Log::Error("The game could not start: {}", e.what());
        stompline::web_show_error("The game could not start; reload the page to try again.");
        return 1;
    }
    return 0;
}
