/*
 * Checks how a PNG file on disk turns into the pixels, sizes and format of a texture. The usual
 * test paints an Image, has Decode write it to a temporary data folder and load it back, then
 * compares single texels with values worked out by hand. Together the tests pin the order of the
 * steps: colours are premultiplied, large images are then halved, and the result is kept as
 * RGB565, RGBA or grey and alpha pairs. Others give oversized or damaged files, or names outside
 * the folder, and want an empty result. Image colours read 0xRRGGBBAA.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "IPhoneGraphicsEngine/PngDecoder.h"
#include "IPhoneGraphicsEngine/TextureImage.h"
#include "support/PngWriter.h"

namespace {

using test::Image;
using test::PngLayout;

// Writes under one fixed name and decodes by that bare name, so data must be the folder the
// decoder looks in, and a second call replaces the first file. A failed write is reported here;
// without that check, a test that expects an empty result could pass just because no file was
// made.
std::optional<TextureImage> Decode(const test::TempDataPath& data, const Image& image,
                                   PngLayout layout = PngLayout::Rgba, std::array<uint8_t, 3> key = {0, 0, 0})
{
    EXPECT_TRUE(data.WritePng("image.png", image, layout, key));
    return DecodeTextureImage("image.png");
}

// The texel's four channels, also of an image kept as grey and alpha.
std::array<uint8_t, 4> TexelRGBA(const TextureImage& image, uint32_t x, uint32_t y)
{
    // The flag, not the format, tells the stride: a grey image still reports RGBA8888 but holds
    // two bytes a texel. The pair {64, 255} comes back as {64, 64, 64, 255}.
    if (image.greyAlpha) {
        const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 2];
        return {p[0], p[0], p[0], p[1]};
    }
    const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

uint16_t Texel565(const TextureImage& image, uint32_t x, uint32_t y)
{
    uint16_t value;
    // Copying the bytes avoids reading them through a uint16_t pointer, which would break the
    // aliasing rules. They are taken in the machine's own byte order.
    std::memcpy(&value, &image.pixels[(size_t(y) * image.width + x) * 2], 2);
    return value;
}

struct SizeCase
{
    int width, height;
    uint32_t paddedWidth, paddedHeight;
    // The part of the padded texture that the image covers, as floats because halving can leave a
    // fraction of a texel.
    float contentWidth, contentHeight;
};

// gtest finds this through argument lookup and prints a failing case as 100x60 instead of raw
// bytes.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class TextureSizes : public testing::TestWithParam<SizeCase>
{
};

// Sides are padded to powers of two and halved until neither exceeds 1024. 2048 x 512 needs no
// padding and is halved once to 1024 x 256. 3000 x 3 pads to 4096 x 4 and is halved twice to 1024
// x 1: its content is 3000 / 4 = 750 wide, but the table wants a content height of 1, not 3 / 4.
TEST_P(TextureSizes, PadToPowersOfTwoAndHalveAbove1024)
{
    const SizeCase& c = GetParam();
    test::TempDataPath data;
    std::optional<TextureImage> image = Decode(data, Image(c.width, c.height, 0x336699FF), PngLayout::Rgb);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, c.paddedWidth);
    EXPECT_EQ(image->height, c.paddedHeight);
    EXPECT_EQ(image->contentSize.width, c.contentWidth);
    EXPECT_EQ(image->contentSize.height, c.contentHeight);
    // Two bytes a texel, as the Rgb layout has no alpha and gives RGB565. The padding is counted
    // too.
    EXPECT_EQ(image->pixels.size(), size_t(c.paddedWidth) * c.paddedHeight * 2);
    EXPECT_LE(image->contentSize.width / float(image->width), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, TextureSizes,
                         testing::Values(SizeCase{100, 60, 128, 64, 100, 60}, SizeCase{64, 64, 64, 64, 64, 64},
                                         SizeCase{2048, 512, 1024, 256, 1024, 256}, SizeCase{1, 1, 1, 1, 1, 1},
                                         // A side of 1 never halves to 0.
                                         SizeCase{1, 2048, 1, 1024, 1, 1024}, SizeCase{2048, 1, 1024, 1, 1024, 1},
                                         SizeCase{3000, 3, 1024, 1, 750, 1}, SizeCase{16384, 1, 1024, 1, 1024, 1}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(TextureImage, MaxCoordinatesOfThePaddedImage)
{
    test::TempDataPath data;
    std::optional<TextureImage> image = Decode(data, Image(100, 60));
    ASSERT_TRUE(image);
    // 100 / 128 and 60 / 64, the texture coordinates at which the image ends and the padding
    // starts.
    EXPECT_FLOAT_EQ(image->contentSize.width / float(image->width), 0.78125f);
    EXPECT_FLOAT_EQ(image->contentSize.height / float(image->height), 0.9375f);
}

// A 3 x 3 image pads to 4 x 4, so column 3 and row 3 are padding. The blue texel proves that rows
// are stored top first: with the rows reversed it would turn up at y = 0 or 1.
TEST(TextureImage, ImageSitsTopLeftWithTransparentPadding)
{
    test::TempDataPath data;
    Image source(3, 3, 0xFF0000FF);
    source.Set(0, 2, 0x0000FFFF);  // bottom-left of the image
    std::optional<TextureImage> image = Decode(data, source);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 4u);
    EXPECT_EQ(TexelRGBA(*image, 0, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(TexelRGBA(*image, 0, 2), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(TexelRGBA(*image, 3, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(TexelRGBA(*image, 0, 3), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

struct FormatCase
{
    PngLayout layout;
    Texture2DPixelFormat format;
    const char* what;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.what; }

class TextureFormats : public testing::TestWithParam<FormatCase>
{
};

// The source is all grey so that the gray layouts can hold it. The key equals the colour of the
// transparent texel, so under RgbKey that texel alone becomes transparent. Layouts without alpha
// lose the zero and must come out as RGB565.
TEST_P(TextureFormats, AlphaGivesRGBA8888OthersRGB565)
{
    test::TempDataPath data;
    Image source(4, 2, 0x808080FF);
    source.Set(1, 1, 0x10101000);  // transparent where the layout can say so
    std::optional<TextureImage> image = Decode(data, source, GetParam().layout, {0x10, 0x10, 0x10});
    ASSERT_TRUE(image) << GetParam().what;
    EXPECT_EQ(image->format, GetParam().format) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextureFormats,
    testing::Values(FormatCase{PngLayout::Rgba, kTexture2DPixelFormat_RGBA8888, "RGBA"},
                    FormatCase{PngLayout::Rgb, kTexture2DPixelFormat_RGB565, "RGB"},
                    FormatCase{PngLayout::Gray, kTexture2DPixelFormat_RGB565, "gray"},
                    FormatCase{PngLayout::GrayAlpha, kTexture2DPixelFormat_RGBA8888, "gray+alpha"},
                    FormatCase{PngLayout::Palette, kTexture2DPixelFormat_RGB565, "palette"},
                    FormatCase{PngLayout::PaletteAlpha, kTexture2DPixelFormat_RGBA8888, "palette+tRNS"},
                    FormatCase{PngLayout::RgbKey, kTexture2DPixelFormat_RGBA8888, "RGB+tRNS"}),
    [](const testing::TestParamInfo<FormatCase>& info) {
        std::string name;
        // gtest takes only letters, digits and underscores in a test name, so palette+tRNS becomes
        // palette_tRNS. The cast is needed because isalnum is undefined for negative char values.
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(TextureImage, ColourKeyBecomesTransparentBlack)
{
    test::TempDataPath data;
    Image source(2, 1, 0x20C040FF);
    // This green matches the key passed below. An RGB file has no alpha channel, so only the key
    // can make the texel transparent, and premultiplying by alpha 0 then clears the green as well.
    source.Set(1, 0, 0x00FF0000);
    std::optional<TextureImage> image = Decode(data, source, PngLayout::RgbKey, {0, 255, 0});
    ASSERT_TRUE(image);
    EXPECT_EQ(TexelRGBA(*image, 0, 0), (std::array<uint8_t, 4>{0x20, 0xC0, 0x40, 255}));
    EXPECT_EQ(TexelRGBA(*image, 1, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(TextureImage, ColoursArePremultiplied)
{
    test::TempDataPath data;
    Image source(2, 1, 0xFF000080);
    source.Set(1, 0, 0x40C0FF00);
    std::optional<TextureImage> image = Decode(data, source);
    ASSERT_TRUE(image);
    // 255 * 128 / 255 = 128 for the red, while alpha itself stays 128. The second texel has alpha
    // 0, so its colour is lost altogether.
    EXPECT_EQ(TexelRGBA(*image, 0, 0), (std::array<uint8_t, 4>{128, 0, 0, 128}));
    EXPECT_EQ(TexelRGBA(*image, 1, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(TextureImage, PremultiplyRounds)
{
    // Three RGBA texels, changed in place. With alpha 128, 100 gives 50.2 and becomes 50, and 1
    // gives 0.502 and becomes 1, where truncation would give 0. Alpha 255 changes nothing. With
    // alpha 1, 77 gives 0.3 and becomes 0, but 255 still gives 1.
    std::vector<uint8_t> texels = {255, 100, 1, 128, 200, 200, 200, 255, 77, 0, 255, 1};
    Premultiply(texels);
    EXPECT_EQ(texels, (std::vector<uint8_t>{128, 50, 1, 128, 200, 200, 200, 255, 0, 0, 1, 1}));
}

TEST(TextureImage, RGB565PacksTopBits)
{
    test::TempDataPath data;
    Image source(4, 1, 0xFF0000FF);
    source.Set(1, 0, 0x00FF00FF);
    source.Set(2, 0, 0x0000FFFF);
    source.Set(3, 0, 0x7F7F7FFF);
    std::optional<TextureImage> image = Decode(data, source, PngLayout::Rgb);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->format, kTexture2DPixelFormat_RGB565);
    EXPECT_EQ(Texel565(*image, 0, 0), 0xF800);
    EXPECT_EQ(Texel565(*image, 1, 0), 0x07E0);
    EXPECT_EQ(Texel565(*image, 2, 0), 0x001F);
    // 0x7F keeps its top 5, 6 and 5 bits, which are 15, 31 and 15, or 0x7BEF packed. The pure
    // colours above show which bits each channel takes.
    EXPECT_EQ(Texel565(*image, 3, 0), (0x7F >> 3) << 11 | (0x7F >> 2) << 5 | (0x7F >> 3));
}

// The clear columns hold green on purpose. Averaging before premultiplying would mix it in and
// give (64, 64, 0, 128). In the right order each 2 x 2 block holds two texels (255, 0, 0, 255) and
// two of zeros, so 510 / 4 = 127.5 rounds to 128 and no green is left.
TEST(TextureImage, HalvingAveragesPremultipliedTexels)
{
    test::TempDataPath data;
    // Alternating opaque red and transparent columns over 2 rows.
    Image source(2048, 2, 0xFF0000FF);
    for (int x = 1; x < 2048; x += 2)
        source.Fill(x, 0, 1, 2, 0x00FF0000);
    std::optional<TextureImage> image = Decode(data, source);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 1024u);
    ASSERT_EQ(image->height, 1u);
    EXPECT_EQ(TexelRGBA(*image, 0, 0), (std::array<uint8_t, 4>{128, 0, 0, 128}));
    EXPECT_EQ(TexelRGBA(*image, 1023, 0), (std::array<uint8_t, 4>{128, 0, 0, 128}));
}

// The width cannot halve below 1, so each result averages two texels of the column instead of a 2
// x 2 block. Blue and white give (127.5, 127.5, 255), rounded to (128, 128, 255) before packing.
TEST(TextureImage, HalvingAlongASideOfOneAveragesPairs)
{
    test::TempDataPath data;
    Image source(1, 2048, 0x0000FFFF);
    for (int y = 1; y < 2048; y += 2)
        source.Set(0, y, 0xFFFFFFFF);
    std::optional<TextureImage> image = Decode(data, source, PngLayout::Rgb);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 1u);
    ASSERT_EQ(image->height, 1024u);
    EXPECT_EQ(Texel565(*image, 0, 0), PackRGB565(128, 128, 255));
}

// 1025 pads to 2048 and halves to 1024. Texel 512 covers source columns 1024, the last white one,
// and 1025, the first of the padding, hence 255 / 2 rounded to 128 in all four channels.
TEST(TextureImage, OddContentHalvesToFractionalSize)
{
    test::TempDataPath data;
    std::optional<TextureImage> image = Decode(data, Image(1025, 2, 0xFFFFFFFF));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1024u);
    EXPECT_EQ(image->contentSize.width, 1025.0f / 2.0f);
    // The last texel is half image, half transparent padding.
    EXPECT_EQ(TexelRGBA(*image, 512, 0), (std::array<uint8_t, 4>{128, 128, 128, 128}));
    EXPECT_EQ(TexelRGBA(*image, 513, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

// The limit is on a side: 20000 x 1 has few pixels and is still refused, while 16384 is the
// longest side accepted. Decode checks that each file was really written, so the refusal comes
// from the decoder.
TEST(TextureImage, OversizedImagesAreMissing)
{
    test::TempDataPath data;
    EXPECT_FALSE(Decode(data, Image(20000, 1)));
    EXPECT_FALSE(Decode(data, Image(1, 16385)));
    EXPECT_TRUE(Decode(data, Image(1, 16384)));
}

// A header claiming more pixels than allowed is rejected before any
// allocation, whatever follows it.
TEST(TextureImage, HeaderAboveThePixelLimitIsMissing)
{
    test::TempDataPath data;
    ASSERT_TRUE(data.WritePng("image.png", Image(8, 8)));
    std::string png = test::ReadFile(data.File("image.png"));
    // The signature takes 8 bytes and the header chunk 25: length, type, 13 bytes of data and a
    // checksum. The edits below stay within these 33 bytes.
    ASSERT_GT(png.size(), 33u);
    // PNG stores its numbers with the high byte first, whatever the machine's order.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    // Width and height sit at offsets 16 and 20. Each side of 5000 is below the side limit, so
    // only the product of 25,000,000 pixels can be what is refused.
    put32(16, 5000);
    put32(20, 5000);
    // The header's CRC-32 must match the new size, or the file could be refused for a bad checksum
    // and the test would prove nothing about the limit. It covers the chunk's type and data, bytes
    // 12 to 28, and is stored inverted at 29.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<uint8_t>(png[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put32(29, crc ^ 0xFFFFFFFFu);
    ASSERT_TRUE(test::WriteFile(data.File("huge.png"), png));
    EXPECT_FALSE(DecodeTextureImage("huge.png"));
}

TEST(TextureImage, DamagedFilesAreMissing)
{
    test::TempDataPath data;
    ASSERT_TRUE(data.WritePng("good.png", Image(16, 16, 0x123456FF)));
    const std::string good = test::ReadFile(data.File("good.png"));
    // Each case cuts the file at another stage: nothing at all, no signature, signature only, 7
    // bytes past the end of the header chunk, and half the file. The good file is decoded at the
    // end to show that the damage alone causes the failures.
    const std::pair<const char*, std::string> cases[] = {
        {"empty.png", ""},
        {"garbage.png", std::string(200, 'x')},
        {"signature.png", good.substr(0, 8)},
        {"header.png", good.substr(0, 40)},
        {"truncated.png", good.substr(0, good.size() / 2)},
    };
    for (const auto& [name, bytes] : cases) {
        ASSERT_TRUE(test::WriteFile(data.File(name), bytes));
        EXPECT_FALSE(DecodeTextureImage(name)) << name;
    }
    EXPECT_FALSE(DecodeTextureImage("absent.png"));
    EXPECT_TRUE(DecodeTextureImage("good.png"));
}

TEST(TextureImage, NamesOutsideTheResourceFolderAreMissing)
{
    test::TempDataPath data;
    // Both refused names lead to files that exist, so an empty result cannot come from a missing
    // file. The absolute path even points into the folder, which shows that the form of the name
    // is refused too.
    ASSERT_TRUE(test::WritePng(data.Path() + "/../outside.png", Image(4, 4)));
    ASSERT_TRUE(data.WritePng("inside.png", Image(4, 4)));
    EXPECT_TRUE(DecodeTextureImage("inside.png"));
    EXPECT_FALSE(DecodeTextureImage("../outside.png"));
    EXPECT_FALSE(DecodeTextureImage(data.Path() + "/inside.png"));
    // This file lies in the parent of data.Path(), so the test removes it itself. The checks above
    // are EXPECT, not ASSERT, so that a failure still reaches this line.
    std::remove((data.Path() + "/../outside.png").c_str());
}

// A side that is already a power of two stays as it is; others go up to the next one, so 64 stays
// 64 and 65 becomes 128.
TEST(TextureImage, PaddedSides)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 1}, {2, 2}, {3, 4}, {60, 64}, {64, 64}, {65, 128}, {2000, 2048}};
    for (auto [side, padded] : cases)
        EXPECT_EQ(PaddedSide(side), padded) << side;
}

}  // namespace

namespace {
// The writer must really produce the layouts the format table relies on.
TEST(PngWriter, LayoutsCarryTheirChunks)
{
    test::TempDataPath data;
    Image source(2, 2, 0x102030FF);
    // One fully transparent texel gives the alpha layouts something to record. Palette and Rgb get
    // the same image and must still write no tRNS, or the decoder would rightly see alpha in them.
    source.Set(0, 0, 0x00000000);
    const std::tuple<PngLayout, const char*, bool> cases[] = {
        {PngLayout::Palette, "PLTE", true},    {PngLayout::Palette, "tRNS", false},
        {PngLayout::PaletteAlpha, "tRNS", true}, {PngLayout::RgbKey, "tRNS", true},
        {PngLayout::Rgb, "tRNS", false},
    };
    for (const auto& [layout, chunk, present] : cases) {
        ASSERT_TRUE(data.WritePng("x.png", source, layout));
        std::string bytes = test::ReadFile(data.File("x.png"));
        EXPECT_EQ(bytes.find(chunk) != std::string::npos, present) << chunk << " " << int(layout);
    }
}
}  // namespace

// Grey images are stored at half the size, which readers can tell from greyAlpha alone because
// format does not change. The 3 x 2 source pads to 4 x 2, so pixels holds 4 * 2 * 2 = 16 bytes.
// White at alpha 0x80 is stored as {128, 128}, and column 3 is padding.
TEST(TextureImage, GreyImagesKeepGreyAndAlphaPairs)
{
    test::TempDataPath data;
    // A glyph: white coverage over transparency, and one opaque grey texel.
    Image source(3, 2, 0xFFFFFF00);
    source.Set(0, 0, 0xFFFFFF80);
    source.Set(2, 1, 0x404040FF);
    std::optional<TextureImage> image = Decode(data, source);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->greyAlpha);
    EXPECT_EQ(image->format, kTexture2DPixelFormat_RGBA8888) << "it still reports its colours and alpha";
    ASSERT_EQ(image->width, 4u);
    ASSERT_EQ(image->height, 2u);
    ASSERT_EQ(image->pixels.size(), 4u * 2u * 2u);
    const auto pair = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &image->pixels[(size_t(y) * image->width + x) * 2];
        return std::array<uint8_t, 2>{p[0], p[1]};
    };
    EXPECT_EQ(pair(0, 0), (std::array<uint8_t, 2>{128, 128})) << "premultiplied";
    EXPECT_EQ(pair(1, 0), (std::array<uint8_t, 2>{0, 0}));
    EXPECT_EQ(pair(2, 1), (std::array<uint8_t, 2>{0x40, 255}));
    EXPECT_EQ(pair(3, 0), (std::array<uint8_t, 2>{0, 0})) << "padding";
    EXPECT_EQ(pair(3, 1), (std::array<uint8_t, 2>{0, 0})) << "padding";
}

// A green of 0x41 beside 0x40 is enough to make the whole image keep four bytes a texel, 32 in
// all. Greyness has to be exact, with no tolerance, or this tint would be lost.
TEST(TextureImage, OneColouredTexelKeepsAllFourChannels)
{
    test::TempDataPath data;
    Image source(3, 2, 0x404040FF);
    source.Set(2, 1, 0x404140FF);
    std::optional<TextureImage> image = Decode(data, source);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->greyAlpha);
    ASSERT_EQ(image->pixels.size(), 4u * 2u * 4u);
    EXPECT_EQ(TexelRGBA(*image, 2, 1), (std::array<uint8_t, 4>{0x40, 0x41, 0x40, 255}));
    // Colours that premultiply to grey (fully transparent ones) are grey.
    Image faded(2, 1, 0x808080FF);
    // Red with alpha 0 premultiplies to zeros, so the grey check has to look at the premultiplied
    // colours, not at those in the file.
    faded.Set(1, 0, 0xFF000000);
    std::optional<TextureImage> fadedImage = Decode(data, faded);
    ASSERT_TRUE(fadedImage);
    EXPECT_TRUE(fadedImage->greyAlpha);
}
