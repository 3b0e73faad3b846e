#include "graphics/SpriteBatch.h"

#include <glad/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/Matrix4.h"
#include "graphics/CameraMatrices.h"
#include "graphics/GlStateCache.h"
#include "graphics/LightArrays.h"
#include "graphics/Mesh.h"

namespace {
constexpr GLuint kWorldLocation = 3;
constexpr GLuint kPassColorLocation = 7;
constexpr GLuint kTextureOffsetLocation = 8;
constexpr GLsizei kStride = sizeof(SpriteBatch::Instance);
// A draw of its own costs about as much as evaluating this many more lights over a sprite's
// pixels (a draw's set-up against a tile-sized sprite, on the rasteriser measured), so a sprite
// joins the stretch before it unless that makes more lights than this evaluated.
constexpr std::size_t kDrawCost = 4;
// Room for a screenful of sprites before the first run needs more.
constexpr std::size_t kInitialInstances = 1024;

// A fragment's world position is interpolated from the vertices', so it can stray from the box by
// rounding: a light or the view edge counts as reaching a box from a little further out. Leaving a
// light in costs a few instructions; leaving one out wrongly would change the picture.
constexpr float kReachMargin = 1.0f;
constexpr float kRelativeReachMargin = 1.0e-3f;

GLuint InstanceBuffer() {
    static GLuint buffer = 0;
    if (buffer == 0) {
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(kInitialInstances * sizeof(SpriteBatch::Instance)),
                     nullptr, GL_STREAM_DRAW);
    }
    return buffer;
}

const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

float Margin(float extent) {
    return kReachMargin + kRelativeReachMargin * std::fabs(extent);
}
}  // namespace

void SpriteBatch::AttachInstanceAttributes() {
    glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer());
    for (GLuint column = 0; column < 4; ++column) {
        const GLuint location = kWorldLocation + column;
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, kStride,
                              Offset(offsetof(Instance, world) + column * 4 * sizeof(float)));
        glVertexAttribDivisor(location, 1);
        glEnableVertexAttribArray(location);
    }
    glVertexAttribPointer(kPassColorLocation, 4, GL_FLOAT, GL_FALSE, kStride,
                          Offset(offsetof(Instance, passColor)));
    glVertexAttribDivisor(kPassColorLocation, 1);
    glEnableVertexAttribArray(kPassColorLocation);
    glVertexAttribPointer(kTextureOffsetLocation, 2, GL_FLOAT, GL_FALSE, kStride,
                          Offset(offsetof(Instance, textureOffset)));
    glVertexAttribDivisor(kTextureOffsetLocation, 1);
    glEnableVertexAttribArray(kTextureOffsetLocation);
}

void SpriteBatch::WorldBox(const Matrix4& world, const Mesh& mesh, Vector2& min, Vector2& max) {
    // Column-major: x' = m00 x + m10 y + m30, y' = m01 x + m11 y + m31. The box of a transformed
    // box is its centre moved and its half extents spread by the matrix's absolute values.
    const float centreX = (mesh.boundsMin.x + mesh.boundsMax.x) * 0.5f;
    const float centreY = (mesh.boundsMin.y + mesh.boundsMax.y) * 0.5f;
    const float halfX = (mesh.boundsMax.x - mesh.boundsMin.x) * 0.5f;
    const float halfY = (mesh.boundsMax.y - mesh.boundsMin.y) * 0.5f;
    const auto& m = world.m;
    const float worldX = m[0][0] * centreX + m[1][0] * centreY + m[3][0];
    const float worldY = m[0][1] * centreX + m[1][1] * centreY + m[3][1];
    const float spreadX = std::fabs(m[0][0]) * halfX + std::fabs(m[1][0]) * halfY;
    const float spreadY = std::fabs(m[0][1]) * halfX + std::fabs(m[1][1]) * halfY;
    min = {worldX - spreadX, worldY - spreadY};
    max = {worldX + spreadX, worldY + spreadY};
}

bool SpriteBatch::OutsideView(const CameraMatrices& camera, Vector2 min, Vector2 max) {
    // The projection is orthographic without rotation: clip x = p00 x + p30, clip y = p11 y + p31,
    // and what lies beyond -1..1 is clipped away.
    const auto& p = camera.projection.m;
    if (p[0][0] == 0.0f || p[1][1] == 0.0f) {
        return false;
    }
    const float left = (-1.0f - p[3][0]) / p[0][0];
    const float right = (1.0f - p[3][0]) / p[0][0];
    const float bottom = (-1.0f - p[3][1]) / p[1][1];
    const float top = (1.0f - p[3][1]) / p[1][1];
    const float viewMinX = std::min(left, right);
    const float viewMaxX = std::max(left, right);
    const float viewMinY = std::min(bottom, top);
    const float viewMaxY = std::max(bottom, top);
    const float marginX = Margin(viewMaxX - viewMinX);
    const float marginY = Margin(viewMaxY - viewMinY);
    // Written so that a comparison with a value that is not a number keeps the sprite.
    return max.x < viewMinX - marginX || min.x > viewMaxX + marginX ||
           max.y < viewMinY - marginY || min.y > viewMaxY + marginY;
}

bool SpriteBatch::Reaches(const LightArrays& lights, std::size_t i, Vector2 min, Vector2 max) {
    const float radius = lights.radii[i];
    // The shader skips these itself, exactly as the per-draw path does (and, as there, a radius
    // that is not a number is not skipped).
    if (radius <= 0.0f) {
        return false;
    }
    const Vector3& centre = lights.positions[i];
    const float dx = std::max({min.x - centre.x, 0.0f, centre.x - max.x});
    const float dy = std::max({min.y - centre.y, 0.0f, centre.y - max.y});
    const float reach =
        radius + Margin(radius) + Margin(std::max(std::fabs(centre.x), std::fabs(centre.y)));
    return !(dx * dx + dy * dy > reach * reach);
}

SpriteBatch::LightMask SpriteBatch::MaskLights(const LightArrays& lights, std::size_t count,
                                               Vector2 min, Vector2 max) {
    LightMask mask = 0;
    const std::size_t masked = std::min(count, kMaskedLights);
    for (std::size_t i = 0; i < masked; ++i) {
        if (Reaches(lights, i, min, max)) {
            mask |= LightMask{1} << i;
        }
    }
    return mask;
}

void SpriteBatch::UploadLights(const GlStateCache::ProgramUniforms& uniforms,
                               const LightArrays& lights, std::size_t count, LightMask mask) {
    positions.clear();
    colors.clear();
    radii.clear();
    const std::size_t available = std::min(count, lights.radii.size());
    for (std::size_t i = 0; i < available; ++i) {
        if (i >= kMaskedLights || (mask >> i & 1U) != 0) {
            positions.push_back(lights.positions[i]);
            colors.push_back(lights.colors[i]);
            radii.push_back(lights.radii[i]);
        }
    }
    const auto listed = static_cast<GLsizei>(radii.size());
    if (listed > 0) {
        glUniform3fv(uniforms.emitterPos, listed, &positions[0].x);
        glUniform3fv(uniforms.emitterCols, listed, &colors[0].x);
        glUniform1fv(uniforms.emitterRadii, listed, radii.data());
    }
    glUniform1i(uniforms.numLights, listed);
}

void SpriteBatch::Add(const Key& key, const Instance& instance, Vector2 min, Vector2 max,
                      bool isOpaque) {
    if (runs.empty() || runs.back().large >= 0 || !(runs.back().key == key)) {
        runs.push_back({key, instances.size(), instances.size(), -1});
    }
    instances.push_back(instance);
    boxes.push_back({min, max});
    opaque.push_back(isOpaque ? 1 : 0);
    runs.back().end = instances.size();
}

void SpriteBatch::AddLarge(const Large& large) {
    runs.push_back({large.key, instances.size(), instances.size(), static_cast<int>(larges.size())});
    larges.push_back(large);
}

void SpriteBatch::Flush(GlStateCache& glState, const LightArrays& lights,
                        const CameraMatrices& camera, int width, int height) {
    for (const Run& run : runs) {
        if (run.large >= 0) {
            DrawLarge(run, glState, lights, camera, width, height);
        } else {
            DrawRun(run, glState, lights, camera);
        }
    }
    Discard();
}

void SpriteBatch::Discard() {
    runs.clear();
    larges.clear();
    instances.clear();
    boxes.clear();
    opaque.clear();
}

void SpriteBatch::DrawLarge(const Run& run, GlStateCache& glState, const LightArrays& lights,
                            const CameraMatrices& camera, int width, int height) {
    const Large& large = larges[static_cast<std::size_t>(run.large)];
    if (glState.UseProgram(large.key.program)) {
        lights.Upload(glState.Current());
    }
    glState.UploadCamera(camera);
    glState.BindVertexArray(large.key.vertexArray);
    glState.BindTexture(large.key.texture);
    const GlStateCache::ProgramUniforms& uniforms = glState.Current();
    glUniformMatrix4fv(uniforms.world, 1, GL_FALSE, large.world.data());
    glUniform2f(uniforms.textureOffset, large.textureOffset.x, large.textureOffset.y);
    glUniform4f(uniforms.passColor, large.color.x, large.color.y, large.color.z, large.alpha);
    // What is drawn after it and hides its box's parts: boxes of opaque sprites, min then max.
    occluders.clear();
    for (std::size_t i = run.first; i < instances.size(); ++i) {
        if (opaque[i] != 0 && boxes[i].max.x > large.min.x && boxes[i].min.x < large.max.x &&
            boxes[i].max.y > large.min.y && boxes[i].min.y < large.max.y) {
            occluders.push_back(boxes[i].min);
            occluders.push_back(boxes[i].max);
        }
    }
    regions.Draw(uniforms, lights, camera, width, height, large.min, large.max,
                 large.key.vertexCount, occluders);
}

void SpriteBatch::DrawRun(const Run& run, GlStateCache& glState, const LightArrays& lights,
                          const CameraMatrices& camera) {
    // The lights are handed over stretch by stretch below, whatever a switch uploaded.
    glState.UseProgram(run.key.program);
    glState.UploadCamera(camera);
    glState.BindVertexArray(run.key.vertexArray);
    glState.BindTexture(run.key.texture);
    const GlStateCache::ProgramUniforms& uniforms = glState.Current();
    const std::size_t count = std::min(lights.radii.size(), uniforms.lightCapacity);
    glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer());
    std::size_t first = run.first;
    LightMask mask = MaskLights(lights, count, boxes[first].min, boxes[first].max);
    bool uploaded = false;
    LightMask uploadedMask = 0;
    for (std::size_t next = first + 1; next < run.end; ++next) {
        const LightMask own = MaskLights(lights, count, boxes[next].min, boxes[next].max);
        const LightMask joined = mask | own;
        // What joining costs, in lights evaluated over a sprite's pixels: the lights the stretch
        // gains for every sprite in it, and those the newcomer takes beyond its own.
        const auto gained = static_cast<std::size_t>(std::popcount(joined) - std::popcount(mask));
        const auto beyond = static_cast<std::size_t>(std::popcount(joined) - std::popcount(own));
        if (gained * (next - first) + beyond <= kDrawCost) {
            mask = joined;
            continue;
        }
        DrawStretch(uniforms, lights, count, first, next, mask, uploaded, uploadedMask,
                    run.key.vertexCount);
        first = next;
        mask = own;
    }
    DrawStretch(uniforms, lights, count, first, run.end, mask, uploaded, uploadedMask,
                run.key.vertexCount);
}

void SpriteBatch::DrawStretch(const GlStateCache::ProgramUniforms& uniforms,
                              const LightArrays& lights, std::size_t count, std::size_t first,
                              std::size_t next, LightMask mask, bool& uploaded,
                              LightMask& uploadedMask, int vertexCount) {
    if (!uploaded || uploadedMask != mask) {
        UploadLights(uniforms, lights, count, mask);
        uploaded = true;
        uploadedMask = mask;
    }
    // A new store for each stretch: the driver need not wait for the previous draw to finish
    // reading, and the attributes always start at the stretch's first instance.
    const std::size_t stretch = next - first;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stretch * sizeof(Instance)),
                 &instances[first], GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, vertexCount, static_cast<GLsizei>(stretch));
}
