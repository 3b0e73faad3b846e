/*
 * Builds small scenes for drawing tests. Each entity gets a Transform and may also get a Sprite or
 * an Emitter, and top-level entities are kept in entities. Lights are compiled on request, and
 * DrawSprites renders one batch of sprites and flushes it.
 */
#include "support/SpriteSceneTest.h"

#include <utility>

#include "entities/ComponentListSystem.h"
#include "entities/Entity.h"
#include "graphics/Emitter.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "physics/Transform.h"
#include "support/ShutDownLists.h"

void SpriteSceneTest::TearDown() {
    // Entities are destroyed first, while their component lists and the graphics system still
    // exist, and the window closes last.
    entities.clear();
    ShutDownLists<Transform, Sprite, Emitter>();
    WindowTest::TearDown();
}

Entity& SpriteSceneTest::AddEntity(Vector2 position, Vector2 scale, Entity* parent) {
    auto entity = std::make_unique<Entity>("Test");
    auto* transform = new Transform();
    entity->AddComponent(transform);
    transform->SetPosition(position);
    transform->SetScale(scale);
    // The reference is taken before ownership moves away from entity.
    Entity& added = *entity;
    if (parent != nullptr) {
        // A child is owned by its parent rather than kept in entities, so DrawSprites does not
        // draw its sprite.
        parent->AddChild(entity.release());
    } else {
        entities.push_back(std::move(entity));
    }
    return added;
}

Sprite& SpriteSceneTest::AddSprite(const SpriteLook& look, Vector2 position, Vector2 scale,
                                   float degrees) {
    Entity& entity = AddEntity(position, scale);
    entity.GetComponent<Transform>()->SetRotation(degrees);
    auto* sprite = new Sprite();
    sprite->texture = GetTexture(look.texture);
    sprite->mesh = GetMesh(look.mesh);
    sprite->shader = GetShader(look.shader);
    sprite->color = look.color;
    sprite->alpha = look.alpha;
    entity.AddComponent(sprite);
    return *sprite;
}

Emitter& SpriteSceneTest::AddLight(Vector2 position, Vector3 color, float radius) {
    Entity& entity = AddEntity(position, {1.0f, 1.0f});
    auto* emitter = new Emitter();
    emitter->color = color;
    emitter->radius = radius;
    entity.AddComponent(emitter);
    return *emitter;
}

void SpriteSceneTest::CompileLights() {
    // Pending emitters are flushed first so that lights added in the test are among the layers
    // compiled.
    ComponentListSystem<Emitter>::Instance().FlushPending();
    graphics.CompileEmitters(ComponentListSystem<Emitter>::Instance().Layers());
}

void SpriteSceneTest::DrawSprites() {
    graphics.StartDrawing();
    for (const auto& entity : entities) {
        if (Sprite* sprite = entity->GetComponent<Sprite>()) {
            sprite->Render();
        }
    }
    graphics.FlushSprites();
}
