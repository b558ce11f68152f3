/*
 * Supplies the small by-value vector arithmetic and the degree conversion that the geometry and
 * texture mapping code builds on.
 */
#pragma once
// Double-precision vectors for building the models; only the written file
// rounds to float.
#include <cmath>

namespace model {

constexpr double kPi = 3.14159265358979323846;
inline double Rad(double degrees) { return degrees * kPi / 180.0; }

struct Vec3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(double s, Vec3 a) { return a * s; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed: x cross y gives z, so swapping the arguments flips the result.
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// A zero vector comes back as zero instead of NaN, so callers may not assume unit length.
inline Vec3 Normalized(Vec3 a)
{
    double l = Length(a);
    return l > 0.0 ? a * (1.0 / l) : Vec3{};
}
// t is not clamped; values outside 0 to 1 extrapolate past a or b.
inline Vec3 Lerp(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }

}  // namespace model
