/*
 * Loads meshes from JSON, uploads them as vertex arrays and keeps one shared record per name.
 * GetMesh returns a cached record or calls LoadMesh, which parses vertices, uSize and vSize and
 * then calls BuildMeshBuffers. BuildMeshBuffers creates the GL objects, sets the bounds and
 * decides opaqueRectangle. ReloadMesh replaces a cached mesh whose file version changed, moving
 * the new data into the same Mesh object so pointers handed out by GetMesh stay valid. Nothing
 * ever removes a record from the cache.
 */
#include "graphics/Mesh.h"

#include <glad/gl.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "SharedDependencies/Source/Stream.h"
#include "engine/DataDirectories.h"
#include "engine/RethrowNamingFile.h"
#include "entities/JsonReaders.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/SpriteBatch.h"

namespace {
constexpr GLsizei kVertexStride = sizeof(Vertex);

std::vector<std::unique_ptr<Mesh>>& Cache() {
    // Allocated once and never freed, so the records are not destroyed during static destruction
    // at exit.
    static auto* cache = new std::vector<std::unique_ptr<Mesh>>();
    return *cache;
}

// With a buffer bound, glVertexAttribPointer takes a byte offset passed as a pointer.
const void* AttributeOffset(std::uintptr_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// at() throws for a missing key or a too-short array; extra array elements are ignored.
Vertex ReadVertex(const nlohmann::json& element) {
    Vertex vertex{};
    const nlohmann::json& position = element.at("position");
    const nlohmann::json& textureCoord = element.at("textureCoord");
    const nlohmann::json& color = element.at("color");
    for (std::size_t i = 0; i < 2; ++i) {
        vertex.position[i] = JsonToFloat(position.at(i));
        vertex.textureCoord[i] = JsonToFloat(textureCoord.at(i));
    }
    for (std::size_t i = 0; i < 4; ++i) {
        vertex.color[i] = JsonToFloat(color.at(i));
    }
    return vertex;
}

}  // namespace

std::unique_ptr<Mesh> LoadMesh(const std::string& name) {
    const std::string path = DataDirectory + MeshesDirectory + name;
    auto mesh = std::make_unique<Mesh>();
    mesh->version = VersionOf(path);
    try {
        // Read-only open: a missing mesh is reported by name instead of being created empty.
        Stream file(path, Stream::kRead);
        const nlohmann::json data = nlohmann::json::parse(file);
        const nlohmann::json& vertices = data.at("vertices");
        // Iterating a JSON object or scalar would not fail, so the type is checked explicitly.
        if (!vertices.is_array()) {
            throw nlohmann::json::type_error::create(302, "\"vertices\" must be an array",
                                                     &vertices);
        }
        for (const nlohmann::json& element : vertices) {
            mesh->vertices.push_back(ReadVertex(element));
        }
        // Read before any OpenGL object exists, so a malformed file leaks nothing.
        mesh->uSize = JsonToFloat(data.at("uSize"));
        mesh->vSize = JsonToFloat(data.at("vSize"));
    } catch (const std::exception&) {
        // Every std::exception from opening or parsing goes through RethrowNamingFile with the
        // path, so no buffers are built for a bad file.
        RethrowNamingFile(path);
    }
    BuildMeshBuffers(*mesh);
    mesh->name = name;
    return mesh;
}

unsigned int BuildMeshBuffers(Mesh& mesh) {
    // Attribute settings are recorded in the vertex array bound here, which is unbound again at
    // the end.
    glGenVertexArrays(1, &mesh.vertexArray);
    glBindVertexArray(mesh.vertexArray);
    glGenBuffers(1, &mesh.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // Locations 0, 1 and 2 hold position, texture coordinate and colour, all read from the one
    // interleaved buffer.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          AttributeOffset(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          AttributeOffset(offsetof(Vertex, textureCoord)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kVertexStride,
                          AttributeOffset(offsetof(Vertex, color)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    SpriteBatch::AttachInstanceAttributes();
    glBindVertexArray(0);
    mesh.boundsMin = {};
    mesh.boundsMax = {};
    // The first vertex seeds the bounds; an empty mesh keeps zero bounds.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector2 point{mesh.vertices[i].position[0], mesh.vertices[i].position[1]};
        if (i == 0) {
            mesh.boundsMin = point;
            mesh.boundsMax = point;
        }
        mesh.boundsMin = {std::min(mesh.boundsMin.x, point.x), std::min(mesh.boundsMin.y, point.y)};
        mesh.boundsMax = {std::max(mesh.boundsMax.x, point.x), std::max(mesh.boundsMax.y, point.y)};
    }
    // Every vertex at a corner of the bounds and opaque; then each triangle of three different
    // corners covers the half of the rectangle away from the corner it leaves out, and two
    // halves on either side of one diagonal cover it all.
    bool corners = !mesh.vertices.empty() && mesh.vertices.size() % 3 == 0 &&
                   mesh.boundsMin.x < mesh.boundsMax.x && mesh.boundsMin.y < mesh.boundsMax.y;
    unsigned int halves = 0;
    for (std::size_t i = 0; corners && i < mesh.vertices.size(); i += 3) {
        unsigned int present = 0;
        for (std::size_t k = i; k < i + 3; ++k) {
            const Vertex& vertex = mesh.vertices[k];
            const bool minX = vertex.position[0] == mesh.boundsMin.x;
            const bool maxX = vertex.position[0] == mesh.boundsMax.x;
            const bool minY = vertex.position[1] == mesh.boundsMin.y;
            const bool maxY = vertex.position[1] == mesh.boundsMax.y;
            corners = (minX || maxX) && (minY || maxY) && vertex.color[3] == 1.0f;
            // Bit index is 1 for max x plus 2 for max y, giving the corner bits listed below.
            present |= 1U << ((maxX ? 1U : 0U) + (maxY ? 2U : 0U));
        }
        // Three distinct corners: present ^ 0xF is the bit of the corner left out, which names the
        // half covered; e.g. corners 1, 2 and 4 give 7 and record 8.
        if (std::popcount(present) == 3) {
            halves |= present ^ 0xFU;
        }
    }
    // Corners: 1 bottom left, 2 bottom right, 4 top left, 8 top right.
    mesh.opaqueRectangle = corners && ((halves & 0x9U) == 0x9U || (halves & 0x6U) == 0x6U);
    // Vertex array and buffer bindings changed here, so the cached GL state is dropped.
    GraphicsSystem::Instance().ForgetGlState();
    return mesh.vertexArray;
}

ReloadResult ReloadMesh(const std::string& name) {
    for (const auto& mesh : Cache()) {
        if (mesh->name != name) {
            continue;
        }
        // An unchanged file version means nothing needs reloading.
        if (VersionOf(DataDirectory + MeshesDirectory + name) == mesh->version) {
            return ReloadResult::NotInUse();
        }
        std::unique_ptr<Mesh> fresh;
        try {
            // The new mesh is fully loaded before the old GL objects are deleted, so a failed load
            // leaves the old mesh drawable.
            fresh = LoadMesh(name);
        } catch (const std::exception& error) {
            return ReloadResult::Failed(error.what());
        }
        glDeleteVertexArrays(1, &mesh->vertexArray);
        glDeleteBuffers(1, &mesh->vertexBuffer);
        *mesh = std::move(*fresh);
        GraphicsSystem::Instance().ForgetGlState();
        return ReloadResult::Reloaded();
    }
    return ReloadResult::NotInUse();
}

Mesh* GetMesh(const std::string& name) {
    for (const auto& mesh : Cache()) {
        if (mesh->name == name) {
            return mesh.get();
        }
    }
    // If LoadMesh throws, nothing is pushed, and the next call tries again.
    Cache().push_back(LoadMesh(name));
    return Cache().back().get();
}
