#include "graphics/GraphicsSystem.h"

#include <glad/gl.h>

#include <algorithm>

#include "engine/Engine.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "physics/Transform.h"

GraphicsSystem& GraphicsSystem::Instance() {
    static GraphicsSystem* system = new GraphicsSystem();
    return *system;
}

void GraphicsSystem::Initialize() {
    startFailure = window.Open();
    if (!window.IsOpen()) {
        return;
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);

    camera.position = {0.0f, 0.0f, 1.0f};
    camera.bounds.reset();
    camera.SetFramebufferSize(window.width, window.height);
}

void GraphicsSystem::Update(float /*dt*/) {
    if (window.ShouldClose()) {
        Engine::Instance().running = false;
    }
    window.PollEvents();
}

void GraphicsSystem::Render() {
    FlushSprites();
}

void GraphicsSystem::ShutDown() {
    // Nothing queued may be drawn into the next window's context.
    sprites.Discard();
    window.Close();
}

void GraphicsSystem::StartDrawing() {
    // Whatever ran since the last frame's drawing (the GUI renderer, asset loading) may have
    // changed bindings and programs.
    ForgetGlState();
    glViewport(0, 0, window.width, window.height);
    UpdateCameraMatrices();
    glClear(GL_COLOR_BUFFER_BIT);
}

void GraphicsSystem::SwapBuffers() {
    ForgetGlState();
    window.SwapBuffers();
}

void GraphicsSystem::UpdateCameraMatrices() {
    camera.Rebuild();
}

void GraphicsSystem::UploadCameraMatrices(unsigned int program) const {
    camera.Upload(program);
}

Vector2 GraphicsSystem::WindowToWorld(double cursorX, double cursorY) const {
    return camera.WindowToWorld(cursorX, cursorY, window.width, window.height);
}

void GraphicsSystem::OnFramebufferResized(int width, int height) {
    window.Resize(width, height);
    camera.SetFramebufferSize(window.width, window.height);
    glViewport(0, 0, window.width, window.height);
    UpdateCameraMatrices();
}

void GraphicsSystem::ForgetGlState() {
    // What waits was meant to be drawn with what is bound now, and before whatever comes next.
    FlushSprites();
    glState.Forget();
}

void GraphicsSystem::FlushSprites() {
    if (!sprites.Empty()) {
        sprites.Flush(glState, lights, camera, window.width, window.height);
    }
}

void GraphicsSystem::DrawSprite(Transform& transform, const Shader& shader, const Mesh& mesh,
                                const Texture* textureRecord, Vector2 textureOffset, Vector3 color,
                                float alpha) {
    const int texture = textureRecord != nullptr ? textureRecord->id : 0;
    if (transform.isDirty) {
        transform.UpdateMatrix();
    }
    if (!batching || shader.instancedProgram <= 0) {
        PrepareAlone(transform.matrix, shader.program, mesh.vertexArray, texture, textureOffset,
                     color, alpha);
        glDrawArrays(GL_TRIANGLES, 0, mesh.VertexCount());
        return;
    }
    Vector2 min;
    Vector2 max;
    SpriteBatch::WorldBox(transform.matrix, mesh, min, max);
    if (SpriteBatch::OutsideView(camera, min, max)) {
        return;
    }
    if (shader.lit &&
        LitRegions::Wanted(camera, lights, window.width, window.height, min, max)) {
        sprites.AddLarge({{shader.program, mesh.vertexArray, mesh.VertexCount(), texture},
                          transform.matrix,
                          color,
                          alpha,
                          textureOffset,
                          min,
                          max});
        return;
    }
    SpriteBatch::Instance instance;
    std::copy_n(transform.matrix.data(), 16, instance.world);
    instance.passColor[0] = color.x;
    instance.passColor[1] = color.y;
    instance.passColor[2] = color.z;
    instance.passColor[3] = alpha;
    instance.textureOffset[0] = textureOffset.x;
    instance.textureOffset[1] = textureOffset.y;
    // Hides what lies beneath its box: an opaque picture on a mesh that fills the box, not
    // faded, not rotated. The shaders with an instanced variant take their alpha as the texture's
    // times the vertex colour's times (1 - alpha), and a fully opaque pixel replaces what it is
    // blended over.
    const bool opaque = alpha == 0.0f && mesh.opaqueRectangle && textureRecord != nullptr &&
                        textureRecord->opaque &&
                        transform.matrix.m[1][0] == 0.0f && transform.matrix.m[0][1] == 0.0f;
    sprites.Add({shader.instancedProgram, mesh.vertexArray, mesh.VertexCount(), texture}, instance,
                min, max, opaque);
}

void GraphicsSystem::PrepareAlone(const Matrix4& world, int program, unsigned int vertexArray,
                                  int texture, Vector2 textureOffset, Vector3 color, float alpha) {
    FlushSprites();
    if (glState.UseProgram(program)) {
        lights.Upload(glState.Current());
    }
    glState.UploadCamera(camera);
    glState.BindVertexArray(vertexArray);
    glState.BindTexture(texture);
    // Nothing is unbound after the draw: the next draw binds what it needs, and code that relies
    // on other bindings sets them itself.
    const GlStateCache::ProgramUniforms& uniforms = glState.Current();
    glUniformMatrix4fv(uniforms.world, 1, GL_FALSE, world.data());
    glUniform2f(uniforms.textureOffset, textureOffset.x, textureOffset.y);
    glUniform4f(uniforms.passColor, color.x, color.y, color.z, alpha);
}

void GraphicsSystem::DrawDebugShape(const std::vector<Vector2>& points, Vector2 position,
                                    Vector2 scale, unsigned int vertexArray,
                                    unsigned int vertexBuffer, std::string_view colorName,
                                    unsigned int primitive) {
    FlushSprites();
    debugLines.Draw(points, position, scale, vertexArray, vertexBuffer, colorName, primitive);
}

void GraphicsSystem::CompileEmitters(const LightArrays::EmitterLists& emitterLists) {
    // A waiting run takes its light list from the lights it was drawn among.
    FlushSprites();
    lights.Compile(emitterLists);
}
