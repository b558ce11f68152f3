// Writes the game's COLLADA models into a folder:
//   modelgen <out dir>
#include <cstdio>
#include <string>

#include "Catalogue.h"
#include "ColladaWriter.h"

namespace {
bool WriteText(const std::string& path, const std::string& text)
{
    // Binary mode keeps line endings as they are in text, so the output is the same on each
    // platform.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first in the condition so the file is closed even after a short write; it also
    // reports errors from flushing buffered data.
    return std::fclose(file) == 0 && ok;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: modelgen <out dir>\n");
        return 2;
    }
    const std::string out = argv[1];
    // Stops at the first file that can't be written; models written before it stay in the folder.
    for (const model::Entry& entry : model::Catalogue()) {
        model::Document doc{entry.node, entry.image, entry.build()};
        if (!WriteText(out + "/" + entry.file, model::WriteCollada(doc))) {
            std::fprintf(stderr, "modelgen: %s failed\n", entry.file.c_str());
            return 1;
        }
    }
    return 0;
}
