// The device's orientation as its accelerometer reports gravity.
#include "Platform/Host/HostDevice.h"

#include <gtest/gtest.h>

namespace
{
TEST(HostDeviceTest, TheOrientationFollowsTheAxisGravityPullsAlongAndIgnoresShakes)
{
    struct Case
    {
        float x, y, z;
        int32_t orientation;
    };
    const Case cases[] = {
        {-1.0f, 0.0f, 0.0f, HostDevice::kLandscapeLeft},  // standing on its left edge
        {0.0f, -0.98f, 0.1f, HostDevice::kPortrait},      // upright
        {2.6f, 0.0f, 0.0f, HostDevice::kPortrait},        // a shake changes nothing
        {0.9f, 0.3f, -0.2f, HostDevice::kLandscapeRight}, // on its right edge, a little tilted
        {0.3f, -0.6f, -0.7f, HostDevice::kFaceUp},        // lying on a table
        {0.0f, 0.2f, 0.3f, HostDevice::kFaceUp},          // falling: too weak to tell
        {0.0f, 1.0f, 0.0f, HostDevice::kPortraitUpsideDown},
        {0.0f, 0.0f, 1.0f, HostDevice::kFaceDown},
    };
    HostDevice device;
    for (const Case& c : cases)
    {
        device.FollowGravity(c.x, c.y, c.z);
        EXPECT_EQ(device.orientation, c.orientation) << c.x << " " << c.y << " " << c.z;
    }
}
} // namespace
