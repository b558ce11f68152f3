/*
 * Builds a camera's view rotation and maps window points back to object space. Un-projecting
 * combines the two matrices, inverts the product, sends the normalised window point through it and
 * divides by w. Matrices are 16 floats in column-major order, as MultMatrixVec reads them.
 */
#include "GraphicsEngine/Glu.h"

#include <cmath>
#include <cstring>

namespace kestrova {
namespace {

// r = a * b with the CMatrix element formula (proj . model in column-major terms).
void MultMatrices(const float a[16], const float b[16], float r[16])
{
    // r is written while a and b are still being read, so it must not overlap either of them.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[i * 4 + j] = a[i * 4 + 0] * b[0 * 4 + j] + a[i * 4 + 1] * b[1 * 4 + j] + a[i * 4 + 2] * b[2 * 4 + j] +
                           a[i * 4 + 3] * b[3 * 4 + j];
}

// Column-major matrix times column vector.
void MultMatrixVec(const float m[16], const float in[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = in[0] * m[0 * 4 + i] + in[1] * m[1 * 4 + i] + in[2] * m[2 * 4 + i] + in[3] * m[3 * 4 + i];
}

// Gauss-Jordan with the classic pivot choice (the last row below that beats
// the diagonal). Arithmetic in double, stored as float. src may be inverse.
int InvertMatrix(const float src[16], float inverse[16])
{
    // Working on copies is what lets src and inverse be the same array. Reading the elements by
    // rows is harmless, since the inverse of a transpose is the transpose of the inverse.
    float temp[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            temp[i][j] = src[i * 4 + j];
    float result[16];
    // Starts as the identity and receives every row operation applied to temp, so it holds the
    // inverse once temp is reduced to the identity.
    std::memcpy(result, CMatrix::m_identityMatrix, sizeof(result));

    for (int i = 0; i < 4; ++i) {
        int swap = i;
        // Each row is compared with the diagonal, not with the best so far: for a first column of
        // 1, 2, 5, 3 the row holding 3 is chosen.
        for (int j = i + 1; j < 4; ++j)
            if (std::fabs(temp[j][i]) > std::fabs(temp[i][i]))
                swap = j;
        if (swap != i) {
            for (int k = 0; k < 4; ++k) {
                float t = temp[i][k];
                temp[i][k] = temp[swap][k];
                temp[swap][k] = t;
                t = result[i * 4 + k];
                result[i * 4 + k] = result[swap * 4 + k];
                result[swap * 4 + k] = t;
            }
        }
        // After the swap, a zero here means that no row below had a non-zero value in this column
        // either, so the matrix is singular.
        if (temp[i][i] == 0.0f)
            return 0;
        // Saved first, because the loop overwrites the pivot itself when k reaches i. The factor f
        // below is saved for the same reason.
        double t = temp[i][i];
        for (int k = 0; k < 4; ++k) {
            temp[i][k] = static_cast<float>(temp[i][k] / t);
            result[i * 4 + k] = static_cast<float>(result[i * 4 + k] / t);
        }
        for (int j = 0; j < 4; ++j) {
            if (j == i)
                continue;
            double f = temp[j][i];
            for (int k = 0; k < 4; ++k) {
                temp[j][k] = static_cast<float>(temp[j][k] - temp[i][k] * f);
                result[j * 4 + k] = static_cast<float>(result[j * 4 + k] - result[i * 4 + k] * f);
            }
        }
    }
    std::memcpy(inverse, result, sizeof(result));
    return 1;
}

}  // namespace

CMatrix LookAtMatrix(const CVector& eye, const CVector& centre, const CVector& up)
{
    float f[3] = {centre.m_x - eye.m_x, centre.m_y - eye.m_y, centre.m_z - eye.m_z};
    float upv[3] = {up.m_x, up.m_y, up.m_z};
    // If eye equals centre, f stays zero here and s and u come out zero as well.
    normalize(f);
    float s[3];
    cross(f, upv, s);
    normalize(s);
    float u[3];
    // s and f are perpendicular unit vectors, so u already has unit length. It replaces the given
    // up vector, which need not be perpendicular to the view direction.
    cross(s, f, u);

    CMatrix m;
    // The axes fill the rows of the rotation, with f negated so that the camera looks along -z.
    // Looking along (0, 0, -1) with up (0, 1, 0) gives s = (1, 0, 0), u = (0, 1, 0) and the
    // identity matrix.
    m.m_matrix[0] = s[0];
    m.m_matrix[4] = s[1];
    m.m_matrix[8] = s[2];
    m.m_matrix[1] = u[0];
    m.m_matrix[5] = u[1];
    m.m_matrix[9] = u[2];
    m.m_matrix[2] = -f[0];
    m.m_matrix[6] = -f[1];
    m.m_matrix[10] = -f[2];
    m.m_matrix[3] = m.m_matrix[7] = m.m_matrix[11] = 0.0f;
    m.m_matrix[12] = m.m_matrix[13] = m.m_matrix[14] = 0.0f;
    m.m_matrix[15] = 1.0f;
    return m;
}

int gluUnProject(float winX, float winY, float winZ, const float model[16], const float proj[16],
                 const int viewport[4], float* objX, float* objY, float* objZ)
{
    if (viewport[2] == 0 || viewport[3] == 0)
        return 0;

    float final[16];
    MultMatrices(model, proj, final);
    if (!InvertMatrix(final, final))
        return 0;

    float in[4] = {winX, winY, winZ, 1.0f};
    // Window coordinates become 0..1 across the viewport, then -1..1 below: x = 600 in a viewport
    // starting at 0 and 800 wide gives 0.75, then 0.5. Depth is taken as 0..1 already and only
    // gets the second step.
    in[0] = (in[0] - static_cast<float>(viewport[0])) / static_cast<float>(viewport[2]);
    in[1] = (in[1] - static_cast<float>(viewport[1])) / static_cast<float>(viewport[3]);
    for (int i = 0; i < 3; ++i)
        in[i] = in[i] * 2.0f - 1.0f;

    float out[4];
    MultMatrixVec(final, in, out);
    if (out[3] == 0.0f)
        return 0;
    float x = out[0] / out[3];
    float y = out[1] / out[3];
    float z = out[2] / out[3];
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return 0;
    *objX = x;
    *objY = y;
    *objZ = z;
    return 1;
}

}  // namespace kestrova
