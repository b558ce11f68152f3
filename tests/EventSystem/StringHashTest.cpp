/*
 * Pins exact hash values, including the sign extension of a byte above 0x7F and a colliding pair.
 */
#include <gtest/gtest.h>

#include "EventSystem/StringHash.h"

TEST(StringHash, KnownValues)
{
    EXPECT_EQ(StringHash(""), 0u);
    EXPECT_EQ(StringHash("abc"), 0x3025F862u);
    EXPECT_EQ(StringHash("\xE9"), 0xFFFFFFE9u);
    EXPECT_EQ(StringHash("bbb0"), 0x003FF0CEu);
    EXPECT_EQ(StringHash("AaAo"), 0x003FF0CEu);
}
