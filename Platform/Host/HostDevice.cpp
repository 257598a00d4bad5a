// The host device stand-in: its name and identifier come from the machine, everything else
// keeps the values of the device the player emulates until the front or a test sets them.
#include "Platform/Host/HostDevice.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

namespace
{
// Samples whose strength lies outside these bounds (in g) are no steady pull of gravity.
constexpr float kSteadyGravityLow = 0.5f;
constexpr float kSteadyGravityHigh = 1.5f;

std::string ReadHostName()
{
    char buffer[256] = {};
    if (gethostname(buffer, sizeof(buffer) - 1) != 0 || buffer[0] == '\0')
        return "localhost";
    return buffer;
}

uint64_t Fnv1a(const std::string& text, uint64_t seed)
{
    uint64_t hash = 0xcbf29ce484222325ull ^ seed;
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The machine's identity is not handed out as it is: the identifier is derived from it and
// the application's name, so it is stable on this machine and says nothing else about it.
std::string MakeUniqueIdentifier()
{
    std::string identity;
    std::ifstream file("/etc/machine-id");
    if (!(file >> identity))
        identity = ReadHostName();
    const std::string keyed = "Fennoway device identifier:" + identity;
    char text[48] = {};
    const uint64_t high = Fnv1a(keyed, 1);
    const uint64_t middle = Fnv1a(keyed, 2);
    const uint32_t low = static_cast<uint32_t>(Fnv1a(keyed, 3));
    std::snprintf(text, sizeof(text), "%016llx%016llx%08x", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(middle), low);
    return text;
}
} // namespace

HostDevice::HostDevice() : name(ReadHostName()), uniqueIdentifier(MakeUniqueIdentifier())
{
    RefreshReachabilityFromHost();
}

void HostDevice::PlaySystemSound(int32_t sound)
{
    lastSystemSound = sound;
    ++systemSoundsPlayed;
}

void HostDevice::OpenURL(const std::string& url)
{
    lastOpenedURL = url;
    ++urlsOpened;
    if (opensURLsOnDesktop)
        SDL_OpenURL(url.c_str());
}

void HostDevice::RefreshReachabilityFromHost()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
    {
        reachabilityReadable = false;
        reachabilityFlags = 0;
        return;
    }
    bool networkUp = false;
    for (ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
    {
        const unsigned flags = entry->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && entry->ifa_addr != nullptr)
            networkUp = true;
    }
    freeifaddrs(interfaces);
    reachabilityReadable = true;
    reachabilityFlags = networkUp ? kReachable : 0;
}

HostDevice& GetHostDevice()
{
    static HostDevice device;
    return device;
}

void HostDevice::FollowGravity(float x, float y, float z)
{
    const float strength = std::sqrt(x * x + y * y + z * z);
    if (strength < kSteadyGravityLow || strength > kSteadyGravityHigh)
        return;
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    const float az = std::fabs(z);
    if (az > ax && az > ay)
        orientation = z < 0.0f ? kFaceUp : kFaceDown;
    else if (ax > ay)
        orientation = x < 0.0f ? kLandscapeLeft : kLandscapeRight;
    else if (ay > ax)
        orientation = y < 0.0f ? kPortrait : kPortraitUpsideDown;
}
