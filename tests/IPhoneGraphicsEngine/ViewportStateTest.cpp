/*
 * Checks what drawing and state calls on the viewport leave behind in OpenGL ES. The fixture gives
 * an IPhoneViewport a GLView and a small white texture, the tests call the viewport, and the
 * outcome is read back through GL queries or from drawn pixels. Where untouched state matters,
 * AllOn first sets a known starting point and syncs GLStateTracker, and GLStates takes the
 * snapshot to compare. The expected values therefore describe the state after a call, not the GL
 * calls made on the way.
 */
#include <GLES/gl.h>

#include <functional>

#include "GraphicsEngine/Material.h"
#include "IPhoneGraphicsEngine/GLStateTracker.h"
#include "IPhoneGraphicsEngine/GLView.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "TextureTestHelpers.h"
#include "support/GLFixture.h"

namespace {
// The value is not read again here. The initializer is there for its call, which runs during
// static initialization, ahead of the test bodies.
const bool gl = test::UseGL();

// What an operation leaves behind.
struct GLStates
{
    // The field order matters, because the expected values below are written as positional
    // initializers.
    bool texture, blend, vertex, normal, colour, uv;
    GLint src, dst;

    static GLStates Read()
    {
        GLStates s{};
        s.texture = glIsEnabled(GL_TEXTURE_2D);
        s.blend = glIsEnabled(GL_BLEND);
        s.vertex = glIsEnabled(GL_VERTEX_ARRAY);
        s.normal = glIsEnabled(GL_NORMAL_ARRAY);
        s.colour = glIsEnabled(GL_COLOR_ARRAY);
        s.uv = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
        glGetIntegerv(GL_BLEND_SRC, &s.src);
        glGetIntegerv(GL_BLEND_DST, &s.dst);
        return s;
    }
    // Compares member by member, so a field added to the struct joins the comparison at once and
    // must also be filled in Read and in the expected rows.
    bool operator==(const GLStates&) const = default;
};

std::ostream& operator<<(std::ostream& out, const GLStates& s)
{
    // The flags go out before std::hex and print as 0 or 1. The hex setting then stays on the
    // stream, so it covers dst as well: the usual alpha blend prints as src 0x302 dst 0x303.
    return out << "tex " << s.texture << " blend " << s.blend << " vertex " << s.vertex << " normal " << s.normal
               << " colour " << s.colour << " uv " << s.uv << " src 0x" << std::hex << s.src << " dst 0x" << s.dst;
}

class ViewportStateTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        // The view is attached directly, without Init. It is declared before the viewport, so it
        // is destroyed after it and the pointer stays valid for the viewport's whole life.
        m_viewport.m_glView = &m_view;
        m_texture = test::LoadTexture(m_data, "white.png", test::Image(8, 8, 0xFFFFFFFF));
    }

    // Everything on, with a blend function no operation uses.
    static void AllOn()
    {
        // These calls go straight to GL and not through the viewport, which is why Sync has to
        // follow before an operation runs.
        for (GLenum cap : {GL_TEXTURE_2D, GL_BLEND})
            glEnable(cap);
        for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
            glEnableClientState(array);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        GLStateTracker::Current().Sync();
    }

    test::TempDataPath m_data;
    GLView m_view;
    IPhoneViewport m_viewport;
    std::shared_ptr<IPhoneTexture> m_texture;
};

// The source factor that AllOn sets. A row that expects it together with GL_ZERO says that the
// operation left the blend function alone; the drawing rows with their own blending expect other
// factors.
constexpr GLint kUnchanged = GL_DST_COLOR;

TEST_F(ViewportStateTest, EachOperationLeavesItsStates)
{
    const CRectangle screen(0, 0, 320, 480), dst(10, 10, 20, 20);
    const float segment[6] = {1, 1, 0, 1, 5, 0};
    struct Case
    {
        const char* what;
        std::function<void()> run;
        GLStates after;
    };
    // Sprites end with the vertex and UV arrays on and the normal and colour arrays off. The
    // factors GL_ONE and GL_ONE_MINUS_SRC_ALPHA add the source colour as it is and scale the
    // destination by one minus the source alpha.
    const GLStates sprite{true, true, true, false, false, true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    GLStates alphaSprite = sprite;
    // With GL_SRC_ALPHA the source colour is multiplied by its alpha too. The kBlendAlpha sprite
    // and the text texture end this way.
    alphaSprite.src = GL_SRC_ALPHA;
    // Each row starts from AllOn, so a false means that the operation switched the state off. A
    // true cannot tell "switched on" from "left alone". Blending and the vertex array are expected
    // on in every row.
    const Case cases[] = {
        {"plain", [&] { m_viewport.DrawSprite(dst, m_texture); }, sprite},
        {"plain alpha", [&] { m_viewport.DrawSprite(dst, m_texture, 0.5f); }, sprite},
        {"clipped", [&] { m_viewport.DrawSprite(dst, screen, m_texture, 1, 0, CViewport::kBlendAlpha, ~0u); },
         alphaSprite},
        {"uv", [&] { m_viewport.DrawSprite(dst, screen, CRectangle(0, 0, 1, 1), m_texture, 1, 0, CViewport::kBlendOne, ~0u); },
         sprite},
        {"centred", [&] { m_viewport.DrawSprite(CPoint2D(20, 20), CPoint2D(1, 1), screen, m_texture, 1, 0, CViewport::kBlendOne, ~0u); },
         sprite},
        {"text", [&] { m_viewport.DrawTextTexture(dst, screen, m_texture, 1, 0, ~0u); }, alphaSprite},
        {"rectangle", [&] { m_viewport.DrawRectangle(dst, 0xFF00FF00, 0); },
         {false, true, true, false, false, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
        {"lines", [&] { m_viewport.DrawLines(2, segment, 1); },
         {true, true, true, false, false, false, kUnchanged, GL_ZERO}},
        {"apply texture", [&] { m_viewport.ApplyTexture(m_texture); },
         {true, true, true, true, true, true, kUnchanged, GL_ZERO}},
        {"apply no texture", [&] { m_viewport.ApplyTexture(nullptr); },
         {false, true, true, true, true, false, kUnchanged, GL_ZERO}},
        {"null sprite", [&] {
             // The capture keeps whatever the null call prints out of the test output. The row
             // expects exactly the states of AllOn, so a null texture must return without touching
             // them.
             testing::internal::CaptureStdout();
             m_viewport.DrawSprite(dst, nullptr);
             testing::internal::GetCapturedStdout();
         },
         {true, true, true, true, true, true, kUnchanged, GL_ZERO}},
    };
    for (const Case& c : cases) {
        // Resetting before each run keeps a row from depending on the one before it.
        AllOn();
        c.run();
        EXPECT_EQ(GLStates::Read(), c.after) << c.what;
        EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR)) << c.what;
    }
}

TEST_F(ViewportStateTest, ApplyTextureBindsIt)
{
    m_viewport.ApplyTexture(m_texture);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), m_texture->GetTextureID());
}

TEST_F(ViewportStateTest, RenderStatesMapToCapabilities)
{
    const std::pair<CViewport::kRenderState, GLenum> cases[] = {{CViewport::kStateTexture, GL_TEXTURE_2D},
                                                                {CViewport::kStateLighting, GL_LIGHTING},
                                                                {CViewport::kStateDepthTest, GL_DEPTH_TEST},
                                                                {CViewport::kStateCulling, GL_CULL_FACE}};
    // Each pass checks both directions and ends with the capability off, so nothing stays enabled
    // for the next one.
    for (auto [state, cap] : cases) {
        m_viewport.Enable(state);
        EXPECT_TRUE(glIsEnabled(cap)) << state;
        m_viewport.Disable(state);
        EXPECT_FALSE(glIsEnabled(cap)) << state;
    }
}

TEST_F(ViewportStateTest, UnknownRenderStateChangesNothing)
{
    AllOn();
    // GLStates does not record lighting, so it is switched on and checked separately. AllOn has
    // already synced the tracker, hence the second Sync after this raw call.
    glEnable(GL_LIGHTING);
    GLStateTracker::Current().Sync();
    const GLStates before = GLStates::Read();
    m_viewport.Enable(static_cast<CViewport::kRenderState>(7));
    m_viewport.Disable(static_cast<CViewport::kRenderState>(7));
    EXPECT_EQ(GLStates::Read(), before);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
    // Undoes the raw glEnable above, so that lighting does not stay on in the GL context.
    glDisable(GL_LIGHTING);
}

TEST_F(ViewportStateTest, ComponentsMapToClientArrays)
{
    const std::pair<CViewport::kRenderingComponent, GLenum> cases[] = {
        {CViewport::kComponentVertex, GL_VERTEX_ARRAY},
        {CViewport::kComponentNormal, GL_NORMAL_ARRAY},
        {CViewport::kComponentColor, GL_COLOR_ARRAY},
        {CViewport::kComponentUV, GL_TEXTURE_COORD_ARRAY}};
    for (auto [component, array] : cases) {
        m_viewport.EnableComponent(component);
        EXPECT_TRUE(glIsEnabled(array)) << component;
        m_viewport.DisableComponent(component);
        EXPECT_FALSE(glIsEnabled(array)) << component;
    }
}

using ViewportStateDeathTest = ViewportStateTest;

// The alias reuses the fixture under a suite name ending in DeathTest, which googletest runs ahead
// of the ordinary suites.
TEST_F(ViewportStateDeathTest, UnknownComponentStops)
{
    // In this style the child process starts the test binary afresh and runs this test from its
    // beginning, fixture included, instead of carrying on from a fork of a process that may have
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(m_viewport.EnableComponent(static_cast<CViewport::kRenderingComponent>(7)),
                 "Unknown rendering component 7");
    EXPECT_DEATH(m_viewport.DisableComponent(static_cast<CViewport::kRenderingComponent>(7)),
                 "Unknown rendering component 7");
}

TEST_F(ViewportStateTest, MaterialColoursReadBack)
{
    auto material = std::make_shared<CMaterial>();
    m_viewport.ApplyMaterial(material);
    GLfloat ambient[4], diffuse[4];
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    for (int i = 0; i < 4; ++i) {
        // 0.251 is about 64/255, and a new material has it in all four ambient components, alpha
        // included.
        EXPECT_NEAR(ambient[i], 0.251f, 1e-3f) << i;
        EXPECT_FLOAT_EQ(diffuse[i], 1.0f) << i;
    }
    // Packed as alpha, red, green, blue from the top byte down: 0x80 is alpha 128, 0xFF red 255,
    // 0x40 green 64 and 0x00 blue 0. GL returns them as red, green, blue, alpha, so alpha is
    // checked at index 3.
    material->m_diffuse = 0x80FF4000;
    m_viewport.ApplyMaterial(material);
    // The first readings came from the front face and this one comes from the back, so the
    // material has to reach both.
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 1.0f);
    EXPECT_NEAR(diffuse[1], 64 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(diffuse[2], 0.0f);
    EXPECT_NEAR(diffuse[3], 128 / 255.0f, 1e-6f);
    m_viewport.ApplyMaterial(nullptr);
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
}

TEST_F(ViewportStateTest, ApplyColorIncludesAlpha)
{
    // The same packing as the material colours: alpha 0x40 is 64, red 255, green 0x80 is 128, blue
    // 0.
    m_viewport.ApplyColor(0x40FF8000);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_NEAR(colour[1], 128 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(colour[2], 0.0f);
    EXPECT_NEAR(colour[3], 64 / 255.0f, 1e-6f);
}

TEST_F(ViewportStateTest, BuffersAreHandedToGL)
{
    float positions[9] = {}, normals[9] = {}, uvs[6] = {};
    unsigned colours[3] = {};
    m_viewport.ApplyVertexBuffer(positions);
    m_viewport.ApplyNormalBuffer(normals);
    m_viewport.ApplyUVBuffer(uvs);
    m_viewport.ApplyColorBuffer(colours);
    const std::pair<GLenum, void*> cases[] = {{GL_VERTEX_ARRAY_POINTER, positions},
                                              {GL_NORMAL_ARRAY_POINTER, normals},
                                              {GL_TEXTURE_COORD_ARRAY_POINTER, uvs},
                                              {GL_COLOR_ARRAY_POINTER, colours}};
    // GL client arrays keep the caller's address, so comparing pointers is enough. It also means
    // that a buffer must stay alive until the draw that reads it.
    for (auto [which, expected] : cases) {
        void* pointer = nullptr;
        glGetPointerv(which, &pointer);
        EXPECT_EQ(pointer, expected) << which;
    }
    GLint size = 0, type = 0;
    glGetIntegerv(GL_COLOR_ARRAY_SIZE, &size);
    glGetIntegerv(GL_COLOR_ARRAY_TYPE, &type);
    // One 32-bit value per vertex is read as four unsigned bytes, so the three entries in colours
    // serve three vertices.
    EXPECT_EQ(size, 4);
    EXPECT_EQ(type, GL_UNSIGNED_BYTE);
    glGetIntegerv(GL_TEXTURE_COORD_ARRAY_SIZE, &size);
    EXPECT_EQ(size, 2);
}

TEST_F(ViewportStateTest, DrawTrianglesDrawsTheIndexedArrays)
{
    const float positions[] = {0, 0, 0, 100, 0, 0, 0, 100, 0, 100, 100, 0};
    // The two triangles split a 100 by 100 square along the diagonal x + y = 100. The first covers
    // the corner at the origin, the second the opposite one.
    const unsigned short indices[] = {0, 2, 1, 1, 2, 3};
    m_viewport.EnableComponent(CViewport::kComponentVertex);
    m_viewport.ApplyVertexBuffer(positions);
    m_viewport.ApplyColor(0xFFFFFFFF);
    // The count is in indices, not triangles. Three draw just the first triangle: 20 + 20 lies
    // inside the diagonal, 80 + 80 beyond it, so the second pixel is still black.
    m_viewport.DrawTriangles(3, indices);
    EXPECT_TRUE(test::Near(test::ReadPixel(20, 20), 255, 255, 255));
    EXPECT_TRUE(test::Near(test::ReadPixel(80, 80), 0, 0, 0));
    m_viewport.DrawTriangles(6, indices);
    EXPECT_TRUE(test::Near(test::ReadPixel(80, 80), 255, 255, 255));
}

TEST(IPhoneViewportInit, NeedsTheGLView)
{
    IPhoneViewport viewport;
    // Init has to refuse while no view is attached. The same object is then tried again with one,
    // so a failed Init must not spoil a later call.
    EXPECT_FALSE(viewport.Init(0, 0, 320, 480));
    GLView view;
    viewport.m_glView = &view;
    EXPECT_TRUE(viewport.Init(0, 0, 320, 480));
    EXPECT_EQ(view.width, 320);
    EXPECT_EQ(view.height, 480);
}

}  // namespace
