#include "graphics/SpriteBatch.h"

#include <glad/gl.h>

#include <algorithm>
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
constexpr GLuint kLightsLocation = 9;
constexpr GLsizei kStride = sizeof(SpriteBatch::Instance);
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
    glVertexAttribIPointer(kLightsLocation, 4, GL_UNSIGNED_INT, kStride,
                           Offset(offsetof(Instance, lights)));
    glVertexAttribDivisor(kLightsLocation, 1);
    glEnableVertexAttribArray(kLightsLocation);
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

void SpriteBatch::ListLights(const LightArrays& lights, std::size_t capacity, Vector2 min,
                             Vector2 max, std::uint32_t (&list)[4]) {
    list[0] = list[1] = list[2] = list[3] = 0;
    const std::size_t count = std::min(lights.radii.size(), capacity);
    std::uint32_t listed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float radius = lights.radii[i];
        // The shader skips these itself, exactly as the per-draw path does.
        if (!(radius > 0.0f)) {
            continue;
        }
        const Vector3& centre = lights.positions[i];
        const float dx = std::max({min.x - centre.x, 0.0f, centre.x - max.x});
        const float dy = std::max({min.y - centre.y, 0.0f, centre.y - max.y});
        const float reach = radius + Margin(radius) +
                            Margin(std::max(std::fabs(centre.x), std::fabs(centre.y)));
        // A distance that is not a number keeps the light.
        if (dx * dx + dy * dy > reach * reach) {
            continue;
        }
        if (listed == kListedLights || i > 255) {
            list[0] = kAllLights;
            return;
        }
        list[1 + listed / 4] |= static_cast<std::uint32_t>(i) << (8 * (listed % 4));
        ++listed;
    }
    list[0] = listed;
}

void SpriteBatch::Add(const Key& next, const Instance& instance, Vector2 min, Vector2 max,
                      GlStateCache& glState, const LightArrays& lights,
                      const CameraMatrices& camera) {
    if (!instances.empty() && !(next == key)) {
        Flush(glState, lights, camera);
    }
    key = next;
    instances.push_back(instance);
    boxes.push_back({min, max});
}

void SpriteBatch::Flush(GlStateCache& glState, const LightArrays& lights,
                        const CameraMatrices& camera) {
    if (instances.empty()) {
        return;
    }
    if (glState.UseProgram(key.program)) {
        lights.Upload(glState.Current());
    }
    glState.UploadCamera(camera);
    glState.BindVertexArray(key.vertexArray);
    glState.BindTexture(key.texture);
    const std::size_t capacity = glState.Current().lightCapacity;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        ListLights(lights, capacity, boxes[i].min, boxes[i].max, instances[i].lights);
    }
    glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer());
    // A new store each run: the driver need not wait for the previous draw to finish reading.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, key.vertexCount,
                          static_cast<GLsizei>(instances.size()));
    instances.clear();
    boxes.clear();
}
