#pragma once
#include <vector>

#include "GraphicsEngine/MathTypes.h"

// Saves and restores the model-view matrix for nested node transforms.
// GL's own stack is only sure to hold 16 entries and a model's node tree
// may nest deeper, so past the first few levels the saved matrices are
// kept here and loaded back on the way out.
class ModelViewStack
{
public:
    // Nesting kept on GL's stack; the rest of its 16 guaranteed entries
    // stay free for the frame's set-up and what a node pushes itself.
    static constexpr unsigned kOnGL = 8;

    void Push();
    void Pop();
    unsigned Depth() const { return m_depth; }

private:
    unsigned m_depth = 0;
    std::vector<CMatrix> m_saved;
};
