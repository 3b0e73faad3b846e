// What the tool windows cost at scale: a whole frame (Program::RunFrame: window events, the tick,
// drawing, the GUI frame, buffer swap) of N lit sprites, each its own entity under one parent.
//
// Engine: every tool window shown (Hierarchy, Inspector with one of the sprites selected,
// Performance, Input, Engine Settings), as a designer works.
// Baseline: the same frame with the tools hidden, as the shipped game runs.
//
// The ratio is the share the tools add to the frame; it must not grow with N.

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchEngine.h"
#include "entities/Entity.h"
#include "graphics/Emitter.h"
#include "graphics/Sprite.h"
#include "physics/Transform.h"
#include "tools/EditorSystem.h"
#include "tools/WindowCreationSystem.h"

namespace {

constexpr float kSpriteSize = 12.0f;
constexpr int kGridColumns = 100;

void RunToolFrames(benchmark::State& state, bool tools) {
    BenchEngine* bench = BenchEngine::Get();
    if (bench == nullptr) {
        state.SkipWithError("the engine could not start");
        return;
    }
    Engine& engine = Engine::Instance();
    engine.ticksPerFrame = 1;
    const int count = static_cast<int>(state.range(0));
    const int rows = (count + kGridColumns - 1) / kGridColumns;

    auto* holder = new Entity("ToolsBench");
    engine.originEntity->AddChild(holder);
    Entity* middle = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* entity = new Entity("Sprite");
        auto* transform = new Transform();
        transform->SetPosition({-1560.0f + static_cast<float>(i % kGridColumns) * 31.0f,
                                -1040.0f + static_cast<float>(i / kGridColumns) *
                                               (2080.0f / static_cast<float>(rows))});
        transform->SetScale({kSpriteSize, kSpriteSize});
        entity->AddComponent(transform);
        auto* sprite = new Sprite();
        sprite->color = {1.0f, 1.0f, 1.0f};
        entity->AddComponent(sprite);
        holder->AddChild(entity);
        if (i == count / 2) {
            middle = entity;
        }
    }
    auto* lamp = new Entity("Light");
    auto* lampTransform = new Transform();
    lamp->AddComponent(lampTransform);
    auto* emitter = new Emitter();
    emitter->color = {0.6f, 0.5f, 0.3f};
    emitter->radius = 900.0f;
    lamp->AddComponent(emitter);
    holder->AddChild(lamp);
    BenchEngine::Flush();

    WindowCreationSystem::Instance().ShowAllTools(tools);
    EditorSystem::Instance().inspected = tools ? middle : nullptr;
    // The first frames build the windows' widgets and load the GUI's font.
    for (int frame = 0; frame < 3; ++frame) {
        bench->program.RunFrame();
    }
    for (auto _ : state) {
        bench->program.RunFrame();
    }
    state.SetItemsProcessed(state.iterations() * count);

    EditorSystem::Instance().inspected = nullptr;
    WindowCreationSystem::Instance().ShowAllTools(false);
    holder->Destroy();
    BenchEngine::Flush();
}

void BM_FrameTools_Engine(benchmark::State& state) {
    RunToolFrames(state, true);
}

void BM_FrameTools_Baseline(benchmark::State& state) {
    RunToolFrames(state, false);
}

BENCHMARK(BM_FrameTools_Engine)->Arg(5000)->Arg(20000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameTools_Baseline)
    ->Arg(5000)
    ->Arg(20000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
