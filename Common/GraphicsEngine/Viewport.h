#pragma once
#include <memory>
#include <set>

#include "GraphicsEngine/MathTypes.h"

class CCamera;
class CMaterial;
class CSceneNode;
class CTexture;

// The renderer interface. The drawing operations do nothing here and are
// overridden by the platform renderer; the draw queue, the whole-screen fade
// and the per-frame update are shared by every implementation.
// Colours are 0xAARRGGBB; angles are degrees about z.
class CViewport
{
public:
    enum kBlendMode {
        kBlendOne = 0,    // one, one minus source alpha (premultiplied)
        kBlendAlpha = 1,  // source alpha, one minus source alpha
    };
    enum kRenderState {
        kStateTexture = 0,
        kStateLighting = 1,
        kStateDepthTest = 2,
        kStateCulling = 3,
    };
    enum kRenderingComponent {
        kComponentVertex = 0,
        kComponentNormal = 1,
        kComponentColor = 2,
        kComponentUV = 3,
    };
    enum kFadeState { kFadeNone = 0, kFadeIn = 1, kFadeOut = 2 };

    // One queued node. The greater depth sorts first (far to near); the
    // multiset places an equal key after the existing ones, so ties keep
    // their queue order. The queue does not keep nodes alive.
    struct QueueNode
    {
        float m_depth = 0.0f;
        std::weak_ptr<CSceneNode> m_node;

        bool operator<(const QueueNode& other) const { return m_depth > other.m_depth; }
    };

    CViewport();
    virtual ~CViewport();
    CViewport(const CViewport&) = delete;
    CViewport& operator=(const CViewport&) = delete;

    // Whether the viewport can draw; false here.
    virtual bool Init(int x, int y, int width, int height);
    // The camera's Update (when set), then FadeTick.
    virtual void Update(float dt);

    virtual void DrawRectangle(const CRectangle& rect, unsigned colour, float angle);
    // Clipped form: texture stretched over dst, cut to clip, tinted by the
    // colour's RGB, opacity from alpha, turned about clip's centre.
    virtual void DrawSprite(const CRectangle& dst, const CRectangle& clip, const std::shared_ptr<CTexture>& texture,
                            float alpha, float angle, kBlendMode blend, unsigned colour);
    // Texture-rectangle form: uv in 0..1 across the padded texture.
    virtual void DrawSprite(const CRectangle& dst, const CRectangle& clip, const CRectangle& uv,
                            const std::shared_ptr<CTexture>& texture, float alpha, float angle, kBlendMode blend,
                            unsigned colour);
    // Centred form: dst is the texture's pixel size times scale about centre.
    virtual void DrawSprite(const CPoint2D& centre, const CPoint2D& scale, const CRectangle& clip,
                            const std::shared_ptr<CTexture>& texture, float alpha, float angle, kBlendMode blend,
                            unsigned colour);
    virtual void DrawTextTexture(const CRectangle& dst, const CRectangle& clip, const std::shared_ptr<CTexture>& texture,
                                 float alpha, float angle, unsigned colour);
    // Plain forms: whole view as clip, angle 0, kBlendOne, white.
    virtual void DrawSprite(const CRectangle& dst, const std::shared_ptr<CTexture>& texture);
    virtual void DrawSprite(const CRectangle& dst, const std::shared_ptr<CTexture>& texture, float alpha);

    virtual void EnableComponent(kRenderingComponent component);
    virtual void DisableComponent(kRenderingComponent component);
    virtual void Enable(kRenderState state);
    virtual void Disable(kRenderState state);

    // An empty texture turns texturing and the UV array off.
    virtual void ApplyTexture(const std::shared_ptr<CTexture>& texture);
    virtual void ApplyMaterial(const std::shared_ptr<CMaterial>& material);
    virtual void ApplyColor(unsigned colour);
    // Client-side arrays, in force until replaced.
    virtual void ApplyVertexBuffer(const float* positions);
    virtual void ApplyNormalBuffer(const float* normals);
    virtual void ApplyUVBuffer(const float* uvs);
    // Per-vertex colours as bytes R, G, B, A in memory order.
    virtual void ApplyColorBuffer(const unsigned* colours);
    virtual void ApplyBillboardMatrix();

    // Saves the model-view, then translates, rotates and scales (a vertex is
    // scaled first, then rotated, then moved). Pushes and pops pair up.
    virtual void PushTransform(const CVector& position, const CMatrix& rotation, const CVector& scale);
    virtual void PushMatrix(const CMatrix& matrix);
    virtual void PopTransform();

    virtual void DrawTriangles(unsigned indexCount, const unsigned short* indices);
    // Separate segments, then extraPasses more, each shifted by a further
    // (0.2, 0.2, 0.2).
    virtual void DrawLines(unsigned vertexCount, const float* points, int extraPasses);

    // Fades to black / from black. Nothing happens when already at the
    // target level. A duration of 0 or less (or NaN) completes at the next
    // FadeTick.
    virtual void FadeOut(float seconds);
    virtual void FadeIn(float seconds);
    // Advances the fade; posts "FadeOutComplete" / "FadeInComplete" on the
    // engine's publisher with the state already reset.
    virtual void FadeTick(float dt);

    // The node's device depth (greater is farther); 0 here.
    virtual float CalculateDepth(const std::shared_ptr<CSceneNode>& node);
    // in: window x, y with y counted upwards (callers pass 480 - touch y),
    // z 0 near .. 1 far. Returns true only when a world point was written to
    // out; on false out is untouched. Always false here.
    virtual bool ScreenToWorld(const CVector& in, CVector& out);
    virtual CMatrix GetProjectionMatrix();
    virtual CMatrix GetWorldMatrix();
    // Saves the current matrices for ScreenToWorld.
    virtual void UpdateMatrices();

    void ClearDrawList();
    // A NaN depth is queued as -infinity (drawn last, in queue order).
    void QueueNodeForDraw(const std::shared_ptr<CSceneNode>& node);
    // Far to near; nodes gone or hidden are skipped; the list is kept.
    void DrawDrawList();
    std::shared_ptr<CCamera> GetActiveCamera() const;

    std::shared_ptr<CCamera> m_camera;
    std::shared_ptr<CSceneNode> m_skyNode;

    std::multiset<QueueNode> m_drawList;
    int m_fadeState = kFadeNone;
    float m_fadeLevel = 0.0f;  // 0 clear .. 1 black
    float m_fadeRate = 0.0f;   // level per second; 0 when idle

protected:
    // How DrawDrawList draws each live, visible entry (node.Draw(this,
    // false) here) and finishes the list; a renderer may gather
    // consecutive entries into fewer draws as long as the order holds.
    virtual void DrawQueuedNode(CSceneNode& node);
    virtual void EndDrawList();
};
