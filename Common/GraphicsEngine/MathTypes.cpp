/*
 * Vector, 4x4 matrix and rectangle arithmetic, with a few helpers on raw float arrays. A matrix is
 * 16 floats with the translation in elements 12 to 14, and it multiplies a vector as a column. The
 * rotation setters rebuild the whole matrix, while SetTranslate and SetScale change three elements
 * each, so the order of the calls matters.
 */
#include "GraphicsEngine/MathTypes.h"

#include <cmath>
#include <cstring>

CVector& CVector::operator+=(const CVector& v)
{
    m_x += v.m_x;
    m_y += v.m_y;
    m_z += v.m_z;
    return *this;
}

CVector& CVector::operator*=(float k)
{
    m_x *= k;
    m_y *= k;
    m_z *= k;
    return *this;
}

CVector CVector::operator+(const CVector& v) const { return CVector(m_x + v.m_x, m_y + v.m_y, m_z + v.m_z); }

CVector CVector::operator-(const CVector& v) const { return CVector(m_x - v.m_x, m_y - v.m_y, m_z - v.m_z); }

CVector CVector::operator*(float k) const { return CVector(m_x * k, m_y * k, m_z * k); }

// Returns a copy, so components cannot be set through it; an index outside 0..2 reads as 0.
float CVector::operator[](int i) const
{
    switch (i) {
    case 0: return m_x;
    case 1: return m_y;
    case 2: return m_z;
    default: return 0.0f;
    }
}

// p must point to at least three floats.
CVector& CVector::operator=(const float* p)
{
    m_x = p[0];
    m_y = p[1];
    m_z = p[2];
    return *this;
}

float CVector::GetMagnitude() const { return sqrtf(m_x * m_x + m_y * m_y + m_z * m_z); }

float CVector::Dot(const CVector& v) const { return m_x * v.m_x + m_y * v.m_y + m_z * v.m_z; }

void CVector::Normalize()
{
    float length = GetMagnitude();
    // Vectors of length 1e-5 or less become zero instead of being blown up into an arbitrary
    // direction. A NaN length fails the test too and also ends as zero.
    if (length > 1e-5f) {
        float k = 1.0f / length;
        m_x *= k;
        m_y *= k;
        m_z *= k;
    } else {
        m_x = m_y = m_z = 0.0f;
    }
}

CMatrix::CMatrix() { Identity(); }

CMatrix::CMatrix(const float* src) { std::memcpy(m_matrix, src, sizeof(m_matrix)); }

CMatrix::CMatrix(const CMatrix& other) { std::memcpy(m_matrix, other.m_matrix, sizeof(m_matrix)); }

CMatrix& CMatrix::operator=(const CMatrix& other)
{
    // memmove allows overlap, which keeps assigning a matrix to itself well defined.
    std::memmove(m_matrix, other.m_matrix, sizeof(m_matrix));
    return *this;
}

void CMatrix::Identity() { std::memcpy(m_matrix, m_identityMatrix, sizeof(m_matrix)); }

namespace {
// The engine's degree constant, deliberately not pi/180.
constexpr float kDegreesToRadians = 0.017453f;
}  // namespace

// A positive angle turns +y towards -z: at 90 degrees (0, 1, 0) becomes about (0, 0, -1). The
// result is not exact, since 90 * 0.017453 = 1.57077 falls slightly short of a quarter turn.
void CMatrix::SetRotateX(float degrees)
{
    float radians = degrees * kDegreesToRadians;
    float c = cosf(radians);
    float s = sinf(radians);
    std::memset(m_matrix, 0, sizeof(m_matrix));
    m_matrix[0] = 1.0f;
    m_matrix[5] = c;
    m_matrix[6] = -s;
    m_matrix[9] = s;
    m_matrix[10] = c;
    m_matrix[15] = 1.0f;
}

// A positive angle turns +x towards +z: at 90 degrees (1, 0, 0) becomes about (0, 0, 1).
void CMatrix::SetRotateY(float degrees)
{
    float radians = degrees * kDegreesToRadians;
    float c = cosf(radians);
    float s = sinf(radians);
    std::memset(m_matrix, 0, sizeof(m_matrix));
    m_matrix[0] = c;
    m_matrix[2] = s;
    m_matrix[8] = -s;
    m_matrix[10] = c;
    m_matrix[5] = 1.0f;
    m_matrix[15] = 1.0f;
}

// A positive angle turns +x towards -y: at 90 degrees (1, 0, 0) becomes about (0, -1, 0).
void CMatrix::SetRotateZ(float degrees)
{
    float radians = degrees * kDegreesToRadians;
    float c = cosf(radians);
    float s = sinf(radians);
    std::memset(m_matrix, 0, sizeof(m_matrix));
    m_matrix[0] = c;
    m_matrix[1] = -s;
    m_matrix[4] = s;
    m_matrix[5] = c;
    m_matrix[10] = 1.0f;
    m_matrix[15] = 1.0f;
}

// Keeps the rest of the matrix, so it can follow a rotation setter; called before one, its values
// would be cleared.
void CMatrix::SetTranslate(const CVector& t)
{
    m_matrix[12] = t.m_x;
    m_matrix[13] = t.m_y;
    m_matrix[14] = t.m_z;
}

// Overwrites the diagonal rather than multiplying by it, so it gives a pure scale only on a matrix
// without rotation.
void CMatrix::SetScale(const CVector& s)
{
    m_matrix[0] = s.m_x;
    m_matrix[5] = s.m_y;
    m_matrix[10] = s.m_z;
}

CVector CMatrix::GetTranslate() const { return CVector(m_matrix[12], m_matrix[13], m_matrix[14]); }

// The left operand acts on a vector first. With S scaling by 2 and T moving x by 1, (S * T)
// applied to (1, 0, 0) gives x = 2 * 1 + 1 = 3, not 4.
CMatrix CMatrix::operator*(const CMatrix& b) const
{
    CMatrix r;
    const float* a = m_matrix;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m_matrix[4 * i + j] = a[4 * i + 0] * b.m_matrix[j] + a[4 * i + 1] * b.m_matrix[4 + j] +
                                    a[4 * i + 2] * b.m_matrix[8 + j] + a[4 * i + 3] * b.m_matrix[12 + j];
    return r;
}

CMatrix& CMatrix::operator*=(const CMatrix& b)
{
    // Through a temporary: every element of a row is read after the first is written.
    CMatrix product = *this * b;
    *this = product;
    return *this;
}

CVector CMatrix::operator*(const CVector& v) const
{
    float o[4];
    for (int i = 0; i < 4; ++i)
        o[i] = m_matrix[i] * v.m_x + m_matrix[i + 4] * v.m_y + m_matrix[i + 8] * v.m_z + m_matrix[12 + i];
    // Divides by w, which matters for projections; for rotations, scales and translations w is 1
    // and nothing changes.
    float k = 1.0f / o[3];
    return CVector(k * o[0], k * o[1], k * o[2]);
}

void CRectangle::Move(CPoint2D d)
{
    m_x += d.m_x;
    m_y += d.m_y;
}

// The left and top edges are inside, the right and bottom edges outside, so a point on the border
// of two adjoining rectangles belongs to just one.
bool CRectangle::PointInBounds(const CPoint2D& p) const
{
    return m_x <= p.m_x && p.m_x < m_x + m_width && m_y <= p.m_y && p.m_y < m_y + m_height;
}

bool CRectangle::ClipRect(const CRectangle& a, const CRectangle& b, CRectangle& out)
{
    // Computed before out is written: out may be a or b.
    float x = std::fmax(a.m_x, b.m_x);
    float y = std::fmax(a.m_y, b.m_y);
    float right = std::fmin(a.m_x + a.m_width, b.m_x + b.m_width);
    float bottom = std::fmin(a.m_y + a.m_height, b.m_y + b.m_height);
    out.m_x = x;
    out.m_y = y;
    out.m_width = right - x;
    out.m_height = bottom - y;
    // False when the overlap is empty, though out is still written: spans 0..4 and 6..9 give x = 6
    // and width -2. Rectangles that only touch have width 0 and also count as empty.
    return out.m_x + out.m_width > out.m_x && out.m_y + out.m_height > out.m_y;
}

// Unlike CVector::Normalize, only a length of exactly 0 is special, and it leaves v as it was; a
// vector 1e-6 long is scaled up to unit length.
void normalize(float* v)
{
    float length = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0f)
        return;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

void cross(const float* a, const float* b, float* out)
{
    // All three results are computed before the first write, so out may be a or b.
    float x = a[1] * b[2] - a[2] * b[1];
    float y = a[2] * b[0] - a[0] * b[2];
    float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
