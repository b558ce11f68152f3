// A busy frame drawn as the GL view draws one (sky, queued models, boxes and
// overlapping puffs of two textures, then sprites, glyphs and a fade),
// compared with the frame the one-draw-per-node renderer made.
#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/SkydomeNode.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "IPhoneGraphicsEngine/GLStateTracker.h"
#include "IPhoneGraphicsEngine/IPhoneBoxNode.h"
#include "IPhoneGraphicsEngine/IPhoneQuadNode.h"
#include "IPhoneGraphicsEngine/IPhoneTexture.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneGraphicsEngine/PngDecoder.h"
#include "support/GLCallCounter.h"
#include "support/GLFixture.h"
#include "support/PngWriter.h"
#include "support/TestSupport.h"

namespace {
const bool gl = test::UseGL();

// The expected frame is read from the source tree, so an intended change to the picture needs a
// new file there; see FLAK_WRITE_BUSY_FRAME below.
const std::string kReference = std::string(FLAK_SOURCE_DIR) + "/tests/IPhoneGraphicsEngine/fixtures/busy-frame.png";

// The values string must hold count * stride numbers: four positions of stride 3 are declared as a
// float array of 12.
std::string Source(const std::string& id, const std::string& values, int count, int stride)
{
    return "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\" count=\"" + std::to_string(count * stride) +
           "\">" + values + "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
           std::to_string(count) + "\" stride=\"" + std::to_string(stride) + "\"/></technique_common></source>";
}

// A lit, textured or plain tetrahedron-like wedge of four faces.
std::string WedgeModel(const std::string& image)
{
    // An empty image name selects a white diffuse colour and leaves out the image library.
    const bool textured = !image.empty();
    std::string effect = textured ? "<texture texture=\"img\" texcoord=\"UV\"/>" : "<color>1 1 1 1</color>";
    std::string doc = "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
                      "version=\"1.4.1\">";
    if (textured)
        doc += "<library_images><image id=\"img\"><init_from>" + image + "</init_from></image></library_images>";
    doc += "<library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"c\"><lambert><diffuse>" + effect +
           "</diffuse></lambert></technique></profile_COMMON></effect></library_effects>"
           "<library_materials><material id=\"mat\"><instance_effect url=\"#fx\"/></material></library_materials>"
           "<library_geometries><geometry id=\"w\"><mesh>";
    doc += Source("pos", "-10 -10 0  10 -10 0  0 10 0  0 0 12", 4, 3);
    // One normal for each face, not for each corner, which gives flat shading with hard edges.
    doc += Source("nrm", "0 0 -1  0.9 0.3 0.3  -0.9 0.3 0.3  0 -0.9 0.4", 4, 3);
    doc += Source("uv", "0 0 1 0 0.5 1 0.5 0.5", 4, 2);
    // Position and texture coordinate share offset 0 and the normal has offset 1, so a corner is a
    // pair of indices. The first face, "0 0 2 0 1 0", is corners 0, 2 and 1, all with normal 0.
    doc += "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>"
           "<triangles material=\"m\" count=\"4\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>"
           "<input semantic=\"NORMAL\" source=\"#nrm\" offset=\"1\"/>"
           "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"0\" set=\"0\"/>"
           "<p>0 0 2 0 1 0  1 1 2 1 3 1  2 2 0 2 3 2  0 3 1 3 3 3</p></triangles>"
           "</mesh></geometry></library_geometries>"
           "<library_visual_scenes><visual_scene id=\"vs\"><node name=\"Wedge\"><instance_geometry url=\"#w\">"
           "<bind_material><technique_common><instance_material symbol=\"m\" target=\"#mat\"/>"
           "</technique_common></bind_material></instance_geometry></node></visual_scene></library_visual_scenes>"
           "<scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>";
    return doc;
}

std::string SkyModel()
{
    std::string doc = "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
                      "version=\"1.4.1\"><library_images><image id=\"img\"><init_from>sky.png</init_from></image>"
                      "</library_images><library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"c\">"
                      "<lambert><diffuse><texture texture=\"img\" texcoord=\"UV\"/></diffuse></lambert></technique>"
                      "</profile_COMMON></effect></library_effects><library_materials><material id=\"mat\">"
                      "<instance_effect url=\"#fx\"/></material></library_materials>"
                      "<library_geometries><geometry id=\"sky\"><mesh>";
    // A flat rectangle of 60 by 80 stands in for a dome; its four corners share the single normal.
    doc += Source("pos", "-30 -40 -5  30 -40 -5  30 40 -5  -30 40 -5", 4, 3);
    doc += Source("nrm", "0 0 1", 1, 3);
    doc += Source("uv", "0 0 1 0 1 1 0 1", 4, 2);
    doc += "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>"
           "<polylist material=\"m\" count=\"1\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>"
           "<input semantic=\"NORMAL\" source=\"#nrm\" offset=\"1\"/>"
           "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"0\" set=\"0\"/>"
           "<vcount>4</vcount><p>0 0 1 0 2 0 3 0</p></polylist></mesh></geometry></library_geometries>"
           "<library_visual_scenes><visual_scene id=\"vs\"><node name=\"Sky\"><instance_geometry url=\"#sky\">"
           "<bind_material><technique_common><instance_material symbol=\"m\" target=\"#mat\"/>"
           "</technique_common></bind_material></instance_geometry></node></visual_scene></library_visual_scenes>"
           "<scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>";
    return doc;
}

// A soft round puff: colour fading to transparent at the rim.
test::Image Puff(int side, uint32_t rgb)
{
    test::Image image(side, side, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The half pixel measures from pixel centres, which keeps the puff symmetrical about
            // the middle of the image.
            const float dx = (x + 0.5f) / side - 0.5f, dy = (y + 0.5f) / side - 0.5f;
            // Alpha falls linearly from the centre to zero at half the width, and the clamp keeps
            // the corners from going negative. For side 32, pixel (16, 16) is about 0.022 from the
            // centre, so its alpha is 0.956, stored as 243.
            const float a = std::max(0.0f, 1.0f - 2.0f * std::sqrt(dx * dx + dy * dy));
            // Image pixels are 0xRRGGBBAA, unlike the 0xAARRGGBB of SetColor, so the colour moves
            // up a byte to make room for alpha.
            image.Set(x, y, rgb << 8 | uint32_t(a * 255.0f));
        }
    }
    return image;
}

test::Image Gradient(int w, int h)
{
    // Red follows y and green follows x, so a flipped or shifted texture changes the picture. In
    // the 64 by 64 sky, red runs from 40 to 40 + 63 * 150 / 64 = 187 in integer arithmetic.
    test::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Set(x, y, uint32_t(40 + y * 150 / h) << 24 | uint32_t(90 + x * 100 / w) << 16 | 220u << 8 | 255u);
    return image;
}

// The same pseudo-random numbers on every machine.
class Numbers
{
public:
    float Next(float low, float high)
    {
        // The unsigned state wraps at 32 bits, which the generator relies on.
        m_state = m_state * 1103515245u + 12345u;
        // Sixteen bits from the middle of the state are scaled so that 0 gives low and 65535 gives
        // high, both ends included.
        return low + (high - low) * float((m_state >> 8) & 0xFFFF) / 65535.0f;
    }

private:
    // The seed is fixed and BuildScene makes its own generator, so building the scene again starts
    // the sequence over.
    uint32_t m_state = 12345;
};

// Writes small models and textures to a data folder, builds a scene from them and draws it. The
// scene has to stay in step with the reference picture: a changed size, colour or count here makes
// the comparison fail.
class BusyFramePixelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The managers are global, so they are emptied before the test and again after it, to keep
        // one test's models and textures from reaching the next.
        g_meshManager.Clear();
        g_textureManager.Release();
        g_factory.RegisterClass<CTexture, IPhoneTexture>("Texture");
        ASSERT_TRUE(m_data.WritePng("sky.png", Gradient(64, 64)));
        ASSERT_TRUE(m_data.WritePng("hull.png", Gradient(16, 16)));
        ASSERT_TRUE(m_data.WritePng("smokeA.png", Puff(32, 0xC0C0C0)));
        ASSERT_TRUE(m_data.WritePng("smokeB.png", Puff(32, 0x402010)));
        // Two by two cells of 16 pixels, matching SetUVAnim(2, 2) in BuildScene. Two cells stay
        // white and the other two get their own colours, so a wrong cell is visible in most cases.
        test::Image sheet(32, 32, 0xFFFFFF80);
        sheet.Fill(0, 0, 16, 16, 0xFF800080);
        sheet.Fill(16, 16, 16, 16, 0x20FF20C0);
        ASSERT_TRUE(m_data.WritePng("sheet.png", sheet));
        test::Image glyphs(64, 16, 0);
        // Eight bars in cells 8 pixels wide. Bar i starts at row 2 + i and is 12 - i high, so they
        // end on the same row but differ in height, and a wrong cell shows.
        for (int i = 0; i < 8; ++i)
            glyphs.Fill(8 * i + 1, 2 + i, 5, 12 - i, 0xFFFFFFFF);
        ASSERT_TRUE(m_data.WritePng("glyphs.png", glyphs));
        ASSERT_TRUE(test::WriteFile(m_data.File("Sky.dae"), SkyModel()));
        ASSERT_TRUE(test::WriteFile(m_data.File("Plain.dae"), WedgeModel("")));
        ASSERT_TRUE(test::WriteFile(m_data.File("Hull.dae"), WedgeModel("hull.png")));
    }

    void TearDown() override
    {
        g_meshManager.Clear();
        g_textureManager.Release();
        for (GLenum cap : {GL_LIGHT0, GL_LIGHTING, GL_NORMALIZE, GL_CULL_FACE, GL_DEPTH_TEST, GL_BLEND})
            glDisable(cap);
    }

    std::shared_ptr<CSceneNode> BuildScene()
    {
        auto root = std::make_shared<CSceneNode>();
        // The scene depends on the sequence of Next calls; adding, removing or moving one shifts
        // the values that later nodes get.
        Numbers n;
        for (int i = 0; i < 6; ++i) {
            std::shared_ptr<CSceneNode> model = g_meshManager.FindMesh(i % 2 ? "Hull.dae" : "Plain.dae");
            // ASSERT macros need a function returning void, so a model that fails to load is
            // reported as null and the tests assert on the root.
            if (!model)
                return nullptr;
            model->m_position = CVector(n.Next(-40, 40), n.Next(-60, 60), n.Next(-220, -120));
            model->m_scale = CVector(1.5f, 1.5f, 1.5f);
            model->FaceTowards(CVector(n.Next(-50, 50), n.Next(-50, 50), 100));
            if (i % 2 == 0)
                model->SetColor(0xFF000000u | uint32_t(n.Next(0, 0xFFFFFF)));
            root->AddNode(model);
        }
        auto box = std::make_shared<IPhoneBoxNode>();
        box->Init(CVector(10, -20, -150), CVector(8, 8, 8));
        box->SetColor(0xFFFF4000);
        root->AddNode(box);
        // The depths from -300 to -60 reach past the models (-220 to -120) and the box (-150) on
        // both sides, so puffs lie behind, between and in front of solid things.
        for (int i = 0; i < 80; ++i) {
            auto quad = std::make_shared<IPhoneQuadNode>();
            quad->Init(CVector(n.Next(-50, 50), n.Next(-80, 80), n.Next(-300, -60)), CVector(1, 6, 6));
            quad->m_size = CVector(1, n.Next(3, 14), n.Next(3, 14));
            // Multiples of 7 keep a fixed orientation, so both kinds of quad are mixed in one
            // queue.
            quad->m_billboard = i % 7 != 0;
            if (!quad->m_billboard)
                quad->FaceTowards(CVector(n.Next(-50, 50), n.Next(-50, 50), 100));
            // The order of the branches matters where the patterns meet: i = 49 fits both 49 % 11
            // == 5 and 49 % 9 == 4, and stays untextured. For the rest, i / 4 makes runs of four:
            // 0 to 3 use smokeA, 4 to 7 smokeB, 8 to 15 smokeA again.
            if (i % 11 == 5) {
                // No texture: a plain coloured quad.
            } else if (i % 9 == 4) {
                quad->SetTexture("sheet.png");
                quad->SetUVAnim(2, 2, 1.0f);
                // The sheet quads 4, 13, 22 and 31 show frames 0, 1, 2 and 3, so the four cells
                // are used.
                quad->m_uvFrame = float(i % 4);
            } else {
                // Runs of each texture, and single quads between them.
                quad->SetTexture((i / 4) % 3 == 1 ? "smokeB.png" : "smokeA.png");
            }
            quad->SetColor(uint32_t(n.Next(40, 255)) << 24 | uint32_t(n.Next(0, 0xFFFFFF)));
            root->AddNode(quad);
        }
        return root;
    }

    // The frame's 3D and 2D passes as GLView::drawView puts them together.
    void DrawFrame(CSceneNode& root, const std::shared_ptr<CSkydomeNode>& sky)
    {
        test::Setup3D(nullptr, 0xFF00FF00);
        IPhoneViewport viewport;
        viewport.m_skyNode = sky;
        viewport.UpdateMatrices();
        // The sky is drawn at once, before the list is filled, so the translucent quads have it
        // behind them to blend with.
        viewport.m_skyNode->Draw(&viewport, true);
        viewport.ClearDrawList();
        {
            // The inner block ends the depth pass once the nodes are queued and before the list is
            // drawn.
            IPhoneViewport::DepthPass depths(viewport);
            root.QueueNodes(&viewport);
        }
        viewport.DrawDrawList();

        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom is the screen height and top is 0, so y grows downwards in the 2D pass.
        glOrthof(0, test::kScreenWidth, test::kScreenHeight, 0, 0, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        // The capabilities above were switched with direct GL calls, so the tracker has to be
        // synced before the sprite pass relies on it.
        GLStateTracker::Current().Sync();
        const CRectangle screen(0, 0, test::kScreenWidth, test::kScreenHeight);
        // Lives until DrawFrame returns, so it spans the 2D draws below and has ended by the time
        // a test reads the pixels.
        IPhoneViewport::SpritePass sprites(viewport);
        std::shared_ptr<CTexture> sheet = g_textureManager.FindTexture("sheet.png");
        std::shared_ptr<CTexture> glyphs = g_textureManager.FindTexture("glyphs.png");
        std::shared_ptr<CTexture> smoke = g_textureManager.FindTexture("smokeA.png");
        // Blend modes alternate from sprite to sprite, so neighbours differ in state although they
        // share a texture. The tint takes 0x15 from red and green at each step: at i = 11 that is
        // 0xE7, leaving 0x18. From i = 13 the product would carry into the next byte.
        for (int i = 0; i < 12; ++i)
            viewport.DrawSprite(CRectangle(8.0f + 25 * i, 10, 22, 22), screen, sheet, 0.4f + 0.05f * i,
                                float(i * 15), i % 2 ? CViewport::kBlendAlpha : CViewport::kBlendOne,
                                0xFFFFFFFF - 0x00151500u * unsigned(i));
        // The sprite starts at x = -20 while the second rectangle starts at 0, so its left quarter
        // lies outside.
        viewport.DrawSprite(CRectangle(-20, 400, 80, 80), CRectangle(0, 380, 320, 100), smoke, 1.0f, 0.0f,
                            CViewport::kBlendAlpha, 0xFFFFFFFF);
        // The source rectangle is in fractions of the texture, and one glyph is 8 / 64 = 0.125
        // wide. Glyph 12 uses cell 12 % 8 = 4, starting at 0.5.
        for (int i = 0; i < 24; ++i)
            viewport.DrawSprite(CRectangle(20.0f + 11 * i, 300, 8, 16), screen,
                                CRectangle(0.125f * (i % 8), 0, 0.125f, 1), glyphs, 1.0f, 0.0f,
                                CViewport::kBlendAlpha, 0xFFFFD040);
        viewport.DrawTextTexture(CRectangle(100, 340, 128, 32), screen, glyphs, 0.8f, 0.0f, 0xFF80FFFF);
        viewport.DrawRectangle(CRectangle(30, 200, 100, 40), 0x80FF0000, 10.0f);
        viewport.DrawSprite(CRectangle(200, 360, 64, 64), smoke);
        // The fade is black with alpha 0x59, or 89 of 255, so about 65 percent of the picture
        // remains. The green clear colour drops to about 166 and keeps zero red and blue, which
        // the coverage count in the test depends on.
        viewport.DrawRectangle(screen, 0x59000000, 0.0f);
    }

    test::FactoryGuard m_factory;
    test::TempDataPath m_data;
};

TEST_F(BusyFramePixelTest, MatchesTheOneDrawPerNodeFrame)
{
    // Keeps what loading prints out of the test log. The capture ends before the ASSERT lines,
    // since a failed one returns early and would leave stdout captured.
    testing::internal::CaptureStdout();
    auto sky = std::make_shared<CSkydomeNode>();
    sky->Init();
    sky->Setup("Sky.dae", "sky.png");
    std::shared_ptr<CSceneNode> root = BuildScene();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(root);
    ASSERT_TRUE(sky->FindMeshNode());

    DrawFrame(*root, sky);
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
    const std::vector<test::Rgba> frame = test::ReadRect(0, 0, test::kScreenWidth, test::kScreenHeight);

    // With this variable set to a path, the frame is written there as a new picture and the test
    // is skipped, so nothing is compared in that run.
    if (const char* out = std::getenv("FLAK_WRITE_BUSY_FRAME")) {
        test::Image image(test::kScreenWidth, test::kScreenHeight);
        for (size_t i = 0; i < frame.size(); ++i)
            image.Set(int(i % test::kScreenWidth), int(i / test::kScreenWidth),
                      uint32_t(frame[i].r) << 24 | uint32_t(frame[i].g) << 16 | uint32_t(frame[i].b) << 8 | 255u);
        ASSERT_TRUE(test::WritePng(out, image));
        GTEST_SKIP() << "reference written to " << out;
    }

    std::optional<DecodedPng> reference = DecodePngFile(kReference);
    ASSERT_TRUE(reference) << kReference;
    // The sizes must agree before the loop, which indexes the reference with the frame's own pixel
    // count.
    ASSERT_EQ(reference->width, unsigned(test::kScreenWidth));
    ASSERT_EQ(reference->height, unsigned(test::kScreenHeight));
    // Corners computed on the CPU may round differently from GL's transform.
    size_t off = 0, coveredNow = 0, coveredThen = 0;
    int worst = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        const uint8_t* then = &reference->rgba[i * 4];
        // The channels are subtracted as int, so a negative difference survives until abs. The
        // strongest of the three decides: off by 1 is accepted, off by 2 counts as a wrong pixel.
        const int d = std::max({std::abs(frame[i].r - then[0]), std::abs(frame[i].g - then[1]),
                                std::abs(frame[i].b - then[2])});
        worst = std::max(worst, d);
        off += d > 1;
        // Covered: not the clear colour under the fade.
        coveredNow += !(frame[i].r == 0 && frame[i].b == 0);
        coveredThen += !(then[0] == 0 && then[2] == 0);
    }
    EXPECT_EQ(off, 0u) << "worst difference " << worst;
    // Coverage is compared without tolerance.
    EXPECT_EQ(coveredNow, coveredThen);
    // The frame is busy: the sky, puffs and sprites cover most of it.
    EXPECT_GT(coveredNow, frame.size() / 2);
}

TEST_F(BusyFramePixelTest, MakesNoRedundantBindOrSwitch)
{
    testing::internal::CaptureStdout();
    auto sky = std::make_shared<CSkydomeNode>();
    sky->Init();
    sky->Setup("Sky.dae", "sky.png");
    std::shared_ptr<CSceneNode> root = BuildScene();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(root);
    DrawFrame(*root, sky);
    // The first frame is drawn before the counter exists, so its setup calls are not counted; its
    // pixels are kept for the comparison at the end.
    const std::vector<test::Rgba> first = test::ReadRect(0, 0, test::kScreenWidth, test::kScreenHeight);

    // The second frame starts from what the first left behind.
    test::GLCallCounter calls;
    DrawFrame(*root, sky);
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
    // These lower bounds show that the counter saw real work; without them, zero redundant calls
    // could also mean that nothing was counted.
    EXPECT_GT(calls.made.binds, 5u);
    EXPECT_GT(calls.made.enables, 10u);
    EXPECT_GT(calls.made.arrays, 5u);
    EXPECT_EQ(calls.redundant.binds, 0u) << "of " << calls.made.binds;
    EXPECT_EQ(calls.redundant.enables, 0u) << "of " << calls.made.enables;
    EXPECT_EQ(calls.redundant.arrays, 0u) << "of " << calls.made.arrays;
    EXPECT_EQ(calls.redundant.blends, 0u) << "of " << calls.made.blends;
    EXPECT_EQ(calls.redundant.materials, 0u) << "of " << calls.made.materials;

    // Skipping redundant calls must not change the picture. Both frames come from the same nodes
    // and the same drawing path, so they have to match exactly, without the tolerance of 1 used
    // against the reference.
    const std::vector<test::Rgba> second = test::ReadRect(0, 0, test::kScreenWidth, test::kScreenHeight);
    size_t differ = 0;
    for (size_t i = 0; i < first.size(); ++i)
        differ += first[i].r != second[i].r || first[i].g != second[i].g || first[i].b != second[i].b;
    EXPECT_EQ(differ, 0u);
}

}  // namespace
