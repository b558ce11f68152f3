// A frame as the GL view draws it: the sky dome first, then the queued
// scene. The sky sits far nearer than the mesh and still stays behind it.
#include <GLES/gl.h>

#include <memory>
#include <string>

#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/MeshNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/SkydomeNode.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "IPhoneGraphicsEngine/IPhoneTexture.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "support/GLFixture.h"
#include "support/PngWriter.h"
#include "support/TestSupport.h"

namespace {
// Initialised before the tests run, so UseGL is called ahead of the first fixture. The value
// itself is not read again.
const bool gl = test::UseGL();

std::string Floats(std::initializer_list<float> values)
{
    // std::to_string gives a float six fixed decimals, so -5 becomes "-5.000000 ". COLLADA
    // separates list values by white space, so the trailing space needs no trimming.
    std::string text;
    for (float v : values)
        text += std::to_string(v) + " ";
    return text;
}

std::string Source(const std::string& id, const std::string& values, int count, int stride)
{
    // count is the number of tuples and stride the floats in one of them, while the float_array
    // states the total: five positions of three floats give 15 there and 5 in the accessor.
    return "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\" count=\"" + std::to_string(count * stride) +
           "\">" + values + "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
           std::to_string(count) + "\" stride=\"" + std::to_string(stride) + "\"/></technique_common></source>";
}

// A square of half size h at depth z facing the origin; with a texture when
// image is given. The target is cut into four triangles about its centre so
// that it has more corners than the sky.
std::string SquareModel(float z, float h, const std::string& image)
{
    const bool textured = !image.empty();
    std::string effect = textured ? "<texture texture=\"img\" texcoord=\"UV\"/>" : "<color>1 1 1 1</color>";
    std::string doc = "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
                      "version=\"1.4.1\">";
    if (textured)
        doc += "<library_images><image id=\"img\"><init_from>" + image + "</init_from></image></library_images>";
    doc += "<library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"c\"><lambert><diffuse>" + effect +
           "</diffuse></lambert></technique></profile_COMMON></effect></library_effects>"
           "<library_materials><material id=\"mat\"><instance_effect url=\"#fx\"/></material></library_materials>"
           "<library_geometries><geometry id=\"sq\"><mesh>";
    // Corners 0 to 3 run counter-clockwise as seen from the origin, so the front faces the viewer;
    // corner 4 is the centre.
    doc += Source("pos", Floats({-h, -h, z, h, -h, z, h, h, z, -h, h, z, 0, 0, z}), 5, 3);
    doc += Source("nrm", "0 0 1", 1, 3);
    doc += Source("uv", "0 0 1 0 1 1 0 1 0.5 0.5", 5, 2);
    doc += "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>";
    // Indices come in pairs, vertex then normal. With a single normal the second number is always
    // 0. Texture coordinates share offset 0, so a corner's position and uv have the same index.
    std::string inputs = "<input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>"
                         "<input semantic=\"NORMAL\" source=\"#nrm\" offset=\"1\"/>";
    // The sky is one polygon of four corners, the target four triangles of twelve. A texture
    // coordinate array left enabled by the sky could therefore be read past its end when the
    // target is drawn.
    if (textured)
        doc += "<polylist material=\"m\" count=\"1\">" + inputs +
               "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"0\" set=\"0\"/>"
               "<vcount>4</vcount><p>0 0 1 0 2 0 3 0</p></polylist>";
    else
        doc += "<polylist material=\"m\" count=\"4\">" + inputs +
               "<vcount>3 3 3 3</vcount><p>0 0 1 0 4 0  1 0 2 0 4 0  2 0 3 0 4 0  3 0 0 0 4 0</p></polylist>";
    doc += "</mesh></geometry></library_geometries>"
           "<library_visual_scenes><visual_scene id=\"vs\"><node name=\"Square\"><instance_geometry url=\"#sq\">"
           "<bind_material><technique_common><instance_material symbol=\"m\" target=\"#mat\"/>"
           "</technique_common></bind_material></instance_geometry></node></visual_scene></library_visual_scenes>"
           "<scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>";
    return doc;
}

class SkyMeshPixelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The mesh and texture caches are global and both tests use the same file names, so an
        // entry left by an earlier test could be found in place of the files written here.
        g_meshManager.Clear();
        g_textureManager.Release();
        g_factory.RegisterClass<CTexture, IPhoneTexture>("Texture");
        ASSERT_TRUE(m_data.WritePng("blue.png", test::Image(4, 4, 0x0000FFFF)));
        // The sky spans 20 / 5 = 4 units to a side per unit of distance and the target 5 / 50 =
        // 0.1. The sky thus looks forty times larger and fills the screen, although it is ten
        // times nearer.
        ASSERT_TRUE(test::WriteFile(m_data.File("Sky.dae"), SquareModel(-5.0f, 20.0f, "blue.png")));
        ASSERT_TRUE(test::WriteFile(m_data.File("Target.dae"), SquareModel(-50.0f, 5.0f, "")));
    }

    void TearDown() override
    {
        g_meshManager.Clear();
        g_textureManager.Release();
        // Later tests of this process share the context.
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        glDisable(GL_NORMALIZE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
    }

    static GLint StackDepth()
    {
        // Compared before and after drawing, the depth shows a matrix push without its pop, which
        // would shift later drawing and in the end overflow the stack.
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        return depth;
    }

    test::FactoryGuard m_factory;
    test::TempDataPath m_data;
};

TEST_F(SkyMeshPixelTest, SkyStaysBehindAFartherMesh)
{
    // Loading prints to stdout. No ASSERT stands between the capture and its end, because
    // returning early would leave the capture open and googletest allows one at a time.
    testing::internal::CaptureStdout();
    auto sky = std::make_shared<CSkydomeNode>();
    sky->Init();
    sky->Setup("Sky.dae", "blue.png");
    std::shared_ptr<CSceneNode> target = g_meshManager.FindMesh("Target.dae");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(sky->m_children.size(), 1u);
    ASSERT_TRUE(target);
    auto skyMesh = std::dynamic_pointer_cast<CMeshNode>(sky->FindMeshNode());
    // The pixel checks rest on this flag, so the test stops here if the sky mesh lacks it.
    ASSERT_TRUE(skyMesh && skyMesh->m_noDepth);
    target->SetColor(0xFFFF0000);

    auto root = std::make_shared<CSceneNode>();
    root->m_name = "ROOT";
    root->AddNode(target);

    // The ground is green, neither the sky's blue nor the target's red, so a pixel that nothing
    // covered fails both colour checks.
    test::Setup3D(nullptr, 0xFF00FF00);
    IPhoneViewport viewport;
    viewport.m_skyNode = sky;
    const GLint depthBefore = StackDepth();

    viewport.m_skyNode->Draw(&viewport, true);
    // The sky is drawn without the depth test, which has to be on again afterwards or the scene's
    // own meshes would no longer hide one another by depth.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));  // the sky is textured
    EXPECT_EQ(StackDepth(), depthBefore);

    viewport.ClearDrawList();
    root->QueueNodes(&viewport);
    // The sky is not a child of root and root has no mesh of its own, so the target is the one
    // entry.
    ASSERT_EQ(viewport.m_drawList.size(), 1u);
    viewport.DrawDrawList();
    // The target has no texture. Drawing it must switch off the array and the texturing that the
    // sky left on.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(StackDepth(), depthBefore);
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));

    // The target covers about 28 pixels either side of the centre.
    for (auto [x, y] : {std::pair{160, 240}, {140, 225}, {180, 255}})
        EXPECT_TRUE(test::Near(test::ReadPixel(x, y), 255, 0, 0)) << x << "," << y << " " << test::ReadPixel(x, y);
    // These points lie at least 60 pixels from the centre in x or y, well outside the target's 28,
    // and two are near the corners to show that the sky fills the screen.
    for (auto [x, y] : {std::pair{160, 150}, {100, 240}, {5, 5}, {314, 474}, {160, 300}})
        EXPECT_TRUE(test::Near(test::ReadPixel(x, y), 0, 0, 255)) << x << "," << y << " " << test::ReadPixel(x, y);
}

TEST_F(SkyMeshPixelTest, WithoutNoDepthTheNearSkyHidesTheMesh)
{
    // The same frame with the sky's depth test left on: the check above
    // depends on m_noDepth, not on the drawing order alone.
    testing::internal::CaptureStdout();
    auto sky = std::make_shared<CSkydomeNode>();
    sky->Setup("Sky.dae", "blue.png");
    std::shared_ptr<CSceneNode> target = g_meshManager.FindMesh("Target.dae");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(target && sky->FindMeshNode());
    // With the flag off the sky leaves its depth, 5 units away, in the buffer. The target at 50
    // then fails the depth test although it is drawn later, and the centre stays blue.
    std::dynamic_pointer_cast<CMeshNode>(sky->FindMeshNode())->m_noDepth = false;
    target->SetColor(0xFFFF0000);

    test::Setup3D(nullptr, 0xFF00FF00);
    IPhoneViewport viewport;
    sky->Draw(&viewport, true);
    std::dynamic_pointer_cast<CMeshNode>(target->FindMeshNode())->Draw(&viewport, false);
    EXPECT_TRUE(test::Near(test::ReadPixel(160, 240), 0, 0, 255)) << test::ReadPixel(160, 240);
}

}  // namespace
