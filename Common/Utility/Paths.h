#pragma once
#include <string>

// The read-only resource folder, the player's documents folder and the
// documents folder's parent. None ends in "/".
extern std::string g_dataPath;
extern std::string g_docPath;
extern std::string g_rootPath;

// g_dataPath + "/" + name, or empty ("not found") for a name that is empty,
// absolute, holds a ".." part or a NUL: resources never leave the folder.
std::string DataFile(const std::string& name);
// g_docPath + "/" + name.
std::string DocFile(const std::string& name);
// The path cut before its last "/", or the whole path when it has none.
std::string RootPathOf(const std::string& docPath);
