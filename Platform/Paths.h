#pragma once
#include <functional>
#include <optional>
#include <string>

namespace Platform {
// Looks up an environment variable; empty optional when unset.
using EnvLookup = std::function<std::optional<std::string>(const char*)>;

// <exe dir>/resources, else <exe dir>/../share/flakwatch (canonical);
// empty optional when neither folder exists.
std::optional<std::string> ResolveDataPath(const std::string& exePath);

// $XDG_DATA_HOME/flakwatch when set, non-empty and absolute, else
// $HOME/.local/share/flakwatch (the password database without HOME).
// No trailing "/".
std::string ResolveDocPath(const EnvLookup& env);

// Creates missing folders of the path with mode 0700; false on failure.
bool MakeFolders(const std::string& path);

// Fills g_dataPath, g_docPath and g_rootPath and prints them. A non-empty
// dataFolder replaces the resource folder beside the executable. Stops the
// program when no resource folder exists.
void SetPlatformPaths(const std::string& dataFolder = "");
}  // namespace Platform
