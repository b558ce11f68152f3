#pragma once
// Building blocks of the airframes and stores: lofts through rings, bodies
// of revolution, fuselage sections and thin lifting surfaces.
#include <string>
#include <utility>
#include <vector>

#include "Part.h"

namespace model {

// A closed loop of points, or a single point (a nose tip or a cap centre).
using Ring = std::vector<Vec3>;

// Joins each ring to the next; rings hold the same number of points or one.
// Starting and ending with a single point gives a closed part.
Part Loft(const std::string& name, const std::vector<Ring>& rings);

// The ring's centre of mass as a one-point ring, for flat caps.
Ring Centre(const Ring& ring);

// Points k = 0 .. segments-1 around an axis parallel to z through (cx, cy),
// at azimuth k * 360 / segments from +y towards +x.
Ring Circle(double cx, double cy, double z, double radius, int segments);

// A body of revolution about that axis from (z, radius) pairs in order along
// z; a radius of 0 is a tip, open ends get flat caps.
Part Revolve(const std::string& name, const std::vector<std::pair<double, double>>& profile, int segments,
             double cx = 0.0, double cy = 0.0);

// A fuselage cross-section: a super-ellipse of half width w, reaching top
// above and bottom below centreY; exponent 2 is an ellipse, larger is boxier.
struct Section
{
    double z, w, top, bottom, centreY, exponent;
};
Ring SectionRing(const Section& s, int segments);

// A chined section: twelve points with a sharp edge along each side at
// centreY, flat-topped and faceted (used for the stealthy fighter).
Ring ChineRing(const Section& s);

// A thin surface (wing, tail, fin, pylon) through stations. Each station is
// the leading-edge point, the chord and the thickness; the profile gives
// (chord fraction, half-thickness fraction) around the section. chordDir
// points from leading to trailing edge, thickDir across the surface; a
// station may lean its own way (a drooping wing's tip faces slightly down).
struct Station
{
    Vec3 leading;
    double chord, thickness;
    Vec3 thickDir{};  // zero: the surface's
};
using Profile = std::vector<std::pair<double, double>>;
Part Surface(const std::string& name, const std::vector<Station>& stations, Vec3 chordDir, Vec3 thickDir,
             const Profile& profile);

// Across a wing at span position x that bends up by dihedral degrees on each
// side (negative: droops).
Vec3 Across(double x, double dihedralDegrees);

// A rounded airfoil, and a flat plate with bevelled edges.
const Profile& Airfoil();
const Profile& Plate();

}  // namespace model
