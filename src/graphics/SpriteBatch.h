#pragma once
// The run of sprites waiting to be drawn with instanced draws: consecutive sprites that share the
// instanced program, the mesh and the texture. Each sprite's draw call adds an instance (its
// world matrix, colour and alpha, texture offset); anything that draws otherwise, or changes what
// OpenGL has bound, first has the run drawn (Flush), so the order of everything on screen, and
// therefore blending, is the order of the calls.
//
// Lights only where they reach: the run is drawn in stretches of consecutive sprites reached by
// the same lights, each one instanced draw given only those lights (in their order; a light
// beyond a fragment's reach adds exactly nothing, so the picture is the one every light gives).
// The program's loop over its lights stays the same for every fragment of a draw, which the
// rasteriser runs far faster than a loop over a list that could differ from sprite to sprite.
//
// The per-instance attributes live in one shared buffer that every mesh's vertex array reads from
// (AttachInstanceAttributes, called as the mesh's buffers are built): locations 3 to 6 the world
// matrix's columns, 7 the colour and alpha, 8 the texture offset.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/Matrix4.h"
#include "graphics/GlStateCache.h"
#include "graphics/LitRegions.h"

class CameraMatrices;
class LightArrays;
struct Mesh;

class SpriteBatch {
public:
    // Which of the first 64 lights reach a sprite, one bit each; a light past the 64th is given
    // to every stretch.
    using LightMask = std::uint64_t;
    static constexpr std::size_t kMaskedLights = 64;

    struct Instance {
        float world[16];
        float passColor[4];
        float textureOffset[2];
    };
    static_assert(sizeof(Instance) == 88, "the instance buffer layout is 88 bytes per sprite");

    // What a run shares. Two sprites with equal keys drawn one after the other go in one draw.
    struct Key {
        int program = 0;
        unsigned int vertexArray = 0;
        int vertexCount = 0;
        int texture = 0;
        bool operator==(const Key&) const = default;
    };

    // Sets the per-instance attributes of the vertex array that is bound, reading from the shared
    // instance buffer (made on first use). The per-draw programs declare none of them, so they
    // never read it.
    static void AttachInstanceAttributes();

    // The box a mesh covers in the world under a sprite's world matrix (translation, rotation
    // about z and scale only).
    static void WorldBox(const Matrix4& world, const Mesh& mesh, Vector2& min, Vector2& max);
    // Whether a box lies wholly outside what the projection shows, so drawing it would colour no
    // pixel. A box that is not a number is never outside.
    static bool OutsideView(const CameraMatrices& camera, Vector2 min, Vector2 max);
    // Whether light i can reach a point of the box: its radius is above 0 and its circle, a
    // little widened for rounding, meets the box. A box or light that is not a number is reached.
    static bool Reaches(const LightArrays& lights, std::size_t i, Vector2 min, Vector2 max);
    // The lights among the first `count` that can reach a sprite covering the box.
    static LightMask MaskLights(const LightArrays& lights, std::size_t count, Vector2 min,
                                Vector2 max);
    // Hands the program whose uniforms these are the lights of `mask` (and every light from the
    // 65th on), in their order, as its only lights; `count` is how many the program holds.
    void UploadLights(const GlStateCache::ProgramUniforms& uniforms, const LightArrays& lights,
                      std::size_t count, LightMask mask);

    // A sprite worth drawing region by region (LitRegions), with its shader's per-draw program.
    struct Large {
        Key key;
        Matrix4 world;
        Vector3 color;
        float alpha = 0.0f;
        Vector2 textureOffset;
        Vector2 min;
        Vector2 max;
    };

    // Queues an instance covering the world box min..max, in a run with the sprites before it
    // when it has their key. `opaque`: it hides everything beneath its box (see GraphicsSystem).
    void Add(const Key& key, const Instance& instance, Vector2 min, Vector2 max, bool opaque);
    // Queues a large sprite.
    void AddLarge(const Large& large);
    // Draws everything queued, in order, and empties the queue. What the last draw bound stays
    // bound, as after any other draw. A region of a large sprite that opaque sprites queued after
    // it hide wholly is not drawn: they would paint over every pixel of it.
    void Flush(GlStateCache& glState, const LightArrays& lights, const CameraMatrices& camera,
               int width, int height);
    bool Empty() const { return runs.empty(); }
    // Forgets everything queued without drawing it (the window is going).
    void Discard();

private:
    struct Box {
        Vector2 min;
        Vector2 max;
    };
    // Instances first..end (excluded) sharing a key, or (large >= 0) one large sprite, with
    // `first` the instances queued before it.
    struct Run {
        Key key;
        std::size_t first = 0;
        std::size_t end = 0;
        int large = -1;
    };

    void DrawRun(const Run& run, GlStateCache& glState, const LightArrays& lights,
                 const CameraMatrices& camera);
    void DrawLarge(const Run& run, GlStateCache& glState, const LightArrays& lights,
                   const CameraMatrices& camera, int width, int height);
    // Draws instances first..next (excluded) with the lights of `mask`, uploading them unless they
    // are the ones uploaded last.
    void DrawStretch(const GlStateCache::ProgramUniforms& uniforms, const LightArrays& lights,
                     std::size_t count, std::size_t first, std::size_t next, LightMask mask,
                     bool& uploaded, LightMask& uploadedMask, int vertexCount);

    // Kept between frames, so a frame allocates nothing once they have grown.
    std::vector<Run> runs;
    std::vector<Large> larges;
    std::vector<Instance> instances;
    std::vector<Box> boxes;
    std::vector<unsigned char> opaque;
    std::vector<Vector2> occluders;
    std::vector<Vector3> positions;
    std::vector<Vector3> colors;
    std::vector<float> radii;
    LitRegions regions;
};
