/*
 * Tracks the program, vertex array and texture the draw paths bound, plus each program's uniform
 * locations and last camera upload, and skips OpenGL calls that would repeat them. UseProgram
 * finds or creates a program's record, which Current returns and UploadCamera stamps with the
 * camera's rebuild count. Forget drops every belief and record, so each program is queried again
 * on its next use.
 */
#include "graphics/GlStateCache.h"

#include <glad/gl.h>

#include "graphics/CameraMatrices.h"

void GlStateCache::Forget() {
    currentProgram = -1;
    programs.clear();
    current = 0;
    vertexArrayKnown = false;
    textureKnown = false;
}

bool GlStateCache::UseProgram(int program) {
    // -1 is also what currentProgram holds when no program is known, so only a record of the
    // program makes it current already.
    if (program == currentProgram && current < programs.size() &&
        programs[current].program == program) {
        return false;
    }
    const auto name = static_cast<GLuint>(program);
    glUseProgram(name);
    currentProgram = program;
    // A program already seen since Forget reuses its record; a new one is queried once. Adding a
    // record may move the vector, so a reference from Current() must not outlive a later
    // UseProgram.
    for (std::size_t i = 0; i < programs.size(); ++i) {
        if (programs[i].program == program) {
            current = i;
            return true;
        }
    }
    ProgramUniforms& uniforms = programs.emplace_back();
    uniforms.program = program;
    uniforms.world = glGetUniformLocation(name, "world");
    uniforms.textureOffset = glGetUniformLocation(name, "textureOffset");
    uniforms.passColor = glGetUniformLocation(name, "passColor");
    uniforms.emitterPos = glGetUniformLocation(name, "emitterPos");
    uniforms.emitterCols = glGetUniformLocation(name, "emitterCols");
    uniforms.emitterRadii = glGetUniformLocation(name, "emitterRadii");
    uniforms.numLights = glGetUniformLocation(name, "numLights");
    uniforms.projection = glGetUniformLocation(name, "projection");
    uniforms.view = glGetUniformLocation(name, "view");
    if (uniforms.emitterRadii != -1) {
        const char* arrayName = "emitterRadii";
        GLuint index = GL_INVALID_INDEX;
        glGetUniformIndices(name, 1, &arrayName, &index);
        GLint size = 0;
        if (index != GL_INVALID_INDEX) {
            glGetActiveUniformsiv(name, 1, &index, GL_UNIFORM_SIZE, &size);
        }
        // lightCapacity is the declared length of the emitterRadii array, or 0 when its index or
        // size cannot be found.
        uniforms.lightCapacity = size > 0 ? static_cast<std::size_t>(size) : 0;
    }
    current = programs.size() - 1;
    return true;
}

void GlStateCache::UploadCamera(const CameraMatrices& camera) {
    ProgramUniforms& uniforms = Current();
    // Each program keeps its own stamp, so switching between programs uploads a rebuilt camera
    // once to each.
    if (uniforms.cameraUploaded && uniforms.uploadedCamera == camera.RebuildCount()) {
        return;
    }
    glUniformMatrix4fv(uniforms.projection, 1, GL_FALSE, camera.projection.data());
    glUniformMatrix4fv(uniforms.view, 1, GL_FALSE, camera.view.data());
    uniforms.cameraUploaded = true;
    uniforms.uploadedCamera = camera.RebuildCount();
}

void GlStateCache::BindVertexArray(unsigned int vertexArray) {
    if (vertexArrayKnown && boundVertexArray == vertexArray) {
        return;
    }
    // A deleted or unknown name binds 0 instead, and the second check skips the call when 0 is
    // already bound. For example, array 7 is deleted while 0 is known to be bound, so no call is
    // made.
    const GLuint name = vertexArray == 0 || glIsVertexArray(vertexArray) ? vertexArray : 0;
    if (vertexArrayKnown && boundVertexArray == name) {
        return;
    }
    glBindVertexArray(name);
    vertexArrayKnown = true;
    boundVertexArray = name;
}

void GlStateCache::BindTexture(int texture) {
    // -1 is the name a texture that failed to load keeps.
    GLuint name = texture > 0 ? static_cast<GLuint>(texture) : 0;
    if (textureKnown && boundTexture == name) {
        return;
    }
    // As with vertex arrays, a name OpenGL does not know binds 0, and no call is made if 0 is
    // already bound.
    if (name != 0 && !glIsTexture(name)) {
        name = 0;
        if (textureKnown && boundTexture == name) {
            return;
        }
    }
    glBindTexture(GL_TEXTURE_2D, name);
    textureKnown = true;
    boundTexture = name;
}
