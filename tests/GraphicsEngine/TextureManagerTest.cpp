#include <gtest/gtest.h>

#include <set>

#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "support/TestSupport.h"

namespace {

// Counts loads; loads succeed for the names in s_present.
class CountingTexture : public CTexture
{
public:
    static inline int s_loads = 0;
    static inline std::set<std::string> s_present;

    bool Load(const std::string& name) override
    {
        ++s_loads;
        if (!s_present.count(name))
            return false;
        m_name = name;
        return true;
    }
    bool New(int, int) override { return false; }
    int GetWidth() override { return 1; }
    int GetHeight() override { return 1; }
    float GetMaxS() override { return 1; }
    float GetMaxT() override { return 1; }
    std::string GetName() const override { return m_name; }
    unsigned GetTextureID() override { return 0; }
    void OnSurfaceLost() override {}

private:
    std::string m_name;
};

class TextureManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_factory.RegisterClass<CTexture, CountingTexture>("Texture");
        CountingTexture::s_loads = 0;
        CountingTexture::s_present = {"a.png", "b.png"};
    }
    void TearDown() override { m_cache.Release(); }

    test::FactoryGuard m_factory;
    CTextureManager m_cache;
};

TEST_F(TextureManagerTest, SameNameLoadsOnceAndGivesTheSameObject)
{
    std::shared_ptr<CTexture> first = m_cache.FindTexture("a.png");
    std::shared_ptr<CTexture> second = m_cache.FindTexture("a.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetName(), "a.png");
    EXPECT_EQ(CountingTexture::s_loads, 1);
    EXPECT_NE(m_cache.FindTexture("b.png"), first);
    EXPECT_EQ(CountingTexture::s_loads, 2);
}

TEST_F(TextureManagerTest, MissingFileIsTriedAgainEveryTime)
{
    EXPECT_FALSE(m_cache.FindTexture("missing.png"));
    EXPECT_FALSE(m_cache.FindTexture("missing.png"));
    EXPECT_EQ(CountingTexture::s_loads, 2);
    CountingTexture::s_present.insert("missing.png");
    EXPECT_TRUE(m_cache.FindTexture("missing.png"));
    EXPECT_EQ(CountingTexture::s_loads, 3);
}

TEST_F(TextureManagerTest, ReleaseForgetsButKeepsHeldTexturesAlive)
{
    std::shared_ptr<CTexture> held = m_cache.FindTexture("a.png");
    std::weak_ptr<CTexture> dropped = m_cache.FindTexture("b.png");
    m_cache.Release();
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(held->GetName(), "a.png");
    std::shared_ptr<CTexture> reloaded = m_cache.FindTexture("a.png");
    ASSERT_TRUE(reloaded);
    EXPECT_NE(reloaded, held);
    EXPECT_EQ(CountingTexture::s_loads, 3);
}

TEST_F(TextureManagerTest, NothingRegisteredGivesNothing)
{
    g_factory = CFactory();
    EXPECT_FALSE(m_cache.FindTexture("a.png"));
    EXPECT_EQ(CountingTexture::s_loads, 0);
}

}  // namespace
