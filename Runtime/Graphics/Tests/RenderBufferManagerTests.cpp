// The temporary render texture pool: reuse by exact description in release order, collection
// after 16 unused frames, refused releases, camera-sized requests, textures destroyed behind
// the pool's back, and destroying everything at level unload.
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextureHooks.h"
#include "Runtime/Graphics/Tests/RenderTextureTestFixture.h"

namespace
{
// Drives the temporary texture pool through GetTempBuffer, ReleaseTempBuffer and GarbageCollect,
// and checks which texture comes back and how the taken and free counts move. A release turns a
// taken texture into a free one, an equal request takes it again, and sixteen collections spent
// free destroy it. One GarbageCollect call stands for one frame, so the tests age entries by
// calling it in a loop. Survival is checked by instance ID, because the pointer of a destroyed
// texture can't be followed.
class RenderBufferManagerTest : public RenderTextureTest
{
protected:
    RenderBufferManager& Pool() { return *GetRenderBufferManager(); }

    // The common request of these tests: two calls ask for exactly the same description.
    RenderTexture* Get256() { return Pool().GetTempBuffer(256, 256, kRenderTextureDepth16, 0, false, false); }

    static bool IsAlive(int32_t instanceID) { return InstanceIDToObject(instanceID) != nullptr; }
};

TEST_F(RenderBufferManagerTest, EqualRequestsGetDistinctTexturesAndReuseTheOldestReleased)
{
    RenderTexture* first = Get256();
    RenderTexture* second = Get256();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1");
    EXPECT_STREQ(second->GetName(), "TempBuffer 2");
    EXPECT_EQ(first->GetHideFlags(), 4);
    EXPECT_EQ(first->GetDepthFormat(), kRenderTextureDepth16);
    EXPECT_FALSE(first->IsCreated()) << "surfaces are made at first activation";

    // The order of these two releases decides the order of reuse below: first comes back before
    // second.
    Pool().ReleaseTempBuffer(first);
    Pool().ReleaseTempBuffer(second);
    EXPECT_EQ(Pool().GetFreeCount(), 2u);
    EXPECT_EQ(Get256(), first);
    EXPECT_EQ(Get256(), second);
    EXPECT_EQ(Pool().GetTakenCount(), 2u);
}

TEST_F(RenderBufferManagerTest, AnyDifferenceInTheDescriptionMakesANewTexture)
{
    struct Case
    {
        int width, height, depth, format;
        bool cube, powerOfTwo;
    };
    // The first five rows each change one value of the 256 x 256 request. The last one changes
    // two, because a cube map must also be a power of two.
    const Case cases[] = {
        {128, 256, kRenderTextureDepth16, 0, false, false}, {256, 128, kRenderTextureDepth16, 0, false, false},
        {256, 256, kRenderTextureDepth24, 0, false, false}, {256, 256, kRenderTextureDepth16, 1, false, false},
        {256, 256, kRenderTextureDepth16, 0, false, true},  {256, 256, kRenderTextureDepth16, 0, true, true},
    };
    RenderTexture* pooled = Get256();
    Pool().ReleaseTempBuffer(pooled);
    for (const Case& c : cases)
    {
        RenderTexture* texture = Pool().GetTempBuffer(c.width, c.height, c.depth, c.format, c.cube, c.powerOfTwo);
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(texture, pooled);
        EXPECT_EQ(texture->IsCubemap(), c.cube);
        EXPECT_EQ(texture->IsPowerOfTwo(), c.powerOfTwo);
    }
    // Still the one pooled texture: none of the near matches took it.
    EXPECT_EQ(Pool().GetFreeCount(), 1u);
}

TEST_F(RenderBufferManagerTest, FreeTexturesAreDestroyedAfterSixteenUnusedFrames)
{
    RenderTexture* idle = Get256();
    RenderTexture* reused = Pool().GetTempBuffer(64, 64, 0, 0, false, false);
    const int32_t idleID = idle->GetInstanceID();
    Pool().ReleaseTempBuffer(idle);
    Pool().ReleaseTempBuffer(reused);
    // Brings both free entries to one collection short of the limit.
    for (int frame = 1; frame <= 15; ++frame)
        Pool().GarbageCollect();
    EXPECT_TRUE(IsAlive(idleID)) << "15 frames unused is still kept";
    // Taken before the sixteenth collection, which is what saves it from the fate of the idle
    // texture.
    ASSERT_EQ(Pool().GetTempBuffer(64, 64, 0, 0, false, false), reused);

    Pool().GarbageCollect();
    EXPECT_FALSE(IsAlive(idleID));
    EXPECT_EQ(Pool().GetFreeCount(), 0u);
    EXPECT_TRUE(IsAlive(reused->GetInstanceID())) << "a texture taken again is not collected";
}

TEST_F(RenderBufferManagerTest, ReleasingWhatWasNotHandedOutIsRefused)
{
    RenderTexture* texture = Get256();
    Pool().ReleaseTempBuffer(texture);
    EXPECT_TRUE(log.Errors().empty());
    // The texture is already free, so it is refused. Listing it twice would let two later requests
    // receive the same texture.
    Pool().ReleaseTempBuffer(texture);
    EXPECT_TRUE(log.HasErrorContaining("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    EXPECT_EQ(Pool().GetFreeCount(), 1u);

    log.Clear();
    // Has the same size and depth as a pooled texture but did not come from the pool, so matching
    // the description is not enough.
    Pool().ReleaseTempBuffer(NewRenderTexture(256, 256, kRenderTextureDepth16));
    EXPECT_TRUE(log.HasErrorContaining("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    EXPECT_EQ(Pool().GetFreeCount(), 1u);
    Pool().ReleaseTempBuffer(nullptr);
}

TEST_F(RenderBufferManagerTest, CameraSizedAndCubeRequests)
{
    EXPECT_EQ(Pool().GetTempBuffer(-1, 64, 0, 0, false, false), nullptr) << "no current camera";

    // A size of -1 asks for the camera's. It applies to each dimension separately: 99.6 is rounded
    // to 100 for the width, while the given height of 64 wins over the camera's 10.
    GetRenderTextureHooks().cameraPixelSize = [](float& width, float& height) {
        width = 99.6f;
        height = 10.0f;
        return true;
    };
    RenderTexture* texture = Pool().GetTempBuffer(-1, 64, 0, 0, false, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 100);
    EXPECT_EQ(texture->GetHeight(), 64);

    // Cube requests need equal, power-of-two sides: 64 x 32 fails the first rule and 48 x 48 the
    // second. The refusals return null and log nothing.
    EXPECT_EQ(Pool().GetTempBuffer(-1, -1, 0, 0, true, true), nullptr);
    EXPECT_EQ(Pool().GetTempBuffer(64, 32, 0, 0, true, true), nullptr);
    EXPECT_EQ(Pool().GetTempBuffer(48, 48, 0, 0, true, true), nullptr);
    EXPECT_NE(Pool().GetTempBuffer(64, 64, 0, 0, true, true), nullptr);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(RenderBufferManagerTest, ATextureDestroyedWhileFreeIsSkippedAndItsEntryCollected)
{
    RenderTexture* gone = Get256();
    Pool().ReleaseTempBuffer(gone);
    // The pool is not told, so its free entry stays behind without a live texture.
    DestroyObjectNow(gone);
    RenderTexture* fresh = Get256();
    ASSERT_NE(fresh, nullptr);
    EXPECT_STREQ(fresh->GetName(), "TempBuffer 2");
    // The one free entry is the dead one: the request passed over it without removing it, and only
    // ageing clears it.
    EXPECT_EQ(Pool().GetFreeCount(), 1u);
    for (int frame = 0; frame < 16; ++frame)
        Pool().GarbageCollect();
    EXPECT_EQ(Pool().GetFreeCount(), 0u);
}

TEST_F(RenderBufferManagerTest, ATemporaryTextureIsDrawnInto)
{
    RenderTexture* texture = Pool().GetTempBuffer(16, 16, kRenderTextureDepth24, 0, false, true);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    Clear(ColorRGBAf(0, 0, 1, 1));
    EXPECT_TRUE(PixelNear(ReadPixel(8, 8), RGBA{0, 0, 255, 255}, 0));
    // Gives the target back to the screen before the texture returns to the pool.
    RenderTexture::SetActive(nullptr);
    Pool().ReleaseTempBuffer(texture);
    EXPECT_TRUE(texture->IsCreated()) << "a free texture keeps its surfaces for the next user";
}

TEST_F(RenderBufferManagerTest, DestroyAllDestroysTakenAndFreeTextures)
{
    // Both IDs are read before DestroyAll, which also destroys textures a caller still holds.
    const int32_t taken = Get256()->GetInstanceID();
    RenderTexture* free = Get256();
    const int32_t freeID = free->GetInstanceID();
    Pool().ReleaseTempBuffer(free);
    Pool().DestroyAll();
    EXPECT_FALSE(IsAlive(taken));
    EXPECT_FALSE(IsAlive(freeID));
    EXPECT_EQ(Pool().GetTakenCount(), 0u);
    EXPECT_EQ(Pool().GetFreeCount(), 0u);
}
} // namespace
