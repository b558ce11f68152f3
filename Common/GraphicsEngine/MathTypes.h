#pragma once
// Value types for positions, orientations, screen areas and touch points.
// Matrices are OpenGL column-major: row r, column c is m_matrix[r + 4c].

// Positions, sizes, scales, velocities and accelerometer readings.
class CVector
{
public:
    CVector() = default;
    CVector(float x, float y, float z) : m_x(x), m_y(y), m_z(z) {}
    CVector(const CVector&) = default;
    CVector& operator=(const CVector&) = default;

    CVector& operator+=(const CVector& v);
    CVector& operator*=(float k);
    CVector operator+(const CVector& v) const;
    CVector operator-(const CVector& v) const;
    CVector operator*(float k) const;

    // 0, 1, 2 give x, y, z; any other index gives 0.
    float operator[](int i) const;

    // Takes p[0], p[1], p[2] (contact data from the collision library).
    CVector& operator=(const float* p);

    float GetMagnitude() const;
    float Dot(const CVector& v) const;
    // Lengths of 1e-5 or less become the zero vector.
    void Normalize();

    // The saved-game form: x, y, z.
    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive & m_x;
        archive & m_y;
        archive & m_z;
    }

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
};

// Sixteen floats, column-major; translation in 12..14.
class CMatrix
{
public:
    static constexpr float m_identityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    CMatrix();
    explicit CMatrix(const float* src);
    CMatrix(const CMatrix& other);
    CMatrix& operator=(const CMatrix& other);

    void Identity();

    // Degrees; overwrite all sixteen elements with the rotation by the
    // negative angle (entities compose X * Y * Z with these exact signs).
    void SetRotateX(float degrees);
    void SetRotateY(float degrees);
    void SetRotateZ(float degrees);

    // Writes 12..14 only.
    void SetTranslate(const CVector& t);
    // Writes 0, 5, 10 only (replaces, does not scale, a rotation's diagonal).
    void SetScale(const CVector& s);
    CVector GetTranslate() const;

    // r[4i+j] = sum_k a[4i+k] * b[4k+j]: a point goes through a, then b.
    CMatrix operator*(const CMatrix& b) const;
    CMatrix& operator*=(const CMatrix& b);
    // The vector as a point (w = 1), divided by the resulting w unchecked.
    CVector operator*(const CVector& v) const;

    float m_matrix[16];
};

// A screen point; y grows downwards when it carries a touch.
class CPoint2D
{
public:
    CPoint2D() = default;
    CPoint2D(float x, float y) : m_x(x), m_y(y) {}

    float m_x = 0.0f;
    float m_y = 0.0f;
};

// A screen rectangle from its top-left corner, y downwards.
class CRectangle
{
public:
    CRectangle() = default;
    CRectangle(float x, float y, float width, float height) : m_x(x), m_y(y), m_width(width), m_height(height) {}
    CRectangle(const CRectangle&) = default;
    CRectangle& operator=(const CRectangle&) = default;

    void Move(CPoint2D d);
    // Left and top edges inside, right and bottom outside; NaN gives false.
    bool PointInBounds(const CPoint2D& p) const;
    // Intersection of a and b, always written to out; true when it has
    // positive width and height.
    static bool ClipRect(const CRectangle& a, const CRectangle& b, CRectangle& out);

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
};

// v /= |v|; an exactly zero vector is left as it is.
void normalize(float* v);
// out = a x b.
void cross(const float* a, const float* b, float* out);
