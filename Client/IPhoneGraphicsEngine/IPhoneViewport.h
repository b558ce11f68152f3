#pragma once
#include <optional>

#include "GraphicsEngine/MathTypes.h"
#include "GraphicsEngine/Viewport.h"
#include "IPhoneGraphicsEngine/ModelViewStack.h"
#include "IPhoneGraphicsEngine/QuadBatch.h"
#include "IPhoneGraphicsEngine/SpriteBatch.h"

class GLView;

// The renderer over GLES 1.1 fixed function; draws at once, each call
// setting the states it needs through the GL state tracker, which skips
// what GL already holds. After a sprite: texturing, the vertex and UV
// arrays and blending on, colour and normal arrays off. After a rectangle:
// texturing and the UV array off, normal array off. Otherwise the normal
// array is switched only by Enable/DisableComponent and DrawLines.
class IPhoneViewport : public CViewport
{
public:
    // True once the GL view is set; the rectangle is ignored.
    bool Init(int x, int y, int width, int height) override;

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
    // Clipped to the GL view's framebuffer (320 x 480 before one is set).
    void DrawSprite(const CRectangle& dst, const std::shared_ptr<CTexture>& texture) override;
    void DrawSprite(const CRectangle& dst, const std::shared_ptr<CTexture>& texture, float alpha) override;

    void EnableComponent(kRenderingComponent component) override;
    void DisableComponent(kRenderingComponent component) override;
    // Values outside the enumeration switch nothing.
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

    // The node's world depth point through the current model-view, then
    // the projection: the normalised device depth.
    float CalculateDepth(const std::shared_ptr<CSceneNode>& node) override;
    // Un-projects with the matrices of the last UpdateMatrices; false, out
    // untouched, when that fails.
    bool ScreenToWorld(const CVector& in, CVector& out) override;
    CMatrix GetProjectionMatrix() override;
    CMatrix GetWorldMatrix() override;
    void UpdateMatrices() override;

    // While one lives, CalculateDepth uses the matrices GL held when it was
    // made instead of reading them back for every node: for the queue pass,
    // which changes no matrix.
    class DepthPass
    {
    public:
        explicit DepthPass(IPhoneViewport& viewport);
        ~DepthPass();
        DepthPass(const DepthPass&) = delete;
        DepthPass& operator=(const DepthPass&) = delete;

    private:
        IPhoneViewport& m_viewport;
    };

    // While one lives, unturned sprites of one texture and blend in a row
    // draw as one call: for the 2D pass. Any other drawing call first draws
    // the run before it.
    class SpritePass
    {
    public:
        explicit SpritePass(IPhoneViewport& viewport);
        ~SpritePass();
        SpritePass(const SpritePass&) = delete;
        SpritePass& operator=(const SpritePass&) = delete;

    private:
        IPhoneViewport& m_viewport;
    };

    GLView* m_glView = nullptr;

    // The matrices saved by the last UpdateMatrices, shared by the process;
    // zero until the first.
    static inline float m_projMat[16] = {};
    static inline float m_modelMat[16] = {};

    // Draw calls that drew runs of quad nodes.
    unsigned QuadBatchesDrawn() const { return m_quads.DrawCalls(); }
    // Draw calls that drew runs of sprites.
    unsigned SpriteBatchesDrawn() const { return m_sprites.DrawCalls(); }

protected:
    // Runs of quad nodes with one texture become one draw; any other node
    // first draws the run before it.
    void DrawQueuedNode(CSceneNode& node) override;
    void EndDrawList() override;

private:
    struct DepthMatrices
    {
        CMatrix modelView;
        CMatrix projection;
    };
    void DrawTexturedQuad(const CRectangle& vis, const CRectangle& clip, const float uv[8],
                          const std::shared_ptr<CTexture>& texture, float alpha, float angle, kBlendMode blend,
                          unsigned colour);

    std::optional<DepthMatrices> m_depthMatrices;
    QuadBatch m_quads;
    SpriteBatch m_sprites;
    ModelViewStack m_transforms;
};
