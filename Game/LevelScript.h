#pragma once
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "Game/Level.h"

// The mission script: one record per line of '|'-separated "Key:Value"
// tokens. "Level" lines open a mission, every later line adds one event.
struct LevelScriptWarning
{
    int line = 0;  // counted from 1
    std::string message;
};

struct LevelScript
{
    std::vector<std::unique_ptr<CLevel>> levels;
    std::vector<LevelScriptWarning> warnings;
};

// Longest lines the reader takes; longer ones are dropped with a warning.
constexpr size_t kMaxLevelScriptLine = 64 * 1024;

LevelScript ParseLevelScript(std::istream& in);

// C-locale number reading with the C library's lenient rules (leading space,
// longest valid prefix, junk reads as 0); integers clamp to int.
float ParseScriptFloat(const std::string& text);
int ParseScriptInt(const std::string& text);
