/*
 * Pins down how the global g_factory maps a name to a creator for one interface, and who owns the
 * objects it makes. The tests register small local classes, create them by name and look at the
 * result through the interface. Since g_factory is shared by the whole program, each test first
 * takes a FactoryGuard, so its registrations do not reach the next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EventSystem/StringHash.h"
#include "Utility/Factory.h"
#include "support/TestSupport.h"

namespace {

class IRenderer
{
public:
    virtual ~IRenderer() = default;
    // The two Kind texts let a test tell which class was built from behind an IRenderer pointer.
    virtual std::string Kind() const { return "generic"; }
};

class PlatformRenderer : public IRenderer
{
public:
    std::string Kind() const override { return "platform"; }
};

class IShape
{
public:
    virtual ~IShape() = default;
};

// A class whose maker passes constructor arguments.
class Timed : public IShape
{
public:
    Timed(float life, float fade) : m_life(life), m_fade(fade) {}
    float m_life;
    float m_fade;
};

// Counts destructor runs of Counted. It is global, so a test must zero it before measuring.
int g_destroyed = 0;
class Counted : public IShape
{
public:
    ~Counted() override { ++g_destroyed; }
};

}  // namespace

TEST(Factory, UnknownNameGivesNull)
{
    test::FactoryGuard guard;
    // The null result is the quiet way to fail; MustCreate ends the process instead.
    EXPECT_EQ(g_factory.CreateClass<IRenderer>("Viewport"), nullptr);
    EXPECT_FALSE(g_factory.IsRegistered("Viewport"));
}

TEST(Factory, LaterRegistrationUnderANameWins)
{
    test::FactoryGuard guard;
    g_factory.RegisterClass<IRenderer>("Viewport");
    ASSERT_EQ(g_factory.CreateClass<IRenderer>("Viewport")->Kind(), "generic");
    g_factory.RegisterClass<IRenderer, PlatformRenderer>("Viewport");
    EXPECT_EQ(g_factory.CreateClass<IRenderer>("Viewport")->Kind(), "platform");
    // Still one entry: the second registration replaced the first and was not added beside it.
    EXPECT_EQ(g_factory.CreatorCount(), 1u);
}

TEST(Factory, EveryCreationIsANewObject)
{
    test::FactoryGuard guard;
    g_factory.RegisterClass<IRenderer>("Viewport");
    // Both pointers are held at once, so the two addresses cannot match through reuse of freed
    // memory.
    std::shared_ptr<IRenderer> first = g_factory.CreateClass<IRenderer>("Viewport");
    std::shared_ptr<IRenderer> second = g_factory.CreateClass<IRenderer>("Viewport");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first.use_count(), 1) << "the factory keeps nothing of what it makes";
}

TEST(Factory, MakerSuppliesConstructorArguments)
{
    test::FactoryGuard guard;
    // The maker returns a raw new pointer, and the shared_ptr that CreateClass hands out takes
    // ownership of it.
    g_factory.RegisterClass<IShape, Timed>("Sprite", [] { return new Timed(-999.9f, 1.0f); });
    auto made = std::dynamic_pointer_cast<Timed>(g_factory.CreateClass<IShape>("Sprite"));
    ASSERT_NE(made, nullptr);
    // Exact float comparison is fine here, as the same literal is stored and read back without
    // arithmetic.
    EXPECT_EQ(made->m_life, -999.9f);
    EXPECT_EQ(made->m_fade, 1.0f);
}

TEST(Factory, ObjectIsDestroyedThroughItsInterface)
{
    test::FactoryGuard guard;
    g_factory.RegisterClass<IShape, Counted>("Counted");
    g_destroyed = 0;
    // The returned pointer is the sole owner, so reset destroys the object at once, through
    // IShape's virtual destructor.
    g_factory.CreateClass<IShape>("Counted").reset();
    EXPECT_EQ(g_destroyed, 1);
}

TEST(Factory, AnotherInterfaceGivesNull)
{
    test::FactoryGuard guard;
    g_factory.RegisterClass<IRenderer, PlatformRenderer>("Viewport");
    EXPECT_EQ(g_factory.CreateClass<IShape>("Viewport"), nullptr);
    // Even the concrete class that was registered is refused: the lookup wants the very interface
    // type given to RegisterClass, not a related one.
    EXPECT_EQ(g_factory.CreateClass<PlatformRenderer>("Viewport"), nullptr)
        << "only the interface it was registered for";
    EXPECT_NE(g_factory.CreateClass<IRenderer>("Viewport"), nullptr);
}

TEST(Factory, NamesWithOneHashShareOneEntry)
{
    // The rest of the test needs two names that collide, so it stops here if the hash no longer
    // makes them equal.
    ASSERT_EQ(StringHash("bbb0"), StringHash("AaAo"));
    test::FactoryGuard guard;
    g_factory.RegisterClass<IRenderer>("bbb0");
    EXPECT_NE(g_factory.CreateClass<IRenderer>("AaAo"), nullptr);
    g_factory.RegisterClass<IRenderer, PlatformRenderer>("AaAo");
    EXPECT_EQ(g_factory.CreatorCount(), 1u);
    EXPECT_EQ(g_factory.CreateClass<IRenderer>("bbb0")->Kind(), "platform");
}

TEST(Factory, GuardRestoresTheGlobalFactory)
{
    test::FactoryGuard outer;
    g_factory.RegisterClass<IRenderer>("Kept");
    {
        test::FactoryGuard inner;
        // A guard starts its scope with an empty factory, hiding even what an enclosing guard's
        // scope registered.
        EXPECT_FALSE(g_factory.IsRegistered("Kept"));
        g_factory.RegisterClass<IShape, Counted>("Dropped");
    }
    EXPECT_TRUE(g_factory.IsRegistered("Kept"));
    EXPECT_FALSE(g_factory.IsRegistered("Dropped"));
}

TEST(FactoryDeathTest, MustCreateStopsNamingTheClassAndTheInterface)
{
    test::FactoryGuard guard;
    g_factory.RegisterClass<IShape, Counted>("Window");
    // EXPECT_DEATH runs the call in a child process, so this process and its registrations live on
    // for the checks below.
    EXPECT_DEATH(g_factory.MustCreate<IRenderer>("Camera"), "\"Camera\".*IRenderer");
    // "Window" is registered, but for IShape, so asking for it as an IRenderer stops just like an
    // unknown name.
    EXPECT_DEATH(g_factory.MustCreate<IRenderer>("Window"), "\"Window\".*IRenderer");
    EXPECT_NE(g_factory.MustCreate<IShape>("Window"), nullptr);
}
