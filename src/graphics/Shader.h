#pragma once
// Shader programs, built from a small JSON descriptor ("vertex file", "pixel file") under
// ShadersDirectory and shared by name for the whole run. A descriptor with "instanced": true also
// gets an instanced variant: the same sources built again with "#define INSTANCED 1" after their
// "#version" line. That variant takes a sprite's world matrix, colour and alpha and texture offset
// as per-instance attributes (locations 3 to 8, see SpriteBatch). Asking for it promises what the
// stock shaders do, in both builds: vertices are placed by the world matrix alone, a light adds
// nothing beyond its radius, and a pixel's alpha is the texture's times the vertex colour's times
// (1 - alpha). The sprite path may then draw a run of sprites with instanced draws, skip sprites
// outside the view, give each draw only the lights that reach what it draws, and leave out what
// opaque sprites drawn later hide. A program that fails to compile or link
// is cached with program 0 after its report (on standard output, and one trace error naming the
// source that failed); a descriptor that is missing or malformed throws, its message naming the
// descriptor's path (nothing is cached), and the caller's handler decides.

#include <memory>
#include <string>

#include "engine/FileVersion.h"
#include "engine/ReloadResult.h"

struct Shader {
    // OpenGL program name; 0 when building failed; -1 only while loading.
    int program = -1;
    // Whether the descriptor asks for the instanced variant, and its program: 0 when it was not
    // asked for or did not build (the sprites are then drawn one by one with `program`).
    bool instanced = false;
    int instancedProgram = 0;
    // Whether `program` takes the frame's lights (has "numLights"): only then is a large sprite
    // worth drawing region by region with the lights that reach each region.
    bool lit = false;
    std::string vertexFile;
    std::string pixelFile;
    // The name it was requested under (the cache key).
    std::string name;
    // The descriptor and the two sources as they were read (see FileVersion).
    FileVersion descriptorVersion;
    FileVersion vertexVersion;
    FileVersion pixelVersion;
};

// The shared record for `name`, loading it on first request.
Shader* GetShader(const std::string& name);

// Reads the descriptor `name` and builds its program, without looking at or adding to the shared
// records. Throws like GetShader.
std::unique_ptr<Shader> LoadShader(const std::string& name);

// Compiles and links the record's two sources; 0 (after the report) on failure. With `instanced`,
// the sources are built as the instanced variant.
int CompileShaderProgram(const Shader& shader, bool instanced = false);

// A shader file changed on disk: `file` is a descriptor's name (as GetShader takes it) or a
// stage source's path (as a descriptor names it). Every program in use that is built from it is
// built again and replaces the old one under the same record, so every sprite drawn with it uses
// the new one. A program that no longer builds keeps the old one (its build has written its one
// trace error); a descriptor that no longer reads keeps it too.
ReloadResult ReloadShaders(const std::string& file);

// How many programs have been built so far (each build is one real load of a descriptor).
int ShaderLoadCount();
