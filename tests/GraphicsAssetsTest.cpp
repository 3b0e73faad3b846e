// The shader, mesh and texture caches on the real window and context: records shared by name,
// the vertex layout the shaders rely on, and what happens to files that are missing or wrong.

#include <gtest/gtest.h>

#include <glad/gl.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/DataDirectories.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "support/ChildProcess.h"
#include "support/GameTree.h"
#include "support/TraceMessages.h"
#include "support/WindowTest.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The test below expects this exact line, followed by a newline, to open standard output in every
// failing shader case, whether a stage or the link failed, and to appear only once.
constexpr const char* kStageFailure = "Failed to compile the vertex stage: ";
// Standard output must hold this line exactly once after two requests for the same missing image,
// which shows the second request does not try to load it again.
constexpr const char* kTextureFailureLine =
    "Error creating texture: stbi_load failed to generate image.\n";
// The trace log holds this prefix once, followed directly by the texture's name and a newline.
constexpr const char* kTextureFailureTrace =
    "ERROR: Error creating texture: stbi_load failed to generate image: ";
// What the report reads of an info log: a zero-filled 256-byte buffer.
constexpr GLsizei kInfoLogCapacity = 255;

// Width and height from a PNG's header chunk, so the texture record can be checked against the
// file on disk.
std::array<int, 2> PngSize(const fs::path& path) {
    // If the file cannot be opened, the read does nothing and the zero-filled header gives a size
    // of 0 by 0, so the comparison fails instead of crashing.
    std::ifstream in(path, std::ios::binary);
    // 24 bytes reach past the PNG header chunk's width field at offset 16 and height field at
    // offset 20. Before them come the 8-byte signature, the chunk length and the chunk type.
    std::array<unsigned char, 24> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    // PNG stores its integers most significant byte first. For example, the bytes 00 00 01 00 give
    // 256.
    const auto bigEndian = [&](std::size_t at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {bigEndian(16), bigEndian(20)};
}

// The info log the driver gives for a stage compiled from an empty source, which is what a
// source file that cannot be opened turns into.
std::string EmptyStageLog(GLenum stage) {
    // This needs a current GL context, which the window fixture provides. The object is deleted
    // before returning, so nothing is left behind.
    const GLuint shader = glCreateShader(stage);
    const char* text = "";
    // A length of 0 with a non-null text pointer tells GL to take exactly zero characters, so the
    // stage is compiled from an empty source.
    const GLint length = 0;
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    // The buffer holds one byte more than the size passed to GL, and it is zero-filled. The
    // returned text therefore always ends in a null, and it is cut to the same length as the
    // report's own read.
    std::array<char, kInfoLogCapacity + 1> log{};
    glGetShaderInfoLog(shader, kInfoLogCapacity, nullptr, log.data());
    glDeleteShader(shader);
    // The text is copied up to the first null; if the driver gives no log, this is an empty
    // string.
    return log.data();
}

// The entries are gathered recursively into an ordered set, so two snapshots of a folder compare
// equal only if no path was added or removed anywhere beneath it. The std iterator throws if the
// folder is missing.
std::set<fs::path> FolderEntries(const fs::path& folder) {
    std::set<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        entries.insert(entry.path());
    }
    return entries;
}

// The arrays go into the JSON as they are given, so a case can make a field longer or shorter than
// the loader reads.
json VertexJson(std::vector<float> position, std::vector<float> textureCoord,
                std::vector<float> color) {
    return {{"position", position}, {"textureCoord", textureCoord}, {"color", color}};
}

// Two position, two texture-coordinate and four colour components are compared with
// EXPECT_FLOAT_EQ, which allows a few units in the last place. Each failure names its field and
// index.
void ExpectVertex(const Vertex& actual, const Vertex& expected) {
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(actual.position[i], expected.position[i]) << "position " << i;
        EXPECT_FLOAT_EQ(actual.textureCoord[i], expected.textureCoord[i]) << "textureCoord " << i;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(actual.color[i], expected.color[i]) << "color " << i;
    }
}

class GraphicsAssetsTest : public WindowTest {
protected:
    void SetUp() override {
        // These are set before WindowTest::SetUp, so the directories are in place for whatever the
        // start-up reads. The trailing slash matters because the tests join names to them by plain
        // string concatenation, as in DataDirectory + "Meshes/" + name.
        DataDirectory = (tree.root() / "Data").string() + "/";
        ShadersDirectory = (tree.root() / "Shaders").string() + "/";
        WindowTest::SetUp();
    }

    // Meshes are written under Data/Meshes in the tree, which is the folder the expected error
    // paths build as DataDirectory + "Meshes/".
    void WriteMesh(const std::string& name, const std::string& text) const {
        tree.WriteFile(fs::path("Data") / "Meshes" / name, text);
    }
    // The descriptor only names its two source files; any case can point either name at a file
    // that is absent or one that fails to build.
    void WriteShaderDescriptor(const std::string& name, const std::string& vertexFile,
                               const std::string& pixelFile) const {
        tree.WriteFile(fs::path("Shaders") / name,
                       json{{"vertex file", vertexFile}, {"pixel file", pixelFile}}.dump());
    }
    // The trace log is read fresh from disk on each call, so counts taken before and after a load
    // see what that load appended.
    std::string TraceLogText() const { return ReadFileText(DataDirectory + "Trace_Log.txt"); }

    GameTree tree;
};

// Every lookup here is by name. Asking again must return the same pointer, and the GL object
// behind it must exist.
TEST_F(GraphicsAssetsTest, SameNameReturnsTheSameRecordAndOpenGLObject) {
    Texture* texture = GetTexture("milk.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GetTexture("milk.png"), texture);
    EXPECT_EQ(texture->name, "milk.png");
    ASSERT_GT(texture->id, 0);
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(texture->id)));
    // The cached width and height are compared with the file's own header, so they must come from
    // the decoded image.
    const std::array<int, 2> size = PngSize(tree.root() / "Assets" / "Textures" / "milk.png");
    EXPECT_EQ(texture->width, size[0]);
    EXPECT_EQ(texture->height, size[1]);
    // Only the first request decodes the image.
    EXPECT_EQ(CountOccurrences(TraceLogText(), "WARNING: Texture loaded fine"), 1u);

    Mesh* mesh = GetMesh("1x1Mesh.json");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(GetMesh("1x1Mesh.json"), mesh);
    EXPECT_EQ(mesh->name, "1x1Mesh.json");
    EXPECT_TRUE(glIsVertexArray(mesh->vertexArray));

    // Shader loads are counted relative to this snapshot, because earlier tests in the process may
    // already have loaded shaders.
    const int loadsBefore = ShaderLoadCount();
    Shader* shader = GetShader("LightingShader.json");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(GetShader("LightingShader.json"), shader);
    // The count rose by exactly one, so the second request was answered from the cache.
    EXPECT_EQ(ShaderLoadCount(), loadsBefore + 1);
    EXPECT_EQ(shader->name, "LightingShader.json");
}

TEST_F(GraphicsAssetsTest, TexturesAreSampledNearestAndClampedWithoutMipmaps) {
    const Texture* texture = GetTexture("sheet2x4.png");
    ASSERT_GT(texture->id, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture->id));
    struct Case {
        GLenum parameter;
        GLint expected;
    };
    const Case cases[] = {
        {GL_TEXTURE_MIN_FILTER, GL_NEAREST},
        {GL_TEXTURE_MAG_FILTER, GL_NEAREST},
        {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
        {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, c.parameter, &value);
        EXPECT_EQ(value, c.expected);
    }
    const std::array<int, 2> size = PngSize(tree.root() / "Assets" / "Textures" / "sheet2x4.png");
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, size[0]);
    EXPECT_EQ(height, size[1]);
    // The value starts at -1 so an untouched value would show. GL reports width 0 for a level that
    // was never defined, which proves no mipmap level 1 exists.
    GLint levelOneWidth = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelOneWidth);
    EXPECT_EQ(levelOneWidth, 0);
    // Unbinding leaves the texture binding as it was for the tests that follow.
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(GraphicsAssetsTest, NamesThatDifferOnlyInCaseAreLoadedSeparately) {
    WriteMesh("quad.json",
              json{{"vertices", json::array()}, {"uSize", 0.5}, {"vSize", 1.0}}.dump());
    WriteMesh("QUAD.json",
              json{{"vertices", json::array()}, {"uSize", 0.25}, {"vSize", 1.0}}.dump());
    Mesh* lower = GetMesh("quad.json");
    Mesh* upper = GetMesh("QUAD.json");
    EXPECT_NE(lower, upper);
    EXPECT_NE(lower->vertexArray, upper->vertexArray);
    EXPECT_FLOAT_EQ(lower->uSize, 0.5f);
    EXPECT_FLOAT_EQ(upper->uSize, 0.25f);

    // Both descriptors name the same sources, yet two programs must result, because the cache keys
    // on the exact name.
    WriteShaderDescriptor("debug.json", "Shaders/DebugShader.vert", "Shaders/DebugShader.frag");
    WriteShaderDescriptor("Debug.json", "Shaders/DebugShader.vert", "Shaders/DebugShader.frag");
    const int loadsBefore = ShaderLoadCount();
    Shader* lowerShader = GetShader("debug.json");
    Shader* upperShader = GetShader("Debug.json");
    EXPECT_NE(lowerShader, upperShader);
    // Two loads for two names that differ only in case.
    EXPECT_EQ(ShaderLoadCount(), loadsBefore + 2);
    EXPECT_GT(lowerShader->program, 0);
    EXPECT_GT(upperShader->program, 0);
    EXPECT_NE(lowerShader->program, upperShader->program);

    // The file system is case-sensitive, so the upper-case name finds no image of its own.
    Texture* milk = GetTexture("milk.png");
    // No file has this name, so the request yields the failure record with id -1, as the next test
    // describes.
    Texture* shouting = GetTexture("MILK.png");
    EXPECT_NE(milk, shouting);
    EXPECT_GT(milk->id, 0);
    EXPECT_EQ(shouting->id, -1);
}

TEST_F(GraphicsAssetsTest, TextureThatFailsIsReportedOnceAndCachedWithIdMinusOne) {
    // One capture spans both requests, so the single report line below also proves the second
    // request printed nothing.
    testing::internal::CaptureStdout();
    Texture* first = GetTexture("no-such-image.png");
    Texture* second = GetTexture("no-such-image.png");
    const std::string output = testing::internal::GetCapturedStdout();

    // A failed texture is still cached: the same record comes back, with its name kept and an id
    // of -1.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->id, -1);
    EXPECT_EQ(first->name, "no-such-image.png");
    EXPECT_EQ(CountOccurrences(output, kTextureFailureLine), 1u) << output;
    const std::string trace = TraceLogText();
    EXPECT_EQ(CountOccurrences(trace, kTextureFailureTrace), 1u) << trace;
    EXPECT_EQ(CountOccurrences(trace, std::string(kTextureFailureTrace) + "no-such-image.png\n"),
              1u)
        << trace;
}

TEST_F(GraphicsAssetsTest, MeshFilesLoadOrFailWithTheJsonLibrarysError) {
    // Each failing outcome matches one of the json library's exception classes. The ids follow its
    // numbering: 1xx for parse errors, 3xx for type errors and 4xx for out-of-range errors.
    enum class Outcome { kLoads, kParseError, kOutOfRange, kTypeError };
    struct Case {
        const char* name;
        std::string text;
        Outcome outcome;
        int errorId;
        // What a mesh that loads holds; a case that fails leaves them out.
        std::vector<Vertex> vertices = {};
        float uSize = 0.0f;
        float vSize = 0.0f;
    };
    // The decorated vertex has an extra element in every array and an extra normal key. It must
    // load equal to the plain vertex, so the loader reads only the leading components and ignores
    // unknown keys.
    const json plainVertex = VertexJson({1.0f, 2.0f}, {0.25f, 0.5f}, {0.1f, 0.2f, 0.3f, 0.4f});
    json decoratedVertex =
        VertexJson({1.0f, 2.0f, 99.0f}, {0.25f, 0.5f, 98.0f}, {0.1f, 0.2f, 0.3f, 0.4f, 97.0f});
    decoratedVertex["normal"] = {0.0f, 0.0f, 1.0f};
    const Vertex plain{{1.0f, 2.0f}, {0.25f, 0.5f}, {0.1f, 0.2f, 0.3f, 0.4f}};

    const Case cases[] = {
        {"Empty.json",
         json{{"vertices", json::array()}, {"uSize", 0.5}, {"vSize", 0.25}}.dump(),
         Outcome::kLoads,
         0,
         {},
         0.5f,
         0.25f},
        {"Extras.json",
         json{{"comment", "a note for whoever edits this"},
              {"vertices", {decoratedVertex, plainVertex}},
              {"uSize", 1.0},
              {"vSize", 1.0}}
             .dump(),
         Outcome::kLoads,
         0,
         {plain, plain},
         1.0f,
         1.0f},
        {"ShortColour.json",
         json{{"vertices", {VertexJson({0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f, 1.0f})}},
              {"uSize", 1.0},
              {"vSize", 1.0}}
             .dump(),
         Outcome::kOutOfRange, 401},
        {"VerticesObject.json",
         json{{"vertices", {{"only", plainVertex}}}, {"uSize", 1.0}, {"vSize", 1.0}}.dump(),
         Outcome::kTypeError, 302},
        {"NoUSize.json", json{{"vertices", {plainVertex}}, {"vSize", 1.0}}.dump(),
         Outcome::kOutOfRange, 403},
        {"NotJson.json", "{ \"vertices\": [", Outcome::kParseError, 101},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteMesh(c.name, c.text);
        // A mesh that loads must hold exactly the listed vertices and sizes, and asking again must
        // return the cached record.
        if (c.outcome == Outcome::kLoads) {
            Mesh* mesh = nullptr;
            ASSERT_NO_THROW(mesh = GetMesh(c.name));
            ASSERT_EQ(mesh->VertexCount(), static_cast<int>(c.vertices.size()));
            for (std::size_t i = 0; i < c.vertices.size(); ++i) {
                ExpectVertex(mesh->vertices[i], c.vertices[i]);
            }
            EXPECT_FLOAT_EQ(mesh->uSize, c.uSize);
            EXPECT_FLOAT_EQ(mesh->vSize, c.vSize);
            EXPECT_EQ(GetMesh(c.name), mesh);
            continue;
        }
        // Asked twice: a failed load is not cached, so the second request fails the same way.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                GetMesh(c.name);
                // ADD_FAILURE is used so the loop goes on to the second attempt and the other
                // cases.
                ADD_FAILURE() << "no exception on attempt " << attempt;
            } catch (const json::exception& error) {
                EXPECT_EQ(error.id, c.errorId) << error.what();
                // The error text must contain the full path built from DataDirectory, not just the
                // name, so the failing file can be found.
                EXPECT_NE(std::string(error.what()).find(DataDirectory + "Meshes/" + c.name),
                          std::string::npos)
                    << "the error does not name the file: " << error.what();
                // A dynamic_cast on the caught base reference checks the concrete exception class,
                // not only the id.
                const bool rightKind =
                    (c.outcome == Outcome::kParseError &&
                     dynamic_cast<const json::parse_error*>(&error) != nullptr) ||
                    (c.outcome == Outcome::kOutOfRange &&
                     dynamic_cast<const json::out_of_range*>(&error) != nullptr) ||
                    (c.outcome == Outcome::kTypeError &&
                     dynamic_cast<const json::type_error*>(&error) != nullptr);
                EXPECT_TRUE(rightKind) << error.what();
            }
        }
    }
}

TEST_F(GraphicsAssetsTest, MissingDescriptorThrowsNamingThePathAndCreatesNoFile) {
    struct Case {
        const char* kind;
        std::function<void()> load;
        std::string path;
        fs::path folder;
    };
    // The lambdas capture nothing because GetMesh and GetShader are free functions. The expected
    // paths are built from DataDirectory and ShadersDirectory, which SetUp has already pointed at
    // the tree.
    const Case cases[] = {
        {"mesh", [] { GetMesh("Absent.json"); }, DataDirectory + "Meshes/Absent.json",
         tree.root() / "Data"},
        {"shader", [] { GetShader("Absent.json"); }, ShadersDirectory + "Absent.json",
         tree.root() / "Shaders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A snapshot is taken before both attempts, so the check afterwards covers anything either
        // failed load might have created.
        const std::set<fs::path> before = FolderEntries(c.folder);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                c.load();
                ADD_FAILURE() << "no exception on attempt " << attempt;
            } catch (const std::exception& error) {
                EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos)
                    << error.what();
            }
        }
        // The missing descriptor must stay missing: a failed load must not create it.
        EXPECT_FALSE(fs::exists(c.path));
        EXPECT_EQ(FolderEntries(c.folder), before);
    }
}

// A folder opens for reading on this platform and reads as empty; it is still no file, and the
// error says so by its path rather than as a parse error at the first character.
TEST_F(GraphicsAssetsTest, FolderInPlaceOfADescriptorThrowsNamingThePath) {
    // Directories stand where the mesh and shader descriptors would be.
    fs::create_directories(tree.root() / "Data" / "Meshes" / "Folder.json");
    fs::create_directories(tree.root() / "Shaders" / "Folder.json");
    struct Case {
        const char* kind;
        std::function<void()> load;
        std::string path;
    };
    const Case cases[] = {
        {"mesh", [] { GetMesh("Folder.json"); }, DataDirectory + "Meshes/Folder.json"},
        {"shader", [] { GetShader("Folder.json"); }, ShadersDirectory + "Folder.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        try {
            c.load();
            ADD_FAILURE() << "no exception";
        } catch (const json::exception& error) {
            ADD_FAILURE() << "read as a file: " << error.what();
        } catch (const std::exception& error) {
            // The whole message is compared, so the wording and the full path must match exactly.
            EXPECT_EQ(std::string(error.what()), "Failed To Open Stream: " + c.path);
        }
        // The folder is left in place and not replaced by a file.
        EXPECT_TRUE(fs::is_directory(c.path));
    }
}

TEST_F(GraphicsAssetsTest, ShaderThatFailsToBuildIsReportedAndCachedWithProgramZero) {
    tree.WriteFile("Shaders/Unlinked.vert",
                   "#version 330 core\n"
                   "layout(location = 0) in vec2 position;\n"
                   "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n");
    // Compiles on its own, but a program cannot link without a main in every stage.
    tree.WriteFile("Shaders/Unlinked.frag",
                   "#version 330 core\n"
                   "vec4 Tint(vec4 color) { return color * 0.5; }\n");
    struct Case {
        const char* descriptor;
        const char* vertexFile;
        const char* pixelFile;
        // The stage whose empty source fails, or 0 when the failure is the link.
        GLenum emptyStage;
        // The one trace error: it names the source that failed (both for a link) and why.
        const char* traced;
    };
    const Case cases[] = {
        {"NoPixel.json", "Shaders/DebugShader.vert", "Shaders/Absent.frag", GL_FRAGMENT_SHADER,
         "ERROR: CompileShaderProgram - NoPixel.json: Shaders/Absent.frag cannot be read as a "
         "shader source"},
        {"NoVertex.json", "Shaders/Absent.vert", "Shaders/DebugShader.frag", GL_VERTEX_SHADER,
         "ERROR: CompileShaderProgram - NoVertex.json: Shaders/Absent.vert cannot be read as a "
         "shader source"},
        {"Unlinked.json", "Shaders/Unlinked.vert", "Shaders/Unlinked.frag", 0,
         "ERROR: CompileShaderProgram - Unlinked.json: Shaders/Unlinked.vert and "
         "Shaders/Unlinked.frag do not link: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptor);
        WriteShaderDescriptor(c.descriptor, c.vertexFile, c.pixelFile);
        // Both counts are taken before the request, so the checks below measure only what this one
        // request added.
        const int loadsBefore = ShaderLoadCount();
        const std::size_t tracedBefore = CountOccurrences(TraceLogText(), "CompileShaderProgram");

        testing::internal::CaptureStdout();
        Shader* shader = GetShader(c.descriptor);
        const std::string output = testing::internal::GetCapturedStdout();

        // A failed build caches a record with program 0 that still keeps both file names.
        EXPECT_EQ(shader->program, 0);
        EXPECT_EQ(shader->vertexFile, c.vertexFile);
        EXPECT_EQ(shader->pixelFile, c.pixelFile);
        const std::string firstLine = std::string(kStageFailure) + "\n";
        // rfind with position 0 finds a match only at the very start, so this checks that the
        // output begins with the line.
        ASSERT_EQ(output.rfind(firstLine, 0), 0u) << output;
        EXPECT_EQ(CountOccurrences(output, kStageFailure), 1u) << output;
        // The report, then the echo of the trace error (a time-stamped line of its own).
        const std::size_t echo = output.find("\n[", firstLine.size() - 1);
        ASSERT_NE(echo, std::string::npos) << output;
        const std::string log = output.substr(firstLine.size(), echo + 1 - firstLine.size());
        // When a stage had no source, the printed log must equal the driver's own log for an empty
        // stage. A link failure's log varies by driver, so it only has to be present.
        if (c.emptyStage != 0) {
            EXPECT_EQ(log, EmptyStageLog(c.emptyStage) + "\n");
        } else {
            EXPECT_GT(log.size(), 1u) << "the link failure's info log is missing";
        }
        EXPECT_NE(output.find(c.traced, echo), std::string::npos) << output;
        // Exactly one new trace line mentions CompileShaderProgram.
        EXPECT_EQ(CountOccurrences(TraceLogText(), "CompileShaderProgram"), tracedBefore + 1);
        EXPECT_NE(TraceLogText().find(c.traced), std::string::npos) << TraceLogText();

        // The second request must print nothing and load nothing, so the failed record is served
        // from the cache.
        testing::internal::CaptureStdout();
        EXPECT_EQ(GetShader(c.descriptor), shader);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(ShaderLoadCount(), loadsBefore + 1);
    }
}

TEST_F(GraphicsAssetsTest, StockShadersCompileAndLink) {
    for (const char* name : {"LightingShader.json", "DebugShader.json"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStdout();
        const Shader* shader = GetShader(name);
        // Empty output means no failure report was printed for a stock shader.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_GT(shader->program, 0);
        const auto program = static_cast<GLuint>(shader->program);
        EXPECT_TRUE(glIsProgram(program));
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        // The record's file names are compared with the descriptor as it sits on disk.
        const json descriptor = json::parse(ReadFileText(ShadersDirectory + name));
        EXPECT_EQ(shader->vertexFile, descriptor.at("vertex file").get<std::string>());
        EXPECT_EQ(shader->pixelFile, descriptor.at("pixel file").get<std::string>());
    }
}

TEST_F(GraphicsAssetsTest, MeshBuffersHoldTheVerticesInTheSharedLayout) {
    const Mesh* mesh = GetMesh("Sheet2x4Mesh.json");
    ASSERT_GT(mesh->VertexCount(), 0);
    GLint bound = -1;
    // Loading the mesh must leave no vertex array bound, so a later draw cannot change this mesh's
    // state by accident.
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 0) << "the mesh's vertex array was left bound";

    glBindVertexArray(mesh->vertexArray);
    struct Case {
        GLuint attribute;
        GLint components;
        std::uintptr_t offset;
    };
    // The layout is two position floats at offset 0, two texture floats at offset 8 and four
    // colour floats at offset 16. That is eight floats of 4 bytes each, which gives the stride of
    // 32 checked below.
    const Case cases[] = {{0, 2, 0}, {1, 2, 8}, {2, 4, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        const auto query = [&](GLenum name) {
            GLint value = -1;
            glGetVertexAttribiv(c.attribute, name, &value);
            return value;
        };
        EXPECT_EQ(query(GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        EXPECT_EQ(query(GL_VERTEX_ATTRIB_ARRAY_STRIDE), 32);
        EXPECT_EQ(query(GL_VERTEX_ATTRIB_ARRAY_SIZE), c.components);
        EXPECT_EQ(query(GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_FLOAT);
        EXPECT_EQ(query(GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE);
        EXPECT_EQ(query(GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING),
                  static_cast<GLint>(mesh->vertexBuffer));
        void* pointer = nullptr;
        glGetVertexAttribPointerv(c.attribute, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        // For an attribute backed by a buffer, GL reports the pointer as a byte offset into that
        // buffer.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), c.offset);
    }
    // Locations 3 to 8 are the sprite batches' per-instance values: one step per instance, out
    // of one buffer that is not the mesh's, and nothing beyond them.
    GLint instanceBuffer = -1;
    // Location 9 is included only to check that nothing is enabled past location 8.
    for (GLuint attribute = 3; attribute <= 9; ++attribute) {
        SCOPED_TRACE(attribute);
        const auto query = [&](GLenum name) {
            GLint value = -1;
            glGetVertexAttribiv(attribute, name, &value);
            return value;
        };
        if (attribute == 9) {
            EXPECT_EQ(query(GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
            continue;
        }
        EXPECT_EQ(query(GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        EXPECT_EQ(query(GL_VERTEX_ATTRIB_ARRAY_DIVISOR), 1);
        EXPECT_EQ(query(GL_VERTEX_ATTRIB_ARRAY_INTEGER), GL_FALSE);
        const GLint buffer = query(GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING);
        EXPECT_NE(buffer, static_cast<GLint>(mesh->vertexBuffer));
        EXPECT_NE(buffer, 0);
        // The first instance buffer found is remembered, and every other location must use the
        // same one.
        if (instanceBuffer == -1) {
            instanceBuffer = buffer;
        }
        EXPECT_EQ(buffer, instanceBuffer);
    }
    glBindVertexArray(0);

    glBindBuffer(GL_ARRAY_BUFFER, mesh->vertexBuffer);
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    // The buffer size must be the vertex count times the 32-byte stride; for example, 4 vertices
    // give 128 bytes.
    ASSERT_EQ(bytes, mesh->VertexCount() * 32);
    std::vector<Vertex> uploaded(mesh->vertices.size());
    // The bytes are read back as Vertex records so each one can be compared field by field with
    // the record's vertices.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, bytes, uploaded.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (std::size_t i = 0; i < uploaded.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectVertex(uploaded[i], mesh->vertices[i]);
    }
    // The file's values reached the record, so the buffer check above compares real data.
    const json file = json::parse(ReadFileText(DataDirectory + "Meshes/Sheet2x4Mesh.json"));
    // The vertex count and a sampled value are compared with the file itself, so the record, and
    // through it the buffer, holds the file's data.
    ASSERT_EQ(file.at("vertices").size(), mesh->vertices.size());
    EXPECT_FLOAT_EQ(mesh->vertices[0].textureCoord[1],
                    file.at("vertices")[0].at("textureCoord")[1].get<float>());
    EXPECT_FLOAT_EQ(mesh->uSize, file.at("uSize").get<float>());
    EXPECT_FLOAT_EQ(mesh->vSize, file.at("vSize").get<float>());
}

}  // namespace
