/*
 * Carries out the engine's rendering calls on OpenGL ES, sending switches, colours and texture
 * bindings through the shared state tracker. Sprites are gathered in m_sprites, so a method that
 * changes state or draws flushes them first; otherwise they would appear with the new state or in
 * the wrong order. Queued plain quads gather separately in m_quads until another kind of node or
 * EndDrawList flushes them. Depth sorting and un-projection work from matrices saved by DepthPass
 * and UpdateMatrices.
 */
#include "IPhoneGraphicsEngine/IPhoneViewport.h"

#include <GLES/gl.h>

#include <typeinfo>

#include "GraphicsEngine/Glu.h"
#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Texture.h"
#include "IPhoneGraphicsEngine/GLState.h"
#include "IPhoneGraphicsEngine/GLStateTracker.h"
#include "IPhoneGraphicsEngine/IPhoneMatrix.h"
#include "IPhoneGraphicsEngine/IPhoneQuadNode.h"

namespace {
// The colour is packed as alpha, red, green, blue from the top byte down, and GL wants red first.
// 0x80FF4000 gives 1.0, 0.251, 0.0 and an alpha of 0.502.
void ToFloats(unsigned colour, GLfloat out[4])
{
    out[0] = ((colour >> 16) & 0xFF) / 255.0f;
    out[1] = ((colour >> 8) & 0xFF) / 255.0f;
    out[2] = (colour & 0xFF) / 255.0f;
    out[3] = (colour >> 24) / 255.0f;
}
}  // namespace

bool IPhoneViewport::Init(int x, int y, int width, int height)
{
    (void)x, (void)y, (void)width, (void)height;
    // The rectangle is not used; a view must have been attached before this call.
    return m_glView != nullptr;
}

void IPhoneViewport::EnableComponent(kRenderingComponent component)
{
    m_sprites.Flush();
    GLStateTracker::Current().EnableArray(GLState(component));
}

void IPhoneViewport::DisableComponent(kRenderingComponent component)
{
    m_sprites.Flush();
    GLStateTracker::Current().DisableArray(GLState(component));
}

void IPhoneViewport::Enable(kRenderState state)
{
    m_sprites.Flush();
    // A state for which GLCapability gives 0 changes nothing in GL.
    if (GLenum capability = GLCapability(state))
        GLStateTracker::Current().Enable(capability);
}

void IPhoneViewport::Disable(kRenderState state)
{
    m_sprites.Flush();
    if (GLenum capability = GLCapability(state))
        GLStateTracker::Current().Disable(capability);
}

void IPhoneViewport::ApplyTexture(const std::shared_ptr<CTexture>& texture)
{
    m_sprites.Flush();
    GLStateTracker& gl = GLStateTracker::Current();
    if (texture) {
        gl.Enable(GL_TEXTURE_2D);
        gl.EnableArray(GL_TEXTURE_COORD_ARRAY);
        gl.BindTexture(texture->GetTextureID());
    } else {
        gl.Disable(GL_TEXTURE_2D);
        gl.DisableArray(GL_TEXTURE_COORD_ARRAY);
    }
}

void IPhoneViewport::ApplyMaterial(const std::shared_ptr<CMaterial>& material)
{
    m_sprites.Flush();
    // No material keeps the last one in force, whereas a null texture switches texturing off.
    if (!material)
        return;
    GLfloat ambient[4], diffuse[4];
    ToFloats(material->m_ambient, ambient);
    ToFloats(material->m_diffuse, diffuse);
    GLStateTracker::Current().Material(ambient, diffuse);
}

void IPhoneViewport::ApplyColor(unsigned colour)
{
    m_sprites.Flush();
    GLStateTracker::Current().Color(colour);
}

void IPhoneViewport::ApplyVertexBuffer(const float* positions)
{
    m_sprites.Flush();
    // GL keeps the address and reads the data when drawing, so the array must stay alive and in
    // place until then. The same holds for the normal, UV and colour arrays.
    glVertexPointer(3, GL_FLOAT, 0, positions);
}

void IPhoneViewport::ApplyNormalBuffer(const float* normals)
{
    m_sprites.Flush();
    glNormalPointer(GL_FLOAT, 0, normals);
}

void IPhoneViewport::ApplyUVBuffer(const float* uvs)
{
    m_sprites.Flush();
    glTexCoordPointer(2, GL_FLOAT, 0, uvs);
}

void IPhoneViewport::ApplyColorBuffer(const unsigned* colours)
{
    m_sprites.Flush();
    // GL takes the bytes in memory order as red, green, blue, alpha. On a little-endian machine
    // red is therefore the lowest byte, unlike in ToFloats.
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
}

void IPhoneViewport::ApplyBillboardMatrix()
{
    m_sprites.Flush();
    IPhoneMatrix view(GL_MODELVIEW_MATRIX);
    float* m = view.m_matrix;
    // Resetting the upper 3 x 3 part drops rotation and scale, so the axes line up with the
    // screen; the translation in m[12] to m[14] stays.
    m[0] = m[5] = m[10] = 1.0f;
    m[1] = m[2] = m[4] = m[6] = m[8] = m[9] = 0.0f;
    glLoadMatrixf(m);
}

void IPhoneViewport::PushTransform(const CVector& position, const CMatrix& rotation, const CVector& scale)
{
    m_sprites.Flush();
    m_transforms.Push();
    // GL applies these to a vertex in reverse: scale, turn, move. With scale 2, no turn and
    // position x = 5, a point at x = 1 lands at 7, where the opposite order would give 12. Each
    // push needs its PopTransform.
    glTranslatef(position.m_x, position.m_y, position.m_z);
    glMultMatrixf(rotation.m_matrix);
    glScalef(scale.m_x, scale.m_y, scale.m_z);
}

void IPhoneViewport::PushMatrix(const CMatrix& matrix)
{
    m_sprites.Flush();
    m_transforms.Push();
    glMultMatrixf(matrix.m_matrix);
}

void IPhoneViewport::PopTransform()
{
    m_sprites.Flush();
    m_transforms.Pop();
}

void IPhoneViewport::DrawTriangles(unsigned indexCount, const unsigned short* indices)
{
    m_sprites.Flush();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices);
    GLStateTracker::Current().Drew();
}

void IPhoneViewport::DrawLines(unsigned vertexCount, const float* points, int extraPasses)
{
    m_sprites.Flush();
    GLStateTracker& gl = GLStateTracker::Current();
    // Only positions are supplied here; an array left on would be read from an earlier draw's
    // pointer.
    gl.DisableArray(GL_COLOR_ARRAY);
    gl.DisableArray(GL_TEXTURE_COORD_ARRAY);
    gl.DisableArray(GL_NORMAL_ARRAY);
    gl.EnableArray(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, points);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertexCount));
    glPushMatrix();
    for (int pass = 0; pass < extraPasses; ++pass) {
        // The offsets add up: three extra passes lie 0.2, 0.4 and 0.6 along each axis from the
        // first. The push and pop around the loop undo them.
        glTranslatef(0.2f, 0.2f, 0.2f);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertexCount));
    }
    glPopMatrix();
}

float IPhoneViewport::CalculateDepth(const std::shared_ptr<CSceneNode>& node)
{
    if (!node)
        return 0.0f;
    CVector p = node->GetWorldDepthLocation();
    // During a DepthPass the saved pair spares two reads from GL for each node; outside one, the
    // current matrices are fetched.
    if (m_depthMatrices) {
        p = m_depthMatrices->modelView * p;
        p = m_depthMatrices->projection * p;
    } else {
        p = IPhoneMatrix(GL_MODELVIEW_MATRIX) * p;
        p = IPhoneMatrix(GL_PROJECTION_MATRIX) * p;
    }
    return p.m_z;
}

IPhoneViewport::DepthPass::DepthPass(IPhoneViewport& viewport) : m_viewport(viewport)
{
    m_viewport.m_depthMatrices = DepthMatrices{IPhoneMatrix(GL_MODELVIEW_MATRIX), IPhoneMatrix(GL_PROJECTION_MATRIX)};
}

// The viewport holds a single saved pair, so passes must not nest: the inner one's end would clear
// it for the outer one.
IPhoneViewport::DepthPass::~DepthPass() { m_viewport.m_depthMatrices.reset(); }

bool IPhoneViewport::ScreenToWorld(const CVector& in, CVector& out)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // The matrices are those of the last UpdateMatrices, which must have run with the wanted
    // camera loaded, while the GL viewport is read now. On failure out is left untouched.
    if (!kestrova::gluUnProject(in.m_x, in.m_y, in.m_z, m_modelMat, m_projMat, viewport, &x, &y, &z))
        return false;
    out = CVector(x, y, z);
    return true;
}

CMatrix IPhoneViewport::GetProjectionMatrix() { return IPhoneMatrix(GL_PROJECTION_MATRIX); }

// GL has one model-view matrix, so the result includes the camera as well as any object transform.
CMatrix IPhoneViewport::GetWorldMatrix() { return IPhoneMatrix(GL_MODELVIEW_MATRIX); }

void IPhoneViewport::UpdateMatrices()
{
    m_sprites.Flush();
    glGetFloatv(GL_PROJECTION_MATRIX, m_projMat);
    glGetFloatv(GL_MODELVIEW_MATRIX, m_modelMat);
}

void IPhoneViewport::DrawQueuedNode(CSceneNode& node)
{
    m_sprites.Flush();
    // Only the plain quad: a class drawing differently keeps its own Draw.
    if (typeid(node) == typeid(IPhoneQuadNode)) {
        m_quads.Add(static_cast<IPhoneQuadNode&>(node));
        return;
    }
    // Quads queued before this node must reach the screen before it does, to keep the list's
    // order.
    m_quads.Flush();
    node.Draw(this, false);
}

// Needed after the last DrawQueuedNode, or quads still waiting in m_quads would not be drawn with
// this list.
void IPhoneViewport::EndDrawList()
{
    m_sprites.Flush();
    m_quads.Flush();
}
