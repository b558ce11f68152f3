// Writes the game's five bitmap fonts into a folder:
//   fontgen <out dir> [<stencil face> <sans face> <ocr face>]
// Without face paths the ones found when the build was configured are used.
#include <cstdio>
#include <string>
#include <vector>

#include "FntWriter.h"
#include "FontBuilder.h"

#ifndef FLAK_FACE_STENCIL
#define FLAK_FACE_STENCIL ""
#endif
#ifndef FLAK_FACE_SANS
#define FLAK_FACE_SANS ""
#endif
#ifndef FLAK_FACE_OCR
#define FLAK_FACE_OCR ""
#endif

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: fontgen <out dir> [<stencil face> <sans face> <ocr face>]\n");
        return 2;
    }
    std::string out = argv[1];
    std::string stencil = argc == 5 ? argv[2] : FLAK_FACE_STENCIL;
    std::string sans = argc == 5 ? argv[3] : FLAK_FACE_SANS;
    std::string ocr = argc == 5 ? argv[4] : FLAK_FACE_OCR;

    // Pixel sizes are chosen so the game's longest labels fit their boxes.
    const std::vector<fontgen::FontRecipe> fonts = {
        {"Military54.fnt", "Military54_00.png", "Military", stencil, sans, 46, 54},
        {"Military32.fnt", "Military32_00.png", "Military", stencil, sans, 28, 32},
        {"Verdana32.fnt", "Verdana32_00.png", "Verdana", sans, sans, 27, 32},
        {"Verdana16.fnt", "Verdana16_00.png", "Verdana", sans, sans, 14, 16},
        {"OCR.fnt", "OCR_00.png", "HUD", ocr, sans, 23, 32},
    };

    fontgen::FtLibrary library;
    if (!library.Ok()) {
        std::fprintf(stderr, "fontgen: FreeType did not start\n");
        return 1;
    }
    for (const fontgen::FontRecipe& recipe : fonts) {
        fontgen::BuiltFont font;
        if (!fontgen::BuildFont(library, recipe, font) || !fontgen::WritePage(font, out + "/" + recipe.pageFile) ||
            !fontgen::WriteDescriptor(font, out + "/" + recipe.fntFile)) {
            std::fprintf(stderr, "fontgen: %s failed\n", recipe.fntFile.c_str());
            return 1;
        }
    }
    return 0;
}
