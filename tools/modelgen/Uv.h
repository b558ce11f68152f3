#pragma once
// Texture coordinates by the two contracts the painted images follow.
//
// Sky contract (1024 x 1024): the image centre is the zenith; the zenith angle
// is theta = 120 deg * r / 512 for r pixels from the centre, so the edge circle
// is elevation -30 deg. Direction (dx, dy, dz) lies at column
// 512 - 512 * rho * hx, row 512 + 512 * rho * hz, rho = theta / 120 deg,
// (hx, hz) = normalised (dx, dz): image right is world -x, down is +z.
//
// Skin contract. Aircraft (span S along x, length L along z, nose +z): rows
// 0-255 are the top view, rows 256-511 the underside seen through the top;
// column = 512 * (S/2 - x) / S, row = 256 * (L/2 - z) / L, +256 underneath.
// A triangle whose face normal points up (y > 0) takes the top half, one
// pointing down the underside. Missiles and bombs (256 x 256): column =
// 256 * azimuth / 360 deg about z (0 at +y, growing towards +x), row =
// 256 * the distance from the nose tip along z / the body length. Triangles
// meet the seam at azimuth 0 with u = 0 on the +x side and u = 1 on the -x
// side; a corner on the axis takes the mean u of its triangle's other corners.
#include "Mesh.h"

namespace model {

void MapSky(Mesh& mesh);
// Span and length of the fitted airframe (its extents).
void MapAircraft(Mesh& mesh, double span, double length);
// noseZ is the tip's z, noseSign -1 when the nose points along -z.
void MapStore(Mesh& mesh, double noseZ, double length, int noseSign);

}  // namespace model
