/*
 * Loads images into OpenGL textures and keeps one record per requested name for the whole run.
 * GetTexture first searches the cache. Otherwise it decodes the file and uploads it, noting
 * whether every pixel is opaque. ReloadTexture re-reads a cached image only when its file version
 * has changed, and it keeps the record's OpenGL name. Uploading leaves texture 0 bound, so both
 * paths tell GraphicsSystem to forget its cached GL state.
 */
#include "graphics/Texture.h"

#include <glad/gl.h>
#include <stb_image.h>

#include <iostream>
#include <memory>
#include <vector>

#include "engine/DataDirectories.h"
#include "engine/TraceLog.h"
#include "graphics/GraphicsSystem.h"

namespace {
constexpr int kRgbaChannels = 4;

// The cache is never destroyed, so records stay valid until the process ends. Each Texture lives
// in its own allocation, so pointers handed out earlier survive the vector growing.
std::vector<std::unique_ptr<Texture>>& Cache() {
    static auto* cache = new std::vector<std::unique_ptr<Texture>>();
    return *cache;
}

std::string TexturePath(const std::string& name) {
    return AssetsDirectory + TexturesDirectory + name;
}

// The image's pixels as 8-bit RGBA, top row first; null when it does not decode.
stbi_uc* Decode(const std::string& name, int& width, int& height) {
    const std::string path = TexturePath(name);
    int channels = 0;
    // The flip setting is global to stb_image, so it is reset on every decode.
    stbi_set_flip_vertically_on_load(0);
    return stbi_load(path.c_str(), &width, &height, &channels, kRgbaChannels);
}

// Gives texture `id` the pixels (and frees them), nearest sampling, clamped at the edges; true
// when every pixel is fully opaque.
bool Upload(GLuint id, stbi_uc* pixels, int width, int height) {
    bool opaque = true;
    // The sizes are widened before multiplying so that large images do not overflow int. For a 2x2
    // image, count is 4 and the scan reads alpha bytes 3, 7, 11 and 15, stopping at the first one
    // that is not 255.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count && opaque; ++i) {
        opaque = pixels[i * kRgbaChannels + 3] == 255;
    }
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return opaque;
}

int LoadTexture(Texture& texture, const std::string& name) {
    // The version is recorded before decoding, so a file that fails still has its version stored.
    // ReloadTexture then retries it only after the file changes.
    texture.version = VersionOf(TexturePath(name));
    int width = 0;
    int height = 0;
    stbi_uc* pixels = Decode(name, width, height);
    if (pixels == nullptr) {
        std::cout << "Error creating texture: stbi_load failed to generate image." << std::endl;
        TraceLog::Error("Error creating texture: stbi_load failed to generate image: " + name);
        return -1;
    }
    TraceLog::Warning("Texture loaded fine");
    GLuint id = 0;
    glGenTextures(1, &id);
    texture.opaque = Upload(id, pixels, width, height);
    texture.width = width;
    texture.height = height;
    return static_cast<int>(id);
}
}  // namespace

ReloadResult ReloadTexture(const std::string& name) {
    for (const auto& texture : Cache()) {
        if (texture->name != name) {
            continue;
        }
        const FileVersion version = VersionOf(TexturePath(name));
        if (version == texture->version) {
            return ReloadResult::NotInUse();
        }
        // The version is stored before decoding, so a file that fails is not tried again until it
        // changes once more, and the old pixels stay.
        texture->version = version;
        int width = 0;
        int height = 0;
        stbi_uc* pixels = Decode(name, width, height);
        if (pixels == nullptr) {
            const char* reason = stbi_failure_reason();
            return ReloadResult::Failed(reason != nullptr ? reason : "it does not decode");
        }
        // A texture whose first load failed has id -1 and gets a fresh OpenGL name here.
        if (texture->id < 0) {
            GLuint id = 0;
            glGenTextures(1, &id);
            texture->id = static_cast<int>(id);
        }
        GraphicsSystem::Instance().ForgetGlState();
        texture->opaque = Upload(static_cast<GLuint>(texture->id), pixels, width, height);
        texture->width = width;
        texture->height = height;
        return ReloadResult::Reloaded();
    }
    return ReloadResult::NotInUse();
}

Texture* GetTexture(const std::string& name) {
    for (const auto& texture : Cache()) {
        if (texture->name == name) {
            return texture.get();
        }
    }
    auto texture = std::make_unique<Texture>();
    texture->id = LoadTexture(*texture, name);
    // Loading left texture 0 bound.
    GraphicsSystem::Instance().ForgetGlState();
    texture->name = name;
    Cache().push_back(std::move(texture));
    return Cache().back().get();
}
