/*
 * Drives the texture cache with fake textures that log their loads and decodes instead of reading
 * files. The cache creates textures through the global factory under "Texture", so a test picks
 * its fake by registering it there before the first request. FindTexture loads at once on the
 * calling thread, while Preload and StartPreload decode on workers through Prepare and then call
 * Load in list order. A started warm-up puts its list into the cache at Finish, and requests made
 * before that are served first. The fakes' records are static, so they are reset before use.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "support/TestSupport.h"

namespace {

// Counts loads; loads succeed for the names in s_present.
class CountingTexture : public CTexture
{
public:
    // Static, because the objects are made inside the cache and a test has no hold on them
    // beforehand.
    static inline int s_loads = 0;
    static inline std::set<std::string> s_present;

    bool Load(const std::string& name) override
    {
        // Counted before the name is checked, so failed loads show in the total as well.
        ++s_loads;
        if (!s_present.count(name))
            return false;
        // The name is kept on success alone; a texture that failed keeps an empty one.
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
    // The static records outlive a test, so they start afresh here. Only a.png and b.png exist
    // unless a test says otherwise.
    void SetUp() override
    {
        g_factory.RegisterClass<CTexture, CountingTexture>("Texture");
        CountingTexture::s_loads = 0;
        CountingTexture::s_present = {"a.png", "b.png"};
    }
    void TearDown() override { m_cache.Release(); }

    // Declared before the cache and so destroyed after it.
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
    // A failure is not remembered: the second request makes a second load, which is why a file
    // that appears later can still be found.
    EXPECT_FALSE(m_cache.FindTexture("missing.png"));
    EXPECT_EQ(CountingTexture::s_loads, 2);
    CountingTexture::s_present.insert("missing.png");
    EXPECT_TRUE(m_cache.FindTexture("missing.png"));
    EXPECT_EQ(CountingTexture::s_loads, 3);
}

TEST_F(TextureManagerTest, ReleaseForgetsButKeepsHeldTexturesAlive)
{
    std::shared_ptr<CTexture> held = m_cache.FindTexture("a.png");
    // The returned pointer is a temporary, so after this statement the cache is the sole owner of
    // b.png. The weak pointer then tells whether Release really let go.
    std::weak_ptr<CTexture> dropped = m_cache.FindTexture("b.png");
    m_cache.Release();
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(held->GetName(), "a.png");
    std::shared_ptr<CTexture> reloaded = m_cache.FindTexture("a.png");
    ASSERT_TRUE(reloaded);
    // Since the old object is still held, its address cannot be reused and the comparison is
    // reliable. Three loads: a.png, b.png and a.png again.
    EXPECT_NE(reloaded, held);
    EXPECT_EQ(CountingTexture::s_loads, 3);
}

// Records which names were prepared off the calling thread and the order of loads.
class PreparedTexture : public CountingTexture
{
public:
    // Guards the set that several workers may fill at once. Load appends to s_loadOrder without it
    // and so relies on loads coming one at a time.
    static inline std::mutex s_mutex;
    static inline std::vector<std::string> s_loadOrder;
    static inline std::set<std::string> s_preparedElsewhere;
    static inline std::thread::id s_caller;

    void Prepare(const std::string& name) override
    {
        m_prepared = name;
        std::lock_guard lock(s_mutex);
        // The test must store its own thread id in s_caller before starting a preload, or this
        // comparison means nothing.
        if (std::this_thread::get_id() != s_caller)
            s_preparedElsewhere.insert(name);
    }
    bool Load(const std::string& name) override
    {
        // The plus sign means that this very object was prepared under the same name before
        // loading. A load on a new, unprepared object is logged without it.
        s_loadOrder.push_back(name + (m_prepared == name ? "+" : ""));
        return CountingTexture::Load(name);
    }

private:
    std::string m_prepared;
};

TEST_F(TextureManagerTest, PreloadLoadsInRequestOrderWithDecodingOnWorkers)
{
    // Takes the place of the registration made in SetUp, so the cache now creates this kind.
    g_factory.RegisterClass<CTexture, PreparedTexture>("Texture");
    PreparedTexture::s_loadOrder.clear();
    PreparedTexture::s_preparedElsewhere.clear();
    PreparedTexture::s_caller = std::this_thread::get_id();
    CountingTexture::s_present = {"a.png", "b.png", "c.png", "d.png", "e.png"};
    std::shared_ptr<CTexture> cached = m_cache.FindTexture("c.png");
    // Cleared once more, so that the load that put c.png into the cache is not part of the
    // expected order.
    PreparedTexture::s_loadOrder.clear();

    // Eight requests give six loads: c.png is cached beforehand, the second a.png is found in the
    // cache by then, and the second missing.png is tried again.
    m_cache.Preload({"d.png", "a.png", "missing.png", "c.png", "a.png", "missing.png", "e.png", "b.png"});

    // The cached one is not loaded again; the second request of a failed
    // name tries once more without being prepared, as FindTexture would.
    const std::vector<std::string> expected = {"d.png+", "a.png+", "missing.png+", "missing.png", "e.png+", "b.png+"};
    EXPECT_EQ(PreparedTexture::s_loadOrder, expected);
    // c.png is absent because a cached name is not handed to the workers.
    EXPECT_EQ(PreparedTexture::s_preparedElsewhere,
              (std::set<std::string>{"a.png", "b.png", "d.png", "e.png", "missing.png"}));
    EXPECT_EQ(m_cache.FindTexture("c.png"), cached);
    for (const char* name : {"a.png", "b.png", "d.png", "e.png"}) {
        std::shared_ptr<CTexture> texture = m_cache.FindTexture(name);
        ASSERT_TRUE(texture) << name;
        EXPECT_EQ(texture->GetName(), name);
    }
    EXPECT_EQ(PreparedTexture::s_loadOrder.size(), expected.size()) << "everything found came from the cache";
    EXPECT_FALSE(m_cache.FindTexture("missing.png"));
}

TEST_F(TextureManagerTest, StartedPreloadFillsTheCacheInOrderOnlyWhenFinished)
{
    g_factory.RegisterClass<CTexture, PreparedTexture>("Texture");
    PreparedTexture::s_loadOrder.clear();
    PreparedTexture::s_preparedElsewhere.clear();
    PreparedTexture::s_caller = std::this_thread::get_id();
    CountingTexture::s_present = {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png", "g.png", "h.png"};

    CTextureManager::Warmup warmup =
        m_cache.StartPreload({"h.png", "a.png", "g.png", "b.png", "f.png", "c.png", "e.png", "missing.png", "d.png"});
    // Loading in between (a model's texture) goes first; the warm-up keeps it.
    // A worker may have decoded it already: then its load uses that.
    std::shared_ptr<CTexture> meanwhile = m_cache.FindTexture("f.png");
    // Workers prepare textures but do not load them, so the direct request is the one load so far.
    ASSERT_EQ(PreparedTexture::s_loadOrder.size(), 1u);
    EXPECT_EQ(PreparedTexture::s_loadOrder[0].substr(0, 5), "f.png");
    // Whether a worker had reached f.png by then depends on timing, so its possible plus sign is
    // removed to make the comparison below repeatable.
    PreparedTexture::s_loadOrder[0] = "f.png";
    // Finish loads the remaining eight names in list order and passes over f.png, which the
    // request above has already cached. The missing name fails without stopping those after it.
    warmup.Finish();
    warmup.Finish();  // a second time does nothing

    const std::vector<std::string> expected = {"f.png",  "h.png+", "a.png+", "g.png+", "b.png+",
                                               "c.png+", "e.png+", "missing.png+", "d.png+"};
    EXPECT_EQ(PreparedTexture::s_loadOrder, expected);
    EXPECT_EQ(m_cache.FindTexture("f.png"), meanwhile);
    EXPECT_FALSE(m_cache.FindTexture("missing.png"));
}

// Counts the textures made and how often each name is decoded: prepared on a
// worker, or loaded without being prepared.
class DecodeCountingTexture : public CountingTexture
{
public:
    // Taken in the constructor, Prepare and Load alike, since objects may be made and prepared on
    // different threads.
    static inline std::mutex s_mutex;
    static inline int s_made = 0;
    static inline std::map<std::string, int> s_decodes;
    static inline std::vector<std::string> s_loadOrder;

    // Registered as "Texture" with nothing counted yet; only these names exist.
    static void Use(std::set<std::string> present)
    {
        g_factory.RegisterClass<CTexture, DecodeCountingTexture>("Texture");
        s_made = 0;
        s_decodes.clear();
        s_loadOrder.clear();
        CountingTexture::s_present = std::move(present);
    }

    DecodeCountingTexture()
    {
        std::lock_guard lock(s_mutex);
        ++s_made;
    }
    void Prepare(const std::string& name) override
    {
        std::lock_guard lock(s_mutex);
        m_prepared = name;
        ++s_decodes[name];
    }
    bool Load(const std::string& name) override
    {
        std::lock_guard lock(s_mutex);
        // A prepared texture was counted in Prepare, so only a load without preparation adds a
        // decode here. A total of 1 therefore means one decode, whichever thread did it.
        if (m_prepared != name)
            ++s_decodes[name];
        // The prepared data counts as used up: loading the same object again would be a new
        // decode.
        m_prepared.clear();
        s_loadOrder.push_back(name);
        return CountingTexture::Load(name);
    }

private:
    std::string m_prepared;
};

TEST_F(TextureManagerTest, RequestDuringTheWarmupUsesItsDecodingOnce)
{
    DecodeCountingTexture::Use({"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"});

    CTextureManager::Warmup warmup =
        m_cache.StartPreload({"a.png", "b.png", "missing.png", "c.png", "d.png", "e.png", "f.png"});
    // A model's textures, one at the list's end, one missing: they are
    // cached first, as without a warm-up.
    std::shared_ptr<CTexture> early = m_cache.FindTexture("f.png");
    EXPECT_FALSE(m_cache.FindTexture("missing.png"));
    ASSERT_TRUE(early);
    warmup.Finish();

    // The two direct requests come first. Finish then walks the list, trying missing.png a second
    // time because failures are not cached, and skipping f.png, which is.
    const std::vector<std::string> expected = {"f.png", "missing.png", "a.png", "b.png", "missing.png",
                                               "c.png", "d.png", "e.png"};
    EXPECT_EQ(DecodeCountingTexture::s_loadOrder, expected);
    EXPECT_EQ(m_cache.FindTexture("f.png"), early);
    // Seven names in the list make seven textures, and the retry of missing.png makes the eighth.
    EXPECT_EQ(DecodeCountingTexture::s_made, 8) << "one per name, and one for the failed name's second try";
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"})
        EXPECT_EQ(DecodeCountingTexture::s_decodes[name], 1) << name;
    EXPECT_EQ(DecodeCountingTexture::s_decodes["missing.png"], 2) << "a failed name is tried again";
    EXPECT_FALSE(m_cache.FindTexture("missing.png"));
}

// Names decoded ahead (a font's or a model's images) are cached only when
// asked for before the warm-up finishes, in the order asked; one the list
// also holds keeps its place in it otherwise.
TEST_F(TextureManagerTest, NamesDecodedAheadAreCachedOnlyWhenAskedFor)
{
    DecodeCountingTexture::Use({"a.png", "b.png", "c.png", "page.png", "skin.png", "unused.png"});

    // The first list is to be cached at Finish; the second is only decoded ahead. a.png and c.png
    // stand in both and must still be decoded once and loaded at their place in the first.
    CTextureManager::Warmup warmup = m_cache.StartPreload(
        {"a.png", "b.png", "c.png"}, {"page.png", "skin.png", "c.png", "unused.png", "gone.png", "a.png"});
    std::shared_ptr<CTexture> page = m_cache.FindTexture("page.png");
    std::shared_ptr<CTexture> skin = m_cache.FindTexture("skin.png");
    EXPECT_FALSE(m_cache.FindTexture("gone.png"));
    ASSERT_TRUE(page && skin);
    warmup.Finish();

    // The three requested names lead in the order asked, followed by the first list. unused.png
    // was not requested and has no load at all.
    const std::vector<std::string> expected = {"page.png", "skin.png", "gone.png", "a.png", "b.png", "c.png"};
    EXPECT_EQ(DecodeCountingTexture::s_loadOrder, expected);
    EXPECT_EQ(m_cache.FindTexture("page.png"), page);
    EXPECT_EQ(m_cache.FindTexture("skin.png"), skin);
    for (const char* name : {"a.png", "b.png", "c.png", "page.png", "skin.png"})
        EXPECT_EQ(DecodeCountingTexture::s_decodes[name], 1) << name;
    // a, b, c, page, skin, unused and gone: a name in both lists shares one texture, and the
    // failed gone.png was asked for just once.
    EXPECT_EQ(DecodeCountingTexture::s_made, 7) << "one per name";

    // Never asked for: not cached, so the next request loads it.
    DecodeCountingTexture::s_loadOrder.clear();
    ASSERT_TRUE(m_cache.FindTexture("unused.png"));
    EXPECT_EQ(DecodeCountingTexture::s_loadOrder, std::vector<std::string>{"unused.png"});
}

TEST_F(TextureManagerTest, PreloadDroppedUnfinishedCachesNothing)
{
    g_factory.RegisterClass<CTexture, PreparedTexture>("Texture");
    PreparedTexture::s_loadOrder.clear();
    PreparedTexture::s_caller = std::this_thread::get_id();
    CountingTexture::s_present = {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png", "g.png", "h.png"};
    {
        // The warm-up is destroyed at the closing brace without Finish, so its textures are given
        // up.
        CTextureManager::Warmup warmup =
            m_cache.StartPreload({"a.png", "b.png", "c.png", "d.png", "e.png", "f.png", "g.png", "h.png"});
    }
    EXPECT_TRUE(PreparedTexture::s_loadOrder.empty());
    // Counting from 0 again, a single load for a.png shows that it was not in the cache.
    CountingTexture::s_loads = 0;
    ASSERT_TRUE(m_cache.FindTexture("a.png"));
    EXPECT_EQ(CountingTexture::s_loads, 1) << "nothing was cached";
}

TEST_F(TextureManagerTest, PreloadOfNothingOrWithoutAFactoryDoesNothing)
{
    m_cache.Preload({});
    // An empty factory has no "Texture" to create, so the preload must end quietly without a load.
    g_factory = CFactory();
    m_cache.Preload({"a.png"});
    EXPECT_EQ(CountingTexture::s_loads, 0);
}

TEST_F(TextureManagerTest, NothingRegisteredGivesNothing)
{
    // Undoes the registration from SetUp. The request then gives a null pointer rather than a
    // texture.
    g_factory = CFactory();
    EXPECT_FALSE(m_cache.FindTexture("a.png"));
    EXPECT_EQ(CountingTexture::s_loads, 0);
}

}  // namespace
