/*
 * Draws one frame of a world with OpenGL: a shadow map from the brightest light, then opaque
 * meshes, sky, transparent meshes, effects and, if the scene was drawn smaller, a stretch onto the
 * target. Init must succeed first with a current context, as it builds the programs, buffers and
 * vertex arrays that Render uses. Mesh batches are gathered once per frame and drawn either by
 * instancing or as one list of pre-transformed triangles; that choice is compiled into the
 * shaders. Two scaled targets alternate between frames, so Upscale can show the newest image or
 * the one before it.
 */
#include "app/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/camera/Camera.h"
#include "platform/fx/Light.h"
#include "platform/fx/MeshRenderer.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/RenderPipeline.h"
#include "platform/fx/RenderSettings.h"
#include "platform/fx/Renderables.h"
#include "platform/fx/TrailRenderer.h"
#include "platform/loop/World.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"

namespace stompline::gfx {

namespace {

// Lighting is worked out per vertex and only the shadow lookup and fog per pixel: the software
// renderer spends its time on pixels, and the primitives are flat or smooth enough for it.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
#ifdef EXPANDED
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aEmission;
#else
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
#endif
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform mat4 uLightViewProj;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uExtraDir[2];
uniform vec3 uExtraColor[2];
uniform int uExtraCount;
uniform float uNormalOffset;
// Packed in three vectors: the software rasterizer's triangle setup pays per varying.
out vec4 vLit;     // rgb: ambient, fill lights and emission; a: alpha
out vec4 vDirect;  // rgb: the sun; a: depth along the view
#ifdef SHADOWS
out vec3 vShadow;  // shadow-map coordinates; z 0 never shadows
#endif
void main() {
#ifdef EXPANDED
    vec4 wp = vec4(aPos, 1.0);
    vec3 n = aNormal;
    vec4 iColor = aColor;
    vec4 iEmission = aEmission;
#else
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    mat3 m3 = mat3(m);
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vec3 n = normalize(m3 * (aNormal / max(s2, vec3(1e-8))));
    vec4 wp = m * vec4(aPos, 1.0);
#endif
    float ndl = max(dot(n, uToLight), 0.0);
    vec3 amb = uAmbient * (0.75 + 0.35 * n.y);
    vec3 extra = vec3(0.0);
    for (int i = 0; i < uExtraCount; ++i) extra += uExtraColor[i] * max(dot(n, uExtraDir[i]), 0.0);
    vLit = vec4(iColor.rgb * (amb + extra) + iEmission.rgb, iColor.a);
    vDirect = vec4(iColor.rgb * uLightColor * ndl, dot(wp.xyz - uCameraPos, uCameraForward));
#ifdef SHADOWS
    vec4 sp = uLightViewProj * vec4(wp.xyz + n * uNormalOffset, 1.0);
    vShadow = iEmission.w > 0.5 ? sp.xyz * 0.5 + 0.5 : vec3(0.5, 0.5, 0.0);
#endif
    gl_Position = uViewProj * wp;
}
)";

// uFog holds the start depth, one over the fog length, and a 0 or 1 switch, so fog can be turned
// off without another shader variant. The roll-off leaves values up to 0.8 alone and bends the
// rest towards 1.0 without reaching it: 1.0 has 0.2 over and becomes 0.8 + 0.2 / 2 = 0.9, while
// 1.8 becomes 0.8 + 1 / 6, about 0.97.
const char* kMeshFs = R"(
in vec4 vLit;
in vec4 vDirect;
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowFade;  // start depth, 1 / length: shadows fade out before the map ends
#endif
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 oColor;
void main() {
#ifdef SHADOWS
    float lit = max(texture(uShadowMap, vShadow), clamp((vDirect.a - uShadowFade.x) * uShadowFade.y, 0.0, 1.0));
    vec3 c = vLit.rgb + vDirect.rgb * lit;
#else
    vec3 c = vLit.rgb + vDirect.rgb;
#endif
#ifdef ROLLOFF
    // Roll off highlights instead of clipping them, so bright colours keep their hue in the sun.
    vec3 over = max(c - 0.8, 0.0);
    c = min(c, vec3(0.8)) + over / (1.0 + 5.0 * over);
#endif
    float f = clamp((vDirect.a - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    oColor = vec4(mix(c, uFogColor, f), vLit.a);
}
)";

// The matrix columns sit at locations 2 to 5, as in the mesh shader, so both passes can use the
// same vertex arrays and the same pointers from DrawRanges. With EXPANDED the positions are
// already in world space and only the light matrix is left to apply.
const char* kShadowVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
#ifdef EXPANDED
void main() { gl_Position = uLightViewProj * vec4(aPos, 1.0); }
#else
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
void main() { gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
#endif
)";

// The shadow pass writes depth alone, and the rasterizer does that itself, so there is nothing to
// output. The framebuffer has no colour attachment to match.
const char* kShadowFs = R"(
void main() {}
)";

// Vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), one triangle that covers the
// whole screen without a vertex buffer. Its z of 1 puts it on the far plane, so the depth test
// keeps it behind the meshes. Unprojecting the corners gives world directions that interpolate
// across the screen.
const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCamera;
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = far.xyz / far.w - uCamera;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(
in vec3 vDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 oColor;
void main() {
    float c = clamp(normalize(vDir).y * 1.5, 0.0, 1.0);
    float k = c * (2.0 - c);  // eases out of the horizon without a crease
    oColor = vec4(mix(uHorizon, uZenith, k), 1.0);
}
)";

// Positions arrive in world space, already turned to the camera on the CPU. The view matrix is
// needed for the fog depth alone; its z is negative in front of the camera, hence the sign change.
const char* kFxVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aShape;
uniform mat4 uViewProj;
uniform mat4 uView;
out vec2 vUv;
out vec4 vColor;
out float vShape;
out float vDepth;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vDepth = -(uView * vec4(aPos, 1.0)).z;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The output is premultiplied, so the disc mask and the fog scale colour and alpha together, and
// fog makes an effect fade out instead of taking on the fog colour. A shape above 0.5 draws a
// round disc: solid up to 0.6 of the radius, half strength at 0.8 and gone at the rim. Other
// shapes fill their whole geometry.
const char* kFxFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vShape;
in float vDepth;
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 oColor;
void main() {
    float a = 1.0;
    if (vShape > 0.5) {
        float r = length(vUv * 2.0 - 1.0);
        a = clamp((1.0 - r) * 2.5, 0.0, 1.0);
    }
    float f = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    oColor = vColor * a * (1.0 - f);
}
)";

// Stretches the scene drawn at a lower resolution over the target: one triangle, one lookup.
const char* kUpscaleVs = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is forced to 1, so whatever blending left in the scene's alpha channel does not reach the
// target.
const char* kUpscaleFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 oColor;
void main() { oColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

sl::Vec3 Rgb(const sl::Color& c) { return {c.r, c.g, c.b}; }

// The defines go between the shared header and the body, where the body's #ifdef lines can see
// them. Vertex and fragment stages of one program must be built with the same flags, or their in
// and out variables stop matching.
std::string Source(const char* body, bool expanded, bool shadows = false, bool rollOff = false) {
    return std::string(ShaderHeader()) + (expanded ? "#define EXPANDED 1\n" : "") +
           (shadows ? "#define SHADOWS 1\n" : "") + (rollOff ? "#define ROLLOFF 1\n" : "") + body;
}

// Needs a current context: without one glGetString returns null, which is read as an empty name
// and reported as not software.
bool IsSoftwareRenderer() {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = r ? r : "";
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("SWR") != std::string::npos || name.find("Software") != std::string::npos;
}

}  // namespace

// Builds everything that does not depend on the frame size; the shadow map and the scaled targets
// are made later, when Render knows their sizes. It stops at the first program that fails to build
// and returns false with error handed to BuildProgram, so the later buffers do not exist then and
// Render must not be called.
bool SceneRenderer::Init(std::string& error) {
    // Software rasterizers run their vertex pipeline once per instance, so there one large draw of
    // pre-transformed triangles is many times faster; GPUs get instancing.
    // The page tells it, since WebGL hides the renderer's name.
    const char* rasterizer = std::getenv("STOMPLINE_RASTERIZER");
    // Either the driver's name or the environment variable is enough. The flag outlives the choice
    // of draw path, because Upscale also picks its filter by it.
    softwareRasterizer_ = IsSoftwareRenderer() || (rasterizer && std::strcmp(rasterizer, "software") == 0);
    expanded_ = softwareRasterizer_;
    // Overrides the draw path alone, so a GPU can be made to run the expanded path and the
    // reverse. Another value leaves the default. It has to be settled before the programs below,
    // which compile the vertex layout of one path and cannot switch later.
    if (const char* path = std::getenv("STOMPLINE_DRAW_PATH")) {
        if (std::strcmp(path, "instanced") == 0) expanded_ = false;
        if (std::strcmp(path, "expanded") == 0) expanded_ = true;
    }
    // The variant number is a pair of bits: 1 adds shadows and 2 adds highlight roll-off, so 3 has
    // both. Render computes its index from the same bits, and the two places must agree.
    for (int variant = 0; variant < 4; ++variant) {
        const bool shadowed = (variant & 1) != 0, rollOff = (variant & 2) != 0;
        MeshProgram& p = meshPrograms_[static_cast<size_t>(variant)];
        p.program =
            BuildProgram(shadowed ? "shadowed mesh" : "mesh", Source(kMeshVs, expanded_, shadowed, rollOff).c_str(),
                         Source(kMeshFs, expanded_, shadowed, rollOff).c_str(), error);
        if (!p.program) return false;
        const GLuint mp = p.program.get();
        MeshUniforms& u = p.u;
        // A uniform that a variant does not have, such as uShadowMap without shadows, gets
        // location -1. OpenGL ignores writes to -1, which lets Render set nearly the same list for
        // whichever variant it picked.
        u.viewProj = glGetUniformLocation(mp, "uViewProj");
        u.cameraPos = glGetUniformLocation(mp, "uCameraPos");
        u.cameraForward = glGetUniformLocation(mp, "uCameraForward");
        u.lightViewProj = glGetUniformLocation(mp, "uLightViewProj");
        u.toLight = glGetUniformLocation(mp, "uToLight");
        u.lightColor = glGetUniformLocation(mp, "uLightColor");
        u.ambient = glGetUniformLocation(mp, "uAmbient");
        u.extraDir = glGetUniformLocation(mp, "uExtraDir");
        u.extraColor = glGetUniformLocation(mp, "uExtraColor");
        u.extraCount = glGetUniformLocation(mp, "uExtraCount");
        u.shadowMap = glGetUniformLocation(mp, "uShadowMap");
        u.fogColor = glGetUniformLocation(mp, "uFogColor");
        u.fog = glGetUniformLocation(mp, "uFog");
        u.normalOffset = glGetUniformLocation(mp, "uNormalOffset");
        u.shadowFade = glGetUniformLocation(mp, "uShadowFade");
    }
    shadowProgram_ =
        BuildProgram("shadow", Source(kShadowVs, expanded_).c_str(), Source(kShadowFs, expanded_).c_str(), error);
    if (!shadowProgram_) return false;
    skyProgram_ = BuildProgram("sky", Source(kSkyVs, false).c_str(), Source(kSkyFs, false).c_str(), error);
    if (!skyProgram_) return false;
    fxProgram_ = BuildProgram("effects", Source(kFxVs, false).c_str(), Source(kFxFs, false).c_str(), error);
    if (!fxProgram_) return false;
    upscaleProgram_ =
        BuildProgram("upscale", Source(kUpscaleVs, false).c_str(), Source(kUpscaleFs, false).c_str(), error);
    if (!upscaleProgram_) return false;
    upscaleScene_ = glGetUniformLocation(upscaleProgram_.get(), "uScene");

    shadowViewProj_ = glGetUniformLocation(shadowProgram_.get(), "uLightViewProj");
    skyInvViewProj_ = glGetUniformLocation(skyProgram_.get(), "uInvViewProj");
    skyCamera_ = glGetUniformLocation(skyProgram_.get(), "uCamera");
    skyZenith_ = glGetUniformLocation(skyProgram_.get(), "uZenith");
    skyHorizon_ = glGetUniformLocation(skyProgram_.get(), "uHorizon");
    fxViewProj_ = glGetUniformLocation(fxProgram_.get(), "uViewProj");
    fxView_ = glGetUniformLocation(fxProgram_.get(), "uView");
    fxFogColor_ = glGetUniformLocation(fxProgram_.get(), "uFogColor");
    fxFog_ = glGetUniformLocation(fxProgram_.get(), "uFog");

    instanceBuffer_ = MakeBuffer();
    // Meshes lie in a flat table at kind * kDetailLevels + level, and DrawRanges finds them by the
    // same formula. Round shapes fill a slot per detail level; the others gain nothing from more
    // segments and fill just level 0, so a range for them must carry lod 0.
    for (int k = 0; k < kPrimitiveKinds; ++k) {
        const auto kind = static_cast<sl::PrimitiveMesh>(k);
        const bool round = kind == sl::PrimitiveMesh::Sphere || kind == sl::PrimitiveMesh::Capsule ||
                           kind == sl::PrimitiveMesh::Cylinder;
        for (int lod = 0; lod < (round ? kDetailLevels : 1); ++lod) {
            const size_t slot = static_cast<size_t>(k * kDetailLevels + lod);
            meshData_[slot] = BuildPrimitive(kind, kDetailSegments[lod]);
            // The table points into meshData_, which keeps the vertices on the CPU because
            // ExpandBatches reads them through it each time the expanded path uploads a frame.
            meshTable_[slot] = &meshData_[slot];
            const MeshData& data = meshData_[slot];
            MeshGpu& g = meshes_[slot];
            // Stored per kind and not per level: each level overwrites the one before, so the last
            // level built supplies the radius given to CollectMeshBatches.
            meshRadius_[static_cast<size_t>(k)] = data.boundingRadius;
            g.vao = MakeVertexArray();
            g.vertices = MakeBuffer();
            g.indices = MakeBuffer();
            g.indexCount = static_cast<GLsizei>(data.indices.size());
            glBindVertexArray(g.vao.get());
            glBindBuffer(GL_ARRAY_BUFFER, g.vertices.get());
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                         data.vertices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            // The index buffer binding is recorded in the bound vertex array, so g.vao must still
            // be bound here. Indices are 16 bit, which limits a primitive to 65536 vertices and
            // has to match GL_UNSIGNED_SHORT in DrawRanges.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.get());
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                         data.indices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
            // Just the enable and the step of one per instance are recorded here. The pointers for
            // these six attributes are missing on purpose until DrawRanges sets them, since each
            // range starts at its own offset in the instance buffer.
            for (GLuint a = 2; a <= 7; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
        }
    }
    glBindVertexArray(0);
    // Has no attributes. Core profiles refuse to draw without a vertex array bound, and the sky
    // and upscale triangles take their corners from gl_VertexID, so both share this empty one.
    skyVao_ = MakeVertexArray();

    expandedVao_ = MakeVertexArray();
    expandedVertices_ = MakeBuffer();
    expandedIndices_ = MakeBuffer();
    // Unlike the instanced meshes, the expanded geometry has one interleaved layout starting at
    // offset 0, so its pointers can be set once. The buffers are refilled in place later and the
    // pointers stay valid.
    glBindVertexArray(expandedVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, expandedVertices_.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, normal)));
    glEnableVertexAttribArray(2);
    // Colours are packed as four bytes and normalized on fetch, so 255 reads as 1.0 in the shader.
    // Emission stays in floats, as its w is also the flag that decides whether a vertex receives
    // shadows.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, emission)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, expandedIndices_.get());
    // Shadow casters need nothing but positions, so they get their own tightly packed buffer and
    // skip the colours and normals of the main vertices.
    casterVao_ = MakeVertexArray();
    casterVertices_ = MakeBuffer();
    casterIndices_ = MakeBuffer();
    glBindVertexArray(casterVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, casterVertices_.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(sl::Vec3), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, casterIndices_.get());
    glBindVertexArray(0);

    fxVao_ = MakeVertexArray();
    fxBuffer_ = MakeBuffer();
    glBindVertexArray(fxVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, fxBuffer_.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                          reinterpret_cast<void*>(offsetof(FxVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FxVertex), reinterpret_cast<void*>(offsetof(FxVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                          reinterpret_cast<void*>(offsetof(FxVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(FxVertex),
                          reinterpret_cast<void*>(offsetof(FxVertex, shape)));
    glBindVertexArray(0);
    return true;
}

// Takes 0.55 of the scene height, rounds to a multiple of 128 and clamps to 512 to 2048. A height
// of 1080 gives 594, or 4.64 steps, hence 5 * 128 = 640; 720 gives 384, which is raised to 512.
// The coarse steps mean that small changes of height mostly keep the same texture.
int SceneRenderer::ShadowMapSize(int sceneHeight) {
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(sceneHeight) * 0.55f / 128.0f)) * 128, 512, 2048);
}

// Creates the depth texture and its framebuffer again only when the size differs from last time.
// It ends with framebuffer 0 bound, so the caller must bind the shadow framebuffer afterwards.
void SceneRenderer::EnsureShadowMap(int size) {
    if (shadowMap_ && size == shadowSize_) return;
    shadowSize_ = size;
    shadowMap_ = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Edge clamping is cheaper to sample than a border colour; the outermost texels are kept at the
    // far depth instead (see the scissor in the shadow pass), so everything outside reads as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode is what makes sampler2DShadow return a lit fraction instead of a depth. A
    // pixel is lit when its own depth is less than or equal to the stored one, which is why the
    // vertex shader can send z 0 for surfaces that take no shadow.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Records the linear filter set above. Render compares this flag with the light's mode, so a
    // new texture must reset it or a hard-shadowed light would keep soft filtering.
    shadowSoft_ = true;
    shadowFbo_ = MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.get(), 0);
    // There is no colour attachment, so the draw and read buffers are switched off; desktop OpenGL
    // versions that check them would otherwise call the framebuffer incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws ranges of the instance buffer with the program and uniforms the caller has already set.
// byteBase is where the list begins in the buffer: 0 for the main instances, and the size of those
// for the casters stored behind them. In the shadow pass culling and winding stay as the caller
// left them.
void SceneRenderer::DrawRanges(const std::vector<DrawRange>& ranges, size_t byteBase, bool shadowPass) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    for (const DrawRange& r : ranges) {
        const MeshGpu& g = meshes_[static_cast<size_t>(static_cast<int>(r.mesh) * kDetailLevels + r.lod)];
        glBindVertexArray(g.vao.get());
        // The plain instanced draw has no argument for a first instance, so the attribute pointers
        // are moved instead. With 10 main instances ahead of the casters, a caster range with
        // first 3 starts at record 13.
        const size_t base = byteBase + static_cast<size_t>(r.first) * sizeof(MeshInstance);
        // A mat4 attribute takes four consecutive locations, one per column, so column 2 goes to
        // location 4.
        for (GLuint col = 0; col < 4; ++col) {
            glVertexAttribPointer(
                2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + col * sizeof(sl::Vec4)));
        }
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, emission)));
        if (!shadowPass) {
            // The view flips z (left-handed world), so outward faces wind clockwise on screen.
            glFrontFace(r.mirrored ? GL_CCW : GL_CW);
            // Transparent shapes show their back faces through the front ones, so neither side is
            // culled.
            if (r.transparent) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
            }
        }
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(r.count));
        stats_.triangles += static_cast<long long>(g.indexCount / 3) * r.count;
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
}

// Turns this frame's batches into world-space triangles and uploads both the main and the caster
// geometry. It must run after CollectMeshBatches and before DrawExpanded and DrawExpandedCasters,
// which read their counts from the same expandedBatches_.
void SceneRenderer::UploadExpanded(const ExpandView& view) {
    ExpandBatches(batches_, meshTable_, view, expandedBatches_);
    const ExpandedBatches& e = expandedBatches_;
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, expandedVertices_.get());
    BufferData(GL_ARRAY_BUFFER, e.vertices.size() * sizeof(BatchVertex), e.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, casterVertices_.get());
    BufferData(GL_ARRAY_BUFFER, e.casterPositions.size() * sizeof(sl::Vec3), e.casterPositions.data(), GL_STREAM_DRAW);
    // Element buffers belong to the vertex array that is bound while they are filled.
    glBindVertexArray(expandedVao_.get());
    // Indices are 32 bit here, since all instances share one vertex list that can outgrow 16 bits.
    BufferData(GL_ELEMENT_ARRAY_BUFFER, e.indices.size() * sizeof(uint32_t), e.indices.data(), GL_STREAM_DRAW);
    glBindVertexArray(casterVao_.get());
    BufferData(GL_ELEMENT_ARRAY_BUFFER, e.casterIndices.size() * sizeof(uint32_t), e.casterIndices.data(),
               GL_STREAM_DRAW);
    glBindVertexArray(0);
}

// Opaque indices come first in the buffer and transparent ones follow from opaqueIndexCount. With
// 900 indices of which 600 are opaque, the opaque call draws 0 to 599, and the transparent call
// draws 300 starting at byte 2400. Blending and depth writes are the caller's to set.
void SceneRenderer::DrawExpanded(bool transparent) {
    const ExpandedBatches& e = expandedBatches_;
    const uint32_t first = transparent ? e.opaqueIndexCount : 0;
    const uint32_t count =
        transparent ? static_cast<uint32_t>(e.indices.size()) - e.opaqueIndexCount : e.opaqueIndexCount;
    if (count == 0) return;
    // One call covers many meshes, so the winding cannot change per range as in DrawRanges. The
    // indices from ExpandBatches must already put outward faces clockwise on screen, mirrored
    // instances included.
    glFrontFace(GL_CW);
    if (transparent) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    glBindVertexArray(expandedVao_.get());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(first) * sizeof(uint32_t)));
    glBindVertexArray(0);
    ++stats_.drawCalls;
    stats_.triangles += count / 3;
}

// Relies on the shadow pass for program, culling, depth offset and scissor. With no casters it
// draws nothing, and the cleared map then reads as fully lit.
void SceneRenderer::DrawExpandedCasters() {
    const ExpandedBatches& e = expandedBatches_;
    if (e.casterIndices.empty()) return;
    glBindVertexArray(casterVao_.get());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(e.casterIndices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long long>(e.casterIndices.size() / 3);
}

// Appends geometry to fx_, which the caller must clear first or last frame's effects would be
// drawn again. Particles share the camera's right and up axes, so their quads lie parallel to the
// image; trails get the eye position so that the ribbon can turn towards it.
void SceneRenderer::CollectEffects(sl::Renderables& renderables, const sl::Camera& camera) {
    const sl::Quat rotation = camera.transform().rotation();
    const sl::Vec3 right = rotation * sl::kRight, up = rotation * sl::kUp;
    const sl::Vec3 eye = camera.transform().position();
    for (const sl::ParticleSystem* system : renderables.particles) {
        if (!system->isActiveAndEnabled()) continue;
        for (const sl::Particle& p : system->particles())
            fx_.AddBillboard(p.position, p.size, 0, p.color, right, up, true);
    }
    // Kept between calls so its memory is reused; it is cleared for each trail.
    static thread_local std::vector<RibbonPoint> ribbon;
    for (const sl::TrailRenderer* trail : renderables.trails) {
        // A ribbon needs at least one segment, so a trail with fewer than two points has nothing
        // to show.
        if (!trail->isActiveAndEnabled() || trail->points().size() < 2) continue;
        ribbon.clear();
        for (const sl::TrailPoint& p : trail->points()) ribbon.push_back({p.position, p.width, p.color});
        fx_.AddRibbon(ribbon, eye);
    }
}

// Has to run after the opaque meshes, whose depth keeps the sky shader off the pixels they cover,
// and before anything blended, which needs the sky behind it.
void SceneRenderer::DrawSky(const sl::Mat4& inverseViewProjection, const sl::Vec3& cameraPosition,
                            const sl::Vec3& zenith, const sl::Vec3& horizon) {
    glUseProgram(skyProgram_.get());
    glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, &inverseViewProjection[0][0]);
    glUniform3fv(skyCamera_, 1, &cameraPosition[0]);
    glUniform3fv(skyZenith_, 1, &zenith[0]);
    glUniform3fv(skyHorizon_, 1, &horizon[0]);
    glDisable(GL_CULL_FACE);
    // The sky leaves no depth behind, so the buffer still holds just the meshes.
    glDepthMask(GL_FALSE);
    // The triangle lies at depth 1.0, the same value the buffer is cleared to. GL_LESS would
    // reject it everywhere, so equality has to pass; the normal test is put back below for the
    // passes that follow.
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(skyVao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

float SceneRenderer::EffectiveScale(sl::World& world, const SceneRenderOptions& options) {
    const float pipelineScale = sl::RenderPipeline::Of(world).renderScale();
    return std::clamp(options.renderScale * sl::RenderSettings::Current(world).renderScale * pipelineScale, 0.1f, 1.0f);
}

// Draws the world's main camera into target and leaves target bound with a full-size viewport. The
// order of the passes matters: each relies on the depth or colour left by those before it.
void SceneRenderer::Render(sl::World& world, GLuint target, int width, int height, const SceneRenderOptions& options) {
    stats_ = {};
    const sl::RenderSettingsData& settings = sl::RenderSettings::Current(world);
    const sl::RenderPipeline& pipeline = sl::RenderPipeline::Of(world);
    // With targetScaled the caller has already applied the scale to the target's size, and
    // applying it again would shrink the scene twice.
    const float scale = options.targetScaled ? 1.0f : EffectiveScale(world, options);
    const bool sky = settings.extraPasses && pipeline.FeatureActive(sl::kFeatureSky);
    const bool fillLights = settings.extraPasses && pipeline.FeatureActive(sl::kFeatureFillLights);
    const bool rollOff = settings.extraPasses && pipeline.FeatureActive(sl::kFeatureHighlightRollOff);
    // Rounded to whole pixels and at least 1, so a very small target still gets a usable size:
    // 1280 by 720 at 0.75 becomes 960 by 540.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    GLuint sceneTarget = target;
    if (sw != width || sh != height) {
        // Switching to the other target keeps last frame's image intact for Upscale. If Ensure
        // fails, sceneTarget stays the real target and the frame is drawn straight to it at full
        // size.
        scaledIndex_ = 1 - scaledIndex_;
        if (scaled_[scaledIndex_].Ensure(sw, sh, true)) sceneTarget = scaled_[scaledIndex_].framebuffer();
    }
    const bool scaled = sceneTarget != target;
    const int rw = scaled ? sw : width, rh = scaled ? sh : height;
    stats_.sceneWidth = rw;
    stats_.sceneHeight = rh;

    sl::Renderables& renderables = world.System<sl::Renderables>();
    sl::Camera* camera = sl::Camera::Main(world);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
    glViewport(0, 0, rw, rh);
    // glClear obeys the depth mask, so depth writes must be on before the clear below.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    const bool perspective = camera && !camera->orthographic;
    // Without the sky pass a perspective view clears to the horizon's colour.
    const sl::Color horizonColor = settings.fog ? settings.fogColor : settings.skyColor;
    const sl::Color bg = !camera ? settings.skyColor : perspective && !sky ? horizonColor : camera->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    // Under a perspective camera the sky covers every pixel the meshes leave, so only depth needs clearing.
    glClear(perspective && sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera) {
        if (scaled) Upscale(target, width, height, true);
        // Without a camera there is just the cleared colour to show. Resetting the count makes the
        // next scaled frame show itself instead of this empty one.
        scaledFrames_ = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        return;
    }

    const float aspect = static_cast<float>(rw) / static_cast<float>(rh);
    const sl::Mat4 view = camera->ViewMatrix();
    const sl::Mat4 proj = camera->ProjectionMatrix(aspect);
    const sl::Mat4 viewProj = proj * view;
    const sl::Vec3 cameraPos = camera->transform().position();

    // The brightest light is the sun that casts shadows; up to two more add unshadowed fill.
    std::vector<sl::Light*> lights;
    for (sl::Light* l : renderables.lights) {
        if (l->isActiveAndEnabled()) lights.push_back(l);
    }
    // A stable sort keeps lights of equal intensity in their list order, so the choice of sun does
    // not depend on how the sort treats ties.
    std::stable_sort(lights.begin(), lights.end(),
                     [](const sl::Light* a, const sl::Light* b) { return a->intensity > b->intensity; });
    const sl::Light* sun = lights.empty() ? nullptr : lights.front();
    // With no light the direction points straight down, so the later maths has a valid unit
    // vector; the light's colour is zero then and adds nothing.
    const sl::Vec3 lightDir = sun ? glm::normalize(sun->transform().forward()) : sl::Vec3(0, -1, 0);
    const bool shadows = options.shadows && settings.shadows && sun && sun->shadows != sl::ShadowMode::None;

    constexpr float kShadowDistance = 25.0f;
    constexpr float kCasterReach = 40.0f;
    sl::Mat4 lightViewProj(1.0f);
    Frustum shadowVolume{};
    // Shadows reach 25 units from the camera, or to the far plane if that is nearer. A shorter
    // reach spreads the same texels over less ground and gives sharper edges.
    const float shadowFar = std::min(kShadowDistance, camera->farClipPlane);
    const int shadowSize = ShadowMapSize(rh);
    if (shadows) {
        lightViewProj =
            FitDirectionalShadow(view, proj, lightDir, camera->nearClipPlane, shadowFar, kCasterReach, shadowSize);
        shadowVolume = Frustum::FromMatrix(lightViewProj);
    }

    CollectParams params;
    params.viewProjection = viewProj;
    params.cameraPosition = cameraPos;
    // The pointer refers to a local that outlives the collect call. Null means that no shadow
    // volume was fitted this frame.
    params.shadowVolume = shadows ? &shadowVolume : nullptr;
    params.meshRadius = meshRadius_;
    params.orthographic = camera->orthographic;
    // Pixels covered by one world unit, at distance 1 for a perspective camera and at any distance
    // for an orthographic one. A 60 degree vertical field of view has proj[1][1] of about 1.73, so
    // 1080 rows give about 935 pixels, or 94 at distance 10.
    params.pixelsPerUnit = proj[1][1] * 0.5f * static_cast<float>(rh);
    params.depthOrderOnly = expanded_;
    CollectMeshBatches(renderables.meshes.items(), params, batches_);
    stats_.instances = static_cast<int>(batches_.instances.size());
    stats_.casters = static_cast<int>(batches_.casters.size());

    // Also serves as the offset of the casters, which share the buffer with the main instances and
    // lie right after them.
    size_t mainBytes = 0;
    if (expanded_) {
        ExpandView ev;
        ev.eye = cameraPos;
        ev.viewDirection = glm::normalize(camera->transform().forward());
        ev.orthographic = camera->orthographic;
        ev.lightDirection = lightDir;
        UploadExpanded(ev);
    } else {
        mainBytes = batches_.instances.size() * sizeof(MeshInstance);
        const size_t casterBytes = batches_.casters.size() * sizeof(MeshInstance);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
        // Capacity at least doubles when it has to grow, so a slowly growing scene does not resize
        // each frame: holding 100 KB, a need for 120 KB gives 200, while a need for 250 KB gives
        // 250.
        if (mainBytes + casterBytes > instanceCapacity_)
            instanceCapacity_ = std::max(mainBytes + casterBytes, instanceCapacity_ * 2);
        // Orphan last frame's storage so the upload does not wait for the draws still reading it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(instanceCapacity_, 1)), nullptr,
                     GL_STREAM_DRAW);
        if (mainBytes)
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(mainBytes), batches_.instances.data());
        if (casterBytes) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(mainBytes), static_cast<GLsizeiptr>(casterBytes),
                            batches_.casters.data());
        }
    }

    if (shadows) {
        EnsureShadowMap(shadowSize);
        const bool soft = sun->shadows == sl::ShadowMode::Soft;
        // Touches the texture only when the mode changed. Linear filtering blends neighbouring
        // comparisons into a soft edge; nearest takes a single one for a hard edge.
        if (soft != shadowSoft_) {
            glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, soft ? GL_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, soft ? GL_LINEAR : GL_NEAREST);
            shadowSoft_ = soft;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_.get());
        glViewport(0, 0, shadowSize, shadowSize);
        // Must come before the scissor is enabled. The clear then reaches the outermost texels
        // too, and since the draws cannot touch them they keep the far depth that lookups outside
        // the map are clamped to.
        glClear(GL_DEPTH_BUFFER_BIT);
        // Both sides cast, so open or mirrored shapes need no special winding here.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth away from the light, more so on steep slopes, so that a surface
        // does not shadow itself through rounding.
        glPolygonOffset(1.5f, 2.0f);
        glEnable(GL_SCISSOR_TEST);
        // Leaves a frame one texel wide: a map of 640 is drawn in a 638 square starting at (1, 1).
        glScissor(1, 1, shadowSize - 2, shadowSize - 2);
        glUseProgram(shadowProgram_.get());
        glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, &lightViewProj[0][0]);
        if (expanded_) {
            DrawExpandedCasters();
        } else {
            DrawRanges(batches_.casterRanges, mainBytes, true);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_SCISSOR_TEST);
        stats_.shadowPass = true;
        stats_.shadowMapSize = shadowSize;
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
        glViewport(0, 0, rw, rh);
    }

    // The same bits as in Init, so shadows with roll-off pick program 3.
    const MeshProgram& mesh = meshPrograms_[(shadows ? 1 : 0) | (rollOff ? 2 : 0)];
    const MeshUniforms& mu = mesh.u;
    glUseProgram(mesh.program.get());
    glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    const sl::Vec3 cameraForward = glm::normalize(camera->transform().forward());
    glUniform3fv(mu.cameraPos, 1, &cameraPos[0]);
    glUniform3fv(mu.cameraForward, 1, &cameraForward[0]);
    glUniformMatrix4fv(mu.lightViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
    // The shader wants the direction towards the light for its dot product, the reverse of the way
    // the light travels.
    const sl::Vec3 toLight = -lightDir;
    const sl::Vec3 lightColor = sun ? Rgb(sun->color) * sun->intensity : sl::Vec3(0);
    glUniform3fv(mu.toLight, 1, &toLight[0]);
    glUniform3fv(mu.lightColor, 1, &lightColor[0]);
    const sl::Vec3 ambient = Rgb(settings.ambient);
    glUniform3fv(mu.ambient, 1, &ambient[0]);
    sl::Vec3 extraDir[2] = {sl::Vec3(0), sl::Vec3(0)}, extraColor[2] = {sl::Vec3(0), sl::Vec3(0)};
    int extraCount = 0;
    // Starts at 1 because light 0 is the sun, and stops at two because the shader arrays hold two.
    // With one light or none the loop does not run, and a count of 0 skips the shader's loop as
    // well.
    for (size_t i = 1; fillLights && i < lights.size() && extraCount < 2; ++i, ++extraCount) {
        extraDir[extraCount] = -glm::normalize(lights[i]->transform().forward());
        extraColor[extraCount] = Rgb(lights[i]->color) * lights[i]->intensity;
    }
    glUniform3fv(mu.extraDir, 2, &extraDir[0][0]);
    glUniform3fv(mu.extraColor, 2, &extraColor[0][0]);
    glUniform1i(mu.extraCount, extraCount);
    glUniform1i(mu.shadowMap, 0);
    // About one shadow-map texel of the fitted volume: enough to keep lit faces free of acne.
    const float texelWorld =
        shadows ? 2.0f / (glm::length(sl::Vec3(lightViewProj[0][0], lightViewProj[1][0], lightViewProj[2][0])) *
                          static_cast<float>(shadowSize))
                : 0.0f;
    // The row length of the light matrix is 2 divided by the width of the volume, so texelWorld is
    // that width over the map size. A volume 50 units wide on a 640 map has texels of 0.078 units,
    // and the shadow lookup moves 0.117 along the normal.
    glUniform1f(mu.normalOffset, texelWorld * 1.5f);
    // The last fifth of the range fades to lit. For a range of 25 the fade starts at depth 20 and
    // has a factor of 0.2, so at 22.5 a shadowed pixel gets half of the sun.
    if (shadows) glUniform2f(mu.shadowFade, shadowFar * 0.8f, 1.0f / std::max(0.01f, shadowFar * 0.2f));
    const sl::Vec3 fogColor = Rgb(settings.fogColor);
    // The lower limit prevents a division by zero when fog start and end coincide. Fog from 10 to
    // 60 gives a factor of 0.02, so depth 35 is half fogged.
    const float fogRange = std::max(0.01f, settings.fogEnd - settings.fogStart);
    const sl::Vec3 fog(settings.fogStart, 1.0f / fogRange, settings.fog ? 1.0f : 0.0f);
    glUniform3fv(mu.fogColor, 1, &fogColor[0]);
    glUniform3fv(mu.fog, 1, &fog[0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap_.get() : 0);

    std::vector<DrawRange> opaque, transparent;
    // Splits the ranges but keeps the order from CollectMeshBatches within each list, which
    // matters for blending. The expanded path does not draw from these lists, yet still uses
    // transparent to tell whether a blended pass is needed.
    for (const DrawRange& r : batches_.ranges) (r.transparent ? transparent : opaque).push_back(r);
    if (expanded_) {
        DrawExpanded(false);
    } else {
        DrawRanges(opaque, 0, false);
    }

    // Orthographic views keep the camera's background instead, since they have no spread of view
    // directions to shade by. Without fog the horizon equals the zenith and the sky is one flat
    // colour.
    if (!camera->orthographic && sky) {
        const sl::Vec3 zenith = Rgb(settings.skyColor);
        const sl::Vec3 horizon = settings.fog ? fogColor : zenith;
        DrawSky(glm::inverse(viewProj), cameraPos, zenith, horizon);
    }

    if (!transparent.empty()) {
        // DrawSky may have switched programs. Uniform values stay with the program, so binding it
        // again is enough.
        glUseProgram(mesh.program.get());
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces still test against the opaque depth but write none, so they cannot hide
        // other blended surfaces or the effects drawn later.
        glDepthMask(GL_FALSE);
        if (expanded_) {
            DrawExpanded(true);
        } else {
            DrawRanges(transparent, 0, false);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Particles and trails: camera-facing geometry from the effect components.
    fx_.Clear();
    CollectEffects(renderables, *camera);
    if (!fx_.vertices().empty()) {
        const size_t bytes = fx_.vertices().size() * sizeof(FxVertex);
        glBindBuffer(GL_ARRAY_BUFFER, fxBuffer_.get());
        // Grows like the instance buffer. The storage is replaced before each upload, so the copy
        // need not wait for draws that still read the old data.
        if (bytes > fxCapacity_) fxCapacity_ = std::max(bytes, fxCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fxCapacity_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), fx_.vertices().data());
        glUseProgram(fxProgram_.get());
        glUniformMatrix4fv(fxViewProj_, 1, GL_FALSE, &viewProj[0][0]);
        glUniformMatrix4fv(fxView_, 1, GL_FALSE, &view[0][0]);
        glUniform3fv(fxFogColor_, 1, &fogColor[0]);
        glUniform3fv(fxFog_, 1, &fog[0]);
        glEnable(GL_BLEND);
        // The effects shader outputs premultiplied colour, so the source is added as it is. Using
        // the source-alpha factor of the transparent pass would darken soft edges by applying
        // alpha twice.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(fxVao_.get());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(fx_.vertices().size()));
        ++stats_.drawCalls;
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        stats_.fxVertices = static_cast<int>(fx_.vertices().size());
    }

    // Returns culling and winding to OpenGL's defaults, so later drawing does not inherit the
    // clockwise winding of the meshes.
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    if (scaled) {
        Upscale(target, width, height, !options.upscalePreviousFrame);
        // Counted after Upscale, so the first scaled frame in a row still sees 0 and shows itself.
        ++scaledFrames_;
    } else {
        // A frame drawn directly breaks the chain: the images in the scaled targets are now older
        // than one frame and must not be shown as the previous one.
        scaledFrames_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
}

// Copies one of the two scaled images over the whole target. Unless followLatest is set, it shows
// the image before the latest: in a run of scaled frames, frame 1 shows itself, frame 2 shows 1
// and frame 3 shows 2, a delay of one frame.
void SceneRenderer::Upscale(GLuint target, int width, int height, bool followLatest) {
    // Stretching the scene just drawn makes the rasterizer finish it first; stretching the one of
    // the frame before (finished long ago, same size) lets this frame's scene run on meanwhile.
    const RenderTarget& latest = scaled_[scaledIndex_];
    const RenderTarget& before = scaled_[1 - scaledIndex_];
    // The older image is used only if the last frame was scaled too, the target exists and both
    // sizes match; after a change of scale it falls back to the latest.
    const bool previous = !followLatest && scaledFrames_ > 0 && before.framebuffer() &&
                          before.width() == latest.width() && before.height() == latest.height();
    const RenderTarget& source = previous ? before : latest;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(upscaleProgram_.get());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.colorTexture());
    // A software rasterizer pays by the texel: one lookup instead of four makes the stretch cheaper
    // than the pixels the smaller scene saves. GPUs filter for nothing.
    const GLint filter = softwareRasterizer_ ? GL_NEAREST : GL_LINEAR;
    // The filter belongs to the texture and not to the program, and the source alternates between
    // two textures, so it is set on whichever one is bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glUniform1i(upscaleScene_, 0);
    glBindVertexArray(skyVao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Unbinding keeps the texture from staying attached to unit 0 when a later frame renders into
    // it.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    ++stats_.drawCalls;
    stats_.upscaledPrevious = previous;
}

}  // namespace stompline::gfx
