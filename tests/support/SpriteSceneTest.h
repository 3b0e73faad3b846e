#pragma once
// Base fixture for tests that draw sprites and lights of their own straight through the sprite
// path, as the component lists draw them: the real window, the test's entities (deleted after it
// with every Transform, Sprite and Emitter), the lights compiled and a frame of sprites drawn.

#include <memory>
#include <vector>

#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "support/WindowTest.h"

class Emitter;
class Entity;
class Sprite;

class SpriteSceneTest : public WindowTest {
protected:
    // What a sprite is drawn with and how it is placed.
    struct SpriteLook {
        const char* texture = "milk.png";
        const char* mesh = "1x1Mesh.json";
        const char* shader = "LightingShader.json";
        Vector3 color{1.0f, 1.0f, 1.0f};
        float alpha = 0.0f;
    };

    void TearDown() override;

    // An entity with a Transform at `position` (under `parent` when given), kept until the test
    // ends.
    Entity& AddEntity(Vector2 position, Vector2 scale, Entity* parent = nullptr);
    // An entity of its own carrying a sprite.
    Sprite& AddSprite(const SpriteLook& look, Vector2 position, Vector2 scale,
                      float degrees = 0.0f);
    // An entity of its own carrying a light.
    Emitter& AddLight(Vector2 position, Vector3 color, float radius);

    // Gathers the lights as a frame does, after the engine's update.
    void CompileLights();
    // Starts a frame and draws the sprite of every top-level entity in the order they were
    // added, every queued draw made; the frame stays in the back buffer for reading.
    void DrawSprites();

    std::vector<std::unique_ptr<Entity>> entities;
};
