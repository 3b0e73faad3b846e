#include "tools/DebugSystem.h"

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

#include <imgui.h>

#include "engine/Engine.h"
#include "engine/EnumNames.h"
#include "engine/InputMessage.h"
#include "entities/Entity.h"
#include "input/InputStateSystem.h"
#include "physics/Transform.h"
#include "tools/StopwatchDropdown.h"
#include "tools/Window.h"
#include "tools/WindowCreationSystem.h"
#include "tools/WindowDropdown.h"
#include "tools/WindowPlot.h"
#include "tools/WindowText.h"

namespace {

constexpr const char* kPerformanceWindowName = "Performance Window";
constexpr const char* kInputWindowName = "Input Window";
constexpr const char* kRootStopwatchName = "Stopwatches";
constexpr const char* kInputValuesLabel = "Input Values";
constexpr float kContentIndent = 15.0f;
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr int kFirstShownInput = 1;   // JUMP: UNKNOWN is not shown
constexpr int kLastShownInput = 33;   // TOGGLETOOLS

// Initial places against the right edge of the 1080 x 720 game window, one above the other,
// narrow enough to leave the middle of the game in view.
constexpr Vector2 kPerformancePosition{840.0f, 0.0f};
constexpr Vector2 kPerformanceSize{240.0f, 200.0f};
constexpr Vector2 kInputPosition{840.0f, 200.0f};
// Short enough to leave the settings window below it whole.
constexpr Vector2 kInputSize{240.0f, 120.0f};

// About two seconds of frames at 60 per second.
constexpr std::size_t kFrameTimeSamples = 120;
constexpr float kFrameTimeGraphHeight = 50.0f;
constexpr const char* kFrameTimeUnit = "ms";

using Objects = std::vector<std::unique_ptr<WindowObject>>;

std::unique_ptr<WindowSection> Section(Objects children, float childIndent) {
    return std::make_unique<WindowSection>(std::move(children), childIndent);
}

std::unique_ptr<WindowText> LiveText(WindowObjectCallback onDraw) {
    WindowObjectDescription description;
    description.onDraw = std::move(onDraw);
    return std::make_unique<WindowText>("", std::move(description));
}

// The shortest decimal text that reads back to the same float.
std::string Shortest(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The engine's `dt` rather than the GUI's io.DeltaTime: it is the duration the stopwatch shares
// below are taken of, read from the frame loop's own clock, so the graph and the shares tell of
// the same frames. A sample is taken each time the graph is drawn, so while the window is hidden
// the graph waits and resumes where it stopped.
std::unique_ptr<WindowPlot> FrameTimeGraph() {
    WindowObjectDescription description;
    description.onDraw = [](WindowObject& object) {
        static_cast<WindowPlot&>(object).Push(
            static_cast<float>(Engine::Instance().dt * kMillisecondsPerSecond));
    };
    return std::make_unique<WindowPlot>(kFrameTimeSamples, kFrameTimeGraphHeight, kFrameTimeUnit,
                                        std::move(description));
}

std::unique_ptr<Window> CreatePerformanceWindow() {
    auto window = std::make_unique<Window>(kPerformanceWindowName);
    window->initialPosition = kPerformancePosition;
    window->initialSize = kPerformanceSize;
    window->AddObject(LiveText([](WindowObject& object) {
        const float fps = ImGui::GetIO().Framerate;
        char text[128];
        std::snprintf(text, sizeof text, "Application average %.4fms / frame(%.4f FPS)",
                      1000.0f / fps, fps);
        static_cast<WindowText&>(object).text = text;
    }));
    window->AddObject(FrameTimeGraph());
    // Built once: the header reads the registry's times and the frame's duration whenever it
    // is drawn.
    window->AddObject(std::make_unique<StopwatchDropdown>(StopwatchTimes(), kRootStopwatchName, [] {
        const Engine& engine = Engine::Instance();
        return (engine.paused ? 0.0 : engine.dt) * kMillisecondsPerSecond;
    }));
    return window;
}

// The input's printable name after the "::" separator.
std::string ShortName(InputType input) {
    const std::string& full = EnumName(input);
    const std::size_t separator = full.find("::");
    return separator == std::string::npos ? full : full.substr(separator + 2);
}

std::unique_ptr<Window> CreateInputWindow() {
    auto window = std::make_unique<Window>(kInputWindowName);
    window->initialPosition = kInputPosition;
    window->initialSize = kInputSize;
    window->AddObject(LiveText([](WindowObject& object) {
        Vector2 position{};
        if (Entity* pointer = Engine::Instance().mouseObject) {
            if (const Transform* transform = pointer->GetComponent<Transform>()) {
                position = transform->position;
            }
        }
        static_cast<WindowText&>(object).text =
            "Mouse Position: [" + Shortest(position.x) + ", " + Shortest(position.y) + "]";
    }));
    Objects inputs;
    for (int value = kFirstShownInput; value <= kLastShownInput; ++value) {
        const auto input = static_cast<InputType>(value);
        inputs.push_back(LiveText([input, name = ShortName(input)](WindowObject& object) {
            // Written over the old text, which keeps its storage.
            static_cast<WindowText&>(object).text.assign(name).append(": ").append(
                IsHeld(input) ? "Down" : "Up");
        }));
    }
    window->AddObject(std::make_unique<WindowDropdown>(kInputValuesLabel,
                                                       Section(std::move(inputs), kContentIndent)));
    return window;
}

void Toggle(Window* window) {
    if (window != nullptr) {
        window->renderState = window->renderState == WindowRenderState::VISIBLE
                                  ? WindowRenderState::INVISIBLE
                                  : WindowRenderState::VISIBLE;
    }
}

}  // namespace

DebugSystem& DebugSystem::Instance() {
    static auto* system = new DebugSystem();
    return *system;
}

void DebugSystem::Initialize() {
    auto performance = CreatePerformanceWindow();
    auto input = CreateInputWindow();
    performanceWindow = performance.get();
    inputWindow = input.get();
    auto& windows = WindowCreationSystem::Instance().windows;
    windows.push_back(std::move(performance));
    windows.push_back(std::move(input));
}

void DebugSystem::Update(float /*dt*/) {}

void DebugSystem::Render() {}

void DebugSystem::ShutDown() {
    // The windows themselves are deleted by the window creation system.
    performanceWindow = nullptr;
    inputWindow = nullptr;
}

void DebugSystem::HandleMessage(const InputMessage& message) {
    if (message.input == InputType::TOGGLEDEBUG && message.pressed) {
        Toggle(performanceWindow);
        Toggle(inputWindow);
    }
}
