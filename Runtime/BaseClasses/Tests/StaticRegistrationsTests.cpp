/*
 * Pins what the static registrations leave behind: shader property names and keyword indices, the
 * engine's messages and the memory pools. Most checks only read those global tables; the last test
 * runs the registrations a second time and compares the counts. Property IDs follow registration
 * order, so a name inserted in the middle shifts every ID after it and breaks these expectations.
 */
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Shaders/BuiltinShaderProperties.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <gtest/gtest.h>

#include <set>

// The core test environment has run the registrations before any test.

TEST(StaticRegistrations, PropertyNamesTakeTheFirst21IDsInRegistrationOrder)
{
    // The position in this array is the expected ID, and the loop bound of 21 must match its
    // length.
    const char* const expected[] = {
        "_WorldToCamera",
        "_CameraToWorld",
        "_Reflection",
        "_CameraDepthTexture",
        "_CameraDepthNormalsTexture",
        "_FlareTexture",
        "_GUIClipTextureMatrix",
        "_MainTex",
        "_GrabTexture",
        "_Projector",
        "_ProjectorDistance",
        "_ProjectorCull",
        "_ProjectorClip",
        "_LightMatrix0",
        "_Color",
        "vorix_Lightmap",
        "vorix_LightmapInd",
        "vorix_LightmapST",
        "vorix_LightmapMatrix",
        "_HaloFalloff",
        "_Wind",
    };
    for (int32_t id = 0; id < 21; ++id)
    {
        FastPropertyName name;
        // The index is set directly on an empty name, which looks the text up by ID without going
        // through the lookup by name.
        name.index = id;
        EXPECT_EQ(name.GetName(), expected[id]) << id;
    }
    const BuiltinShaderProperties& properties = GetBuiltinShaderProperties();
    EXPECT_EQ(properties.mainTex.index, 7);
    EXPECT_EQ(properties.wind.index, 20);
    // Building a name that is already registered must find ID 7 again instead of handing out a new
    // one.
    EXPECT_EQ(FastPropertyName("_MainTex").index, 7);
}

TEST(StaticRegistrations, KeywordIndicesAreTheBuiltinOnes)
{
    const BuiltinShaderProperties& properties = GetBuiltinShaderProperties();
    // Keyword indices are numbered apart from property names: 14 is a keyword here, while property
    // ID 14 is "_Color".
    EXPECT_EQ(properties.softParticlesOn, 14);
    EXPECT_EQ(properties.vertexLightOn, 13);
    EXPECT_EQ(properties.lightmapOff, 11);
    EXPECT_EQ(properties.lightmapOn, 12);
}

TEST(StaticRegistrations, FortyFourDeclarationsMakeThirtyEightComponentMessagesAndOneNotification)
{
    const MessageIdentifierList& registered = MessageIdentifier::GetRegisteredMessages();
    // The list keeps one entry for each declaration, in declaration order. The two sorted lists
    // below hold 38 + 1 = 39 names, so five of the 44 declarations repeat an earlier name.
    EXPECT_EQ(registered.size(), 44u);
    EXPECT_EQ(registered.front()->messageName, std::string("OnPreCull"));
    EXPECT_EQ(registered.back()->messageName, std::string("OnFailedToConnect"));
    EXPECT_EQ(MessageIdentifier::GetSortedMessageIdentifiers(false).size(), 38u);
    EXPECT_EQ(MessageIdentifier::GetSortedMessageIdentifiers(true).size(), 1u);

    // Repeated names agree, so numbering reported nothing and they share one ID.
    const EngineMessages& messages = GetEngineMessages();
    const MessageHandler& handler = GetMessageHandler();
    EXPECT_EQ(handler.GetMessageCount(), 38);
    EXPECT_EQ(messages.cullerWillRenderObject.messageID, messages.treeWillRenderObject.messageID);
    EXPECT_EQ(messages.scriptCollisionEnter.messageID, messages.collisionEnter.messageID);
    // IDs follow the sorted list and not the order of declaration: OnPreCull is declared first,
    // yet ID 0 belongs to this message.
    EXPECT_EQ(messages.forceRecreateCollider.messageID, 0);
    EXPECT_LT(messages.forceRecreateCollider.messageID, messages.applicationFocus.messageID);
    EXPECT_LT(messages.applicationFocus.messageID, messages.applicationPause.messageID);
    EXPECT_STREQ(handler.GetMessageName(messages.transformChanged.messageID), "OnTransformChanged");
    EXPECT_STREQ(handler.GetMessageIdentifier(messages.serverInitialized.messageID).parameterClassName,
                 "NetworkPlayer");
    // The set folds repeated names into one ID. With 38 distinct values, a lowest of 0 and a
    // highest of 37, the numbering has no gaps. Notification-only messages are left out because
    // they are not among those 38.
    std::set<int32_t> ids;
    for (const MessageIdentifier* identifier : registered)
    {
        if (!identifier->HasOption(MessageIdentifier::NotificationOnly))
            ids.insert(identifier->messageID);
    }
    EXPECT_EQ(ids.size(), 38u);
    EXPECT_EQ(*ids.begin(), 0);
    EXPECT_EQ(*ids.rbegin(), 37);
}

TEST(StaticRegistrations, PoolsHaveTheirOwnersBlockSizes)
{
    EXPECT_STREQ(GetDelayedCallNodePool().GetName(), "mempoolalloc");
    EXPECT_EQ(GetDelayedCallNodePool().GetBlockSize(), 56u);
    EXPECT_EQ(GetDelayedCallNodePool().GetChunkSize(), 32768u);
    EXPECT_STREQ(GetIntermediateRendererPool().GetName(), "IntermediateRenderer");
    // The expected size goes through BlockSizeFor, so it follows the pool's own rule for a
    // 448-byte request; the other two pools are checked against plain numbers.
    EXPECT_EQ(GetIntermediateRendererPool().GetBlockSize(), MemoryPool::BlockSizeFor(448));
    EXPECT_EQ(GetIntermediateRendererPool().GetChunkSize(), 65536u);
    EXPECT_STREQ(GetSceneSlotPool().GetName(), "SceneSlot");
    EXPECT_EQ(GetSceneSlotPool().GetBlockSize(), 104u);
}

TEST(StaticRegistrations, RunningAgainChangesNothing)
{
    // The counts are compared before and after, not with fixed numbers, because other tests in the
    // same process may have registered names of their own. A second run that added entries would
    // also upset the exact counts checked above.
    const size_t names = FastPropertyName::GetRegisteredCount();
    const size_t messages = MessageIdentifier::GetRegisteredMessages().size();
    RunStaticRegistrations();
    EXPECT_EQ(FastPropertyName::GetRegisteredCount(), names);
    EXPECT_EQ(MessageIdentifier::GetRegisteredMessages().size(), messages);
}
