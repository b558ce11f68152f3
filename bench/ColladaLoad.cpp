// flakwatch-bench-collada [--markdown=FILE] [--resources=DIR] [benchmark flags]:
// times CColladaMeshLoader::Load, with a "Texture" that needs no GL, on
// generated grids of 2,000, 20,000 and 200,000 triangles and on every model
// of the resource folder; built with libassimp, the same files through it
// too, each model's two loaders one after the other. A model the loader
// cuts short or refuses stops with an error naming what it loaded and the
// loader's first error line. The grids are written to a temporary folder.
// For figures that a busy machine cannot skew, interleave repetitions:
//   --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ext/stdio_filebuf.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GraphicsEngine/ColladaLoader.h"
#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/Mesh.h"
#include "GraphicsEngine/MeshNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "GridModel.h"
#include "MarkdownReporter.h"
#include "Utility/Factory.h"
#include "Utility/Logging.h"
#include "Utility/Paths.h"

#ifdef FLAK_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif

namespace fs = std::filesystem;

namespace {

// Remembers the name it was loaded with; nothing is decoded.
class HeadlessTexture : public CTexture
{
public:
    bool Load(const std::string& name) override
    {
        m_name = name;
        return true;
    }
    bool New(int, int) override { return false; }
    int GetWidth() override { return 64; }
    int GetHeight() override { return 64; }
    float GetMaxS() override { return 1.0f; }
    float GetMaxT() override { return 1.0f; }
    std::string GetName() const override { return m_name; }
    unsigned GetTextureID() override { return 0; }
    void OnSurfaceLost() override {}

private:
    std::string m_name;
};

// A model file: in folder, named file; expected triangles, 0 when unknown.
struct Model
{
    std::string folder;
    std::string file;
    bench::GridSize grid;  // empty for a shipped model

    int Expected() const { return grid.Triangles(); }
    std::string Path() const { return folder + "/" + file; }
};

// Grids are written when first timed, so a filtered run writes only its own.
bool Prepare(const Model& model, benchmark::State& state)
{
    if (model.grid.columns == 0 || fs::exists(model.Path()))
        return true;
    const std::string text = bench::WriteGridModel(model.grid);
    std::ofstream out(model.Path(), std::ios::binary | std::ios::trunc);
    if (!out.write(text.data(), std::streamsize(text.size())).flush()) {
        state.SkipWithError(("cannot write " + model.Path()).c_str());
        return false;
    }
    return true;
}

// What a load built: triangles, and mesh nodes without a texture.
struct Built
{
    size_t triangles = 0;
    size_t untextured = 0;
};

void Count(const CSceneNode& node, Built& built)
{
    if (auto* meshNode = dynamic_cast<const CMeshNode*>(&node)) {
        const CMesh* mesh = meshNode->m_mesh.get();
        if (mesh && mesh->m_indices)
            built.triangles += mesh->m_indices->size() / 3;
        if (!mesh || !mesh->m_material || !mesh->m_material->m_texture)
            ++built.untextured;
    }
    for (const auto& child : node.m_children)
        Count(*child, built);
}

// One load with the error lines kept: what it built and the first line.
Built CheckedLoad(const Model& model, std::string& firstError)
{
    char* text = nullptr;
    size_t length = 0;
    FILE* errors = open_memstream(&text, &length);
    const uint8_t filter = Logging::filter;
    Logging::filter = 3;
    Logging::fp = errors;
    CColladaMeshLoader loader;
    std::shared_ptr<CSceneNode> root = loader.Load(model.file);
    Logging::fp = nullptr;
    Logging::filter = filter;
    if (errors) {
        std::fclose(errors);
        const std::string_view lines(text, length);
        firstError = std::string(lines.substr(0, lines.find('\n')));
        std::free(text);
    }
    Built built;
    if (root)
        Count(*root, built);
    return built;
}

void LoadOurs(benchmark::State& state, const Model& model)
{
    if (!Prepare(model, state))
        return;
    g_dataPath = model.folder;
    std::string error;
    const Built built = CheckedLoad(model, error);
    const size_t triangles = built.triangles;
    if (triangles == 0 || (model.Expected() > 0 && triangles != size_t(model.Expected()))) {
        std::string message = "refused: " + std::to_string(triangles) + " of " +
                              (model.Expected() > 0 ? std::to_string(model.Expected()) : std::string("its")) +
                              " triangles loaded";
        if (!error.empty())
            message += " (\"" + error + "\")";
        state.SkipWithError(message.c_str());
        return;
    }
    // The grids bind their image through the whole material chain.
    if (model.Expected() > 0 && built.untextured > 0) {
        state.SkipWithError(("a mesh without its texture (\"" + error + "\")").c_str());
        return;
    }
    CColladaMeshLoader loader;
    for (auto _ : state) {
        std::shared_ptr<CSceneNode> root = loader.Load(model.file);
        benchmark::DoNotOptimize(root.get());
    }
    state.counters["triangles"] = double(triangles);
}

#ifdef FLAK_HAVE_ASSIMP
// Read into triangles, the least that makes a model drawable.
constexpr unsigned kAssimpSteps = aiProcess_Triangulate;

size_t Triangles(const aiScene& scene, const aiNode& node)
{
    size_t count = 0;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            count += mesh.mFaces[f].mNumIndices == 3;
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        count += Triangles(scene, *node.mChildren[i]);
    return count;
}

void LoadAssimp(benchmark::State& state, const Model& model)
{
    if (!Prepare(model, state))
        return;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(model.Path(), kAssimpSteps);
    if (!scene || !scene->mRootNode) {
        state.SkipWithError(("refused: " + std::string(importer.GetErrorString())).c_str());
        return;
    }
    const size_t triangles = Triangles(*scene, *scene->mRootNode);
    for (auto _ : state)
        benchmark::DoNotOptimize(importer.ReadFile(model.Path(), kAssimpSteps));
    state.counters["triangles"] = double(triangles);
}
#endif

// Takes --NAME=VALUE out of the arguments; empty when absent.
std::string TakeFlag(int& argc, char** argv, const std::string& name)
{
    const std::string prefix = "--" + name + "=";
    std::string value;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(prefix, 0) == 0)
            value = arg.substr(prefix.size());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return value;
}

// A fresh folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "flakwatch-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace

int main(int argc, char** argv)
{
    const std::string markdown = TakeFlag(argc, argv, "markdown");
    std::string resources = TakeFlag(argc, argv, "resources");
    if (resources.empty())
        resources = FLAK_RESOURCE_DIR;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    TempFolder folder;
    if (folder.Path().empty()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    std::vector<Model> models;
    for (bench::GridSize grid : {bench::GridSize{50, 20}, bench::GridSize{100, 100}, bench::GridSize{500, 200}})
        models.push_back({folder.Path(), std::to_string(grid.Triangles()) + "-triangles.dae", grid});
    std::vector<std::string> shipped;
    std::error_code listed;
    for (const fs::directory_entry& entry : fs::directory_iterator(resources, listed))
        if (entry.path().extension() == ".dae")
            shipped.push_back(entry.path().filename().string());
    std::sort(shipped.begin(), shipped.end());
    for (const std::string& file : shipped)
        models.push_back({resources, file, {}});

    for (const Model& model : models) {
        const std::string name = model.grid.columns ? model.file.substr(0, model.file.size() - 4) : model.file;
        benchmark::RegisterBenchmark(("ours/" + name).c_str(), LoadOurs, model)->Unit(benchmark::kMillisecond);
#ifdef FLAK_HAVE_ASSIMP
        benchmark::RegisterBenchmark(("libassimp/" + name).c_str(), LoadAssimp, model)
            ->Unit(benchmark::kMillisecond);
#endif
    }

    // The loader's own lines would bury the table: they go nowhere, and the
    // table to the standard output as it was.
    std::fflush(stdout);
    const int tableFd = dup(STDOUT_FILENO);
    if (tableFd < 0 || !std::freopen("/dev/null", "w", stdout)) {
        std::fprintf(stderr, "cannot set the output aside\n");
        return 1;
    }
    // Owns the copy and closes it.
    __gnu_cxx::stdio_filebuf<char> tableBuffer(tableFd, std::ios::out);
    std::ostream table(&tableBuffer);

    g_factory.RegisterClass<CTexture, HeadlessTexture>("Texture");
    bench::MarkdownReporter reporter(isatty(tableFd) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                     : benchmark::ConsoleReporter::OO_Tabular,
                                     "ours", "libassimp");
    reporter.SetOutputStream(&table);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_textureManager.Release();
    table.flush();

    if (!markdown.empty()) {
        std::ofstream out(markdown, std::ios::trunc);
        if (!(out << reporter.Table()).flush()) {
            std::fprintf(stderr, "cannot write %s\n", markdown.c_str());
            return 1;
        }
    }
    return 0;
}
