#pragma once
// 4 x 4 sprite sheets for the camera-facing effect quads.
//
// Sheet contract: frame f sits at column f mod 4, row f div 4. A quad shows cell
// pixel (x, y) at (right = y, up = x), so cells are painted here in picture
// coordinates (u right, v up, both -1..1 across the cell) and stored turned.
// Every cell keeps a transparent gutter of at least 2 pixels; frames 0-14 carry
// the animation and frame 15, which a finished animation holds, is near-empty.
#include <functional>

#include "Image.h"

namespace art {

constexpr int kSheetCells = 4;
constexpr int kSheetFrames = 16;
constexpr int kSheetGutter = 2;

// paint(frame, u, v) gives the straight-alpha colour seen at (u, v) of a frame.
using FramePainter = std::function<gfx::Color(int frame, float u, float v)>;

gfx::Image PaintSheet(int size, const FramePainter& paint);

// Light for effect shading, in picture axes: from the upper left.
constexpr float kLightU = -0.7071068f;
constexpr float kLightV = 0.7071068f;

}  // namespace art
