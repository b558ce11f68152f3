/*
 * Checks that the registration call makes the global factory build the platform's class for each
 * engine name, and that it fills and prints the global paths on the way. Factory and paths are
 * shared by the whole process, so the fixture guards them around every test. Standard output is
 * captured during registration, both to compare the text and to keep it out of the test log.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "GraphicsEngine/BoxNode.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/QuadNode.h"
#include "GraphicsEngine/TextTexture.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/Viewport.h"
#include "IPhoneGraphicsEngine/IPhoneBoxNode.h"
#include "IPhoneGraphicsEngine/IPhoneCamera.h"
#include "IPhoneGraphicsEngine/IPhoneQuadNode.h"
#include "IPhoneGraphicsEngine/IPhoneRegistration.h"
#include "IPhoneGraphicsEngine/IPhoneTextTexture.h"
#include "IPhoneGraphicsEngine/IPhoneTexture.h"
#include "IPhoneGraphicsEngine/IPhoneViewport.h"
#include "IPhoneSoundEngine/IPhoneSound.h"
#include "SoundEngine/Sound.h"
#include "Utility/Paths.h"
#include "support/TestSupport.h"

namespace {
// The registration fills the paths; each test puts them back.
class RegistrationTest : public testing::Test
{
protected:
    // A new fixture is built for each test, so these members are constructed before its body and
    // destroyed after it.
    test::FactoryGuard m_factory;
    test::ScopedGlobal<std::string> m_data{g_dataPath};
    test::ScopedGlobal<std::string> m_doc{g_docPath};
    test::ScopedGlobal<std::string> m_root{g_rootPath};
};

// The cast looks at the object's real type, since the factory returns only the interface. A name
// that gives no object counts as false.
template <class Interface, class Platform>
bool Makes(const char* name)
{
    std::shared_ptr<Interface> made = g_factory.CreateClass<Interface>(name);
    return made && dynamic_cast<Platform*>(made.get()) != nullptr;
}
}  // namespace

TEST_F(RegistrationTest, EachNameGivesThePlatformType)
{
    // The engine's own class is registered first, so the Viewport check shows that the later
    // registration replaces it.
    g_factory.RegisterClass<CViewport>("Viewport");
    testing::internal::CaptureStdout();
    RegisterIPhoneGraphicsEngineClasses();
    const std::string printed = testing::internal::GetCapturedStdout();

    // The extra parentheses keep the macro from splitting the template arguments at their comma.
    EXPECT_TRUE((Makes<CViewport, IPhoneViewport>("Viewport"))) << "replaces the engine's renderer";
    EXPECT_TRUE((Makes<CTexture, IPhoneTexture>("Texture")));
    EXPECT_TRUE((Makes<CTextTexture, IPhoneTextTexture>("TextTexture")));
    EXPECT_TRUE((Makes<CSound, IPhoneSound>("Sound")));
    EXPECT_TRUE((Makes<CBoxNode, IPhoneBoxNode>("BoxNode")));
    EXPECT_TRUE((Makes<CQuadNode, IPhoneQuadNode>("QuadNode")));
    EXPECT_TRUE((Makes<CCamera, IPhoneCamera>("Camera")));

    EXPECT_EQ(printed, "DataPath: " + g_dataPath + "\nDoc Path:" + g_docPath + "\n");
    EXPECT_EQ(g_dataPath, std::string(FLAK_RESOURCE_DIR));
    EXPECT_EQ(g_rootPath, RootPathOf(g_docPath));
    struct stat info;
    ASSERT_EQ(stat(g_docPath.c_str(), &info), 0) << g_docPath;
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(RegistrationTest, TwiceLeavesOneCreatorPerName)
{
    testing::internal::CaptureStdout();
    RegisterIPhoneGraphicsEngineClasses();
    const size_t once = g_factory.CreatorCount();
    RegisterIPhoneGraphicsEngineClasses();
    testing::internal::GetCapturedStdout();
    // Seven is the number of names checked in the test above; any creator left from elsewhere
    // would raise it.
    EXPECT_EQ(once, 7u);
    EXPECT_EQ(g_factory.CreatorCount(), once);
    EXPECT_TRUE((Makes<CCamera, IPhoneCamera>("Camera")));
}

TEST(PlatformRootPath, CutsTheLastFolder)
{
    EXPECT_EQ(RootPathOf("/a/b/flakwatch"), "/a/b");
    // Without a slash there is nothing to cut and the text stays whole; with the only slash at the
    // front, nothing remains.
    EXPECT_EQ(RootPathOf("flakwatch"), "flakwatch");
    EXPECT_EQ(RootPathOf("/flakwatch"), "");
}
