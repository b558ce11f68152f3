/*
 * Checks how paths are built: the root is cut from the documents path at its last slash, and file
 * names are joined to the global data or documents folder. DataFile answers an empty path for a
 * name it refuses, while the two globals are replaced only within a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "Utility/Paths.h"
#include "support/TestSupport.h"

TEST(RootPath, IsTheDocumentsFolderParent)
{
    struct Row
    {
        const char* doc;
        const char* root;
    } rows[] = {
        {"/a/b/Documents", "/a/b"},
        {"Documents", "Documents"},
        {"/Documents", ""},
        {"/home/p/.local/share/flakwatch", "/home/p/.local/share"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RootPathOf(row.doc), row.root) << row.doc;
}

TEST(DataFile, JoinsNamesInsideTheResourceFolder)
{
    // Refused names are empty, absolute, hold a NUL byte, or have ".." as a whole path part; dots
    // inside a longer name, as in "..a.png", pass.
    test::ScopedGlobal<std::string> data(g_dataPath, "/game/resources");
    struct Row
    {
        std::string name;
        std::string path;  // empty: rejected
    } rows[] = {
        {"a.png", "/game/resources/a.png"},
        {"sub/a.png", "/game/resources/sub/a.png"},
        {"..a.png", "/game/resources/..a.png"},
        {"a..", "/game/resources/a.."},
        {"", ""},
        {"/etc/x", ""},
        {"../x", ""},
        {"a/../../b", ""},
        {"a/..", ""},
        {"..", ""},
        {std::string("a\0b", 3), ""},
    };
    // The size is printed because c_str() stops at a NUL: the 3-byte name shows as just "a".
    for (const Row& row : rows)
        EXPECT_EQ(DataFile(row.name), row.path) << "name of " << row.name.size() << " bytes: " << row.name.c_str();
}

TEST(DocFile, JoinsWithOneSlash)
{
    test::ScopedGlobal<std::string> doc(g_docPath, "/home/p/.local/share/flakwatch");
    EXPECT_EQ(DocFile("options.flx"), "/home/p/.local/share/flakwatch/options.flx");
    EXPECT_EQ(DocFile("save.dat"), "/home/p/.local/share/flakwatch/save.dat");
}
