/*
 * Checks that shader tag ids ignore case, count upwards and map back to the spelling registered
 * first.
 */
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

TEST(ShaderTags, CaseInsensitiveIdsKeepTheFirstForm)
{
    const int queue = ShaderTagToID("QuEuE_TagsTest");
    EXPECT_EQ(ShaderTagToID("QUEUE_TAGSTEST"), queue);
    EXPECT_EQ(ShaderTagToID("queue_tagstest"), queue);
    EXPECT_EQ(ShaderTagIDToName(queue), "QuEuE_TagsTest");

    // A new string gets the next id.
    const int next = ShaderTagToID("Transparent_TagsTest");
    // "Another_TagsTest" is registered here, after next was taken, so its id must be one higher.
    EXPECT_EQ(next, ShaderTagToID("Another_TagsTest") - 1);
    EXPECT_NE(next, queue);
}

TEST(ShaderTags, UnknownIds)
{
    EXPECT_EQ(ShaderTagIDToName(-1), "<unknown tag>");
    EXPECT_EQ(ShaderTagIDToName(1 << 30), "<unknown tag>");
}
