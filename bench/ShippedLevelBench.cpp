// A frame of the shipped second level (the slowest to draw: a backdrop over the whole view, 512
// tiles, seven lights, seven enemies) on the real frame loop with a real window and no input,
// the tools hidden as the shipped settings have them. The player is made invincible, as the
// cheat does, so the level stays on screen however long the benchmark runs.
//
// Engine: the frame as the game draws it (sprites in instanced runs, each with the lights that
// reach it, nothing drawn outside the view).
// Baseline: the same frame with GraphicsSystem::batching off, which is the frame path the game
// had before runs existed: one draw per sprite, every light evaluated for every fragment.
//
// Both sides run the whole frame (Program::RunFrame: window events, the tick, drawing, buffer
// swap), so the ratio is what a player sees. Each run loads the level afresh and lets it build
// before the timed frames. The counters give the frame's stopwatch spans (milliseconds, averaged
// over the timed frames): the top-level spans and each group's total. OpenGL drawing on this
// machine's rasteriser runs beside the main thread and is waited for at the buffer swap, so the
// drawing's cost shows mostly in "Swap Buffers".

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "BenchEngine.h"
#include "testbed/SceneChild.h"
#include "engine/StopwatchRegistry.h"
#include "entities/ComponentListSystem.h"
#include "entities/SceneSystem.h"
#include "gameplay/PlayerInput.h"
#include "graphics/GraphicsSystem.h"

namespace {

constexpr const char* kLevel = "Level2Scene.json";
// The level builds its tiles over two updates; a few more let the first run's assets load.
constexpr int kWarmUpFrames = 10;

void MakePlayerInvincible() {
    for (const auto& layer : ComponentListSystem<PlayerInput>::Instance().Layers()) {
        for (PlayerInput* player : layer) {
            player->isInvincible = true;
        }
    }
}

// Adds the last frame's spans (seconds) to the sums, by name.
void AddSpans(std::map<std::string, double>& sums) {
    const StopwatchTree& times = StopwatchTimes();
    for (const auto& [key, seconds] : times.values) {
        sums[key] += seconds;
    }
    for (const auto& [group, child] : times.groups) {
        double total = 0.0;
        for (const auto& [key, seconds] : child.values) {
            total += seconds;
        }
        sums[group + " (group)"] += total;
    }
}

void RunLevelFrames(benchmark::State& state, bool batching) {
    BenchEngine* bench = BenchEngine::Get(BenchData::kShipped);
    if (bench == nullptr) {
        state.SkipWithError("the engine could not start");
        return;
    }
    Engine& engine = Engine::Instance();
    engine.ticksPerFrame = 1;
    GraphicsSystem::Instance().batching = batching;
    SceneSystem::Instance().ChangeScene(kLevel);
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
        bench->program.RunFrame();
        MakePlayerInvincible();
    }
    if (SceneSystem::Instance().currentSceneName != kLevel || SceneChildNamed("Player") == nullptr) {
        state.SkipWithError("the level did not load");
        return;
    }

    std::map<std::string, double> spans;
    for (auto _ : state) {
        bench->program.RunFrame();
        state.PauseTiming();
        MakePlayerInvincible();
        AddSpans(spans);
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    for (const auto& [name, seconds] : spans) {
        state.counters[name] = seconds * 1000.0 / frames;
    }
    state.counters["level_on_screen"] =
        SceneSystem::Instance().currentSceneName == kLevel ? 1.0 : 0.0;
    GraphicsSystem::Instance().batching = true;
}

void BM_Level2_Engine(benchmark::State& state) {
    RunLevelFrames(state, true);
}

void BM_Level2_Baseline(benchmark::State& state) {
    RunLevelFrames(state, false);
}

BENCHMARK(BM_Level2_Engine)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level2_Baseline)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
