// Frame cost with N small lit sprites, against raw OpenGL drawing the same picture.
//
// Frame (N = 5000, 20000): the game's frame path against the least a hand-written renderer does
// for the same picture with the same shader.
//   Engine: N entities with a Transform and a default Sprite (lighting shader, stock quad mesh and
//   texture) and 8 lights, every sprite inside the view; every frame moves every sprite and then
//   runs the frame's drawing part as the frame loop does: engine update, emitter compilation,
//   start drawing, engine render, and glFinish so the measured time includes the rasteriser's
//   work.
//   Baseline: one instanced draw of the lighting shader's instanced variant per frame: the
//   instance values (world matrix, colour, texture offset) written into one array and uploaded,
//   the 8 lights set once, then drawn.
//
// FramePerDraw (N = 1000, 5000): the path one draw per sprite takes (GraphicsSystem::batching
// off), against raw OpenGL drawing the same quads with one glDrawArrays each; program, vertex
// array and texture are bound once per frame and never unbound, uniform locations are looked up
// once. The sprites stand in a grid that reaches a little beyond the view's sides.
//
// The buffer swap of both sides is left out of the measured time (it is the same copy for both).

#include <benchmark/benchmark.h>

#include <glad/gl.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "BenchEngine.h"
#include "engine/Matrix4.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "entities/ComponentListSystem.h"
#include "entities/Entity.h"
#include "graphics/Emitter.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteBatch.h"
#include "graphics/Texture.h"
#include "physics/Transform.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
// A few pixels on screen: the frame's cost is the CPU's, not the rasteriser's.
constexpr float kSpriteSize = 12.0f;
constexpr int kGridColumns = 100;
constexpr float kGridLeft = -1850.0f;
constexpr float kGridBottom = -1000.0f;
constexpr float kGridStep = 37.0f;
constexpr int kLightCount = 8;

// Where sprite i of the per-draw rows stands in frame f: a grid over the visible world and a
// little beyond its sides, drifting sideways.
Vector2 PerDrawPosition(int i, int /*count*/, int frame) {
    const float drift = static_cast<float>(frame % 40 - 20);
    return {kGridLeft + static_cast<float>(i % kGridColumns) * kGridStep + drift,
            kGridBottom + static_cast<float>(i / kGridColumns) * (kGridStep * 0.5f)};
}

// Where sprite i of N stands in frame f for the batched rows: a grid of 100 columns inside the
// view (the 1080 x 720 window shows 1620 units either side and 1080 up and down), its rows as
// close as N needs, drifting sideways.
Vector2 ViewPosition(int i, int count, int frame) {
    const int rows = std::max(1, (count + kGridColumns - 1) / kGridColumns);
    const float drift = static_cast<float>(frame % 40 - 20);
    return {-1560.0f + static_cast<float>(i % kGridColumns) * 31.0f + drift,
            -1040.0f + static_cast<float>(i / kGridColumns) * (2080.0f / static_cast<float>(rows))};
}

using Layout = Vector2 (*)(int i, int count, int frame);

struct Light {
    Vector2 position;
    Vector3 color;
    float radius;
};

std::array<Light, kLightCount> Lights() {
    std::array<Light, kLightCount> lights{};
    for (int i = 0; i < kLightCount; ++i) {
        lights[i] = {{-1600.0f + 450.0f * static_cast<float>(i), (i % 2 == 0) ? 500.0f : -500.0f},
                     {0.2f + 0.1f * static_cast<float>(i), 0.5f, 1.0f - 0.1f * static_cast<float>(i)},
                     700.0f};
    }
    return lights;
}

// The lights as the shader's three uniform arrays take them.
struct LightUniforms {
    std::vector<float> positions;
    std::vector<float> colors;
    std::vector<float> radii;

    LightUniforms() {
        for (const Light& light : Lights()) {
            positions.insert(positions.end(), {light.position.x, light.position.y, 0.0f});
            colors.insert(colors.end(), {light.color.x, light.color.y, light.color.z});
            radii.push_back(light.radius);
        }
    }
};

void RunEngineFrames(benchmark::State& state, bool batching, Layout position) {
    BenchEngine* bench = BenchEngine::Get();
    if (bench == nullptr) {
        state.SkipWithError("the engine could not start");
        return;
    }
    Engine& engine = Engine::Instance();
    GraphicsSystem& graphics = GraphicsSystem::Instance();
    const int count = static_cast<int>(state.range(0));
    graphics.batching = batching;

    auto* holder = new Entity("FrameBench");
    engine.originEntity->AddChild(holder);
    std::vector<Transform*> transforms;
    transforms.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto* entity = new Entity("Sprite");
        auto* transform = new Transform();
        transform->SetPosition(position(i, count, 0));
        transform->SetScale({kSpriteSize, kSpriteSize});
        entity->AddComponent(transform);
        auto* sprite = new Sprite();
        sprite->color = {1.0f, 1.0f, 1.0f};
        entity->AddComponent(sprite);
        holder->AddChild(entity);
        transforms.push_back(transform);
    }
    for (const Light& light : Lights()) {
        auto* entity = new Entity("Light");
        auto* transform = new Transform();
        transform->SetPosition(light.position);
        entity->AddComponent(transform);
        auto* emitter = new Emitter();
        emitter->color = light.color;
        emitter->radius = light.radius;
        entity->AddComponent(emitter);
        holder->AddChild(entity);
    }
    BenchEngine::Flush();

    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < count; ++i) {
            transforms[i]->SetPosition(position(i, count, frame));
        }
        engine.Update(kDt);
        graphics.CompileEmitters(ComponentListSystem<Emitter>::Instance().Layers());
        graphics.StartDrawing();
        engine.Render();
        glFinish();

        state.PauseTiming();
        graphics.SwapBuffers();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);

    holder->Destroy();
    BenchEngine::Flush();
    graphics.batching = true;
}

void BM_Frame_Engine(benchmark::State& state) {
    RunEngineFrames(state, true, ViewPosition);
}

void BM_FramePerDraw_Engine(benchmark::State& state) {
    RunEngineFrames(state, false, PerDrawPosition);
}

void BM_FramePerDraw_Baseline(benchmark::State& state) {
    BenchEngine* bench = BenchEngine::Get();
    if (bench == nullptr) {
        state.SkipWithError("the engine could not start");
        return;
    }
    GraphicsSystem& graphics = GraphicsSystem::Instance();
    const int count = static_cast<int>(state.range(0));

    const auto program = static_cast<GLuint>(GetShader("LightingShader.json")->program);
    const Mesh* mesh = GetMesh("1x1Mesh.json");
    const auto vertexCount = static_cast<GLsizei>(mesh->vertices.size());
    const auto texture = static_cast<GLuint>(GetTexture("milk.png")->id);
    const GLint world = glGetUniformLocation(program, "world");
    const GLint textureOffset = glGetUniformLocation(program, "textureOffset");
    const GLint passColor = glGetUniformLocation(program, "passColor");
    const GLint projectionLocation = glGetUniformLocation(program, "projection");
    const GLint viewLocation = glGetUniformLocation(program, "view");
    const GLint emitterPos = glGetUniformLocation(program, "emitterPos");
    const GLint emitterCols = glGetUniformLocation(program, "emitterCols");
    const GLint emitterRadii = glGetUniformLocation(program, "emitterRadii");
    const GLint numLights = glGetUniformLocation(program, "numLights");

    const LightUniforms lightValues;
    const std::vector<float>& lightPositions = lightValues.positions;
    const std::vector<float>& lightColors = lightValues.colors;
    const std::vector<float>& lightRadii = lightValues.radii;
    const Vector2 centre = graphics.camera.ViewCentre();
    const Vector3 camera{centre.x, centre.y, graphics.camera.position.z};
    // The baseline shows the same world area as the engine's camera over the same window.
    const float halfWidth = graphics.camera.VisibleHalfWidth();
    const float halfHeight = graphics.camera.VisibleHalfHeight();

    int frame = 0;
    for (auto _ : state) {
        ++frame;
        glViewport(0, 0, graphics.window.width, graphics.window.height);
        const Matrix4 view =
            Matrix4::LookAt(camera, {camera.x, camera.y, 0.0f}, {0.0f, 1.0f, 0.0f});
        const Matrix4 projection =
            Matrix4::Orthographic(camera.x - halfWidth, camera.x + halfWidth,
                                  camera.y - halfHeight, camera.y + halfHeight);
        glClear(GL_COLOR_BUFFER_BIT);

        glUseProgram(program);
        glBindVertexArray(mesh->vertexArray);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform3fv(emitterPos, kLightCount, lightPositions.data());
        glUniform3fv(emitterCols, kLightCount, lightColors.data());
        glUniform1fv(emitterRadii, kLightCount, lightRadii.data());
        glUniform1i(numLights, kLightCount);
        glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, projection.data());
        glUniformMatrix4fv(viewLocation, 1, GL_FALSE, view.data());
        for (int i = 0; i < count; ++i) {
            const Vector2 position = PerDrawPosition(i, count, frame);
            const float matrix[16] = {kSpriteSize, 0, 0, 0, 0, kSpriteSize, 0, 0,
                                      0,           0, 1, 0, position.x, position.y, 0, 1};
            glUniformMatrix4fv(world, 1, GL_FALSE, matrix);
            glUniform2f(textureOffset, 0.0f, 0.0f);
            glUniform4f(passColor, 1.0f, 1.0f, 1.0f, 0.0f);
            glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        }
        glFinish();

        state.PauseTiming();
        glfwSwapBuffers(graphics.window);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// One vertex array reading the stock quad's vertices and the baseline's own instance buffer, in
// the layout the instanced variant takes.
struct InstancedQuad {
    GLuint vertexArray = 0;
    GLuint instanceBuffer = 0;

    explicit InstancedQuad(const Mesh& mesh) {
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, textureCoord)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, color)));
        for (GLuint attribute = 0; attribute < 3; ++attribute) {
            glEnableVertexAttribArray(attribute);
        }
        glGenBuffers(1, &instanceBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const GLsizei stride = sizeof(SpriteBatch::Instance);
        const auto at = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(SpriteBatch::Instance, world) + column * 16));
        }
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(SpriteBatch::Instance, passColor)));
        glVertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(SpriteBatch::Instance, textureOffset)));
        for (GLuint attribute = 3; attribute <= 8; ++attribute) {
            glEnableVertexAttribArray(attribute);
            glVertexAttribDivisor(attribute, 1);
        }
        glBindVertexArray(0);
    }
    ~InstancedQuad() {
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteVertexArrays(1, &vertexArray);
    }
    InstancedQuad(const InstancedQuad&) = delete;
    InstancedQuad& operator=(const InstancedQuad&) = delete;
};

void BM_Frame_Baseline(benchmark::State& state) {
    BenchEngine* bench = BenchEngine::Get();
    if (bench == nullptr) {
        state.SkipWithError("the engine could not start");
        return;
    }
    GraphicsSystem& graphics = GraphicsSystem::Instance();
    const int count = static_cast<int>(state.range(0));

    const Shader* shader = GetShader("LightingShader.json");
    if (shader->instancedProgram <= 0) {
        state.SkipWithError("the lighting shader has no instanced variant");
        return;
    }
    const auto program = static_cast<GLuint>(shader->instancedProgram);
    const Mesh* mesh = GetMesh("1x1Mesh.json");
    const auto vertexCount = static_cast<GLsizei>(mesh->vertices.size());
    const auto texture = static_cast<GLuint>(GetTexture("milk.png")->id);
    const InstancedQuad quad(*mesh);
    const GLint projectionLocation = glGetUniformLocation(program, "projection");
    const GLint emitterPos = glGetUniformLocation(program, "emitterPos");
    const GLint emitterCols = glGetUniformLocation(program, "emitterCols");
    const GLint emitterRadii = glGetUniformLocation(program, "emitterRadii");
    const GLint numLights = glGetUniformLocation(program, "numLights");

    const LightUniforms lightValues;
    const std::vector<float>& lightPositions = lightValues.positions;
    const std::vector<float>& lightColors = lightValues.colors;
    const std::vector<float>& lightRadii = lightValues.radii;
    const Vector2 centre = graphics.camera.ViewCentre();
    const float halfWidth = graphics.camera.VisibleHalfWidth();
    const float halfHeight = graphics.camera.VisibleHalfHeight();
    const Matrix4 projection = Matrix4::Orthographic(centre.x - halfWidth, centre.x + halfWidth,
                                                     centre.y - halfHeight, centre.y + halfHeight);
    std::vector<SpriteBatch::Instance> instances(static_cast<std::size_t>(count));

    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < count; ++i) {
            const Vector2 position = ViewPosition(i, count, frame);
            SpriteBatch::Instance& instance = instances[static_cast<std::size_t>(i)];
            const float matrix[16] = {kSpriteSize, 0, 0, 0, 0, kSpriteSize, 0, 0,
                                      0,           0, 1, 0, position.x, position.y, 0, 1};
            std::copy_n(matrix, 16, instance.world);
            instance.passColor[0] = instance.passColor[1] = instance.passColor[2] = 1.0f;
            instance.passColor[3] = 0.0f;
            instance.textureOffset[0] = instance.textureOffset[1] = 0.0f;
        }
        glViewport(0, 0, graphics.window.width, graphics.window.height);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glBindVertexArray(quad.vertexArray);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform3fv(emitterPos, kLightCount, lightPositions.data());
        glUniform3fv(emitterCols, kLightCount, lightColors.data());
        glUniform1fv(emitterRadii, kLightCount, lightRadii.data());
        glUniform1i(numLights, kLightCount);
        glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, projection.data());
        glBindBuffer(GL_ARRAY_BUFFER, quad.instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instances.size() * sizeof(SpriteBatch::Instance)),
                     instances.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, vertexCount, count);
        glFinish();

        state.PauseTiming();
        glfwSwapBuffers(graphics.window);
        state.ResumeTiming();
    }
    graphics.ForgetGlState();
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_Frame_Engine)->Arg(5000)->Arg(20000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_Baseline)->Arg(5000)->Arg(20000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePerDraw_Engine)
    ->Arg(1000)
    ->Arg(5000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramePerDraw_Baseline)
    ->Arg(1000)
    ->Arg(5000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
