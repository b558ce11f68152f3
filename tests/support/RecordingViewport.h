#pragma once
// A CViewport that records every call instead of drawing, for headless tests
// of nodes, meshes, windows and fonts.
//
// Use (#include "support/RecordingViewport.h"):
//   test::RecordingViewport vp;
//   node->Draw(&vp, true);
//   EXPECT_EQ(vp.Ops(), (std::vector<std::string>{"Enable", "PushTransform", "PopTransform"}));
//   const test::ViewportCall* call = vp.Find("DrawSprite");   // first one, or null
//   EXPECT_EQ(call->ptrs[0], texture.get());                 // pointers by identity
//   EXPECT_FLOAT_EQ(call->args[0], 10.0f);                   // numbers in argument order
//   EXPECT_EQ(vp.PushBalance(), 0);                          // pushes minus pops
//
// Each call appends one ViewportCall to m_calls:
// - op: the operation's name. The sprite overloads are told apart:
//   "DrawSprite" (dst, clip, texture, alpha, angle, blend, colour),
//   "DrawSpriteUV" (dst, clip, uv, ...), "DrawSpriteCentred" (centre, scale,
//   clip, ...), "DrawSpritePlain" (dst, texture), "DrawSpritePlainAlpha"
//   (dst, texture, alpha). Every other op is the method's own name.
// - args: the numeric arguments flattened in order: a CRectangle as x, y,
//   width, height; a CPoint2D as x, y; a CVector as x, y, z; a CMatrix as its
//   sixteen elements; colours, enums and counts as their values.
// - ptrs: the pointer arguments in order (texture, material, node, buffers),
//   by identity; an empty shared pointer is nullptr.
// Text() renders a call as "Op(a b c)" with pointers shown as "ptr"/"null".
//
// Scripts: SetDepth(node, d) fixes one node's CalculateDepth; otherwise
// m_depthFunction (when set) answers; otherwise 0. m_screenToWorld answers
// ScreenToWorld (the base's "false, untouched" when empty). m_initResult is
// what Init returns; m_projection / m_world are returned by the matrix getters.
// Update and the fades are recorded and then run as the base class does, so
// the fade events still go out on g_pGameEngine.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsEngine/Viewport.h"

namespace test {

struct ViewportCall
{
    std::string op;
    std::vector<double> args;
    std::vector<const void*> ptrs;

    std::string Text() const;
};

class RecordingViewport : public CViewport
{
public:
    // Scripts.
    void SetDepth(const std::shared_ptr<CSceneNode>& node, float depth) { m_depths[node.get()] = depth; }
    std::function<float(const CSceneNode&)> m_depthFunction;
    std::function<bool(const CVector& in, CVector& out)> m_screenToWorld;
    bool m_initResult = true;
    CMatrix m_projection;
    CMatrix m_world;

    // The log.
    std::vector<ViewportCall> m_calls;
    void ClearLog() { m_calls.clear(); }
    std::vector<std::string> Ops() const;
    std::vector<std::string> Texts() const;
    size_t Count(const std::string& op) const;
    // The nth call (0 = first) of op, or null.
    const ViewportCall* Find(const std::string& op, size_t nth = 0) const;

    // PushTransform/PushMatrix minus PopTransform so far; the deepest nesting
    // reached; whether a pop ever came without a push.
    int PushBalance() const { return m_balance; }
    int MaxPushBalance() const { return m_maxBalance; }
    bool PopUnderflow() const { return m_underflow; }

    bool Init(int x, int y, int width, int height) override;
    void Update(float dt) override;

    void DrawRectangle(const CRectangle& rect, unsigned colour, float angle) override;
    void DrawSprite(const CRectangle& dst, const CRectangle& clip, const std::shared_ptr<CTexture>& texture,
                    float alpha, float angle, kBlendMode blend, unsigned colour) override;
    void DrawSprite(const CRectangle& dst, const CRectangle& clip, const CRectangle& uv,
                    const std::shared_ptr<CTexture>& texture, float alpha, float angle, kBlendMode blend,
                    unsigned colour) override;
    void DrawSprite(const CPoint2D& centre, const CPoint2D& scale, const CRectangle& clip,
                    const std::shared_ptr<CTexture>& texture, float alpha, float angle, kBlendMode blend,
                    unsigned colour) override;
    void DrawTextTexture(const CRectangle& dst, const CRectangle& clip, const std::shared_ptr<CTexture>& texture,
                         float alpha, float angle, unsigned colour) override;
    void DrawSprite(const CRectangle& dst, const std::shared_ptr<CTexture>& texture) override;
    void DrawSprite(const CRectangle& dst, const std::shared_ptr<CTexture>& texture, float alpha) override;

    void EnableComponent(kRenderingComponent component) override;
    void DisableComponent(kRenderingComponent component) override;
    void Enable(kRenderState state) override;
    void Disable(kRenderState state) override;

    void ApplyTexture(const std::shared_ptr<CTexture>& texture) override;
    void ApplyMaterial(const std::shared_ptr<CMaterial>& material) override;
    void ApplyColor(unsigned colour) override;
    void ApplyVertexBuffer(const float* positions) override;
    void ApplyNormalBuffer(const float* normals) override;
    void ApplyUVBuffer(const float* uvs) override;
    void ApplyColorBuffer(const unsigned* colours) override;
    void ApplyBillboardMatrix() override;

    void PushTransform(const CVector& position, const CMatrix& rotation, const CVector& scale) override;
    void PushMatrix(const CMatrix& matrix) override;
    void PopTransform() override;

    void DrawTriangles(unsigned indexCount, const unsigned short* indices) override;
    void DrawLines(unsigned vertexCount, const float* points, int extraPasses) override;

    void FadeOut(float seconds) override;
    void FadeIn(float seconds) override;
    void FadeTick(float dt) override;

    float CalculateDepth(const std::shared_ptr<CSceneNode>& node) override;
    bool ScreenToWorld(const CVector& in, CVector& out) override;
    CMatrix GetProjectionMatrix() override;
    CMatrix GetWorldMatrix() override;
    void UpdateMatrices() override;

private:
    ViewportCall& Record(const std::string& op);

    std::map<const CSceneNode*, float> m_depths;
    int m_balance = 0;
    int m_maxBalance = 0;
    bool m_underflow = false;
};

}  // namespace test
