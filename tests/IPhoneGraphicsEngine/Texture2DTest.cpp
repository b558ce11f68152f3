/*
 * Follows an image from file to screen: it is decoded to texels, uploaded as a Texture2D, wrapped
 * in an IPhoneTexture, kept by the global texture manager and drawn through the viewport. Most
 * results are judged by reading pixels back, the rest by sizes, texture coordinates and GL state.
 * Tests that go through the manager first register the texture class with the factory, and release
 * the cache at the end so that their textures do not reach the next test. Images are given as
 * RGBA, while tints and grounds are ARGB.
 */
#include <GLES/gl.h>

#include <cstring>
#include <fstream>
#include <filesystem>
#include <regex>
#include <stdexcept>

#include "GraphicsEngine/TextureManager.h"
#include "IPhoneGraphicsEngine/GLView.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneGraphicsEngine/TextureImage.h"
#include "TextureTestHelpers.h"
#include "Utility/Paths.h"
#include "support/GLFixture.h"

namespace {
const bool gl = test::UseGL();

using test::Image;
using test::PngLayout;

class Texture2DTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        // The viewport keeps a plain pointer, so m_view is declared before m_viewport and is
        // destroyed after it.
        m_viewport.m_glView = &m_view;
    }

    test::TempDataPath m_data;
    GLView m_view;
    IPhoneViewport m_viewport;
};

TEST_F(Texture2DTest, NarrowRGB565RowsUploadUnpadded)
{
    // A row of one RGB565 texel is 2 bytes. With GL's default unpack alignment of 4 the rows would
    // be read 4 bytes apart, showing row 2 in place of row 1 and then running past the 8 bytes of
    // data.
    Image column(1, 4, 0xFF0000FF);
    column.Set(0, 1, 0x00FF00FF);
    column.Set(0, 2, 0x0000FFFF);
    column.Set(0, 3, 0xFFFFFFFF);
    ASSERT_TRUE(m_data.WritePng("column.png", column, PngLayout::Rgb));
    std::unique_ptr<Texture2D> texture = Texture2D::InitWithImage("column.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixelFormat(), kTexture2DPixelFormat_RGB565);
    EXPECT_EQ(texture->pixelsWide(), 1u);
    EXPECT_EQ(texture->pixelsHigh(), 4u);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);

    auto sprite = std::make_shared<IPhoneTexture>();
    sprite->SetTexture(std::move(texture));
    // Bands of 21 rows: each band's centre row samples its texel's centre.
    m_viewport.DrawSprite(CRectangle(10, 10, 40, 84), sprite);
    const int rows[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int band = 0; band < 4; ++band) {
        // The sprite starts at row 10 and a band's centre is 10.5 rows further, which is the
        // middle of pixel row 20. Elsewhere in the band linear filtering may mix in the
        // neighbouring colour.
        test::Rgba p = test::ReadPixel(30, 20 + 21 * band);
        EXPECT_TRUE(test::Near(p, rows[band][0], rows[band][1], rows[band][2])) << band << ": " << p;
    }
}

TEST_F(Texture2DTest, UploadRestoresThePreviousBinding)
{
    GLuint other = 0;
    glGenTextures(1, &other);
    // A foreign texture is bound first, so the check can tell a restored binding from one reset to
    // 0.
    glBindTexture(GL_TEXTURE_2D, other);
    ASSERT_TRUE(m_data.WritePng("red.png", Image(4, 4, 0xFF0000FF)));
    std::unique_ptr<Texture2D> texture = Texture2D::InitWithImage("red.png");
    ASSERT_TRUE(texture);
    EXPECT_NE(texture->name(), 0u);
    EXPECT_NE(texture->name(), other);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), other);
    glDeleteTextures(1, &other);
}

// Without mipmaps the texture is complete only with a non-mipmap min filter.
TEST_F(Texture2DTest, TexelIsShownNotWhite)
{
    auto texture = test::LoadTexture(m_data, "red.png", Image(4, 4, 0xFF0000FF));
    // Drawing 4 by 4 texels on 2 by 2 pixels shrinks the image, so the minification filter is the
    // one used.
    m_viewport.DrawSprite(CRectangle(0, 0, 2, 2), texture);
    EXPECT_TRUE(test::Near(test::ReadPixel(1, 1), 255, 0, 0)) << test::ReadPixel(1, 1);
    GLint filter = 0;
    // glGetTexParameteriv reads the bound texture, so it has to be bound first.
    glBindTexture(GL_TEXTURE_2D, texture->GetTextureID());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
}

TEST_F(Texture2DTest, GreyImageDrawsAsItsFourChannelUpload)
{
    // Coverage steps of a glyph, and grey levels, in a 16 x 8 image.
    Image glyph(16, 8, 0xFFFFFF00);
    for (int x = 0; x < 16; ++x) {
        // Row 2 is white with alpha from 0 to 15 * 17 = 255. Row 5 is opaque grey: the factor
        // copies the level into the three colour bytes, so x = 3 gives 48 and 0x303030FF.
        glyph.Set(x, 2, 0xFFFFFF00 | uint32_t(x * 17));
        glyph.Set(x, 5, uint32_t(x * 16) * 0x01010100u | 0xFFu);
    }
    ASSERT_TRUE(m_data.WritePng("glyph.png", glyph, PngLayout::Rgba));
    std::optional<TextureImage> image = DecodeTextureImage("glyph.png");
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->greyAlpha);
    std::vector<uint8_t> rgba;
    // A grey image has two bytes per pixel, level and alpha. Repeating the level for red, green
    // and blue makes the four-channel version of the same picture.
    for (size_t i = 0; i < image->pixels.size(); i += 2)
        rgba.insert(rgba.end(), {image->pixels[i], image->pixels[i], image->pixels[i], image->pixels[i + 1]});

    auto grey = std::make_shared<IPhoneTexture>();
    grey->SetTexture(Texture2D::InitWithImage(image));
    ASSERT_TRUE(grey->GetTextureID());
    auto fourChannel = std::make_shared<IPhoneTexture>();
    fourChannel->SetTexture(
        Texture2D::InitWithData(rgba, kTexture2DPixelFormat_RGBA8888, image->width, image->height, image->contentSize));

    // Magnified, tinted and faded over a coloured ground, in both blend modes.
    test::Setup2D(0xFF3060C0);
    const CRectangle screen(0, 0, 320, 480);
    for (CViewport::kBlendMode blend : {CViewport::kBlendOne, CViewport::kBlendAlpha}) {
        const float top = blend == CViewport::kBlendOne ? 0.0f : 200.0f;
        m_viewport.DrawSprite(CRectangle(0, top, 150, 75), screen, grey, 0.7f, 0.0f, blend, 0xFFFFA040);
        m_viewport.DrawSprite(CRectangle(160, top, 150, 75), screen, fourChannel, 0.7f, 0.0f, blend, 0xFFFFA040);
        const std::vector<test::Rgba> left = test::ReadRect(0, int(top), 150, 75);
        const std::vector<test::Rgba> right = test::ReadRect(160, int(top), 150, 75);
        size_t differing = 0;
        for (size_t i = 0; i < left.size(); ++i)
            differing += left[i].r != right[i].r || left[i].g != right[i].g || left[i].b != right[i].b;
        // Both uploads must give identical pixels, with no tolerance. They are drawn side by side
        // at the same height and size, so the filtering falls on the same positions.
        EXPECT_EQ(differing, 0u) << "blend " << blend;
        // Row 51 of 75 maps to 51 * 8 / 75 = 5.4, inside the opaque grey row of the image, so the
        // ground's red must be gone there.
        EXPECT_NE(left[150 * 51 + 75].r, 0x30) << "the image is drawn";
    }
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
}

TEST_F(Texture2DTest, AlphaOnlyRowsUploadUnpadded)
{
    for (uint32_t width : {1u, 2u, 3u}) {
        // The vector holds exactly the unpadded rows. If GL took them as padded to 4 bytes, it
        // would read beyond the end.
        std::vector<uint8_t> alpha(width * 2, 255);
        std::unique_ptr<Texture2D> texture =
            Texture2D::InitWithData(alpha, kTexture2DPixelFormat_A8, width, 2, {float(width), 2.0f});
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->pixelFormat(), kTexture2DPixelFormat_A8);
    }
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
}

TEST_F(Texture2DTest, BadUploadsAreRefused)
{
    std::vector<uint8_t> texels(16 * 4);
    try {
        // An unknown format is a mistake by the caller and throws, while sizes that do not suit
        // the data give a null result.
        Texture2D::InitWithData(texels, static_cast<Texture2DPixelFormat>(7), 4, 4, {4, 4});
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Invalid pixel format");
    }
    // 8 * 4 texels of 4 bytes need 128 bytes and the vector has 64. The last call passes the same
    // vector with a size that fits, so the refusal is due to the size.
    EXPECT_FALSE(Texture2D::InitWithData(texels, kTexture2DPixelFormat_RGBA8888, 8, 4, {8, 4}));
    EXPECT_FALSE(Texture2D::InitWithData(texels, kTexture2DPixelFormat_RGBA8888, 0, 4, {0, 4}));
    EXPECT_TRUE(Texture2D::InitWithData(texels, kTexture2DPixelFormat_RGBA8888, 4, 4, {4, 4}));
}

TEST_F(Texture2DTest, DescriptionNamesTheTexture)
{
    ASSERT_TRUE(m_data.WritePng("wide.png", Image(100, 60)));
    std::unique_ptr<Texture2D> texture = Texture2D::InitWithImage("wide.png");
    ASSERT_TRUE(texture);
    char address[16];
    // The description holds just the low 32 bits of the address, in at least eight digits, so the
    // cast to unsigned is needed for the texts to agree on a 64-bit platform.
    std::snprintf(address, sizeof address, "%08X", unsigned(reinterpret_cast<uintptr_t>(texture.get())));
    EXPECT_EQ(texture->description(), "<Texture2D = " + std::string(address) + " | Name = " +
                                          std::to_string(texture->name()) +
                                          " | Dimensions = 128x64 | Coordinates = (0.78, 0.94)>");
}

TEST_F(Texture2DTest, LoadGivesTheImageSizeAndCoordinates)
{
    auto texture = test::LoadTexture(m_data, "wide.png", Image(100, 60));
    EXPECT_EQ(texture->GetWidth(), 100);
    EXPECT_EQ(texture->GetHeight(), 60);
    // The image is padded to 128 by 64, so the coordinates end at 100 / 128 and 60 / 64. A 64 by
    // 64 image needs no padding and ends at exactly 1.
    EXPECT_FLOAT_EQ(texture->GetMaxS(), 0.78125f);
    EXPECT_FLOAT_EQ(texture->GetMaxT(), 0.9375f);
    EXPECT_EQ(texture->GetName(), "wide.png");
    EXPECT_NE(texture->GetTextureID(), 0u);
    EXPECT_FALSE(texture->New(4, 4));

    auto square = test::LoadTexture(m_data, "square.png", Image(64, 64));
    EXPECT_EQ(square->GetMaxS(), 1.0f);
    EXPECT_EQ(square->GetMaxT(), 1.0f);
}

TEST_F(Texture2DTest, HalvedSizesTruncate)
{
    auto texture = test::LoadTexture(m_data, "odd.png", Image(2049, 3));
    EXPECT_EQ(texture->GetWidth(), 512);  // 2049 / 4 = 512.25
    // 3 / 4 would truncate to 0, yet the height is 1: scaling down must not leave a side without
    // texels.
    EXPECT_EQ(texture->GetHeight(), 1);
}

TEST_F(Texture2DTest, MissingImageIsReported)
{
    IPhoneTexture texture;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(texture.Load("absent.png"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Image is Null\nTexture absent.png: No such file or directory\n");
    // A failed load leaves the object as it was made, without name, GL texture or size.
    EXPECT_EQ(texture.GetName(), "");
    EXPECT_EQ(texture.GetTextureID(), 0u);
    EXPECT_EQ(texture.GetWidth(), 0);
}

TEST_F(Texture2DTest, CacheNeverLoadsOutsideTheResourceFolder)
{
    test::FactoryGuard factory;
    g_factory.RegisterClass<CTexture, IPhoneTexture>("Texture");
    // This path begins with the resource folder's own path, so a plain comparison of prefixes
    // would take it for a file inside the folder.
    const std::string outside = m_data.Path() + "-outside.png";
    ASSERT_TRUE(test::WritePng(outside, Image(4, 4)));
    // The files outside really exist. If they did not, the lookups would fail for that reason and
    // prove nothing.
    ASSERT_TRUE(test::WritePng(m_data.Path() + "/../x.png", Image(4, 4)));
    ASSERT_TRUE(m_data.WritePng("x.png", Image(4, 4)));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g_textureManager.FindTexture("../x.png"));
    EXPECT_FALSE(g_textureManager.FindTexture(outside));
    // An absolute path is refused even though an x.png is in the folder; the plain name afterwards
    // is found.
    EXPECT_FALSE(g_textureManager.FindTexture("/x.png"));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(g_textureManager.FindTexture("x.png"));
    g_textureManager.Release();
    // These two files lie outside the temporary folder, so they are removed by hand.
    std::remove(outside.c_str());
    std::remove((m_data.Path() + "/../x.png").c_str());
}

// A PNG of the resource folder (one the build made, or one written there for
// the test) found, drawn 1:1 and released through the engine's objects.
TEST_F(Texture2DTest, ResourceFolderImageThroughTheCache)
{
    test::FactoryGuard factory;
    g_factory.RegisterClass<CTexture, IPhoneTexture>("Texture");
    std::string name;
    // The order of a directory_iterator is unspecified. Taking the smallest name makes the choice
    // the same on each run.
    for (const auto& entry : std::filesystem::directory_iterator(FLAK_RESOURCE_DIR))
        if (entry.path().extension() == ".png" && (name.empty() || entry.path().filename().string() < name))
            name = entry.path().filename().string();
    test::ScopedGlobal<std::string> dataPath(g_dataPath, std::string(FLAK_RESOURCE_DIR));
    // Held by a pointer declared at this level so that the folder outlives the if block. It is
    // destroyed before dataPath, so the nested path changes are undone in reverse order.
    std::unique_ptr<test::TempDataPath> generated;
    if (name.empty() || !DecodeTextureImage(name)) {
        generated = std::make_unique<test::TempDataPath>();
        name = "generated.png";
        ASSERT_TRUE(generated->WritePng(name, test::Quadrants(48, 40)));
    }
    SCOPED_TRACE(name);

    std::shared_ptr<CTexture> texture = g_textureManager.FindTexture(name);
    ASSERT_TRUE(texture);
    // The second lookup must return the same object, not load the file again.
    EXPECT_EQ(g_textureManager.FindTexture(name), texture);
    std::optional<TextureImage> texels = DecodeTextureImage(name);
    ASSERT_TRUE(texels);

    const int w = texture->GetWidth(), h = texture->GetHeight();
    m_viewport.DrawSprite(CRectangle(0, 0, float(w), float(h)), texture);
    // Drawn 1:1 from the top left corner, screen pixel x, y shows texel x, y, as far as the image
    // fits on the screen.
    const int shownW = std::min(w, test::kScreenWidth), shownH = std::min(h, test::kScreenHeight);
    int checked = 0;
    // Samples about seven rows and columns and leaves out the border. The step is at least 1,
    // since an image under seven pixels would otherwise give a step of 0 and an endless loop.
    for (int y = 1; y < shownH - 1; y += std::max(1, shownH / 7)) {
        for (int x = 1; x < shownW - 1; x += std::max(1, shownW / 7)) {
            int r, g, b;
            if (texels->format == kTexture2DPixelFormat_RGB565) {
                uint16_t v;
                // Copied because the byte vector need not be aligned for a 16-bit read.
                std::memcpy(&v, &texels->pixels[(size_t(y) * texels->width + x) * 2], 2);
                // Scales 5, 6 and 5 bits to 0 to 255, so 31 and 63 both become 255. The comparison
                // below allows 3 steps for rounding.
                r = (v >> 11) * 255 / 31, g = ((v >> 5) & 63) * 255 / 63, b = (v & 31) * 255 / 31;
            } else {
                const uint8_t* p = &texels->pixels[(size_t(y) * texels->width + x) * 4];
                r = p[0], g = p[1], b = p[2];
            }
            test::Rgba shown = test::ReadPixel(x, y);
            EXPECT_TRUE(test::Near(shown, r, g, b, 3)) << x << "," << y << ": " << shown;
            ++checked;
        }
    }
    // Images less than three pixels wide or high have no inner pixel, and the loops would then
    // pass without a check.
    EXPECT_GT(checked, 0);

    std::weak_ptr<CTexture> weak = texture;
    g_textureManager.Release();
    // Release drops the cache's reference, but a texture still held elsewhere stays alive. It goes
    // with the last pointer, which also shows that the viewport has not kept one.
    EXPECT_FALSE(weak.expired());
    texture.reset();
    EXPECT_TRUE(weak.expired());
}

// The warm-up decodes on worker threads; GL names, sizes and pixels are
// those of loading one by one, and a damaged or missing image stays uncached.
TEST_F(Texture2DTest, PreloadMatchesLoadingOneByOne)
{
    test::FactoryGuard factory;
    g_factory.RegisterClass<CTexture, IPhoneTexture>("Texture");
    ASSERT_TRUE(m_data.WritePng("quads.png", test::Quadrants(48, 40)));
    ASSERT_TRUE(m_data.WritePng("halves.png", test::LeftRedRightBlue(16, 64), PngLayout::Rgb));
    ASSERT_TRUE(m_data.WritePng("big.png", test::Quadrants(300, 200)));
    {
        std::ofstream damaged(m_data.File("damaged.png"), std::ios::binary);
        // The eight signature bytes are right and the rest is not, so the file is recognised as a
        // PNG and fails later, while its chunks are read.
        damaged << "\x89PNG\r\n\x1a\n not really";
    }
    // The bad names stand between good ones, so a failure must neither stop the rest nor shift the
    // results. The errors are expected in this order whichever worker finishes first.
    const std::vector<std::string> names = {"halves.png", "damaged.png", "quads.png", "gone.png", "big.png"};

    testing::internal::CaptureStderr();
    g_textureManager.Preload(names);
    const std::string errors = testing::internal::GetCapturedStderr();
    // libpng's own words for the damage, after the file's name.
    EXPECT_EQ(errors, "Image is Null\nTexture damaged.png: [20]rea: invalid chunk type\n"
                      "Image is Null\nTexture gone.png: No such file or directory\n");
    EXPECT_FALSE(g_textureManager.FindTexture("damaged.png"));
    EXPECT_FALSE(g_textureManager.FindTexture("gone.png"));

    std::vector<std::shared_ptr<CTexture>> preloaded;
    for (const char* name : {"halves.png", "quads.png", "big.png"}) {
        preloaded.push_back(g_textureManager.FindTexture(name));
        ASSERT_TRUE(preloaded.back()) << name;
    }
    // Uploaded in request order on this thread.
    EXPECT_LT(preloaded[0]->GetTextureID(), preloaded[1]->GetTextureID());
    EXPECT_LT(preloaded[1]->GetTextureID(), preloaded[2]->GetTextureID());

    for (const auto& texture : preloaded) {
        auto single = std::make_shared<IPhoneTexture>();
        // Loads directly, past the cache, so that the comparison has a second texture of the same
        // file.
        ASSERT_TRUE(single->Load(texture->GetName()));
        EXPECT_EQ(texture->GetWidth(), single->GetWidth());
        EXPECT_EQ(texture->GetHeight(), single->GetHeight());
        EXPECT_EQ(texture->GetMaxS(), single->GetMaxS());
        EXPECT_EQ(texture->GetMaxT(), single->GetMaxT());
        const CRectangle where(0, 0, float(texture->GetWidth()), float(texture->GetHeight()));
        glClear(GL_COLOR_BUFFER_BIT);
        m_viewport.DrawSprite(where, texture);
        const std::vector<test::Rgba> first = test::ReadRect(0, 0, test::kScreenWidth, test::kScreenHeight);
        // Clears the first image away. Otherwise a second texture that drew nothing would leave it
        // there and the frames would still match.
        glClear(GL_COLOR_BUFFER_BIT);
        m_viewport.DrawSprite(where, single);
        const std::vector<test::Rgba> second = test::ReadRect(0, 0, test::kScreenWidth, test::kScreenHeight);
        ASSERT_EQ(first.size(), second.size());
        EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(test::Rgba)), 0)
            << texture->GetName();
    }
    g_textureManager.Release();
}

}  // namespace
