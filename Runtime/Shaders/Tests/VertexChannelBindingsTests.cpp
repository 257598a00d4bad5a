/*
 * Checks how vertex sources are bound to target slots. Names become source numbers, Bind and
 * Unbind keep a slot table and two bit masks in step, MergeFrom lays one set of bindings over
 * another, and BindChecked refuses pairs that do not fit and records an error. Each test builds
 * its own bindings, so no state passes between them.
 */
#include "Runtime/Shaders/VertexChannelBindings.h"

#include "Runtime/Shaders/ShaderMessages.h"

#include <gtest/gtest.h>

TEST(VertexChannelBindings, ParseVertexChannelName)
{
    struct Case
    {
        const char* name;
        int source;
    };
    // Case is ignored, but nothing is trimmed or defaulted: the first coordinate set is plain
    // "texcoord", so "texcoord0" gives -1, as does the name with a trailing space.
    const Case cases[] = {{"vertex", 0},  {"Normal", 1},     {"COLOR", 2}, {"texcoord", 3}, {"texcoord1", 4},
                          {"Tangent", 5}, {"texcoord0", -1}, {"", -1},     {"vertex ", -1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(ParseVertexChannelName(c.name), c.source) << c.name;
    }
}

TEST(VertexChannelBindings, BindUnbindAndMerge)
{
    VertexChannelBindings bindings;
    EXPECT_EQ(bindings.targetMask, 0u);
    EXPECT_EQ(bindings.sourceMask, 0u);
    for (int slot : bindings.slots)
    {
        EXPECT_EQ(slot, -1);
    }

    bindings.Bind(3, 5);
    bindings.Unbind(5);
    EXPECT_EQ(bindings.slots[5], -1);
    EXPECT_EQ(bindings.targetMask, 0u);
    // Unbind empties the slot and its target bit only. The source bit stays, so sourceMask is
    // still 8 here.
    EXPECT_EQ(bindings.sourceMask, 1u << 3);

    // Merging replaces bound slots and leaves slots that are unbound in the other alone.
    VertexChannelBindings into;
    into.Bind(1, 1);
    into.Bind(2, 2);
    VertexChannelBindings other;
    other.Bind(0, 1);
    into.MergeFrom(other);
    EXPECT_EQ(into.slots[1], 0);
    EXPECT_EQ(into.slots[2], 2);
    // Source 1 no longer feeds a slot after the merge, yet its bit remains: 0b110 from before,
    // joined with 0b001 from the other set, gives 0b111.
    EXPECT_EQ(into.sourceMask, 0b111u);
    EXPECT_EQ(into.targetMask, 0b110u);
}

TEST(VertexChannelBindings, BindCheckedAcceptsOnlyMatchingPairs)
{
    struct Case
    {
        int source;
        int target;
        bool accepted;
    };
    const Case cases[] = {
        {0, 1, true},   {1, 3, true},  {2, 2, true},  {3, 4, true},  {4, 5, true},  {5, 12, true}, {1, 16, true},
        {-1, 28, true}, {1, 2, false}, {0, 3, false}, {2, 4, false}, {3, 1, false}, {3, 13, true}, {-1, 1, false},
    };
    for (const Case& c : cases)
    {
        ShaderMessages messages;
        VertexChannelBindings bindings;
        EXPECT_EQ(bindings.BindChecked(c.source, c.target, messages), c.accepted) << c.source << " to " << c.target;
        EXPECT_EQ(messages.HasErrors(), !c.accepted);
        EXPECT_EQ((bindings.targetMask >> c.target) & 1u, c.accepted ? 1u : 0u);
    }

    ShaderMessages messages;
    VertexChannelBindings bindings;
    bindings.BindChecked(1, 2, messages);
    ASSERT_EQ(messages.GetEntries().size(), 1u);
    const ShaderMessages::Entry& entry = *messages.GetEntries().begin();
    EXPECT_EQ(entry.text, "Invalid channel binding (1 to 2)");
    EXPECT_EQ(entry.line, 0);
    EXPECT_FALSE(entry.isWarning);
    // A refused pair must leave the slot as it was.
    EXPECT_EQ(bindings.slots[2], -1);
}
