// Sprites drawn in instanced runs, with only the lights that reach them and nothing outside the
// view, must give the picture of one draw per sprite with every light, pixel for pixel. Each case
// draws the same frame both ways on the real window and compares the whole framebuffer; the
// pictures are kept under build/batch-pictures/ (PPM) for a person to look at.

#include <gtest/gtest.h>

#include <glad/gl.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "entities/Entity.h"
#include "gameplay/Hud.h"
#include "graphics/Canvas.h"
#include "graphics/DebugDrawSystem.h"
#include "graphics/Emitter.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "physics/ColliderCircle.h"
#include "physics/Transform.h"
#include "engine/DataDirectories.h"
#include "support/EnginePassTest.h"
#include "support/GameTree.h"
#include "support/ShutDownLists.h"
#include "support/SpriteSceneTest.h"

namespace {

// Colours the sprite with passColor alone: a user's shader without an instanced variant.
constexpr const char* kFlatFragment = R"(#version 330 core
uniform vec4 passColor;
out vec4 outColor;
void main() {
    outColor = vec4(passColor.rgb, 1.0 - passColor.a);
}
)";

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    static Picture OfFramebuffer() {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        Picture picture{viewport[2], viewport[3], {}};
        picture.rgb.resize(static_cast<std::size_t>(picture.width * picture.height * 3));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE,
                     picture.rgb.data());
        return picture;
    }

    // Pixels that are not exactly alike.
    int Differences(const Picture& other) const {
        if (other.rgb.size() != rgb.size()) {
            return width * height;
        }
        int count = 0;
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            count += rgb[i] != other.rgb[i] || rgb[i + 1] != other.rgb[i + 1] ||
                     rgb[i + 2] != other.rgb[i + 2];
        }
        return count;
    }

    int DistinctColours() const {
        std::set<std::tuple<int, int, int>> colours;
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            colours.insert({rgb[i], rgb[i + 1], rgb[i + 2]});
        }
        return static_cast<int>(colours.size());
    }

    // Kept beside the build for a person to look at; rows top first, as a picture is read.
    void Save(const std::string& name) const {
        const std::filesystem::path folder =
            std::filesystem::path(TARNWICK_SOURCE_DIR) / "build" / "batch-pictures";
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / (name + ".ppm"), std::ios::binary);
        out << "P6\n" << width << ' ' << height << "\n255\n";
        for (int row = height - 1; row >= 0; --row) {
            out.write(reinterpret_cast<const char*>(&rgb[static_cast<std::size_t>(row * width * 3)]),
                      width * 3);
        }
    }
};

std::string SafeName(std::string text) {
    for (char& c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '-';
        }
    }
    return text;
}

// Sprites and lights drawn straight through the sprite path, as a component list draws them.
class BatchedPictureTest : public SpriteSceneTest {
public:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        tree.WriteFile("Shaders/Flat.frag", kFlatFragment);
        tree.WriteFile("Shaders/FlatShader.json",
                       R"({"vertex file": "Shaders/LightingShader.vert",
                           "pixel file": "Shaders/Flat.frag"})");
    }

    Sprite& AddSprite(const char* texture, const char* mesh, Vector2 position, Vector2 scale,
                      float degrees = 0.0f, Vector3 color = {1.0f, 1.0f, 1.0f},
                      float alpha = 0.0f, const char* shader = "LightingShader.json") {
        return SpriteSceneTest::AddSprite({texture, mesh, shader, color, alpha}, position, scale,
                                          degrees);
    }

    // Public: the cases' builders take the fixture by reference.
    using SpriteSceneTest::AddLight;

    Picture Draw(bool batching) {
        graphics.batching = batching;
        CompileLights();
        DrawSprites();
        return Picture::OfFramebuffer();
    }

    // Draws both ways, keeps both pictures and says how many pixels differ.
    int CompareBothWays(const std::string& name, Picture* batchedOut = nullptr) {
        const Picture batched = Draw(true);
        const Picture perDraw = Draw(false);
        batched.Save(SafeName(name) + "-batched");
        perDraw.Save(SafeName(name) + "-per-draw");
        if (batchedOut != nullptr) {
            *batchedOut = batched;
        }
        return batched.Differences(perDraw);
    }

    GameTree tree;
};

// Textures, meshes, alpha, animation frames, rotation and overlap interleaved with a user's
// shader: runs break wherever the program, mesh or texture changes, and overlapping sprites
// must blend in the order they were drawn.
TEST_F(BatchedPictureTest, MixedRunsGiveThePerDrawPicture) {
    const char* const textures[] = {"milk.png", "wall.png", "bricks.png"};
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 14; ++column) {
            const int n = row * 14 + column;
            const Vector2 position{-1500.0f + 230.0f * static_cast<float>(column),
                                   -900.0f + 330.0f * static_cast<float>(row)};
            // Runs of three alike, then a change of texture, mesh or shader.
            const char* texture = textures[(n / 3) % 3];
            const bool sheet = (n / 7) % 2 == 1;
            Sprite& sprite = sheet ? AddSprite("sheet2x4.png", "Sheet2x4Mesh.json", position,
                                               {300.0f, 260.0f}, 7.0f * static_cast<float>(n))
                                   : AddSprite(texture, "1x1Mesh.json", position, {300.0f, 260.0f},
                                               0.0f, {1.0f, 0.8f, 0.6f},
                                               0.15f * static_cast<float>(n % 5));
            // Animation frames: the sheet's cells by texture offset.
            sprite.textureOffset = {0.5f * static_cast<float>(n % 2),
                                    0.25f * static_cast<float>(n % 4)};
            if (n % 11 == 5) {
                AddSprite("milk.png", "1x1Mesh.json", position + Vector2{60.0f, 40.0f},
                          {200.0f, 200.0f}, 0.0f, {0.9f, 0.2f, 0.4f}, 0.3f, "FlatShader.json");
            }
        }
    }
    AddLight({-900.0f, 300.0f}, {1.0f, 0.4f, 0.2f}, 700.0f);
    AddLight({600.0f, -400.0f}, {0.2f, 0.5f, 1.0f}, 900.0f);
    AddLight({1200.0f, 700.0f}, {0.3f, 1.0f, 0.3f}, 450.0f);

    Picture batched;
    EXPECT_EQ(CompareBothWays("mixed runs", &batched), 0);
    // A picture of a few colours would hide a wrong texture, tint or light.
    EXPECT_GT(batched.DistinctColours(), 1000);
}

// Light borders: a light whose radius ends inside, at the edge of, or just short of a sprite;
// a sprite reached by more lights than an instance lists; more lights than the shader holds;
// lights that give nothing (radius 0 or below); rotated sprites whose corners reach a light
// their centre does not.
TEST_F(BatchedPictureTest, LightBordersGiveThePerDrawPicture) {
    struct Case {
        const char* what;
        std::function<void(BatchedPictureTest&)> build;
    };
    const Case cases[] = {
        {"radius ends inside the sprite",
         [](BatchedPictureTest& t) {
             t.AddSprite("white.png", "1x1Mesh.json", {0.0f, 0.0f}, {900.0f, 600.0f});
             t.AddLight({-700.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 500.0f);
             t.AddLight({0.0f, 650.0f}, {0.0f, 1.0f, 0.0f}, 400.0f);
         }},
        {"radius ends at the sprite's edge and just short of it",
         [](BatchedPictureTest& t) {
             t.AddSprite("white.png", "1x1Mesh.json", {0.0f, 0.0f}, {600.0f, 600.0f});
             t.AddSprite("white.png", "1x1Mesh.json", {900.0f, 0.0f}, {600.0f, 600.0f});
             // Ends 40 units inside the first sprite, exactly at its edge, just short of the
             // gap's far side, a hair past the second sprite's top edge.
             t.AddLight({-640.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 380.0f);
             t.AddLight({0.0f, -600.0f}, {0.0f, 1.0f, 1.0f}, 300.0f);
             t.AddLight({450.0f, 0.0f}, {0.0f, 0.5f, 1.0f}, 149.5f);
             t.AddLight({900.0f, 600.0f}, {1.0f, 0.0f, 1.0f}, 300.01f);
         }},
        {"rotated sprite reached only by its corners",
         [](BatchedPictureTest& t) {
             t.AddSprite("bricks.png", "1x1Mesh.json", {0.0f, 0.0f}, {700.0f, 700.0f},
                         45.0f);
             // Beyond the sprite but inside the box around it; then one that reaches a corner only.
             t.AddLight({520.0f, 520.0f}, {1.0f, 0.6f, 0.2f}, 250.0f);
             t.AddLight({700.0f, 0.0f}, {0.2f, 1.0f, 0.6f}, 260.0f);
         }},
        {"more lights than an instance lists",
         [](BatchedPictureTest& t) {
             t.AddSprite("white.png", "1x1Mesh.json", {0.0f, 0.0f}, {1600.0f, 1200.0f});
             t.AddSprite("white.png", "1x1Mesh.json", {1300.0f, 0.0f}, {600.0f, 600.0f});
             for (int i = 0; i < 20; ++i) {
                 const float angle = 0.314159f * static_cast<float>(i);
                 t.AddLight({700.0f * std::cos(angle), 500.0f * std::sin(angle)},
                            {0.05f * static_cast<float>(i % 7), 0.08f, 0.04f * static_cast<float>(i % 5)},
                            250.0f + 20.0f * static_cast<float>(i));
             }
         }},
        {"more lights than the shader holds",
         [](BatchedPictureTest& t) {
             for (int i = 0; i < 8; ++i) {
                 t.AddSprite("milk.png", "1x1Mesh.json", {-1400.0f + 400.0f * static_cast<float>(i), 0.0f},
                             {380.0f, 900.0f});
             }
             // Seventy lights in a row: the shader's arrays hold 64, so the last six light
             // nothing either way.
             for (int i = 0; i < 70; ++i) {
                 t.AddLight({-1600.0f + 46.0f * static_cast<float>(i), 200.0f * static_cast<float>(i % 3) - 200.0f},
                            {0.1f, 0.05f * static_cast<float>(i % 4), 0.2f}, 90.0f);
             }
         }},
        {"lights that give nothing",
         [](BatchedPictureTest& t) {
             t.AddSprite("wall.png", "1x1Mesh.json", {0.0f, 0.0f}, {800.0f, 800.0f});
             t.AddLight({0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 0.0f);
             t.AddLight({100.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, -300.0f);
             t.AddLight({-200.0f, 100.0f}, {0.0f, 0.0f, 1.0f}, 350.0f);
         }},
        {"a backdrop beneath opaque tiles, with gaps and tiles that hide nothing",
         [](BatchedPictureTest& t) {
             // Larger than the view: drawn region by region, and a region the tiles cover
             // wholly is left out.
             t.AddSprite("bricks_plain.png", "1x1Mesh.json", {-40.0f, 30.0f}, {4000.0f, 2400.0f});
             for (int row = 0; row < 14; ++row) {
                 for (int column = 0; column < 22; ++column) {
                     const int n = row * 22 + column;
                     if (n % 17 == 3 || (row == 6 && column > 8 && column < 13)) {
                         continue;  // gaps the backdrop shows through
                     }
                     // Not on pixel edges: the tiles' edges cut pixels.
                     const Vector2 at{-1630.3f + 151.7f * static_cast<float>(column),
                                      -1000.9f + 151.7f * static_cast<float>(row)};
                     const char* texture = n % 23 == 7 ? "ball.png" : (n % 5 == 0 ? "wall.png" : "floor.png");
                     const float degrees = n % 29 == 11 ? 30.0f : 0.0f;
                     const float alpha = n % 31 == 13 ? 0.4f : 0.0f;
                     t.AddSprite(texture, "1x1Mesh.json", at, {151.7f, 151.7f}, degrees,
                                 {1.0f, 1.0f, 1.0f}, alpha);
                 }
             }
             t.AddLight({-1200.0f, 500.0f}, {1.0f, 0.4f, 0.2f}, 900.0f);
             t.AddLight({900.0f, -300.0f}, {0.2f, 0.5f, 1.0f}, 1000.0f);
             t.AddLight({0.0f, 800.0f}, {0.3f, 1.0f, 0.3f}, 600.0f);
         }},
        {"sprites half outside the view and wholly outside it",
         [](BatchedPictureTest& t) {
             t.AddSprite("bricks.png", "1x1Mesh.json", {1600.0f, 1000.0f}, {400.0f, 400.0f});
             t.AddSprite("bricks.png", "1x1Mesh.json", {-1700.0f, -1100.0f}, {300.0f, 300.0f});
             t.AddSprite("bricks.png", "1x1Mesh.json", {2500.0f, 0.0f}, {400.0f, 400.0f});
             t.AddSprite("bricks.png", "1x1Mesh.json", {0.0f, -1500.0f}, {400.0f, 400.0f});
             t.AddLight({1500.0f, 900.0f}, {1.0f, 0.3f, 0.3f}, 400.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.build(*this);
        Picture batched;
        EXPECT_EQ(CompareBothWays(c.what, &batched), 0);
        // The lights must show, or lists that left every light out would pass.
        for (const auto& entity : entities) {
            if (Emitter* emitter = entity->GetComponent<Emitter>()) {
                emitter->radius = 0.0f;
            }
        }
        EXPECT_GT(batched.Differences(Draw(true)), 0) << "the lights lit nothing";
        entities.clear();
        ShutDownLists<Transform, Sprite, Emitter>();
    }
}

// A descriptor that asks for an instanced variant its sources cannot give: the shader still draws,
// one sprite at a time, the failure named once in the trace; the stock shader's variant builds.
TEST_F(BatchedPictureTest, AVariantThatDoesNotBuildLeavesTheShaderDrawnOneByOne) {
    tree.WriteFile("Shaders/NoVariant.frag",
                   std::string("#version 330 core\n#ifdef INSTANCED\n#error no instanced variant\n"
                               "#endif\n") +
                       (std::string(kFlatFragment).substr(std::string("#version 330 core\n").size())));
    tree.WriteFile("Shaders/NoVariant.json",
                   R"({"instanced": true, "vertex file": "Shaders/LightingShader.vert",
                       "pixel file": "Shaders/NoVariant.frag"})");
    const Shader* broken = GetShader("NoVariant.json");
    EXPECT_GT(broken->program, 0);
    EXPECT_TRUE(broken->instanced);
    EXPECT_EQ(broken->instancedProgram, 0);
    EXPECT_GT(GetShader("LightingShader.json")->instancedProgram, 0);
    // Only a program that takes lights has large sprites drawn region by region.
    EXPECT_TRUE(GetShader("LightingShader.json")->lit);
    EXPECT_FALSE(GetShader("HudShader.json")->lit);
    std::ifstream log(DataDirectory + "Trace_Log.txt");
    const std::string trace((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(trace.find("NoVariant.json: Shaders/NoVariant.frag (instanced variant) does not compile"),
              std::string::npos)
        << trace;

    for (int i = 0; i < 9; ++i) {
        AddSprite("wall.png", "1x1Mesh.json", {-1200.0f + 300.0f * static_cast<float>(i), 0.0f},
                  {400.0f, 400.0f}, 0.0f, {0.3f, 0.6f, 0.9f}, 0.2f,
                  i % 3 == 1 ? "NoVariant.json" : "LightingShader.json");
    }
    AddLight({0.0f, 0.0f}, {1.0f, 0.8f, 0.5f}, 900.0f);
    EXPECT_EQ(CompareBothWays("variant that does not build"), 0);
}

// The frame loop itself: component lists, the screen-space canvas and its HUD lettering, collider
// outlines and debug lines drawn between and over the sprites, a user's shader between runs.
class BatchedFrameTest : public EnginePassTest {};

TEST_F(BatchedFrameTest, TheFrameLoopsPictureIsThePerDrawPicture) {
    tree.WriteFile("Shaders/Flat.frag", kFlatFragment);
    tree.WriteFile("Shaders/FlatShader.json",
                   R"({"vertex file": "Shaders/LightingShader.vert",
                       "pixel file": "Shaders/Flat.frag"})");
    Picture batched;
    Picture perDraw;
    probe.onUpdate = [&](int frame) {
        // Lines queued in the update are drawn after every component.
        DebugDrawSystem::Instance().AddLine({-1500.0f, -1000.0f}, {1500.0f, 1000.0f});
        DebugDrawSystem::Instance().AddLine({-1500.0f, 1000.0f}, {1500.0f, -1000.0f});
        graphics.batching = frame != 4;
    };
    probe.onRender = [&](int frame) {
        if (frame == 3) {
            batched = Picture::OfFramebuffer();
        } else if (frame == 4) {
            perDraw = Picture::OfFramebuffer();
            engine.running = false;
        }
    };
    RunPasses([&] {
        for (int i = 0; i < 60; ++i) {
            Entity& entity = AddEntity("Tile",
                                       {-1500.0f + 260.0f * static_cast<float>(i % 12),
                                        -900.0f + 380.0f * static_cast<float>(i / 12)},
                                       {250.0f, 250.0f});
            Sprite& sprite = AddSprite(entity, {1.0f, 1.0f, 1.0f});
            sprite.texture = GetTexture(i % 4 == 3 ? "wall.png" : "floor.png");
            sprite.alpha = i % 9 == 0 ? 0.4f : 0.0f;
            if (i % 13 == 6) {
                sprite.shader = GetShader("FlatShader.json");
                sprite.color = {0.2f, 0.9f, 0.5f};
            }
            if (i % 10 == 4) {
                auto* outline = new ColliderCircle();
                outline->radius = 0.6f;
                entity.AddComponent(outline);
            }
        }
        for (int i = 0; i < 5; ++i) {
            Entity& lamp = AddEntity("Lamp", {-1200.0f + 600.0f * static_cast<float>(i),
                                              i % 2 == 0 ? 400.0f : -500.0f});
            auto* emitter = new Emitter();
            emitter->color = {0.3f + 0.15f * static_cast<float>(i), 0.6f, 0.9f - 0.15f * static_cast<float>(i)};
            emitter->radius = 500.0f + 100.0f * static_cast<float>(i);
            lamp.AddComponent(emitter);
        }
        // What stays on the screen: a canvas with a sprite of its own, and the HUD lettering.
        Entity& canvas = AddEntity("Canvas", {0.0f, 0.0f});
        canvas.AddComponent(new Canvas());
        Entity& badge = AddEntity("Badge", {1300.0f, -850.0f}, {300.0f, 200.0f}, &canvas);
        AddSprite(badge, {1.0f, 0.9f, 0.3f}).texture = GetTexture("button.png");
        canvas.AddComponent(new Hud());
    });
    ASSERT_FALSE(batched.rgb.empty());
    batched.Save("frame-loop-batched");
    perDraw.Save("frame-loop-per-draw");
    EXPECT_EQ(batched.Differences(perDraw), 0);
    EXPECT_GT(batched.DistinctColours(), 1000);
}

}  // namespace
