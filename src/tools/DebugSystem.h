#pragma once
// Two developer windows: the "Performance Window" (the GUI library's frame-rate estimate, a graph
// of the last 120 frame durations and the tree of stopwatch times, each with its share of its
// parent's time) and the "Input Window" (the pointer's world position and the held state of every
// input). TOGGLEDEBUG shows and hides both.

#include "engine/NamedSystem.h"

class Window;

// DEBUG_SYSTEM is shared with the EngineSettingsSystem (see there): both are the developer's
// debugging tools, so both print "SystemType::DEBUG_SYSTEM".
class DebugSystem : public NamedSystem<SystemType::DEBUG_SYSTEM> {
public:
    static DebugSystem& Instance();

    // Creates both windows and hands them to the window creation system, performance first.
    void Initialize() override;
    void Update(float dt) override;
    void Render() override;
    void ShutDown() override;
    void HandleMessage(const InputMessage& message) override;

    Window* performanceWindow = nullptr;
    Window* inputWindow = nullptr;

private:
    DebugSystem() = default;
};
