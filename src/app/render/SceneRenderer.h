#pragma once
#include <array>
#include <string>
#include <vector>

#include "app/render/FxBatch.h"
#include "app/render/Gl.h"
#include "app/render/SceneBatches.h"

namespace sl {
class World;
class Camera;
class Renderables;
}  // namespace sl

namespace stompline::gfx {

struct SceneRenderOptions {
    bool shadows = true;       // the command line's switch; the scene's settings and the light can still say no
    float renderScale = 1.0f;  // multiplied with the scene's render scale
    // Below full scale, show the scene drawn the frame before (one frame later on screen, but the
    // drawing of this frame's scene overlaps the rest of the frame). Screenshots leave it off.
    bool upscalePreviousFrame = false;
    // The caller already made the target smaller by the render scale (the page's canvas, which the
    // browser stretches to the screen as it composites the page): draw the whole target.
    bool targetScaled = false;
};

struct SceneRenderStats {
    int drawCalls = 0;
    int instances = 0;
    int casters = 0;
    int fxVertices = 0;
    long long triangles = 0;
    bool shadowPass = false;
    int shadowMapSize = 0;
    int sceneWidth = 0, sceneHeight = 0;
    bool upscaledPrevious = false;  // the stretched scene was the previous frame's
};

// Draws the 3D scene of a world: instanced primitive meshes lit by the main directional light, its
// shadow map, sky and fog, effects, at a render scale.
class SceneRenderer {
public:
    bool Init(std::string& error);
    // Draws into `target` (0: the window), which must have a depth buffer, of width x height pixels.
    void Render(sl::World& world, GLuint target, int width, int height, const SceneRenderOptions& options);
    const SceneRenderStats& stats() const { return stats_; }
    // True when meshes are drawn as pre-transformed triangles rather than instanced.
    bool expanded() const { return expanded_; }

    // The fraction of the screen's resolution the scene is drawn at: the options', the scene
    // settings' and the render pipeline's scales together (the adaptive quality sets the last).
    static float EffectiveScale(sl::World& world, const SceneRenderOptions& options);

    // Shadow-map size for a scene target of this height: a little over half of it, in steps of 128
    // (the shadow pass costs the software rasterizer by the texel).
    static int ShadowMapSize(int sceneHeight);

private:
    struct MeshGpu {
        VertexArray vao;
        Buffer vertices;
        Buffer indices;
        GLsizei indexCount = 0;
    };
    void DrawRanges(const std::vector<DrawRange>& ranges, size_t byteBase, bool shadowPass);
    void EnsureShadowMap(int size);
    void CollectEffects(sl::Renderables& renderables, const sl::Camera& camera);
    void UploadExpanded(const ExpandView& view);
    void DrawExpanded(bool transparent);
    void DrawExpandedCasters();
    // Stretches the scaled scene over the target: the latest, or the one of the frame before.
    void Upscale(GLuint target, int width, int height, bool followLatest);
    void DrawSky(const sl::Mat4& inverseViewProjection, const sl::Vec3& cameraPosition, const sl::Vec3& zenith,
                 const sl::Vec3& horizon);

    std::array<MeshGpu, kPrimitiveKinds * kDetailLevels> meshes_;  // [mesh * kDetailLevels + lod]
    std::array<float, kPrimitiveKinds> meshRadius_{};
    std::array<MeshData, kPrimitiveKinds * kDetailLevels> meshData_;
    MeshTable meshTable_{};
    bool expanded_ = false;
    bool softwareRasterizer_ = false;
    ExpandedBatches expandedBatches_;
    VertexArray expandedVao_, casterVao_;
    Buffer expandedVertices_, expandedIndices_, casterVertices_, casterIndices_;
    Buffer instanceBuffer_;
    size_t instanceCapacity_ = 0;
    Program shadowProgram_, skyProgram_, fxProgram_, upscaleProgram_;
    GLint upscaleScene_ = -1;
    int scaledIndex_ = 0;         // the target this frame's scene went into
    long long scaledFrames_ = 0;  // scaled frames in a row
    VertexArray skyVao_;
    Texture shadowMap_;
    Framebuffer shadowFbo_;
    bool shadowSoft_ = true;
    int shadowSize_ = 0;
    std::array<RenderTarget, 2> scaled_;  // this frame's and the previous frame's scene
    SceneBatches batches_;
    FxBatch fx_;
    VertexArray fxVao_;
    Buffer fxBuffer_;
    size_t fxCapacity_ = 0;
    SceneRenderStats stats_;
    struct MeshUniforms {
        GLint viewProj, cameraPos, cameraForward, lightViewProj, toLight, lightColor, ambient, extraDir, extraColor,
            extraCount, shadowMap, fogColor, fog, normalOffset, shadowFade;
    };
    struct MeshProgram {
        Program program;
        MeshUniforms u{};
    };
    std::array<MeshProgram, 4> meshPrograms_;  // [shadows | highlight roll-off << 1]
    GLint shadowViewProj_ = -1;
    GLint skyInvViewProj_ = -1, skyCamera_ = -1, skyZenith_ = -1, skyHorizon_ = -1;
    GLint fxViewProj_ = -1, fxView_ = -1, fxFogColor_ = -1, fxFog_ = -1;
};

}  // namespace stompline::gfx
