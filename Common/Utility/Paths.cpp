/*
 * Builds file paths from shared folder strings and turns away resource names that would climb out
 * of the data folder.
 */
#include "Utility/Paths.h"

std::string g_dataPath;
std::string g_docPath;
std::string g_rootPath;

namespace {
bool EscapesFolder(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return true;
    size_t start = 0;
    // Checks each part between slashes: "a/.." yields "a", then "..", and is refused, while "..a"
    // passes because the whole part has to match.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}
}  // namespace

std::string DataFile(const std::string& name)
{
    if (EscapesFolder(name))
        return {};
    return g_dataPath + "/" + name;
}

std::string DocFile(const std::string& name) { return g_docPath + "/" + name; }

std::string RootPathOf(const std::string& docPath)
{
    size_t slash = docPath.rfind('/');
    return slash == std::string::npos ? docPath : docPath.substr(0, slash);
}
