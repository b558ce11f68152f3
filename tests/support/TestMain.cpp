/*
 * Runs the GoogleTest suite with stdout line-buffered, set before anything prints.
 */
#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
