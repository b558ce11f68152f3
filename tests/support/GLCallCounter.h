#pragma once
// Counts the state calls the renderer's GL state tracker makes while one
// lives, and which of them set what GL already held (read back from GL
// before each call is passed on).
//
//   test::GLCallCounter calls;
//   view->drawView();
//   EXPECT_EQ(calls.redundant.binds, 0u);
#include <cstddef>

namespace test {

struct GLCallCounts
{
    size_t binds = 0;      // glBindTexture
    size_t enables = 0;    // glEnable / glDisable
    size_t arrays = 0;     // glEnableClientState / glDisableClientState
    size_t blends = 0;     // glBlendFunc
    size_t colours = 0;    // glColor4f
    size_t materials = 0;  // glMaterialfv
};

class GLCallCounter
{
public:
    GLCallCounter();
    ~GLCallCounter();
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    GLCallCounts made;
    GLCallCounts redundant;
};

}  // namespace test
