// Runs the built game with its window under a virtual display (xvfb-run) and checks the pictures it
// writes. Skipped where xvfb-run is not installed.
#ifdef STOMPLINE_HAS_WINDOW
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <tuple>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../platform/TempDir.h"
#include "platform/camera/Camera.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/ui/RectTransform.h"
#include "stb_image.h"

extern char** environ;

namespace {

struct Result {
    int code = -1;
    std::string out, err;
};

// Runs argv with the environment changed as given (an empty value removes the variable).
Result Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& envChanges = {}) {
    probes::TempDir io;
    const std::string outPath = io.File("out"), errPath = io.File("err");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string key = kv.substr(0, kv.find('='));
        if (!envChanges.count(key)) env.push_back(kv);
    }
    for (const auto& [k, v] : envChanges) {
        if (!v.empty()) env.push_back(k + "=" + v);
    }
    std::vector<std::string> args = argv;
    std::vector<char*> rawArgs, rawEnv;
    for (auto& a : args) rawArgs.push_back(a.data());
    rawArgs.push_back(nullptr);
    for (auto& e : env) rawEnv.push_back(e.data());
    rawEnv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Result r;
    const int spawned = posix_spawnp(&pid, rawArgs[0], &actions, nullptr, rawArgs.data(), rawEnv.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = probes::ReadFile(outPath);
    r.err = probes::ReadFile(errPath);
    return r;
}

bool HaveXvfb() {
    static const bool have =
        Spawn({"sh", "-c", "command -v xvfb-run >/dev/null && command -v Xvfb >/dev/null"}).code == 0;
    return have;
}

std::string Fixture(const std::string& name) { return std::string(STOMPLINE_FIXTURES_DIR) + "/window/" + name; }

// The game under its own virtual display. Parallel tests each pick a display; a clash is retried.
Result RunWindowed(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    std::vector<std::string> argv{"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", STOMPLINE_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    env.emplace("STOMPLINE_CONTENT", "");
    Result r;
    for (int attempt = 0; attempt < 3; ++attempt) {
        r = Spawn(argv, env);
        if (r.err.find("Xvfb failed to start") == std::string::npos) break;
    }
    return r;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool Load(const std::string& path) {
        int channels = 0;
        std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(path.c_str(), &width, &height, &channels, 3),
                                                       stbi_image_free);
        if (!data) return false;
        rgb.assign(data.get(), data.get() + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        return true;
    }
    // Mean colour of a 5 x 5 patch around (x, y), y counted from the bottom like the game's screen.
    sl::Vec3 At(float x, float y) const {
        sl::Vec3 sum(0);
        int n = 0;
        const int cx = static_cast<int>(x), cy = height - 1 - static_cast<int>(y);
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = std::clamp(cx + dx, 0, width - 1), py = std::clamp(cy + dy, 0, height - 1);
                const uint8_t* p =
                    &rgb[(static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 3];
                sum += sl::Vec3(p[0], p[1], p[2]);
                ++n;
            }
        }
        return sum / static_cast<float>(n);
    }
};

// Renders a fixture scene to a PNG and reads it back.
Picture Shot(const std::string& scene, std::vector<std::string> more = {}, std::map<std::string, std::string> env = {},
             const char* frames = "3") {
    probes::TempDir dir;
    const std::string png = dir.File("shot.png");
    std::vector<std::string> args{"--scene",  Fixture(scene), "--data-dir",   dir.File("data"),
                                  "--frames", frames,         "--screenshot", png};
    args.insert(args.end(), more.begin(), more.end());
    const Result r = RunWindowed(args, env);
    Picture p;
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(p.Load(png)) << "no picture: " << r.err;
    return p;
}

// Where the fixture's objects land on a 540 x 960 screen, by the same camera the window uses.
std::map<std::string, sl::Vec3> ScreenPositions(const std::string& scene, const std::vector<std::string>& names) {
    sl::World world;
    world.scenes().SetBuildList({{"s", Fixture(scene), nullptr}});
    std::string error;
    sl::Scene* s = world.scenes().LoadScene(0, &error);
    EXPECT_NE(s, nullptr) << error;
    std::map<std::string, sl::Vec3> out;
    if (!s) return out;
    world.time().SetScreenSize(540, 960);
    world.Tick(1.0 / 60);
    sl::Camera* camera = sl::Camera::Main(world);
    EXPECT_NE(camera, nullptr);
    for (const std::string& n : names) {
        sl::GameObject* o = s->Find(n);
        EXPECT_NE(o, nullptr) << n;
        if (o && camera) out[n] = camera->WorldToScreenPoint(o->transform().position());
    }
    return out;
}

bool Dominant(const sl::Vec3& c, int channel) {
    for (int k = 0; k < 3; ++k) {
        if (k != channel && !(c[channel] > c[k] + 90)) return false;
    }
    return c[channel] > 120;
}

#define REQUIRE_XVFB() \
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed"

}  // namespace

TEST(WindowRun, ObjectsOfKnownColoursAppearWhereTheCameraSeesThem) {
    REQUIRE_XVFB();
    const auto at =
        ScreenPositions("colors.json", {"RedBox", "GreenSphere", "BlueCylinder", "GlowCapsule", "Roof", "Ground"});
    const Picture p = Shot("colors.json");
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    EXPECT_TRUE(Dominant(p.At(at.at("RedBox").x, at.at("RedBox").y), 0)) << "red box";
    EXPECT_TRUE(Dominant(p.At(at.at("GreenSphere").x, at.at("GreenSphere").y), 1)) << "green sphere";
    EXPECT_TRUE(Dominant(p.At(at.at("BlueCylinder").x, at.at("BlueCylinder").y), 2)) << "blue cylinder";
    // Black but glowing white: emission shows whatever the light.
    const sl::Vec3 glow = p.At(at.at("GlowCapsule").x, at.at("GlowCapsule").y);
    EXPECT_GT(std::min({glow.x, glow.y, glow.z}), 200.0f);
    const sl::Vec3 roof = p.At(at.at("Roof").x, at.at("Roof").y);
    EXPECT_GT(roof.x, 180.0f);
    EXPECT_GT(roof.y, 140.0f);
    EXPECT_LT(roof.z, 80.0f);
    // The top of the picture is sky: the scene's sky colour (#4a90e2), no fog.
    const sl::Vec3 sky = p.At(270, 950);
    EXPECT_NEAR(sky.x, 0x4a, 12);
    EXPECT_NEAR(sky.y, 0x90, 12);
    EXPECT_NEAR(sky.z, 0xe2, 12);
    // The inactive magenta box in front of the sphere is not drawn.
    for (float y = 0; y < 960; y += 40) {
        for (float x = 0; x < 540; x += 40) {
            const sl::Vec3 c = p.At(x, y);
            EXPECT_FALSE(c.x > 200 && c.z > 200 && c.y < 80) << "magenta at " << x << "," << y;
        }
    }
}

// The roof's shadow falls on the ground towards the light's direction; without shadows the same
// patch of ground is as bright as the open ground next to it.
TEST(WindowRun, ShadowsDarkenTheGroundAndCanBeSwitchedOff) {
    REQUIRE_XVFB();
    sl::World world;
    world.scenes().SetBuildList({{"s", Fixture("colors.json"), nullptr}});
    ASSERT_NE(world.scenes().LoadScene(0), nullptr);
    world.time().SetScreenSize(540, 960);
    world.Tick(1.0 / 60);
    sl::Camera* camera = sl::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    // Sun travels along its forward (rotation 50, -30): the roof at height 3 throws its shadow there.
    const sl::Vec3 sun = sl::QuatFromEuler({50, -30, 0}) * sl::kForward;
    const sl::Vec3 roof(2, 3, 6);
    const sl::Vec3 shadow = roof + sun * (roof.y / -sun.y);
    const sl::Vec3 open = shadow + sl::Vec3(3.5f, 0, 0);
    const sl::Vec3 s = camera->WorldToScreenPoint(shadow), o = camera->WorldToScreenPoint(open);

    const Picture on = Shot("colors.json");
    const Picture off = Shot("colors.json", {"--no-shadows"});
    const float shaded = on.At(s.x, s.y).x, lit = on.At(o.x, o.y).x;
    EXPECT_LT(shaded, lit - 40) << "no shadow under the roof";
    EXPECT_NEAR(off.At(s.x, s.y).x, off.At(o.x, o.y).x, 8) << "a shadow with shadows off";
    EXPECT_NEAR(off.At(o.x, o.y).x, lit, 8);
}

// Both ways of submitting meshes (instanced for GPUs, pre-transformed for software rasterizers)
// and a lower render scale give the same picture.
TEST(WindowRun, DrawPathsAndRenderScaleAgree) {
    REQUIRE_XVFB();
    const Picture expanded = Shot("colors.json", {}, {{"STOMPLINE_DRAW_PATH", "expanded"}});
    const Picture instanced = Shot("colors.json", {}, {{"STOMPLINE_DRAW_PATH", "instanced"}});
    const Picture half = Shot("colors.json", {"--render-scale", "0.5"});
    ASSERT_EQ(expanded.rgb.size(), instanced.rgb.size());
    ASSERT_EQ(expanded.rgb.size(), half.rgb.size());
    size_t differing = 0;
    double halfError = 0;
    for (size_t i = 0; i < expanded.rgb.size(); ++i) {
        if (std::abs(expanded.rgb[i] - instanced.rgb[i]) > 24) ++differing;
        halfError += std::abs(expanded.rgb[i] - half.rgb[i]);
    }
    // Edges may round differently; the picture may not.
    EXPECT_LT(differing, expanded.rgb.size() / 200);
    EXPECT_LT(halfError / static_cast<double>(expanded.rgb.size()), 6.0);
}

// Fixed frame times and scripted input: the same run writes the same picture.
TEST(WindowRun, ScreenshotsAreRepeatable) {
    REQUIRE_XVFB();
    const Picture a = Shot("level.json", {"--window", "270x480"});
    const Picture b = Shot("level.json", {"--window", "270x480"});
    EXPECT_EQ(a.width, 270);
    EXPECT_EQ(a.height, 480);
    EXPECT_TRUE(a.rgb == b.rgb);
}

// The canvas is fitted to the window; its filled bar, pie, text and button appear where it puts them.
TEST(WindowRun, UiTextAndFilledImagesAppearWhereTheCanvasPutsThem) {
    REQUIRE_XVFB();
    const Picture p = Shot("ui.json");
    const sl::Vec3 background(0x20, 0x28, 0x30);
    auto near = [](const sl::Vec3& a, const sl::Vec3& b, float tol) {
        return glm::all(glm::lessThan(glm::abs(a - b), sl::Vec3(tol)));
    };
    // The bar is 400 x 50 pixels centred on (270, 780), half filled from the left.
    EXPECT_TRUE(near(p.At(120, 780), sl::Vec3(255, 0, 0), 6));
    EXPECT_TRUE(near(p.At(420, 780), background, 6));
    // The pie: the lower-left quarter of its circle around (120, 330).
    EXPECT_TRUE(near(p.At(95, 305), sl::Vec3(0, 255, 0), 6));
    EXPECT_TRUE(near(p.At(145, 355), background, 6));
    // The half-faded white square over the background.
    const sl::Vec3 faded = p.At(420, 330);
    EXPECT_TRUE(near(faded, (sl::Vec3(255) + background) * 0.5f, 8)) << faded.x;
    // White text in the title box, none above or below it.
    int white = 0;
    for (float y = 540; y <= 620; y += 2) {
        for (float x = 120; x <= 420; x += 2) {
            const sl::Vec3 c = p.At(x, y);
            if (c.x > 230 && c.y > 230 && c.z > 230) ++white;
        }
    }
    EXPECT_GT(white, 150);
    EXPECT_TRUE(near(p.At(270, 660), background, 6));
    EXPECT_TRUE(near(p.At(270, 480), background, 6));
    // The coin on the locked button: gold left of the centre.
    bool gold = false;
    for (float x = 180; x < 270 && !gold; x += 3) {
        const sl::Vec3 c = p.At(x, 130);
        gold = c.x > 200 && c.y > 140 && c.z < 90;
    }
    EXPECT_TRUE(gold);
}

TEST(WindowRun, WithoutADisplayItSaysHowToRunAndExitsThree) {
    probes::TempDir dir;
    const Result r =
        Spawn({STOMPLINE_BINARY, "--scene", Fixture("colors.json"), "--data-dir", dir.path(), "--frames", "2"},
              {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("xvfb-run"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(WindowRun, AScreenshotThatCannotBeWrittenIsAnError) {
    REQUIRE_XVFB();
    probes::TempDir dir;
    const Result r = RunWindowed({"--scene", Fixture("colors.json"), "--data-dir", dir.path(), "--frames", "1",
                                  "--screenshot", dir.File("no/such/folder/shot.png")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("cannot write the screenshot"), std::string::npos) << r.err;
}

// The bench measures the same frames every time: after the warm-up, as many as --frames says.
TEST(WindowRun, BenchMeasuresAFixedStretchWithShadowsAsSet) {
    REQUIRE_XVFB();
    probes::TempDir dir;
    for (const bool shadows : {true, false}) {
        std::vector<std::string> args{
            "--scene", Fixture("colors.json"), "--data-dir", dir.path(), "--bench", "--frames", "12", "--window",
            "135x240"};
        if (!shadows) args.push_back("--no-shadows");
        const Result r = RunWindowed(args, {});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find(shadows ? "shadows on:" : "shadows off:"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" fps over frames 180 to 191 (seed 1, built-in finger;"), std::string::npos) << r.out;
    }
}

// Low quality really draws less: no shadow pass and the scene at 75 % of the window; high quality
// draws both in full. The bench line says what was drawn, and the spread of the frame times.
TEST(WindowRun, LowQualityDropsShadowsAndDrawsTheSceneAtThreeQuarters) {
    REQUIRE_XVFB();
    probes::TempDir dir;
    const std::string level = std::string(STOMPLINE_CONTENT_DIR) + "/scenes/level01.json";
    for (const auto& [quality, shadows, scene] : {std::tuple{"low", "shadows off:", "scene drawn at 203x360"},
                                                  std::tuple{"high", "shadows on:", "scene drawn at 270x480"}}) {
        const Result r = RunWindowed({"--scene", level, "--consent", "accept", "--data-dir", dir.File(quality),
                                      "--bench", "--frames", "3", "--window", "270x480", "--quality", quality},
                                     {});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find(shadows), std::string::npos) << quality << ": " << r.out;
        EXPECT_NE(r.out.find(scene), std::string::npos) << quality << ": " << r.out;
        EXPECT_NE(r.out.find("ms median, "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("ms 99th percentile, "), std::string::npos) << r.out;
    }
}

// Without --data-dir the bench plays from a fresh folder of its own: the player's saves are not
// read (the same start every time) and not written.
TEST(WindowRun, BenchWithoutADataFolderLeavesThePlayersSavesAlone) {
    REQUIRE_XVFB();
    probes::TempDir home;
    std::filesystem::create_directories(home.File("tmp"));
    const Result r = RunWindowed({"--scene", Fixture("colors.json"), "--bench", "--frames", "2", "--window", "135x240"},
                                 {{"XDG_DATA_HOME", home.path()}, {"TMPDIR", home.File("tmp")}});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("fps over frames 180 to 181"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(home.File("stompline")));
    EXPECT_TRUE(std::filesystem::is_empty(home.File("tmp")));  // its own folder went afterwards
}
#endif

#ifdef STOMPLINE_HAS_WINDOW
// The script's taps reach the UI through the window's pointer: the tapped toggle shows its check.
TEST(WindowRun, ScriptedTapsWorkTheUi) {
    REQUIRE_XVFB();
    const sl::Vec3 check(0xff, 0xdd, 0x00);
    auto near = [](const sl::Vec3& a, const sl::Vec3& b) {
        return glm::all(glm::lessThan(glm::abs(a - b), sl::Vec3(8)));
    };
    const Picture before = Shot("ui.json", {}, {}, "12");
    EXPECT_FALSE(near(before.At(470, 440), check));
    const Picture after = Shot("ui.json", {"--script", Fixture("tap_toggle.txt")}, {}, "12");
    EXPECT_TRUE(near(after.At(470, 440), check)) << after.At(470, 440).x;
}

// Not only screenshots: the interactive loop (pipelined presentation, real frame times) runs and
// ends after --frames.
TEST(WindowRun, TheInteractiveLoopRunsAndEnds) {
    REQUIRE_XVFB();
    probes::TempDir dir;
    const Result r = RunWindowed(
        {"--scene", Fixture("level.json"), "--data-dir", dir.path(), "--frames", "20", "--window", "270x480"},
        {{"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
}
#endif

#ifdef STOMPLINE_HAS_WINDOW
TEST(WindowRun, ParticlesDrawAsSoftBillboards) {
    REQUIRE_XVFB();
    const auto at = ScreenPositions("effects.json", {"Sparks", "Glow"});
    const Picture p = Shot("effects.json");
    EXPECT_TRUE(Dominant(p.At(at.at("Sparks").x, at.at("Sparks").y), 0));
    const sl::Vec3 glow = at.at("Glow");
    EXPECT_TRUE(Dominant(p.At(glow.x, glow.y), 1));
    // Round and soft: near the corner of the green particle's square (size 1 at 8 m, 50 degrees of
    // view over 960 pixels) lies the background.
    const float half = 0.5f / (8.0f * std::tan(glm::radians(25.0f))) * 480.0f;
    const sl::Vec3 corner = p.At(glow.x + half * 0.85f, glow.y + half * 0.85f);
    EXPECT_LT(corner.y, 40.0f) << corner.y;
    const sl::Vec3 empty = p.At(270, 900);
    EXPECT_LT(std::max({empty.x, empty.y, empty.z}), 40.0f);
}

// The stand-in banner advert of the real game is a plain strip across the bottom, under nothing.
TEST(WindowRun, TheBannerStripSitsAtTheBottomOfTheGame) {
    REQUIRE_XVFB();
    probes::TempDir dir;
    const std::string png = dir.File("game.png");
    const Result r = RunWindowed({"--content", STOMPLINE_CONTENT_DIR, "--consent", "accept", "--data-dir",
                                  dir.File("data"), "--window", "540x960", "--frames", "30", "--screenshot", png});
    ASSERT_EQ(r.code, 0) << r.err;
    Picture p;
    ASSERT_TRUE(p.Load(png));
    const sl::Vec3 strip(230, 232, 237);
    auto near = [](const sl::Vec3& a, const sl::Vec3& b) {
        return glm::all(glm::lessThan(glm::abs(a - b), sl::Vec3(6)));
    };
    // 50/360 of the width: 75 pixels high on a 540-pixel-wide window.
    for (float x : {30.0f, 270.0f, 510.0f}) {
        EXPECT_TRUE(near(p.At(x, 30), strip)) << x << ": " << p.At(x, 30).x;
        EXPECT_FALSE(near(p.At(x, 95), strip)) << x;
    }
}
#endif

#ifdef STOMPLINE_HAS_WINDOW
// The game at two phone shapes: the level label, drawn between the restart button and the coin
// counter, never runs into the counter (its coin side shows the panel and the coin, no letters).
TEST(WindowRun, TheLevelLabelStaysClearOfTheCoinCounterAtPhoneShapes) {
    REQUIRE_XVFB();
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{450, 975}, {300, 1000}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        probes::TempDir dir;
        const std::string data = dir.File("data");
        std::filesystem::create_directories(data);
        std::ofstream(data + "/prefs.json")
            << R"({"Brisvale.ConsentAnswered": 1, "LastShowTime": "99999999999999",)"
            << R"( "Data": "{\"Game\":{\"Level\":{\"Value\":23}}}"})";  // no rating prompt over the HUD
        const std::string png = dir.File("shot.png");
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        const Result r = RunWindowed({"--window", size, "--data-dir", data, "--frames", "200", "--screenshot", png});
        ASSERT_EQ(r.code, 0) << r.err;
        Picture p;
        ASSERT_TRUE(p.Load(png));

        // Where the services scene puts the counter and the restart button on this screen.
        sl::WorldOptions o;
        o.contentDir = STOMPLINE_CONTENT_DIR;
        o.dataDir = dir.File("layout");
        sl::World world(o);
        world.scenes().SetBuildList({{"boot", std::string(STOMPLINE_CONTENT_DIR) + "/scenes/boot.json", nullptr}});
        std::string error;
        sl::Scene* boot = world.scenes().LoadScene(0, &error);
        ASSERT_NE(boot, nullptr) << error;
        world.time().SetScreenSize(w, h);
        const sl::Rect coins = boot->Find("HUD/Coins/Panel")->GetComponent<sl::RectTransform>()->ScreenRect();
        const sl::Rect restart = boot->Find("HUD/Level/Panel/Restart")->GetComponent<sl::RectTransform>()->ScreenRect();
        auto white = [&](float x0, float x1, float y0, float y1) {
            int n = 0;
            for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y) {
                for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) {
                    const size_t row = static_cast<size_t>(std::clamp(p.height - 1 - y, 0, p.height - 1));
                    const size_t col = static_cast<size_t>(std::clamp(x, 0, p.width - 1));
                    const uint8_t* c = &p.rgb[(row * static_cast<size_t>(p.width) + col) * 3];
                    if (c[0] > 235 && c[1] > 235 && c[2] > 235) ++n;
                }
            }
            return n;
        };
        const float inset = coins.height * 0.15f;
        EXPECT_EQ(white(coins.x + 2, coins.x + coins.width * 0.1f, coins.y + inset, coins.yMax() - inset), 0)
            << "letters on the counter's coin side";
        EXPECT_GT(white(restart.xMax() + 2, coins.x - 2, coins.y + inset, coins.yMax() - inset), 20)
            << "the label is drawn";
    }
}

// What a player met in the window can be played again headless: the bot plays in the window
// (answering the consent dialog the window asks), and the recording replays to the same trace.
TEST(WindowRun, RecordedBotRunReplaysHeadlessToTheSameTrace) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    probes::TempDir dir;
    const std::string recording = dir.File("run.rec");
    const Result played = RunWindowed({"--autoplay", "--frames", "600", "--record", recording, "--trace",
                                       dir.File("window.jsonl"), "--data-dir", dir.File("a")});
    ASSERT_EQ(played.code, 0) << played.err;
    const Result replayed = Spawn({STOMPLINE_BINARY, "--headless", "--replay", recording, "--trace",
                                   dir.File("replay.jsonl"), "--data-dir", dir.File("b")},
                                  {{"STOMPLINE_CONTENT", ""}});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    const std::string trace = probes::ReadFile(dir.File("window.jsonl"));
    EXPECT_NE(trace.find("\"state\":\"Running\""), std::string::npos) << "the bot started the run";
    EXPECT_NE(trace.find("\"event\":\"consent\""), std::string::npos) << "the consent dialog was answered";
    EXPECT_EQ(trace, probes::ReadFile(dir.File("replay.jsonl")));
}
#endif

// A terminate signal closes the window as a quit does: the trace whole, the last coins saved.
TEST(WindowRun, ATerminateSignalQuitsWithTheFinalSave) {
    REQUIRE_XVFB();
    probes::TempDir dir;
    const std::string data = dir.File("data"), trace = dir.File("trace.jsonl"), pidFile = dir.File("pid");
    std::filesystem::create_directories(data);
    const std::string game = std::string(STOMPLINE_BINARY) +
                             " --window 270x480 --frames 100000000 --consent accept --data-dir " + data + " --trace " +
                             trace;
    // The game in the background of the display's shell, so the signal reaches it alone.
    const std::string inner = game + " & echo $! > " + pidFile + "; wait";
    pid_t runner = 0;
    std::vector<std::string> argv{"xvfb-run", "-a", "-s", "-screen 0 640x480x24", "sh", "-c", inner};
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ASSERT_EQ(posix_spawnp(&runner, raw[0], nullptr, nullptr, raw.data(), environ), 0);
    // Until the level is up (the trace is flushed at each level load).
    for (int i = 0; i < 400 && probes::ReadFile(trace).find("\"level_loaded\"") == std::string::npos; ++i)
        ::usleep(50 * 1000);
    ASSERT_TRUE(std::filesystem::exists(pidFile));
    const pid_t game_pid = std::stoi(probes::ReadFile(pidFile));
    ::kill(game_pid, SIGTERM);
    int status = 0;
    ::waitpid(runner, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string text = probes::ReadFile(trace);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("\"event\":\"level_loaded\""), std::string::npos);
    EXPECT_NE(probes::ReadFile(data + "/prefs.json").find("\"Data\""), std::string::npos);
}
