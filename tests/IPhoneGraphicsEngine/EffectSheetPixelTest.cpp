// The explosion and smoke sheets as the game shows them: camera-facing quads
// over the sky dome, loaded premultiplied and drawn with source-alpha
// blending. Each frame is drawn alone over the sky and compared with the sky
// without it. Pictures of every sheet over each sky land in the build folder
// ("effects/<sky>.png") for looking at.
#include <GLES/gl.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/SkydomeNode.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "IPhoneGraphicsEngine/IPhoneCamera.h"
#include "IPhoneGraphicsEngine/IPhoneQuadNode.h"
#include "IPhoneGraphicsEngine/IPhoneTexture.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "Utility/Paths.h"
#include "support/GLFixture.h"
#include "support/PngWriter.h"
#include "support/TestSupport.h"

namespace {
const bool gl = test::UseGL();

const char* const kExplosions[] = {"explosion.png",  "explosion2.png", "explosion3.png",
                                   "explosion4.png", "explosion5.png", "explosion6.png"};
const char* const kSmokes[] = {"whitesmoke.png", "blacksmoke.png", "smoketrail.png"};
const int kShownFrames[] = {0, 3, 6, 9, 12};

// Brightness as the strongest channel: fire may change the sky's hue, but
// muddy smoke and dim fringes lower every channel.
float Brightness(const test::Rgba& p) { return std::max({p.r, p.g, p.b}) / 255.0f; }

// How one frame changes the sky it covers.
struct Change
{
    int pixels = 0;      // pixels that differ from the sky alone
    int darker = 0;      // of those, clearly darker than the sky
    float brightest = 0;  // the brightest changed pixel
};

class EffectSheetPixelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_meshManager.Clear();
        g_textureManager.Release();
        g_factory.RegisterClass<CTexture, IPhoneTexture>("Texture");
    }

    void TearDown() override
    {
        g_meshManager.Clear();
        g_textureManager.Release();
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        glDisable(GL_NORMALIZE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
    }

    struct Effect
    {
        const char* sheet;
        int frame;
        float x, z;
    };

    // The sky seen straight up from the gun, then the effects at height 300,
    // each faded as a one-second trail is at the time its frame shows.
    std::vector<test::Rgba> Render(const char* sky, const std::vector<Effect>& effects)
    {
        testing::internal::CaptureStdout();
        auto dome = std::make_shared<CSkydomeNode>();
        dome->Init();
        dome->Setup("Skydome.dae", sky);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(dome->m_children.empty());
        IPhoneCamera camera;
        camera.m_target = CVector(0, 5, 0);
        test::Setup3D(&camera, 0xFF00FF00);
        IPhoneViewport viewport;
        dome->Draw(&viewport, true);
        for (const Effect& effect : effects) {
            auto quad = std::make_shared<IPhoneQuadNode>();
            const float t = effect.frame / 16.0f;
            quad->Init(CVector(effect.x, 300, effect.z), CVector(0, 24 + 4 * t, 24 + 4 * t));
            quad->m_billboard = true;
            quad->SetTexture(effect.sheet);
            EXPECT_TRUE(quad->m_texture) << effect.sheet;
            quad->SetUVAnim(4, 4, 16.0f);
            quad->m_uvFrame = static_cast<float>(effect.frame);
            const unsigned alpha = static_cast<unsigned>((1.0f - t) * 255);
            quad->SetColor(alpha << 24 | 0xFFFFFFu);
            quad->Draw(&viewport, false);
        }
        EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
        return test::ReadRect(0, 0, test::kScreenWidth, test::kScreenHeight);
    }

    Change Measure(const char* sky, const char* sheet, int frame)
    {
        const std::vector<test::Rgba> bare = Render(sky, {});
        const std::vector<test::Rgba> shown = Render(sky, {{sheet, frame, 0, 0}});
        Change change;
        for (size_t i = 0; i < bare.size(); ++i) {
            const test::Rgba& a = bare[i];
            const test::Rgba& b = shown[i];
            if (a.r == b.r && a.g == b.g && a.b == b.b)
                continue;
            ++change.pixels;
            if (Brightness(b) < Brightness(a) - 0.15f)
                ++change.darker;
            change.brightest = std::max(change.brightest, Brightness(b));
        }
        return change;
    }

    // Every sheet at a few of its frames, one row each.
    void Picture(const char* sky, const std::string& file)
    {
        std::vector<Effect> effects;
        float z = -230;
        std::vector<const char*> sheets(std::begin(kExplosions), std::end(kExplosions));
        sheets.insert(sheets.end(), std::begin(kSmokes), std::end(kSmokes));
        for (const char* sheet : sheets) {
            float x = -128;
            for (int frame : kShownFrames) {
                effects.push_back({sheet, frame, x, z});
                x += 64;
            }
            z += 57;
        }
        const std::vector<test::Rgba> pixels = Render(sky, effects);
        test::Image image(test::kScreenWidth, test::kScreenHeight);
        for (int y = 0; y < test::kScreenHeight; ++y)
            for (int x = 0; x < test::kScreenWidth; ++x) {
                const test::Rgba& p = pixels[static_cast<size_t>(y) * test::kScreenWidth + x];
                image.Set(x, y, uint32_t(p.r) << 24 | uint32_t(p.g) << 16 | uint32_t(p.b) << 8 | 0xFFu);
            }
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        EXPECT_TRUE(test::WritePng(file, image));
    }

    test::FactoryGuard m_factory;
    test::ScopedGlobal<std::string> m_data{g_dataPath, FLAK_RESOURCE_DIR};
};

TEST_F(EffectSheetPixelTest, PicturesOverTheDayAndNightSky)
{
    for (const char* sky : {"sky_day.png", "sky_night.png"}) {
        Picture(sky, std::string(FLAK_BINARY_DIR) + "/effects/" + std::string(sky));
    }
}

// Over the day sky hardly any covered pixel comes out duller than the sky
// (a muddy fringe or smoke would); over the night sky the fire still glows
// well into its fade; the cores start white.
TEST_F(EffectSheetPixelTest, ExplosionsAreFireOverTheSky)
{
    for (const char* sheet : kExplosions) {
        for (int frame : {0, 2, 4, 6, 8, 10}) {
            SCOPED_TRACE(testing::Message() << sheet << " frame " << frame);
            Change day = Measure("sky_day.png", sheet, frame);
            ASSERT_GT(day.pixels, 100);
            EXPECT_LT(double(day.darker) / day.pixels, 0.15);
            Change night = Measure("sky_night.png", sheet, frame);
            EXPECT_EQ(night.darker, 0);
            if (frame == 0) {
                EXPECT_GE(day.brightest, 0.98f);
                EXPECT_GE(night.brightest, 0.98f);
            }
            if (frame == 4) {
                EXPECT_GE(night.brightest, 0.75f);
            }
        }
    }
}

}  // namespace
