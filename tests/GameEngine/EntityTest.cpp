/*
 * Checks the entity base class: turning, setup, modules, saving and the printed dump. Small
 * subclasses count or log the calls that the entity makes on them, so the order of calls can be
 * compared as text. Saving is tested twice, once through a real Boost archive and once through an
 * archive that merely lists what it is given. The death tests cover misuse that must end the
 * program with a message.
 */
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <gtest/gtest.h>

#include "GameEngine/Entity.h"
#include "GameEngine/EntityModule.h"

namespace {

struct RotationRow
{
    float step;
    float expected;
};

TEST(EntityTest, RotationsWrapOnceEachWay)
{
    // A step past either end is corrected by 360 once and no more: 800 becomes 440 and -400
    // becomes -40. Exactly 360 is left as it is, so the range includes both ends.
    const RotationRow rows[] = {{370, 10}, {-10, 350}, {800, 440}, {-400, -40}, {360, 360}, {0, 0}, {90, 90}};
    for (const RotationRow& row : rows) {
        CEntity e;
        e.RotateX(row.step);
        e.RotateY(row.step);
        e.RotateZ(row.step);
        EXPECT_FLOAT_EQ(e.m_rotX, row.expected) << row.step;
        EXPECT_FLOAT_EQ(e.m_rotY, row.expected) << row.step;
        EXPECT_FLOAT_EQ(e.m_rotZ, row.expected) << row.step;
    }
}

TEST(EntityTest, RotationsAccumulate)
{
    CEntity e;
    e.RotateY(350);
    // 350 + 20 is 370 and wraps to 10; going back by 20 gives -10, which wraps to 350.
    e.RotateY(20);
    EXPECT_FLOAT_EQ(e.m_rotY, 10);
    e.RotateY(-20);
    EXPECT_FLOAT_EQ(e.m_rotY, 350);
}

TEST(EntityTest, SetRotateZDoesNotWrap)
{
    CEntity e;
    // The angle is stored as given, unlike with RotateZ, which would make 270 of -90.
    e.SetRotateZ(-90);
    EXPECT_FLOAT_EQ(e.m_rotZ, -90);
    e.SetRotateZ(720);
    EXPECT_FLOAT_EQ(e.m_rotZ, 720);
}

class CountingEntity : public CEntity
{
public:
    void PreInit() override { ++m_preInits; }
    int m_preInits = 0;
};

TEST(EntityTest, InitSetsPositionAndSizeKeepsVelocityAndAnglesAndRunsPreInit)
{
    auto e = std::make_shared<CountingEntity>();
    // Values other than zero, so that an Init which reset speed or angles would show up.
    e->m_vel = CVector(1, 2, 3);
    e->m_rotX = 10;
    e->m_rotY = 20;
    e->m_rotZ = 30;
    EXPECT_TRUE(e->Init(CVector(4, 5, 6), CVector(7, 8, 9)));
    EXPECT_EQ(e->m_preInits, 1);
    EXPECT_FLOAT_EQ(e->m_pos.m_y, 5);
    EXPECT_FLOAT_EQ(e->m_size.m_z, 9);
    EXPECT_FLOAT_EQ(e->m_vel.m_x, 1);
    EXPECT_FLOAT_EQ(e->m_vel.m_z, 3);
    EXPECT_FLOAT_EQ(e->m_rotX, 10);
    EXPECT_FLOAT_EQ(e->m_rotY, 20);
    EXPECT_FLOAT_EQ(e->m_rotZ, 30);
}

TEST(EntityTest, BaseDefaultsAndHooks)
{
    CEntity e;
    EXPECT_FALSE(e.DeInit());
    EXPECT_FALSE(e.IsEnemy());
    EXPECT_FALSE(e.m_bSaving);
    EXPECT_FLOAT_EQ(e.m_scoreValue, 0);
    EXPECT_TRUE(e.m_name.empty());
    EXPECT_TRUE(e.Update(0.1f));
}

TEST(EntityTest, LocalRotationIsXThenYThenZ)
{
    CEntity e;
    // The turn about x leaves (1, 0, 0) in place, and the turn about y then takes it to (0, 0, 1).
    // In the product y * x below, y acts first, and x then takes (0, 0, 1) to (0, 1, 0). So the
    // left factor is the one applied first.
    e.m_rotX = 90;
    e.m_rotY = 90;
    CMatrix m;
    e.CalculateLocalRotation(m);
    CVector p = m * CVector(1, 0, 0);
    EXPECT_NEAR(p.m_x, 0, 1e-4);
    EXPECT_NEAR(p.m_y, 0, 1e-4);
    EXPECT_NEAR(p.m_z, 1, 1e-4);

    // The reversed product turns the same point elsewhere.
    CMatrix x, y;
    x.SetRotateX(90);
    y.SetRotateY(90);
    CVector q = (y * x) * CVector(1, 0, 0);
    EXPECT_NEAR(q.m_x, 0, 1e-4);
    EXPECT_NEAR(q.m_y, 1, 1e-4);
    EXPECT_NEAR(q.m_z, 0, 1e-4);
}

TEST(EntityTest, LocalRotationWithZOnly)
{
    CEntity e;
    // Fixes the sense of the turn: +90 degrees about z takes +x to -y.
    e.m_rotZ = 90;
    CMatrix m;
    e.CalculateLocalRotation(m);
    CVector p = m * CVector(1, 0, 0);
    EXPECT_NEAR(p.m_x, 0, 1e-4);
    EXPECT_NEAR(p.m_y, -1, 1e-4);
}

class RecordingModule : public CEntityModule
{
public:
    RecordingModule(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    bool Init() override
    {
        m_log.push_back(m_name + ".Init:" + (m_owner.expired() ? "no owner" : "owner"));
        // A false result must not keep the module out: the test below still expects it in the list
        // and updated.
        return false;
    }
    // Hundredths as an integer keep the log text short and free of float formatting; 0.25 becomes
    // 25.
    void Update(float dt) override { m_log.push_back(m_name + ".Update:" + std::to_string(int(dt * 100))); }

    // Refers to the caller's log, which must outlive the module.
    std::vector<std::string>& m_log;
    std::string m_name;
};

TEST(EntityTest, ModulesGetTheirOwnerAreInitialisedAndUpdatedInOrder)
{
    std::vector<std::string> log;
    auto e = std::make_shared<CEntity>();
    auto first = std::make_shared<RecordingModule>(log, "first");
    auto second = std::make_shared<RecordingModule>(log, "second");
    e->AddModule(first);
    e->AddModule(second);
    EXPECT_EQ(first->m_owner.lock(), e);
    EXPECT_EQ(e->m_modules.size(), 2u);
    EXPECT_TRUE(e->Update(0.25f));
    // Both Init entries say "owner", so AddModule has to set the owner before it calls Init.
    EXPECT_EQ(log, (std::vector<std::string>{"first.Init:owner", "second.Init:owner", "first.Update:25",
                                             "second.Update:25"}));
}

TEST(EntityTest, ModuleBaseDefaults)
{
    CEntityModule module;
    EXPECT_TRUE(module.Init());
    EXPECT_TRUE(module.DeInit());
    module.Update(1.0f);
    EXPECT_TRUE(module.m_owner.expired());
}

TEST(EntityDeathTest, EmptyModuleStopsTheProgram)
{
    auto e = std::make_shared<CEntity>();
    EXPECT_DEATH(e->AddModule(nullptr), "empty module");
}

TEST(EntityDeathTest, EntityNotHeldBySharedPointerStopsTheProgram)
{
    // An entity on the stack has no shared owner from which the module's weak pointer could be
    // made.
    CEntity e;
    EXPECT_DEATH(e.AddModule(std::make_shared<CEntityModule>()), "not held by a shared pointer");
}

TEST(EntityDeathTest, EmptyModuleInTheListStopsTheUpdate)
{
    auto e = std::make_shared<CEntity>();
    // Goes around AddModule and its check, so that Update has to catch the empty entry by itself.
    e->m_modules.push_back(nullptr);
    EXPECT_DEATH(e->Update(0.1f), "empty module");
}

void FillSaved(CEntity& e)
{
    e.m_pos = CVector(1, 2, 3);
    e.m_vel = CVector(4, 5, 6);
    e.m_size = CVector(7, 8, 9);
    e.m_rotX = 10.5f;
    e.m_rotY = 20.25f;
    e.m_rotZ = -30;
    e.m_name = "Missile";
    e.m_scoreValue = 3;
    // The one value here that is not saved; after loading it must have its default, false.
    e.m_bSaving = true;
}

TEST(EntityTest, SerializeRoundTripsTheEightFieldsOnly)
{
    CEntity saved;
    FillSaved(saved);
    std::stringstream stream;
    {
        // The block destroys the output archive before the stream is read, because a Boost archive
        // may finish writing only in its destructor.
        boost::archive::text_oarchive out(stream);
        out << saved;
    }
    auto loaded = std::make_shared<CEntity>();
    {
        boost::archive::text_iarchive in(stream);
        in >> *loaded;
    }
    EXPECT_FLOAT_EQ(loaded->m_pos.m_z, 3);
    EXPECT_FLOAT_EQ(loaded->m_vel.m_x, 4);
    EXPECT_FLOAT_EQ(loaded->m_size.m_y, 8);
    EXPECT_FLOAT_EQ(loaded->m_rotX, 10.5f);
    EXPECT_FLOAT_EQ(loaded->m_rotY, 20.25f);
    EXPECT_FLOAT_EQ(loaded->m_rotZ, -30);
    EXPECT_EQ(loaded->m_name, "Missile");
    EXPECT_FLOAT_EQ(loaded->m_scoreValue, 3);
    EXPECT_FALSE(loaded->m_bSaving);
    EXPECT_TRUE(loaded->m_modules.empty());
}

// Notes every value an object's serialize hands over, in order.
struct ListingArchive
{
    template <class T>
    ListingArchive& operator&(T& value)
    {
        if constexpr (std::is_same_v<T, CVector>) {
            m_values.push_back("(");
            // A vector serializes itself into the same list, and the brackets show where its three
            // parts begin and end.
            value.serialize(*this, 0);
            m_values.push_back(")");
        } else if constexpr (std::is_same_v<T, std::string>) {
            m_values.push_back("'" + value + "'");
        } else {
            // A field of another type added to the saved set stops the build here until the
            // archive can list it.
            static_assert(std::is_same_v<T, float>);
            m_values.push_back(std::to_string(int(value * 100)));
        }
        return *this;
    }
    std::vector<std::string> m_values;
};

TEST(EntityTest, SerializeHandsTheFieldsOverInOrder)
{
    CEntity saved;
    FillSaved(saved);
    ListingArchive archive;
    saved.serialize(archive, 0);
    // A text archive stores values by position, so changing this order would make existing saves
    // load into the wrong fields. Numbers appear as hundredths: 10.5 is 1050.
    EXPECT_EQ(archive.m_values,
              (std::vector<std::string>{"(", "100", "200", "300", ")", "(", "400", "500", "600", ")", "(", "700",
                                        "800", "900", ")", "1050", "2025", "-3000", "'Missile'", "300"}));
}

TEST(EntityTest, DumpPrintsFourLines)
{
    CEntity e;
    FillSaved(e);
    e.m_name = "Gunner";
    testing::internal::CaptureStdout();
    e.Dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CEntity(Gunner)::Dump\nm_pos: 1.00 2.00 3.00\nm_size: 7.00 8.00 9.00\nrotXYZ: 10.50 20.25 -30.00\n");
}

}  // namespace
