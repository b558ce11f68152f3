// flakwatch-bench-frame [FRAMES] [RESOURCES]: a busy frame (the sky dome,
// ten shipped models, 300 smoke puffs, 60 HUD sprites and 50 glyphs) drawn
// by the game's GL view, and in the same process the same triangles and
// quads drawn by a minimal GLES 1.1 loop, frame by frame in turn. Each
// frame is timed up to a glFinish. Prints a Markdown table.
#include <GLES/gl.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/Mesh.h"
#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/MeshNode.h"
#include "GraphicsEngine/QuadNode.h"
#include "GraphicsEngine/SkydomeNode.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "GraphicsEngine/Window.h"
#include "IPhoneGraphicsEngine/IPhoneCamera.h"
#include "IPhoneGraphicsEngine/IPhoneRegistration.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneGraphicsEngine/MainView.h"
#include "IPhoneGraphicsEngine/SceneState.h"
#include "Platform/Clock.h"
#include "Platform/FrameStats.h"
#include "Utility/Factory.h"
#include "Utility/Paths.h"

namespace {
constexpr int kModels = 10, kPuffs = 300, kSprites = 60, kGlyphs = 50;
// Ten models cycle through these seven files, so the first three are used twice.
const char* const kModelFiles[] = {"b-52.dae", "f-22.dae", "arrow.dae", "mk-82_bomb.dae", "sidewinder.dae",
                                   "icbm.dae", "MirvMissile.dae"};
const char* const kHudTextures[] = {"target.png", "icon_health.png", "pause-32x32.png", "HudButtonNormal.png"};

// Update changes nothing, so the scene stays as main built it. The floor depends on that, because
// its geometry is computed once before the timing starts.
class StillEngine : public CGameEngine
{
public:
    bool Update(float) override { return true; }
};

// The fixed seed makes the scene repeatable from run to run; adding or reordering calls to Random
// changes everything placed after them.
uint32_t g_seed = 2024;
float Random(float low, float high)
{
    // A linear congruential step that wraps at 32 bits. Its low bits repeat quickly, so the result
    // takes bits 8 to 23: 0 maps to low and 65535 to high.
    g_seed = g_seed * 1103515245u + 12345u;
    return low + (high - low) * float((g_seed >> 8) & 0xFFFF) / 65535.0f;
}

struct Sprite
{
    // In HUD units, 320 by 480 with y pointing down, the same space as the floor's glOrthof.
    CRectangle rect;
    CRectangle uv;
    std::shared_ptr<CTexture> texture;
};

// The HUD: sprites, then glyph quads from a font page.
class HudWindow : public CWindow
{
public:
    bool Draw(CViewport* viewport) override
    {
        // Sprites come before glyphs, each group with its own blend mode; DrawFloorFrame keeps the
        // same order so that both renderers do comparable work.
        const CRectangle screen(0, 0, 320, 480);
        for (const Sprite& s : sprites)
            viewport->DrawSprite(s.rect, screen, s.texture, 1.0f, 0.0f, CViewport::kBlendOne, 0xFFFFFFFF);
        for (const Sprite& g : glyphs)
            viewport->DrawSprite(g.rect, screen, g.uv, g.texture, 1.0f, 0.0f, CViewport::kBlendAlpha, 0xFFFFFFFF);
        return true;
    }
    std::vector<Sprite> sprites;
    std::vector<Sprite> glyphs;
};

// What the floor draws: every mesh once, in world space, and the quads.
struct FloorMesh
{
    // Shared ownership keeps the vertex arrays alive, which matters because GL is handed plain
    // pointers into them.
    std::shared_ptr<CMesh> mesh;
    CMatrix world;  // column-major, GL's order
};

// Client-side arrays filled once by main and only read while drawing. Puff corners have four
// components in eye space, sprite and glyph corners two in HUD units, and all three kinds of quad
// use quadIndices.
struct Floor
{
    std::vector<FloorMesh> meshes;
    std::vector<GLfloat> puffCorners, puffUVs;
    std::vector<GLubyte> puffColours;
    GLuint puffTexture = 0;
    std::vector<GLfloat> spriteCorners, spriteUVs;
    std::vector<GLuint> spriteTextures;  // one per sprite
    std::vector<GLfloat> glyphCorners, glyphUVs;
    GLuint glyphTexture = 0;
    std::vector<GLushort> quadIndices;
};

// Walks the tree depth first, handing each node's world matrix to its children. A node without a
// mesh adds no entry but still passes its transform on. The result is a snapshot: moving a node
// afterwards does not move its floor copy.
void CollectMeshes(const std::shared_ptr<CSceneNode>& node, CMatrix parent, std::vector<FloorMesh>& out)
{
    // The same transform chain PushTransform builds, multiplied on the CPU once.
    CMatrix local;
    local.Identity();
    float* m = local.m_matrix;
    // In column-major order elements 12 to 14 hold the translation.
    m[12] = node->m_position.m_x, m[13] = node->m_position.m_y, m[14] = node->m_position.m_z;
    CMatrix scale;
    scale.Identity();
    scale.m_matrix[0] = node->m_scale.m_x, scale.m_matrix[5] = node->m_scale.m_y,
    scale.m_matrix[10] = node->m_scale.m_z;
    // In CMatrix order a * b applies a first: scale, rotate, translate, parent.
    CMatrix world = scale * node->m_rotation * local * parent;
    if (auto meshNode = std::dynamic_pointer_cast<CMeshNode>(node); meshNode && meshNode->m_mesh)
        out.push_back({meshNode->m_mesh, world});
    for (const auto& child : node->m_children)
        CollectMeshes(child, world, out);
}

void AddQuad(std::vector<GLfloat>& corners, std::vector<GLfloat>& uvs, float x, float y, float w, float h,
             const CRectangle& uv)
{
    // Corner order is top left, top right, bottom left, bottom right, as quadIndices expects. A 30
    // by 30 quad at (0, 40) gives (0, 40), (30, 40), (0, 70), (30, 70).
    const GLfloat c[8] = {x, y, x + w, y, x, y + h, x + w, y + h};
    corners.insert(corners.end(), c, c + 8);
    const GLfloat t[8] = {uv.m_x, uv.m_y, uv.m_x + uv.m_width, uv.m_y, uv.m_x, uv.m_y + uv.m_height,
                          uv.m_x + uv.m_width, uv.m_y + uv.m_height};
    uvs.insert(uvs.end(), t, t + 8);
}

// Draws meshes, then blended puffs, then the HUD, changing GL state only between these groups. The
// first entry of floor.meshes must be the sky.
void DrawFloorFrame(GLView& view, CCamera& camera, const Floor& floor)
{
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, view.width, view.height);
    LoadSceneProjection(320.0f / 480.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EnableSceneState();
    camera.Apply();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    bool first = true;
    for (const FloorMesh& fm : floor.meshes) {
        const CMesh& mesh = *fm.mesh;
        // With the depth test off GL writes no depth either, so every later mesh covers the sky
        // whatever its distance.
        if (first)
            glDisable(GL_DEPTH_TEST);  // the sky
        // Push and pop keep the camera matrix underneath, so each world matrix applies to its own
        // mesh alone.
        glPushMatrix();
        glMultMatrixf(fm.world.m_matrix);
        // The conditional makes a temporary shared_ptr, which the reference keeps alive for this
        // pass of the loop. A mesh without a texture binds name 0.
        const std::shared_ptr<CTexture>& texture = mesh.m_material ? mesh.m_material->m_texture : nullptr;
        glBindTexture(GL_TEXTURE_2D, texture ? texture->GetTextureID() : 0);
        glVertexPointer(3, GL_FLOAT, 0, mesh.m_vertices->data());
        glNormalPointer(GL_FLOAT, 0, mesh.m_normals->data());
        glTexCoordPointer(2, GL_FLOAT, 0, mesh.m_uvs->data());
        glDrawElements(GL_TRIANGLES, GLsizei(mesh.m_indices->size()), GL_UNSIGNED_SHORT, mesh.m_indices->data());
        glPopMatrix();
        if (first)
            glEnable(GL_DEPTH_TEST);
        first = false;
    }
    // The remaining quads have no normals and are unlit; the vertex and texture-coordinate arrays
    // stay enabled for them.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Puff corners already include the camera transform, so applying it again would misplace them.
    glLoadIdentity();
    glEnableClientState(GL_COLOR_ARRAY);
    glBindTexture(GL_TEXTURE_2D, floor.puffTexture);
    glVertexPointer(4, GL_FLOAT, 0, floor.puffCorners.data());
    glTexCoordPointer(2, GL_FLOAT, 0, floor.puffUVs.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, floor.puffColours.data());
    // Always 300 quads, 1800 indices, so main must have stored four corners, uvs and colours for
    // each puff.
    glDrawElements(GL_TRIANGLES, GLsizei(kPuffs * 6), GL_UNSIGNED_SHORT, floor.quadIndices.data());
    glDisableClientState(GL_COLOR_ARRAY);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts the origin at the top left with y down. Two-component vertices get z 0, which lies on
    // the near plane and is kept.
    glOrthof(0, 320, 480, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Drawing with a colour array leaves the current colour undefined, so it is set again for the
    // HUD.
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glVertexPointer(2, GL_FLOAT, 0, floor.spriteCorners.data());
    glTexCoordPointer(2, GL_FLOAT, 0, floor.spriteUVs.data());
    // Joins neighbouring sprites with the same texture into one draw. If all four textures load
    // with different names, the 60 sprites make four runs of 15; the second starts at index 90,
    // whose first vertex is 60. Vertex pointers stay put because the indices are absolute.
    for (size_t i = 0; i < floor.spriteTextures.size();) {
        size_t j = i;
        while (j < floor.spriteTextures.size() && floor.spriteTextures[j] == floor.spriteTextures[i])
            ++j;
        glBindTexture(GL_TEXTURE_2D, floor.spriteTextures[i]);
        glDrawElements(GL_TRIANGLES, GLsizei((j - i) * 6), GL_UNSIGNED_SHORT, floor.quadIndices.data() + i * 6);
        i = j;
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, floor.glyphTexture);
    glVertexPointer(2, GL_FLOAT, 0, floor.glyphCorners.data());
    glTexCoordPointer(2, GL_FLOAT, 0, floor.glyphUVs.data());
    glDrawElements(GL_TRIANGLES, GLsizei(kGlyphs * 6), GL_UNSIGNED_SHORT, floor.quadIndices.data());
}

double Millis(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is not a number, which max turns into a single frame.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const std::string resources = argc > 2 ? argv[2] : FLAK_RESOURCE_DIR;
    // Default priority lets an SDL_VIDEODRIVER environment variable choose another driver.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    // Loaded once for the process, as the game does, so the driver's own
    // allocations stay reachable when the window goes.
    if (SDL_GL_LoadLibrary(nullptr) != 0)
        return 1;
    Platform::ManualClock clock;
    std::unique_ptr<MainView> mainView = MainView::initWithNibName(clock, 1);
    if (!mainView) {
        SDL_Quit();
        return 1;
    }
    // Owned by mainView, so this reference must not be used once mainView is reset.
    GLView& view = *mainView->glView();
    RegisterIPhoneGraphicsEngineClasses();
    g_dataPath = resources;

    StillEngine engine;
    auto camera = std::make_shared<IPhoneCamera>();
    camera->m_target = CVector(0, 100, 0);
    engine.m_camera = camera;
    // A raw pointer to a local, cleared at the end of main before the engine goes out of scope.
    g_pGameEngine = &engine;
    IPhoneViewport viewport;
    auto root = std::make_shared<CSceneNode>();
    auto hud = std::make_shared<HudWindow>();
    // The view receives raw pointers, so hud, engine, root and viewport must live until the second
    // initWithViewport call detaches them.
    view.initWithViewport(&viewport, hud.get(), &engine, root.get());

    auto sky = std::make_shared<CSkydomeNode>();
    sky->Init();
    sky->Setup("Skydome.dae", "sky.png");
    viewport.m_skyNode = sky;
    Floor floor;
    CMatrix identity;
    identity.Identity();
    // Collected before the models because DrawFloorFrame treats the first mesh as the sky.
    CollectMeshes(sky, identity, floor.meshes);
    for (int i = 0; i < kModels; ++i) {
        std::shared_ptr<CSceneNode> model = g_meshManager.FindMesh(kModelFiles[i % std::size(kModelFiles)]);
        if (!model) {
            std::fprintf(stderr, "cannot load %s from %s\n", kModelFiles[i % std::size(kModelFiles)],
                         resources.c_str());
            return 1;
        }
        // Position and heading must be set before CollectMeshes, which bakes them into the world
        // matrix.
        model->m_position = CVector(Random(-50, 50), Random(90, 260), Random(-70, 70));
        model->FaceTowards(CVector(Random(-300, 300), 0, Random(-300, 300)));
        root->AddNode(model);
        CollectMeshes(model, identity, floor.meshes);
    }

    std::shared_ptr<CTexture> smoke = g_textureManager.FindTexture("smoketrail.png");
    floor.puffTexture = smoke ? smoke->GetTextureID() : 0;
    std::vector<std::shared_ptr<CQuadNode>> puffs;
    for (int i = 0; i < kPuffs; ++i) {
        std::shared_ptr<CQuadNode> puff = g_factory.CreateClass<CQuadNode>("QuadNode");
        puff->Init(CVector(Random(-150, 150), Random(150, 600), Random(-200, 200)), CVector(1, 1, 1));
        const float side = Random(10, 40);
        puff->m_size = CVector(1, side, side);
        puff->m_billboard = true;
        puff->SetTexture(smoke);
        // Opacity goes in the top byte over white: 128 gives 0x80FFFFFF. The floor reads it back
        // with a shift by 24.
        puff->SetColor(uint32_t(Random(60, 230)) << 24 | 0xFFFFFF);
        root->AddNode(puff);
        puffs.push_back(puff);
    }
    for (int i = 0; i < kSprites; ++i) {
        Sprite s;
        s.texture = g_textureManager.FindTexture(kHudTextures[(i / 15) % std::size(kHudTextures)]);
        // Ten to a row, 31 units apart, with rows 34 apart: sprite 23 sits at (93, 108).
        s.rect = CRectangle(float(i % 10) * 31.0f, 40.0f + float(i / 10) * 34.0f, 30, 30);
        s.uv = CRectangle(0, 0, s.texture ? s.texture->GetMaxS() : 1, s.texture ? s.texture->GetMaxT() : 1);
        hud->sprites.push_back(s);
        // The floor gets the same rectangle and uv as the HUD sprite, so the two renderers cover
        // the same pixels.
        AddQuad(floor.spriteCorners, floor.spriteUVs, s.rect.m_x, s.rect.m_y, 30, 30, s.uv);
        floor.spriteTextures.push_back(s.texture ? s.texture->GetTextureID() : 0);
    }
    std::shared_ptr<CTexture> font = g_textureManager.FindTexture("Military32_00.png");
    floor.glyphTexture = font ? font->GetTextureID() : 0;
    for (int i = 0; i < kGlyphs; ++i) {
        Sprite g;
        g.texture = font;
        g.rect = CRectangle(10.0f + float(i % 25) * 12.0f, 420.0f + float(i / 25) * 24.0f, 12, 22);
        // Glyph cells are a sixteenth of the page wide and an eighth high. Glyph 49 takes column 1
        // of row 3, so its uv starts at (0.0625, 0.375).
        g.uv = CRectangle(float(i % 16) / 16.0f, float(i / 16 % 4) / 8.0f, 1.0f / 16.0f, 1.0f / 8.0f);
        hud->glyphs.push_back(g);
        AddQuad(floor.glyphCorners, floor.glyphUVs, g.rect.m_x, g.rect.m_y, 12, 22, g.uv);
    }
    // Two triangles share the 1-2 diagonal; quad 1 becomes 4, 5, 6, 5, 7, 6. The highest index,
    // 360 * 4 - 1 = 1439, fits a GLushort.
    for (int q = 0; q < kPuffs + kSprites; ++q)
        for (GLushort i : {0, 1, 2, 1, 3, 2})
            floor.quadIndices.push_back(GLushort(q * 4 + i));

    // The floor's puffs: eye-space corners, back to front, once.
    view.drawView();
    {
        // Lets GL compute the camera matrix and reads it back, so the floor uses the same view as
        // its meshes.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera->Apply();
        GLfloat mv[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        // The drawView call above must come first, as this reads the viewport's draw list after a
        // frame. Keeping the list's order matters because blended puffs depend on it. Entries that
        // have expired or are not quads are skipped.
        for (const CViewport::QueueNode& entry : viewport.m_drawList) {
            auto puff = std::dynamic_pointer_cast<CQuadNode>(entry.m_node.lock());
            if (!puff)
                continue;
            const CVector& p = puff->m_position;
            // Multiplies by the column-major matrix row by row. The puffs hang directly under
            // root, which has no transform set here, so m_position serves as the world position.
            const float ex = mv[0] * p.m_x + mv[4] * p.m_y + mv[8] * p.m_z + mv[12];
            const float ey = mv[1] * p.m_x + mv[5] * p.m_y + mv[9] * p.m_z + mv[13];
            const float ez = mv[2] * p.m_x + mv[6] * p.m_y + mv[10] * p.m_z + mv[14];
            // Used as a half extent: a size of 20 makes a quad 40 wide. Offsets added in eye space
            // keep it facing the camera.
            const float h = puff->m_size.m_y;
            for (auto [dx, dy] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}}) {
                const GLfloat c[4] = {ex + dx * h, ey + dy * h, ez, 1.0f};
                floor.puffCorners.insert(floor.puffCorners.end(), c, c + 4);
                const GLubyte colour[4] = {255, 255, 255, GLubyte(puff->m_color >> 24)};
                floor.puffColours.insert(floor.puffColours.end(), colour, colour + 4);
            }
            // Follows the corner order above; v is 1 at the lower corners because eye space points
            // up.
            const GLfloat uv[8] = {0, 1, 1, 1, 0, 0, 1, 0};
            floor.puffUVs.insert(floor.puffUVs.end(), uv, uv + 8);
        }
    }
    // Writes bare RGBA bytes without an image header, taken before the floor has drawn anything.
    if (const char* shot = std::getenv("FLAK_BENCH_SCREENSHOT")) {
        std::vector<uint8_t> rgba;
        view.readFrame(rgba);
        FILE* f = std::fopen(shot, "wb");
        if (f) {
            std::fwrite(rgba.data(), 1, rgba.size(), f);
            std::fclose(f);
        }
    }

    std::vector<double> game, raw;
    // Runs ten extra frames that are not recorded. Alternating the two renderers spreads any drift
    // in machine speed over both.
    for (int i = 0; i < frames + 10; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        view.drawView();
        // glFinish waits for the GPU, so the game's work cannot spill into the floor's time. The
        // floor's span also includes its buffer swap.
        glFinish();
        auto t1 = std::chrono::steady_clock::now();
        DrawFloorFrame(view, *camera, floor);
        SDL_GL_SwapWindow(mainView->window());
        glFinish();
        auto t2 = std::chrono::steady_clock::now();
        if (i >= 10) {  // the first frames compile shaders
            game.push_back(Millis(t1 - t0));
            raw.push_back(Millis(t2 - t1));
        }
    }
    const Platform::FrameStats g = Platform::SummariseFrames(game), r = Platform::SummariseFrames(raw);
    constexpr double kFrame = 1000.0 / 60.0;
    std::printf("| heavy frame (%d frames) | median ms | p99 ms | mean ms | median of 16.67 ms |\n"
                "|---|---|---|---|---|\n", frames);
    std::printf("| game | %.3f | %.3f | %.3f | %.2f |\n", g.median, g.p99, g.mean, g.median / kFrame);
    std::printf("| raw GLES 1.1 floor | %.3f | %.3f | %.3f | %.2f |\n", r.median, r.p99, r.mean, r.median / kFrame);
    // Game time over floor time, so 3 ms against 2 ms prints 1.50.
    std::printf("| ratio | %.2f | %.2f | %.2f | |\n", g.median / r.median, g.p99 / r.p99, g.mean / r.mean);

    // Raw pointers are cleared before the objects behind them go. The managers are emptied before
    // mainView is reset, since GL objects can only be deleted while their context exists, and SDL
    // shuts down last.
    g_pGameEngine = nullptr;
    view.initWithViewport(nullptr, nullptr, nullptr, nullptr);
    viewport.m_skyNode.reset();
    root.reset();
    puffs.clear();
    g_meshManager.Clear();
    g_textureManager.Release();
    mainView.reset();
    SDL_Quit();
    return 0;
}
