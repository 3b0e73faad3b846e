#pragma once
// The run of sprites waiting to be drawn with one instanced draw: consecutive sprites that share
// the instanced program, the mesh and the texture. Each sprite's draw call adds an instance (its
// world matrix, colour and alpha, texture offset and the lights that reach it); anything that
// draws otherwise, or changes what OpenGL has bound, first has the run drawn (Flush), so the
// order of everything on screen, and therefore blending, is the order of the calls.
//
// The per-instance attributes live in one shared buffer that every mesh's vertex array reads from
// (AttachInstanceAttributes, called as the mesh's buffers are built): locations 3 to 6 the world
// matrix's columns, 7 the colour and alpha, 8 the texture offset, 9 the light list (unsigned
// integers: a count, or kAllLights, and up to kListedLights light indices, one byte each).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Vector2.h"
#include "engine/Vector3.h"

class CameraMatrices;
class GlStateCache;
class LightArrays;
struct Matrix4;
struct Mesh;

class SpriteBatch {
public:
    // More lights than this reaching one sprite: the sprite takes every light, as the per-draw
    // path gives it.
    static constexpr std::uint32_t kListedLights = 12;
    static constexpr std::uint32_t kAllLights = 255;

    struct Instance {
        float world[16];
        float passColor[4];
        float textureOffset[2];
        std::uint32_t lights[4];
    };
    static_assert(sizeof(Instance) == 104, "the instance buffer layout is 104 bytes per sprite");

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
    // The light list of a sprite covering the box: the lights, in their order, whose radius can
    // reach a point of it, among the first `capacity` (as many as the program's arrays hold).
    static void ListLights(const LightArrays& lights, std::size_t capacity, Vector2 min,
                           Vector2 max, std::uint32_t (&list)[4]);

    // Adds an instance covering the world box min..max to the run, drawing the run first when the
    // key differs. Its light list is made as the run is drawn.
    void Add(const Key& key, const Instance& instance, Vector2 min, Vector2 max,
             GlStateCache& glState, const LightArrays& lights, const CameraMatrices& camera);
    // Draws the waiting run, if any, and empties it. The program, vertex array and texture of the
    // run stay bound, as after any other draw.
    void Flush(GlStateCache& glState, const LightArrays& lights, const CameraMatrices& camera);
    bool Empty() const { return instances.empty(); }

private:
    Key key;
    struct Box {
        Vector2 min;
        Vector2 max;
    };
    // Kept between frames, so a frame allocates nothing once they have grown.
    std::vector<Instance> instances;
    std::vector<Box> boxes;
};
