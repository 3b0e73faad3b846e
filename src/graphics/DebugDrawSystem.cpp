/*
 * Collects debug line points during a frame and draws them after the sprites, through
 * GraphicsSystem's debug-shape path with this system's own vertex array and buffer. PreUpdate
 * empties the list, Update records how many points it holds, and Render draws them as GL_LINES
 * pairs, then drops any added after Update. DrawOutline draws a shape at once instead of queuing
 * it.
 */
#include "graphics/DebugDrawSystem.h"

#include <algorithm>

#include <glad/gl.h>

#include "graphics/GraphicsSystem.h"
#include "graphics/PointBuffers.h"

namespace {
constexpr int kNoBuffer = -1;
constexpr const char* kLinesColor = "white";
}  // namespace

DebugDrawSystem& DebugDrawSystem::Instance() {
    static auto* system = new DebugDrawSystem();
    return *system;
}

void DebugDrawSystem::Initialize() {
    unsigned int array = 0;
    unsigned int buffer = 0;
    // The buffer names are kept as int so that kNoBuffer can mark them absent.
    CreatePointBuffers(array, buffer, {});
    vertexArray = static_cast<int>(array);
    vertexBuffer = static_cast<int>(buffer);
    points.reserve(kReservedPoints);
}

void DebugDrawSystem::AddLine(Vector2 from, Vector2 to) {
    // Points pair up: GL_LINES joins each even-indexed point to the one after it.
    points.push_back(from);
    points.push_back(to);
}

void DebugDrawSystem::DrawOutline(const std::vector<Vector2>& shape, Vector2 position,
                                  Vector2 scale, std::string_view colorName,
                                  unsigned int primitive) {
    Draw(shape, position, scale, colorName, primitive);
}

void DebugDrawSystem::PreUpdate() {
    points.clear();
    updatePointCount = 0;
}

void DebugDrawSystem::Update(float /*dt*/) {
    // The component lists have updated; the registered systems before this one queue no lines.
    updatePointCount = points.size();
}

void DebugDrawSystem::Render() {
    // Whatever else draws or reads the picture after the engine's render finds every sprite
    // drawn, whether or not lines follow.
    GraphicsSystem::Instance().FlushSprites();
    if (showLines) {
        Draw(points, {0.0f, 0.0f}, {1.0f, 1.0f}, kLinesColor, GL_LINES);
    }
    // Keeps only the points queued by the time Update ran, so later ones are drawn this once; min
    // keeps resize from ever growing the list.
    points.resize(std::min(updatePointCount, points.size()));
}

void DebugDrawSystem::ShutDown() {
    auto buffer = static_cast<unsigned int>(vertexBuffer);
    auto array = static_cast<unsigned int>(vertexArray);
    DeletePointBuffers(array, buffer);
    // Marked absent so that Draw does nothing once the buffers are deleted.
    vertexArray = kNoBuffer;
    vertexBuffer = kNoBuffer;
}

void DebugDrawSystem::Draw(const std::vector<Vector2>& shape, Vector2 position, Vector2 scale,
                           std::string_view colorName, unsigned int primitive) const {
    // Nothing is drawn while no buffers are held.
    if (vertexArray == kNoBuffer) {
        return;
    }
    GraphicsSystem::Instance().DrawDebugShape(
        shape, position, scale, static_cast<unsigned int>(vertexArray),
        static_cast<unsigned int>(vertexBuffer), colorName, primitive);
}
