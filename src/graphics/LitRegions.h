#pragma once
// A sprite that covers much of the screen (a level's backdrop) is reached by most of the frame's
// lights as a whole, though each part of it by only a few: every fragment would evaluate every
// light. Such a sprite is drawn once per square region of the screen, each draw limited to its
// region by the scissor test and given only the lights that reach the sprite inside it (in their
// order, so the sum over them is the sum over all, as a light beyond a fragment's reach adds
// exactly nothing). The triangles and their interpolation are the same in every draw, and each
// pixel belongs to one region, so the picture is the one a single draw gives.

#include <cstddef>
#include <vector>

#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "graphics/GlStateCache.h"

class CameraMatrices;
class LightArrays;

class LitRegions {
public:
    // The side of a region in pixels: small enough that a region is reached by few lights, large
    // enough that the draws stay few (54 over the 1080 x 720 window).
    static constexpr int kRegionPixels = 128;

    // Whether a sprite covering the world box is worth drawing region by region in a viewport of
    // the given size: it covers more than a few regions and there are lights to share out.
    static bool Wanted(const CameraMatrices& camera, const LightArrays& lights, int width,
                       int height, Vector2 min, Vector2 max);

    // Draws `vertexCount` vertices of the bound vertex array with the current program, whose
    // other uniforms are set, region by region over the part of the viewport the box covers,
    // leaving out the regions that `occluders` (world boxes drawn over it later, fully opaque,
    // as min, max pairs) cover pixel for pixel. Leaves the scissor test off and the program
    // holding every light again.
    void Draw(const GlStateCache::ProgramUniforms& uniforms, const LightArrays& lights,
              const CameraMatrices& camera, int width, int height, Vector2 min, Vector2 max,
              int vertexCount, const std::vector<Vector2>& occluders);

private:
    // Narrows the region (window pixels, x from left to right, y from bottom to below top, the
    // ends excluded) to the smallest rectangle holding every pixel the occluders' pixels
    // (`covering`) leave uncovered; false when they cover it all.
    bool Uncovered(int& left, int& bottom, int& right, int& top) const;

    // The pixels each occluder certainly covers: columns x0..x1 and rows y0..y1, ends excluded.
    struct PixelRect {
        int x0;
        int y0;
        int x1;
        int y1;
    };
    std::vector<PixelRect> covering;

    // One region's lights; kept between draws, so a frame allocates nothing once they have grown.
    std::vector<Vector3> positions;
    std::vector<Vector3> colors;
    std::vector<float> radii;
};
