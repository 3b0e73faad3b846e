/*
 * Decides whether a large sprite is worth drawing one screen region at a time, and draws it that
 * way. Wanted maps the sprite's world box to window pixels through the projection and asks for at
 * least two lights and more than four regions' worth of pixels. Draw turns each occluder box into
 * the pixels it surely covers, then walks a fixed grid of kRegionPixels squares over the box's
 * pixel span. Uncovered skips or shrinks each square, and each remaining square gets its own light
 * list and one scissored draw. The covering list and light vectors are members reused between
 * calls, and Draw ends with lights.Upload.
 */
#include "graphics/LitRegions.h"

#include <glad/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "graphics/CameraMatrices.h"
#include "graphics/LightArrays.h"
#include "graphics/SpriteBatch.h"

namespace {
// A region's pixels and the box's, as the projection maps world x and y to window pixels.
struct PixelMap {
    float scaleX;
    float offsetX;
    float scaleY;
    float offsetY;

    // Window pixel = scale * world + offset on each axis; e.g. width 1080, p[0][0] = 0.01 and
    // p[3][0] = -1 give scaleX 5.4 and offsetX 0, so world x 100 lands on pixel 540.
    PixelMap(const CameraMatrices& camera, int width, int height) {
        const auto& p = camera.projection.m;
        // pixel = (clip + 1) / 2 * size, clip = p00 * world + p30.
        scaleX = p[0][0] * 0.5f * static_cast<float>(width);
        offsetX = (p[3][0] + 1.0f) * 0.5f * static_cast<float>(width);
        scaleY = p[1][1] * 0.5f * static_cast<float>(height);
        offsetY = (p[3][1] + 1.0f) * 0.5f * static_cast<float>(height);
    }
    // Inverts pixel = scale * world + offset for one axis.
    float WorldX(float pixel) const { return (pixel - offsetX) / scaleX; }
    float WorldY(float pixel) const { return (pixel - offsetY) / scaleY; }
};

// The pixels the box may touch, one pixel wider each side than its edges, inside the viewport.
bool PixelSpan(float a, float b, int size, int& first, int& end) {
    // A negative scale (a flipped projection) reverses the ends, so they are ordered here.
    const float low = std::min(a, b);
    const float high = std::max(a, b);
    // Infinite or NaN ends give no span.
    if (!std::isfinite(low) || !std::isfinite(high)) {
        return false;
    }
    // E.g. ends 10.3 and 200.7 give first 9 and end 202; the clamp to [0, size] makes a box wholly
    // off-screen collapse to first == end and return false.
    first = static_cast<int>(std::clamp(std::floor(low) - 1.0f, 0.0f, static_cast<float>(size)));
    end = static_cast<int>(std::clamp(std::ceil(high) + 1.0f, 0.0f, static_cast<float>(size)));
    return first < end;
}
}  // namespace

bool LitRegions::Wanted(const CameraMatrices& camera, const LightArrays& lights, int width,
                        int height, Vector2 min, Vector2 max) {
    // With fewer than two lights there is nothing to share out between regions.
    if (lights.radii.size() < 2 || width <= 0 || height <= 0) {
        return false;
    }
    const PixelMap map(camera, width, height);
    // A zero scale would make the world-to-pixel map degenerate and WorldX divide by zero.
    if (map.scaleX == 0.0f || map.scaleY == 0.0f) {
        return false;
    }
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
    if (!PixelSpan(map.scaleX * min.x + map.offsetX, map.scaleX * max.x + map.offsetX, width, x0,
                   x1) ||
        !PixelSpan(map.scaleY * min.y + map.offsetY, map.scaleY * max.y + map.offsetY, height, y0,
                   y1)) {
        return false;
    }
    // 4 * 128 * 128 = 65536 pixels: a 300 x 200 span (60000) stays a single draw, a 300 x 300 span
    // (90000) is split.
    constexpr long long kFewRegions = 4LL * kRegionPixels * kRegionPixels;
    return static_cast<long long>(x1 - x0) * (y1 - y0) > kFewRegions;
}

void LitRegions::Draw(const GlStateCache::ProgramUniforms& uniforms, const LightArrays& lights,
                      const CameraMatrices& camera, int width, int height, Vector2 min,
                      Vector2 max, int vertexCount, const std::vector<Vector2>& occluders) {
    const PixelMap map(camera, width, height);
    // A pixel is covered by a triangle when its centre lies inside; on an edge, by a rule of the
    // rasteriser's, and vertices are snapped to a fraction of a pixel. Only pixels whose centres
    // lie further inside than that are counted as surely covered.
    constexpr float kEdgeSlack = 1.0f / 32.0f;
    // Rebuilt on every call from this call's occluders; an odd last element of `occluders` has no
    // partner and is ignored.
    covering.clear();
    for (std::size_t i = 0; i + 1 < occluders.size(); i += 2) {
        const float ax = map.scaleX * occluders[i].x + map.offsetX;
        const float bx = map.scaleX * occluders[i + 1].x + map.offsetX;
        const float ay = map.scaleY * occluders[i].y + map.offsetY;
        const float by = map.scaleY * occluders[i + 1].y + map.offsetY;
        if (!std::isfinite(ax) || !std::isfinite(bx) || !std::isfinite(ay) || !std::isfinite(by)) {
            continue;
        }
        // Pixel c's centre is c + 0.5: inside when low + slack < c + 0.5 < high - slack.
        const auto first = [](float low) {
            return static_cast<int>(std::floor(low + kEdgeSlack - 0.5f)) + 1;
        };
        // E.g. high edge 20.4: ceil(20.4 - 1/32 - 0.5) = 20, so pixel 20 (centre 20.5, beyond the
        // edge) is excluded and 19 is the last.
        const auto end = [](float high) {
            return static_cast<int>(std::ceil(high - kEdgeSlack - 0.5f));
        };
        const PixelRect rect{first(std::min(ax, bx)), first(std::min(ay, by)),
                             end(std::max(ax, bx)), end(std::max(ay, by))};
        // Occluders too thin to surely cover any pixel centre are dropped, so Uncovered only sees
        // real coverage.
        if (rect.x0 < rect.x1 && rect.y0 < rect.y1) {
            covering.push_back(rect);
        }
    }
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
    PixelSpan(map.scaleX * min.x + map.offsetX, map.scaleX * max.x + map.offsetX, width, x0, x1);
    PixelSpan(map.scaleY * min.y + map.offsetY, map.scaleY * max.y + map.offsetY, height, y0, y1);
    // Lights beyond the program's uniform capacity are never listed in any region.
    const std::size_t count = std::min(lights.radii.size(), uniforms.lightCapacity);
    glEnable(GL_SCISSOR_TEST);
    // Regions on a fixed grid from the viewport's corner, so neighbouring sprites share edges.
    // Window pixels count rows from the bottom, as the scissor does.
    for (int rowStart = y0 - y0 % kRegionPixels; rowStart < y1; rowStart += kRegionPixels) {
        for (int left = x0 - x0 % kRegionPixels; left < x1; left += kRegionPixels) {
            const int right = std::min(left + kRegionPixels, x1);
            const int above = std::min(rowStart + kRegionPixels, y1);
            int from = std::max(left, x0);
            int below = std::max(rowStart, y0);
            int to = right;
            int upTo = above;
            // Uncovered narrows from, below, to and upTo to the uncovered pixels, so both the
            // scissor and the light search use the smaller rectangle; a false result means every
            // pixel is covered and the region is skipped.
            if (!covering.empty() && !Uncovered(from, below, to, upTo)) {
                continue;
            }
            // The part of the box this region shows, in world units, a pixel wider each side.
            const float wx0 = map.WorldX(static_cast<float>(from - 1));
            const float wx1 = map.WorldX(static_cast<float>(to + 1));
            const float wy0 = map.WorldY(static_cast<float>(below - 1));
            const float wy1 = map.WorldY(static_cast<float>(upTo + 1));
            const Vector2 partMin{std::max(min.x, std::min(wx0, wx1)),
                                  std::max(min.y, std::min(wy0, wy1))};
            const Vector2 partMax{std::min(max.x, std::max(wx0, wx1)),
                                  std::min(max.y, std::max(wy0, wy1))};
            positions.clear();
            colors.clear();
            radii.clear();
            // Lights are kept in array order, each one for which SpriteBatch::Reaches holds for
            // this part.
            for (std::size_t i = 0; i < count; ++i) {
                if (SpriteBatch::Reaches(lights, i, partMin, partMax)) {
                    positions.push_back(lights.positions[i]);
                    colors.push_back(lights.colors[i]);
                    radii.push_back(lights.radii[i]);
                }
            }
            const auto listed = static_cast<GLsizei>(radii.size());
            // With no lights listed, null is passed instead of indexing an empty vector, and the
            // count of zero uploads nothing.
            glUniform3fv(uniforms.emitterPos, listed,
                         listed == 0 ? nullptr : &positions[0].x);
            glUniform3fv(uniforms.emitterCols, listed, listed == 0 ? nullptr : &colors[0].x);
            glUniform1fv(uniforms.emitterRadii, listed, radii.data());
            glUniform1i(uniforms.numLights, listed);
            // Scissor coordinates are window pixels from the bottom-left corner, the same frame
            // the grid uses.
            glScissor(from, below, to - from, upTo - below);
            // The whole mesh is drawn each time; the scissor test discards every fragment outside
            // this region.
            glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    // The region-by-region uniforms are replaced by the full arrays' upload once the loop is done.
    lights.Upload(uniforms);
}

bool LitRegions::Uncovered(int& left, int& bottom, int& right, int& top) const {
    // Row bit i stands for column left + i, so a region at most 128 wide fits in two words.
    static_assert(kRegionPixels <= 128, "a region's row is two 64-bit words");
    const int width = right - left;
    const int height = top - bottom;
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Fast path: one rectangle holding the whole region settles it without building masks.
    for (const PixelRect& rect : covering) {
        if (rect.x0 <= left && rect.x1 >= right && rect.y0 <= bottom && rect.y1 >= top) {
            return false;
        }
    }
    // Indexed by y - bottom; zero means no pixel of the row is covered yet.
    std::uint64_t rows[kRegionPixels][2] = {};
    for (const PixelRect& rect : covering) {
        const int x0 = std::max(rect.x0, left) - left;
        const int x1 = std::min(rect.x1, right) - left;
        const int y0 = std::max(rect.y0, bottom) - bottom;
        const int y1 = std::min(rect.y1, top) - bottom;
        if (x0 >= x1 || y0 >= y1) {
            continue;
        }
        // E.g. columns 3..70 (x0 3, x1 70): word 0 gets bits 3..63 and word 1 gets bits 0..5,
        // columns 64..69; high == 64 is special-cased because shifting a 64-bit word by 64 is
        // undefined.
        std::uint64_t bits[2] = {0, 0};
        for (int word = 0; word < 2; ++word) {
            const int low = std::clamp(x0 - 64 * word, 0, 64);
            const int high = std::clamp(x1 - 64 * word, 0, 64);
            if (low < high) {
                const std::uint64_t upTo =
                    high == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << high) - 1;
                bits[word] = upTo & ~((std::uint64_t{1} << low) - 1);
            }
        }
        for (int y = y0; y < y1; ++y) {
            rows[y][0] |= bits[0];
            rows[y][1] |= bits[1];
        }
    }
    // Masks of the columns that exist: width 100 gives all of word 0 and the low 36 bits of word
    // 1.
    const std::uint64_t full[2] = {
        width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1,
        width <= 64 ? 0
                    : (width == 128 ? ~std::uint64_t{0} : (std::uint64_t{1} << (width - 64)) - 1)};
    std::uint64_t open[2] = {0, 0};
    int firstRow = height;
    int lastRow = -1;
    // open collects every uncovered column over all rows, and firstRow and lastRow bound the rows
    // that have one.
    for (int y = 0; y < height; ++y) {
        const std::uint64_t gap0 = ~rows[y][0] & full[0];
        const std::uint64_t gap1 = ~rows[y][1] & full[1];
        if ((gap0 | gap1) != 0) {
            open[0] |= gap0;
            open[1] |= gap1;
            firstRow = std::min(firstRow, y);
            lastRow = y;
        }
    }
    if (lastRow < 0) {
        return false;
    }
    // The lowest set bit of open is the first uncovered column, and the highest set bit is the
    // last.
    const int firstColumn = open[0] != 0 ? std::countr_zero(open[0])
                                         : 64 + std::countr_zero(open[1]);
    const int lastColumn = open[1] != 0 ? 127 - std::countl_zero(open[1])
                                        : 63 - std::countl_zero(open[0]);
    // right is set before left moves because it uses the old left; e.g. left 256 with columns
    // 5..90 open gives left 261 and right 347.
    right = left + lastColumn + 1;
    left += firstColumn;
    top = bottom + lastRow + 1;
    bottom += firstRow;
    return true;
}
