/*
 * Turns viewport calls into log entries, each with an op name, a flat list of numbers and a list
 * of pointers, in the order of arrival. Drawing, state and transform calls end there, while
 * updates and fades go on to CViewport after being logged. Record opens an entry and the Add
 * helpers fill it, so the order of the Add calls fixes the index at which a test finds a value.
 * Pushes and pops also keep a running balance.
 */
#include "support/RecordingViewport.h"

#include <cstdio>

namespace test {
namespace {

// Integers, colours, enums and floats all arrive here by conversion; a double holds any 32-bit
// value exactly.
void Add(ViewportCall& call, double value) { call.args.push_back(value); }
void Add(ViewportCall& call, const CRectangle& r)
{
    call.args.insert(call.args.end(), {r.m_x, r.m_y, r.m_width, r.m_height});
}
void Add(ViewportCall& call, const CPoint2D& p) { call.args.insert(call.args.end(), {p.m_x, p.m_y}); }
void Add(ViewportCall& call, const CVector& v) { call.args.insert(call.args.end(), {v.m_x, v.m_y, v.m_z}); }
// Takes sixteen slots, in the matrix's own storage order.
void Add(ViewportCall& call, const CMatrix& m) { call.args.insert(call.args.end(), m.m_matrix, m.m_matrix + 16); }
// Pointers go to a separate list, so their position among the numbers is not kept.
void AddPtr(ViewportCall& call, const void* p) { call.ptrs.push_back(p); }

}  // namespace

// Numbers come first, then pointers, whatever the parameter order: a plain sprite at (1, 2, 3, 4)
// with alpha 0.5 reads "DrawSpritePlainAlpha(1 2 3 4 0.5 ptr)". Addresses are reduced to "ptr" or
// "null" so that the text is the same from run to run.
std::string ViewportCall::Text() const
{
    std::string text = op + "(";
    bool first = true;
    auto separate = [&] {
        if (!first)
            text += ' ';
        first = false;
    };
    for (double value : args) {
        separate();
        char buffer[32];
        // Nine significant digits tell any two floats apart, so 0.1f prints as 0.100000001. Longer
        // whole numbers, such as the colour 0xFFFFFFFF, are rounded here; args keeps them exact.
        std::snprintf(buffer, sizeof(buffer), "%.9g", value);
        text += buffer;
    }
    for (const void* p : ptrs) {
        separate();
        text += p ? "ptr" : "null";
    }
    return text + ")";
}

// The reference is good until the next Record, which may move the vector's storage. Callers
// therefore finish filling an entry before they call anything that could log again.
ViewportCall& RecordingViewport::Record(const std::string& op)
{
    m_calls.push_back(ViewportCall{op, {}, {}});
    return m_calls.back();
}

std::vector<std::string> RecordingViewport::Ops() const
{
    std::vector<std::string> ops;
    for (const auto& call : m_calls)
        ops.push_back(call.op);
    return ops;
}

std::vector<std::string> RecordingViewport::Texts() const
{
    std::vector<std::string> texts;
    for (const auto& call : m_calls)
        texts.push_back(call.Text());
    return texts;
}

size_t RecordingViewport::Count(const std::string& op) const
{
    size_t count = 0;
    for (const auto& call : m_calls)
        if (call.op == op)
            ++count;
    return count;
}

const ViewportCall* RecordingViewport::Find(const std::string& op, size_t nth) const
{
    // nth counts from 0 and drops on matching entries alone, since the right side is not evaluated
    // for others. With nth 1 and the ops A, B, A, a search for A passes the first and returns the
    // third entry. The pointer goes stale once more calls are logged or the log is cleared.
    for (const auto& call : m_calls)
        if (call.op == op && nth-- == 0)
            return &call;
    return nullptr;
}

// The base Init is not called; the result is whatever the test has set, so a failed start can be
// played out.
bool RecordingViewport::Init(int x, int y, int width, int height)
{
    ViewportCall& call = Record("Init");
    Add(call, x);
    Add(call, y);
    Add(call, width);
    Add(call, height);
    return m_initResult;
}

void RecordingViewport::Update(float dt)
{
    // Logged before the base runs, so calls the base makes on this viewport come later in the log.
    Add(Record("Update"), dt);
    CViewport::Update(dt);
}

void RecordingViewport::DrawRectangle(const CRectangle& rect, unsigned colour, float angle)
{
    ViewportCall& call = Record("DrawRectangle");
    Add(call, rect);
    Add(call, colour);
    Add(call, angle);
}

// The overloads are logged under different names so that a test can tell which one was used. Here
// dst fills args 0 to 3, clip 4 to 7, then alpha, angle, blend and colour 8 to 11.
void RecordingViewport::DrawSprite(const CRectangle& dst, const CRectangle& clip,
                                   const std::shared_ptr<CTexture>& texture, float alpha, float angle, kBlendMode blend,
                                   unsigned colour)
{
    ViewportCall& call = Record("DrawSprite");
    Add(call, dst);
    Add(call, clip);
    AddPtr(call, texture.get());
    Add(call, alpha);
    Add(call, angle);
    Add(call, blend);
    Add(call, colour);
}

void RecordingViewport::DrawSprite(const CRectangle& dst, const CRectangle& clip, const CRectangle& uv,
                                   const std::shared_ptr<CTexture>& texture, float alpha, float angle, kBlendMode blend,
                                   unsigned colour)
{
    // The uv rectangle takes args 8 to 11, which moves alpha to 12 and colour to 15.
    ViewportCall& call = Record("DrawSpriteUV");
    Add(call, dst);
    Add(call, clip);
    Add(call, uv);
    AddPtr(call, texture.get());
    Add(call, alpha);
    Add(call, angle);
    Add(call, blend);
    Add(call, colour);
}

void RecordingViewport::DrawSprite(const CPoint2D& centre, const CPoint2D& scale, const CRectangle& clip,
                                   const std::shared_ptr<CTexture>& texture, float alpha, float angle, kBlendMode blend,
                                   unsigned colour)
{
    // Two points take the four slots a rectangle would, so clip still starts at 4 and alpha at 8.
    ViewportCall& call = Record("DrawSpriteCentred");
    Add(call, centre);
    Add(call, scale);
    Add(call, clip);
    AddPtr(call, texture.get());
    Add(call, alpha);
    Add(call, angle);
    Add(call, blend);
    Add(call, colour);
}

void RecordingViewport::DrawTextTexture(const CRectangle& dst, const CRectangle& clip,
                                        const std::shared_ptr<CTexture>& texture, float alpha, float angle,
                                        unsigned colour)
{
    // There is no blend mode, so colour sits at 10, not 11 as for a sprite.
    ViewportCall& call = Record("DrawTextTexture");
    Add(call, dst);
    Add(call, clip);
    AddPtr(call, texture.get());
    Add(call, alpha);
    Add(call, angle);
    Add(call, colour);
}

void RecordingViewport::DrawSprite(const CRectangle& dst, const std::shared_ptr<CTexture>& texture)
{
    ViewportCall& call = Record("DrawSpritePlain");
    Add(call, dst);
    AddPtr(call, texture.get());
}

void RecordingViewport::DrawSprite(const CRectangle& dst, const std::shared_ptr<CTexture>& texture, float alpha)
{
    ViewportCall& call = Record("DrawSpritePlainAlpha");
    Add(call, dst);
    AddPtr(call, texture.get());
    Add(call, alpha);
}

void RecordingViewport::EnableComponent(kRenderingComponent component) { Add(Record("EnableComponent"), component); }
void RecordingViewport::DisableComponent(kRenderingComponent component)
{
    Add(Record("DisableComponent"), component);
}
void RecordingViewport::Enable(kRenderState state) { Add(Record("Enable"), state); }
void RecordingViewport::Disable(kRenderState state) { Add(Record("Disable"), state); }

void RecordingViewport::ApplyTexture(const std::shared_ptr<CTexture>& texture)
{
    // A null texture is logged as a null pointer, so unbinding shows up as an entry of its own.
    AddPtr(Record("ApplyTexture"), texture.get());
}
void RecordingViewport::ApplyMaterial(const std::shared_ptr<CMaterial>& material)
{
    AddPtr(Record("ApplyMaterial"), material.get());
}
void RecordingViewport::ApplyColor(unsigned colour) { Add(Record("ApplyColor"), colour); }
// The buffer calls keep the address and not the contents; a test may compare it, but can read
// through it only while the caller's array lives.
void RecordingViewport::ApplyVertexBuffer(const float* positions) { AddPtr(Record("ApplyVertexBuffer"), positions); }
void RecordingViewport::ApplyNormalBuffer(const float* normals) { AddPtr(Record("ApplyNormalBuffer"), normals); }
void RecordingViewport::ApplyUVBuffer(const float* uvs) { AddPtr(Record("ApplyUVBuffer"), uvs); }
void RecordingViewport::ApplyColorBuffer(const unsigned* colours) { AddPtr(Record("ApplyColorBuffer"), colours); }
void RecordingViewport::ApplyBillboardMatrix() { Record("ApplyBillboardMatrix"); }

void RecordingViewport::PushTransform(const CVector& position, const CMatrix& rotation, const CVector& scale)
{
    // Position fills args 0 to 2, rotation 3 to 18 and scale 19 to 21.
    ViewportCall& call = Record("PushTransform");
    Add(call, position);
    Add(call, rotation);
    Add(call, scale);
    // The peak records the deepest nesting seen, which the balance no longer shows once the pops
    // have run.
    if (++m_balance > m_maxBalance)
        m_maxBalance = m_balance;
}

void RecordingViewport::PushMatrix(const CMatrix& matrix)
{
    Add(Record("PushMatrix"), matrix);
    if (++m_balance > m_maxBalance)
        m_maxBalance = m_balance;
}

void RecordingViewport::PopTransform()
{
    Record("PopTransform");
    // The flag stays set: a pop followed by a push ends at balance 0 but still counts as an
    // underflow.
    if (--m_balance < 0)
        m_underflow = true;
}

void RecordingViewport::DrawTriangles(unsigned indexCount, const unsigned short* indices)
{
    ViewportCall& call = Record("DrawTriangles");
    Add(call, indexCount);
    AddPtr(call, indices);
}

void RecordingViewport::DrawLines(unsigned vertexCount, const float* points, int extraPasses)
{
    ViewportCall& call = Record("DrawLines");
    Add(call, vertexCount);
    // Both numbers precede the pointer, so extraPasses is args 1.
    Add(call, extraPasses);
    AddPtr(call, points);
}

void RecordingViewport::FadeOut(float seconds)
{
    Add(Record("FadeOut"), seconds);
    // The base still runs the fade, so its state advances as in a real viewport.
    CViewport::FadeOut(seconds);
}

void RecordingViewport::FadeIn(float seconds)
{
    Add(Record("FadeIn"), seconds);
    CViewport::FadeIn(seconds);
}

void RecordingViewport::FadeTick(float dt)
{
    Add(Record("FadeTick"), dt);
    CViewport::FadeTick(dt);
}

float RecordingViewport::CalculateDepth(const std::shared_ptr<CSceneNode>& node)
{
    AddPtr(Record("CalculateDepth"), node.get());
    // A depth set for this very node wins, then the test's function, then the real calculation.
    // The function takes a reference, so a null node skips it and goes to the base.
    auto found = m_depths.find(node.get());
    if (found != m_depths.end())
        return found->second;
    if (m_depthFunction && node)
        return m_depthFunction(*node);
    return CViewport::CalculateDepth(node);
}

bool RecordingViewport::ScreenToWorld(const CVector& in, CVector& out)
{
    // The input is logged before out is written, so the entry is right even if both name the same
    // vector. The result is not logged.
    Add(Record("ScreenToWorld"), in);
    if (m_screenToWorld)
        return m_screenToWorld(in, out);
    return CViewport::ScreenToWorld(in, out);
}

CMatrix RecordingViewport::GetProjectionMatrix()
{
    // Returns the matrix held in m_projection, with nothing computed from the transforms pushed so
    // far.
    Record("GetProjectionMatrix");
    return m_projection;
}

CMatrix RecordingViewport::GetWorldMatrix()
{
    Record("GetWorldMatrix");
    return m_world;
}

void RecordingViewport::UpdateMatrices() { Record("UpdateMatrices"); }

}  // namespace test
