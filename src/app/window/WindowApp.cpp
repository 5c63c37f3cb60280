#include "app/window/WindowApp.h"

#include "app/QuitSignal.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <time.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/Recording.h"
#include "app/UiDump.h"
#include "app/bot/AutoPlayer.h"
#include "app/bot/RunTally.h"
#include "app/render/BannerStrip.h"
#include "app/render/CanvasDrawer.h"
#include "app/render/FontAtlas.h"
#include "app/render/Gl.h"
#include "app/render/SceneRenderer.h"
#include "app/render/UiBatch.h"
#include "app/render/UiRenderer.h"
#include "app/window/AudioOutput.h"
#include "app/window/DevOverlay.h"
#include "app/window/FrameTimes.h"
#include "app/window/PointerInput.h"
#include "app/window/Screenshot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Log.h"
#include "platform/device/Prefs.h"
#include "platform/device/Trace.h"
#include "platform/loop/World.h"
#include "platform/ui/InputField.h"

namespace stompline {

const char* NoDisplayMessage() {
    return "stompline: no display to open a window on; run it with --headless, or under a virtual display with "
           "xvfb-run (xvfb-run -a stompline ...)";
}

namespace {

constexpr double kFixedFrameTime = 1.0 / 60.0;
constexpr int kDefaultFrameRate = 60;
constexpr int kBenchWarmupFrames = 180;      // a level has loaded and faded in by then
constexpr long long kBenchFrames = 180;      // measured frames, unless --frames says otherwise
// Lies 30 frames before the warm-up ends, so the finger is already in play when measuring starts.
constexpr long long kBenchTouchFrame = 150;  // the built-in finger's first touch
const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Runs the window's drawing at the render point of the frame, before end-of-frame routines.
class WindowRenderPhase : public sl::WorldSystem {
public:
    // Does nothing while draw is empty, which is the case until Run sets it and again once the
    // loop has ended.
    explicit WindowRenderPhase(sl::World& w) : WorldSystem(w) {}
    bool RunsIn(sl::FramePhase phase) const override { return phase == sl::FramePhase::Render; }
    void Run(sl::FramePhase, float) override {
        if (draw) draw();
    }
    std::function<void()> draw;
};

// Owns the window and context, and also SDL itself. It is created right after SDL_Init succeeds,
// so every later return shuts SDL down, even if no window was opened. The context has to go before
// its window, and both before SDL_Quit.
struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~SdlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double CpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU time of the main thread and of the whole process (the software rasterizer's threads included).
struct CpuUse {
    double main = 0, process = 0;
    static CpuUse Now() { return {CpuSeconds(CLOCK_THREAD_CPUTIME_ID), CpuSeconds(CLOCK_PROCESS_CPUTIME_ID)}; }
};

class FrontEnd {
public:
    FrontEnd(const LaunchOptions& options, WindowStartTimes* times)
        : options_(options), times_(times), sprites_(atlas_, options.contentDir), canvas_(atlas_, sprites_) {}
    // The audio source holds a reference to the mixer inside the world, so it is detached first,
    // while the world still exists. The canvas hooks are taken out next, for the same reason.
    // world_ is null if Run stopped early.
    ~FrontEnd() {
        audio_.SetSource(nullptr);
        if (world_) CanvasDrawer::Uninstall(*world_);
    }

    int Run() {
        // First, so the glyphs of the first frames are made while the display and the world open.
        std::string fontError;
        if (!atlas_.Load(kFontRegular, kFontBold, fontError)) {
            std::fprintf(stderr, "stompline: %s (install fonts-dejavu-core)\n", fontError.c_str());
            return kExitBadInput;
        }
        atlas_.PrepareCommonGlyphs();
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        InstallQuitSignals();  // ours, not SDL's: a signal is a quit with the final save
        // A window that is not focused still gets the first click (it is the finger).
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (!ChooseVideoDriver() || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "%s\n", NoDisplayMessage());
            return kExitNoDisplay;
        }
        sdl_ = std::make_unique<SdlWindow>();
        if (!explicitDriver_ && IsWindowlessDriver(SDL_GetCurrentVideoDriver())) {
            std::fprintf(stderr, "%s\n", NoDisplayMessage());
            return kExitNoDisplay;
        }
        Mark(&WindowStartTimes::sdl);
        int exitCode = kExitOk;
        world_ = CreateGameWorld(options_, exitCode);
        if (!world_) return exitCode;
        Mark(&WindowStartTimes::world);
        if (!OpenWindow()) return kExitNoDisplay;
        Mark(&WindowStartTimes::window);
        std::string error;
        if (!scene_.Init(error) || !ui_.Init(atlas_, error)) {
            std::fprintf(stderr, "stompline: the OpenGL driver refused a shader: %s\n", error.c_str());
            return kExitNoDisplay;
        }
        Mark(&WindowStartTimes::shaders);
        const bool quietRun = !options_.screenshotPath.empty() || options_.bench;
        canvas_.Install(*world_);
        // Without a device the world keeps advancing its voices itself and plays silent; the
        // device takes over from the frame it is found on.
        if (!quietRun) audio_.OpenInBackground(sl::AudioSystem::kSampleRate);
        Mark(&WindowStartTimes::audio);
        shadows_ = options_.shadows;
        bot_.SetShopping(options_.shop);
        if (options_.autoplay) tally_ = std::make_unique<RunTally>(*world_);
        script_ = options_.script;
        if (options_.bench && script_.empty()) {
            script_ = SweepingFinger(kBenchTouchFrame, kBenchWarmupFrames + BenchFrames() + 1);
        }
        if (!options_.recordPath.empty()) {
            // A recorded run must replay headless to the same trace: saves are written in line,
            // and the consent dialog is answered as this window answers it.
            world_->prefs().SetBackgroundWrites(false);
            std::map<std::string, std::string> settings = options_.settings;
            if (!settings.count("consent")) settings["consent"] = "ask";
            if (!recorder_.Open(options_.recordPath, options_.seed, settings, error)) {
                std::fprintf(stderr, "stompline: %s\n", error.c_str());
                return kExitBadInput;
            }
        }
        auto& phase = world_->System<WindowRenderPhase>();
        phase.draw = [this] { DrawFrame(); };

        int code = FinishUiDump(*world_, options_, options_.bench ? RunBench() : RunLoop());
        phase.draw = nullptr;
        if (recorder_.open() && !recorder_.Close()) {
            std::fprintf(stderr, "stompline: cannot write the recording %s\n", options_.recordPath.c_str());
            if (code == kExitOk) code = kExitBadInput;
        }
        if (tally_) {
            for (const LevelTally& t : tally_->levels()) {
                if (t.decided || tally_->wins() < options_.levels) std::printf("%s\n", t.Line().c_str());
            }
            tally_.reset();
        }
        world_->trace().Flush();
        if (world_->prefs().dirty()) world_->prefs().Save();
        audio_.Close();
        return code;
    }

private:
    // Stores the seconds since this object was constructed in the chosen field, or does nothing if
    // the caller asked for no times.
    void Mark(double WindowStartTimes::*stage) {
        if (times_) times_->*stage = Seconds(std::chrono::steady_clock::now() - started_);
    }

    // Counts a presented frame for the start times; true when the run should stop there.
    bool Presented(bool levelWasUp) {
        // Without start times this returns at once, so a normal run neither pays for glFinish nor
        // stops here. With them, firstFrame is written once, and the run ends at the first frame
        // whose level scene was already loaded before its step.
        if (!times_) return false;
        glFinish();  // presented means drawn, not only queued
        if (times_->firstFrame == 0) Mark(&WindowStartTimes::firstFrame);
        if (!levelWasUp) return false;
        Mark(&WindowStartTimes::levelFrame);
        return true;
    }

    static bool IsWindowlessDriver(const char* name) {
        const std::string n = name ? name : "";
        return n == "offscreen" || n == "dummy" || n == "evdev";
    }

    // SDL falls back to drivers that draw nowhere; a player without a display should hear about
    // --headless instead. An explicit SDL_VIDEODRIVER is taken as the user's wish.
    bool ChooseVideoDriver() {
        const char* forced = std::getenv("SDL_VIDEODRIVER");
        explicitDriver_ = forced && *forced;
        if (explicitDriver_) return true;
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* x11 = std::getenv("DISPLAY");
        if (wayland && *wayland) return true;
        if (x11 && *x11) {
            // Skips the Wayland probe, which complains on stderr when there is no compositor.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            return true;
        }
        return false;
    }

    bool OpenWindow() {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        offscreen_ = !options_.screenshotPath.empty();
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        // Screenshots draw into an offscreen target; the window need not be seen.
        if (offscreen_) flags |= SDL_WINDOW_HIDDEN;
        sdl_->window = SDL_CreateWindow("Stompline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options_.windowWidth, options_.windowHeight, flags);
        if (!sdl_->window) {
            std::fprintf(stderr, "%s\n", NoDisplayMessage());
            return false;
        }
        sdl_->context = SDL_GL_CreateContext(sdl_->window);
        if (!sdl_->context || epoxy_gl_version() < 33) {
            std::fprintf(stderr,
                         "stompline: cannot get an OpenGL 3.3 core context (%s); run it with --headless instead\n",
                         sdl_->context ? "the driver offers an older version" : SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
        ConfigureSwap();
        // Without the overlay the game plays on; it is a developer's tool.
        if (!overlay_.Init(sdl_->window, sdl_->context)) sl::Log::Warning("The developer overlay cannot start");
        overlay_.SetOpen(options_.devOverlay ||
                         (std::getenv("STOMPLINE_DEV_OVERLAY") && *std::getenv("STOMPLINE_DEV_OVERLAY") == '1'));
        sl::Log::Info("Window {}x{} on {}", options_.windowWidth, options_.windowHeight,
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return true;
    }

    void ConfigureSwap() {
        // Lean on vsync only when the display refreshes at the game's rate; otherwise pace by the clock.
        if (options_.bench || offscreen_) {
            SDL_GL_SetSwapInterval(0);
            pace_ = false;
            return;
        }
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(sdl_->window);
        const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
        const int target = TargetFrameRate();
        // The 2 Hz margin lets a display that reports 59 serve a target of 60, while one at 144 is
        // paced by the clock. Setting the interval comes last in the test, so a driver that
        // refuses vsync also falls back to the clock.
        if (known && std::abs(mode.refresh_rate - target) <= 2 && SDL_GL_SetSwapInterval(1) == 0) {
            pace_ = false;
        } else {
            SDL_GL_SetSwapInterval(0);
            pace_ = true;
        }
    }

    // Zero or a negative rate means no wish and gives 60. The cap of 1000 keeps the pacing period
    // at a millisecond or more.
    int TargetFrameRate() const {
        const int fps = world_->time().targetFrameRate();
        return fps > 0 ? std::min(fps, 1000) : kDefaultFrameRate;
    }

    // Runs at the start of every step, so a resize reaches the world before it ticks. Window size
    // and drawable size are kept apart because they differ on high-density displays.
    void UpdateSizes() {
        SDL_GetWindowSize(sdl_->window, &viewport_.windowWidth, &viewport_.windowHeight);
        SDL_GL_GetDrawableSize(sdl_->window, &viewport_.drawableWidth, &viewport_.drawableHeight);
        if (offscreen_) {
            // The picture is exactly the asked window size, whatever the window manager did.
            viewport_.drawableWidth = options_.windowWidth;
            viewport_.drawableHeight = options_.windowHeight;
        }
        // A size of zero would break aspect ratios and render targets, so each side is at least
        // one pixel.
        viewport_.drawableWidth = std::max(1, viewport_.drawableWidth);
        viewport_.drawableHeight = std::max(1, viewport_.drawableHeight);
        world_->time().SetScreenSize(viewport_.drawableWidth, viewport_.drawableHeight);
    }

    // False when the player asked to quit.
    bool PollEvents() {
        SDL_Event e;
        bool keepGoing = !QuitSignalled();
        pointerEvents_.clear();
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
                overlay_.Toggle();
                continue;
            }
            if (overlay_.Handle(e)) continue;  // a click on the overlay is not the finger
            switch (e.type) {
                case SDL_QUIT: keepGoing = false; break;
                case SDL_KEYDOWN:
                    if (TypingAllowed() && world_->System<sl::TextInput>().wantsText()) {
                        sl::TextInput& typing = world_->System<sl::TextInput>();
                        if (e.key.keysym.sym == SDLK_BACKSPACE) typing.Erase();
                        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) typing.Submit();
                        if (e.key.keysym.sym == SDLK_ESCAPE) typing.Submit();  // leaves the field, not the game
                        break;
                    }
                    if (e.key.keysym.sym == SDLK_ESCAPE) keepGoing = false;
                    break;
                case SDL_TEXTINPUT:
                    if (TypingAllowed()) world_->System<sl::TextInput>().Type(e.text.text);
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointer_.Release(pointerEvents_);
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) keepGoing = false;
                    break;
                default: pointer_.Handle(e, viewport_, pointerEvents_); break;
            }
        }
        // Scripted runs are driven by the script alone, so they stay the same from run to run.
        if (script_.empty() && !offscreen_ && !options_.autoplay) {
            if (recorder_.open()) {
                // Recorded input goes the way of scripted input, so the replay meets it the same.
                const float w = static_cast<float>(std::max(world_->time().screenWidth(), 1));
                const float h = static_cast<float>(std::max(world_->time().screenHeight(), 1));
                for (const sl::PointerEvent& p : pointerEvents_) {
                    live_.push_back({0, p.action, std::clamp(p.position.x / w, 0.0f, 1.0f),
                                     std::clamp(p.position.y / h, 0.0f, 1.0f)});
                }
            } else {
                for (const sl::PointerEvent& p : pointerEvents_) world_->pointer().Queue(p);
            }
        }
        // The keyboard (on a phone, the on-screen one) is asked for while a text box has it.
        const bool wantsText = TypingAllowed() && world_->System<sl::TextInput>().wantsText();
        if (wantsText != (SDL_IsTextInputActive() == SDL_TRUE)) {
            if (wantsText) {
                SDL_StartTextInput();
            } else {
                SDL_StopTextInput();
            }
        }
        return keepGoing;
    }

    bool TypingAllowed() const { return script_.empty() && !offscreen_; }

    void DrawFrame() {
        const int w = viewport_.drawableWidth, h = viewport_.drawableHeight;
        GLuint target = 0;
        if (offscreen_) {
            if (!frameTarget_.Ensure(w, h, true)) {
                frameFailed_ = true;
                return;
            }
            target = frameTarget_.framebuffer();
        }
        gfx::SceneRenderOptions so;
        so.shadows = shadows_;
        so.renderScale = options_.renderScale;
        so.upscalePreviousFrame = !offscreen_;  // a screenshot shows its own frame
        scene_.Render(*world_, target, w, h, so);
        uiBatch_.Clear();
        canvas_.Draw(*world_, uiBatch_);
        DrawBannerStrip(*world_, sprites_, uiBatch_);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        ui_.Draw(atlas_, uiBatch_, w, h);
        overlay_.Sample(*world_);
        overlay_.Draw(*world_, scene_.stats());
        drawn_ = true;
    }

    void Step(double dt) {
        UpdateSizes();
        std::vector<ScriptEvent> fed;
        const long long frame = world_->time().frameCount();
        if (options_.autoplay) {
            fed = bot_.Decide(*world_);
        } else if (!script_.empty()) {
            while (scriptCursor_ < script_.size() && script_[scriptCursor_].frame <= frame)
                fed.push_back(script_[scriptCursor_++]);
        } else {
            fed.swap(live_);
        }
        FeedEvents(*world_, fed);
        recorder_.Frame(frame, dt, world_->time().screenWidth(), world_->time().screenHeight(), fed);
        drawn_ = false;
        world_->Tick(dt);
        if (audio_.TakeOpened()) {
            auto& mixer = world_->System<sl::AudioSystem>();
            mixer.SetBackend(sl::AudioBackend::External);
            audio_.SetSource([&mixer](float* out, int frames) { mixer.Mix(out, frames); });
            externalAudio_ = true;
        }
        audio_.Pump();
        if (externalAudio_ && !audio_.open()) {
            // The device went away: the world advances its sounds itself again.
            world_->System<sl::AudioSystem>().SetBackend(sl::AudioBackend::Null);
            externalAudio_ = false;
        }
    }

    bool Finished() const { return world_->quitRequested() || world_->hasFatal(); }
    // A fatal error supplies its own code; an ordinary quit counts as success.
    int ExitCode() const { return world_->hasFatal() ? world_->fatalCode() : kExitOk; }

    int RunLoop() {
        const bool fixed = offscreen_;
        long long frames = options_.frames;
        if (offscreen_ && frames <= 0) frames = 1;
        auto last = std::chrono::steady_clock::now();
        auto deadline = last;
        for (long long i = 0; frames <= 0 || i < frames; ++i) {
            if (!PollEvents()) {
                pointer_.Release(pointerEvents_);
                break;
            }
            const auto now = std::chrono::steady_clock::now();
            const double dt = fixed ? kFixedFrameTime : std::max(0.0, Seconds(now - last));
            last = now;
            const bool levelWasUp = world_->scenes().GetSceneByBuildIndex(1) != nullptr;
            Step(dt);
            if (Finished()) break;
            // --levels: the win screen of the last level asked for is seen, then the run ends.
            if (tally_ && options_.levels > 0 && tally_->wins() >= options_.levels &&
                tally_->framesSinceDecided() > 150)
                break;
            if (offscreen_) {
                if (frameFailed_) {
                    std::fprintf(stderr, "stompline: the OpenGL driver cannot draw offscreen at %dx%d\n",
                                 viewport_.drawableWidth, viewport_.drawableHeight);
                    return kExitNoDisplay;
                }
                continue;
            }
            SDL_GL_SwapWindow(sdl_->window);
            if (Presented(levelWasUp)) break;
            if (pace_) {
                const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(1.0 / TargetFrameRate()));
                deadline += period;
                const auto after = std::chrono::steady_clock::now();
                if (deadline < after - period) deadline = after;  // fell behind: do not race to catch up
                if (deadline > after) std::this_thread::sleep_until(deadline);
            }
        }
        if (offscreen_ && !Finished()) {
            if (!drawn_) {
                std::fprintf(stderr, "stompline: no frame was drawn for the screenshot\n");
                return kExitBadInput;
            }
            const auto pixels =
                ReadFramebufferRgb(frameTarget_.framebuffer(), viewport_.drawableWidth, viewport_.drawableHeight);
            std::string error;
            if (!WritePng(options_.screenshotPath, viewport_.drawableWidth, viewport_.drawableHeight, pixels, error)) {
                std::fprintf(stderr, "stompline: cannot write the screenshot %s: %s\n", options_.screenshotPath.c_str(),
                             error.c_str());
                return kExitBadInput;
            }
        }
        return ExitCode();
    }

    long long BenchFrames() const { return options_.frames > 0 ? options_.frames : kBenchFrames; }

    // The same stretch of the run every time: fixed steps, the run's seed, the script (or a
    // built-in finger when none is given) and frames kBenchWarmupFrames .. + BenchFrames().
    // Shadows are measured as set; `--no-shadows` in a second run measures the same frames without.
    int RunBench() {
        const long long first = kBenchWarmupFrames, count = BenchFrames();
        // The world steps fixed frames, but hears how long each really took, so an automatic
        // quality decision is made on the frame rate this machine draws.
        auto frameStart = std::chrono::steady_clock::now();
        double lastFrame = 0;
        const auto benchFrame = [&] {
            if (lastFrame > 0) world_->time().ReportRealFrameDuration(lastFrame);
            Step(kFixedFrameTime);
            SDL_GL_SwapWindow(sdl_->window);
            const auto now = std::chrono::steady_clock::now();
            lastFrame = Seconds(now - frameStart);
            frameStart = now;
        };
        for (long long i = 0; i < first && !Finished(); ++i) {
            if (!PollEvents()) return ExitCode();
            benchFrame();
        }
        glFinish();
        const CpuUse cpuStart = CpuUse::Now();
        const auto start = std::chrono::steady_clock::now();
        frameStart = start;
        long long frames = 0;
        std::vector<double> frameTimes;
        frameTimes.reserve(static_cast<size_t>(count));
        while (frames < count && !Finished()) {
            if (!PollEvents()) return ExitCode();
            benchFrame();
            frameTimes.push_back(lastFrame);
            ++frames;
        }
        glFinish();
        const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
        const CpuUse cpuEnd = CpuUse::Now();
        if (frames < count) {
            std::fprintf(stderr, "stompline: the run ended at frame %lld, before the measured frames were done\n",
                         first + frames);
            return Finished() ? ExitCode() : kExitBadInput;
        }
        const double n = static_cast<double>(frames);
        const gfx::SceneRenderStats stats = scene_.stats();
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::printf(
            "bench: %dx%d shadows %s: %.1f fps over frames %lld to %lld (seed %llu, %s; CPU per frame %.1f ms main "
            "thread, "
            "%.1f ms all threads; %d meshes and %d shadow casters, %lld triangles, %d draw calls, %s; %s)\n",
            viewport_.drawableWidth, viewport_.drawableHeight, stats.shadowPass ? "on" : "off",
            elapsed > 0 ? n / elapsed : 0.0, first, first + frames - 1, options_.seed,
            options_.script.empty() ? "built-in finger" : "script", (cpuEnd.main - cpuStart.main) / n * 1000,
            (cpuEnd.process - cpuStart.process) / n * 1000, stats.instances, stats.casters, stats.triangles,
            stats.drawCalls + ui_.drawCalls(), scene_.expanded() ? "pre-transformed" : "instanced",
            renderer ? renderer : "?");
        const FrameTimeSummary summary = SummarizeFrameTimes(frameTimes);
        std::printf("bench: frame time %.2f ms median, %.2f ms 99th percentile, %.2f ms worst; scene drawn at %dx%d\n",
                    summary.median * 1000, summary.p99 * 1000, summary.worst * 1000, stats.sceneWidth,
                    stats.sceneHeight);
        std::fflush(stdout);
        return ExitCode();
    }

    // Order matters for tear-down: GL objects go before the context, the world before the atlas
    // its text layout measures with.
    const LaunchOptions& options_;
    WindowStartTimes* times_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::unique_ptr<SdlWindow> sdl_;
    DevOverlay overlay_;  // after the window, so it goes before it
    gfx::FontAtlas atlas_;
    gfx::SpriteLibrary sprites_;
    CanvasDrawer canvas_;
    std::unique_ptr<sl::World> world_;
    gfx::SceneRenderer scene_;
    gfx::UiRenderer ui_;
    gfx::UiBatch uiBatch_;
    gfx::RenderTarget frameTarget_;
    AudioOutput audio_;
    PointerInput pointer_;
    PointerViewport viewport_;
    std::vector<sl::PointerEvent> pointerEvents_;
    std::vector<ScriptEvent> script_;
    size_t scriptCursor_ = 0;
    AutoPlayer bot_;
    std::unique_ptr<RunTally> tally_;  // what the bot's levels came to
    RecordingWriter recorder_;
    std::vector<ScriptEvent> live_;  // the player's input of this frame, while recording
    bool offscreen_ = false;
    bool pace_ = true;
    bool shadows_ = true;
    bool drawn_ = false;
    bool frameFailed_ = false;
    bool explicitDriver_ = false;
    bool externalAudio_ = false;
};

}  // namespace

int RunWindow(const LaunchOptions& options) { return RunWindow(options, nullptr); }

// With benchFreshData set, this calls itself once on a copy of the options that points at a new
// temporary folder. The flag is cleared in the copy, which ends the recursion. The inner call has
// destroyed its FrontEnd before the folder is removed.
int RunWindow(const LaunchOptions& options, WindowStartTimes* times) {
    if (options.benchFreshData) {
        // A fresh save every time, so every bench plays the same level from the same start.
        std::string pattern = (std::filesystem::temp_directory_path() / "stompline-bench-XXXXXX").string();
        // Replaces the X characters in place, so from here on pattern is the real path of the
        // folder.
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "stompline: cannot make a data folder for the bench in %s\n",
                         std::filesystem::temp_directory_path().c_str());
            return kExitBadInput;
        }
        LaunchOptions fresh = options;
        fresh.dataDir = pattern;
        fresh.benchFreshData = false;
        // Fills in the consent answer only when the caller gave none.
        if (!fresh.settings.count("consent")) fresh.settings["consent"] = "accept";
        const int code = RunWindow(fresh, times);
        // The error code overload does not throw for a file system error, so a folder that cannot
        // be removed does not change the result of the run.
        std::error_code ec;
        std::filesystem::remove_all(pattern, ec);
        return code;
    }
    FrontEnd front(options, times);
    return front.Run();
}

}  // namespace stompline
