#pragma once
// The library system the frame loop drives around the engine (never registered with it): it
// opens the window, starts each frame's drawing, draws lit sprites and debug lines, and swaps.
// Its parts keep one job each: the window and its callbacks, the camera, the frame's lights, what
// OpenGL has bound, and the debug-line path.

#include <string>
#include <string_view>
#include <vector>

#include "engine/NamedSystem.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"
#include "graphics/CameraMatrices.h"
#include "graphics/DebugLineDrawer.h"
#include "graphics/GameWindow.h"
#include "graphics/GlStateCache.h"
#include "graphics/LightArrays.h"
#include "graphics/SpriteBatch.h"

class Transform;
struct Mesh;
struct Shader;
struct Texture;

class GraphicsSystem : public NamedSystem<SystemType::GRAPHICS_SYSTEM> {
public:
    static GraphicsSystem& Instance();

    void Initialize() override;
    void Update(float dt) override;
    // The library render, before the GUI draws over the game: the last run of sprites is drawn.
    void Render() override;
    void ShutDown() override;

    // True once Initialize has a window with a loaded OpenGL 3.3 context; otherwise
    // `startFailure` says why.
    bool IsReady() const { return window.IsOpen(); }
    std::string startFailure;

    void StartDrawing();
    void SwapBuffers();
    void UpdateCameraMatrices();
    void UploadCameraMatrices(unsigned int program) const;

    // Draws one mesh at the transform's world matrix, tinted by colour and alpha and shifted in
    // texture space. Switching to another program uploads the frame's light arrays to it.
    //
    // With `batching`, a sprite whose shader has an instanced variant joins the run of sprites
    // sharing that program, mesh and texture (SpriteBatch), which is drawn with one instanced
    // draw as soon as anything else is drawn; it is left out when it lies wholly outside the
    // view, and its fragments evaluate only the lights that reach its box. Such a sprite that
    // covers much of the screen is drawn alone, region by region (LitRegions). Any other sprite is
    // drawn at once, alone, with every light. Either way the picture is the one the per-draw path
    // gives, pixel for pixel.
    // A null texture draws untextured.
    void DrawSprite(Transform& transform, const Shader& shader, const Mesh& mesh,
                    const Texture* texture, Vector2 textureOffset, Vector3 color, float alpha);
    // Draws the waiting run of sprites. Every other draw path does this first; code that draws
    // with OpenGL itself, or reads the picture back, between sprite draws must too.
    void FlushSprites();
    // Draws points as lines (or `primitive`) with the debug shader, in "green", "red" or white,
    // out of the caller's vertex array and buffer.
    void DrawDebugShape(const std::vector<Vector2>& points, Vector2 position, Vector2 scale,
                        unsigned int vertexArray, unsigned int vertexBuffer,
                        std::string_view colorName, unsigned int primitive);

    void CompileEmitters(const LightArrays::EmitterLists& emitterLists);

    // Draws the waiting run of sprites, then forgets what the draw paths believe OpenGL has bound,
    // so the next draw binds, looks up and uploads everything afresh. Every frame's drawing starts with this, and so must any code
    // that changes bindings or programs behind the draw paths' back.
    void ForgetGlState();
    // The program the draw paths made current, or -1 when none is known to be.
    int CurrentProgram() const { return glState.CurrentProgram(); }

    // Window pixels (origin top left, y down) to world units, by the one rule the engine uses
    // for the pointer.
    Vector2 WindowToWorld(double cursorX, double cursorY) const;

    // The viewport, the visible extent and the camera matrices follow a new framebuffer size at
    // once, so the frame drawn next keeps the world's proportions.
    void OnFramebufferResized(int width, int height);

    GameWindow window;
    CameraMatrices camera;
    LightArrays lights;
    Vector4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Off, every sprite is one draw with every light, as before batches existed: the reference
    // the batched pictures are compared with, and the baseline the frame is measured against.
    bool batching = true;

private:
    GraphicsSystem() = default;

    // Draws what waits, then makes `program` current with the sprite's values, ready to draw it
    // alone with every light.
    void PrepareAlone(const Matrix4& world, int program, unsigned int vertexArray, int texture,
                      Vector2 textureOffset, Vector3 color, float alpha);

    GlStateCache glState;
    SpriteBatch sprites;
    DebugLineDrawer debugLines{glState, camera};
};
