// Device information over the host device: the machine name maps to a generation once, the
// device strings are read on first use and then kept, as the device never changes them.
#include "PlatformDependent/iPhonePlayer/iPhoneDeviceInfo.h"

#include "Platform/Host/HostDevice.h"
#include "Runtime/Utilities/LogAssert.h"

#include <array>
#include <string_view>
#include <utility>

namespace
{
// Names are matched whole and are all different, so the order of the rows does not matter. The
// numbers do not follow the model names: "iPad1,1" is 7 and "iPhone3,1" is 8. No row may use 0,
// which means an unlisted machine.
constexpr std::array<std::pair<std::string_view, int32_t>, 9> kGenerations = {{
    {"iPhone1,1", 1},
    {"iPhone1,2", 2},
    {"iPhone2,1", 3},
    {"iPod1,1", 4},
    {"iPod2,1", 5},
    {"iPod3,1", 6},
    {"iPad1,1", 7},
    {"iPhone3,1", 8},
    {"iPod4,1", 9},
}};

// Runs only from the static in GetDeviceGeneration, which is why the console line for an unknown
// machine appears at most once.
int32_t ComputeDeviceGeneration()
{
    const std::string& machine = GetHostDevice().machine;
    const int32_t generation = GetDeviceGenerationOfMachine(machine);
    if (generation == 0)
        PrintConsole("UNRECOGNIZED device generation: %s\n", machine.c_str());
    return generation;
}
} // namespace

// A name that merely starts like a listed one does not match: "iPhone3,2" gives 0, not 8. This
// lookup neither logs nor caches.
int32_t GetDeviceGenerationOfMachine(const std::string& machine)
{
    for (const auto& [name, generation] : kGenerations)
    {
        if (machine == name)
            return generation;
    }
    return 0;
}

int32_t GetDeviceGeneration()
{
    // The static is initialised by the first call, so a machine name set on the host device after
    // that has no effect.
    static const int32_t generation = ComputeDeviceGeneration();
    return generation;
}

const std::string& GetSystemName()
{
    // A copy is kept rather than a reference to the host's string, so the returned reference stays
    // valid and unchanged whatever happens to the host device later. The four getters below work
    // the same way.
    static const std::string name = GetHostDevice().systemName;
    return name;
}

const std::string& GetDeviceName()
{
    static const std::string name = GetHostDevice().name;
    return name;
}

const std::string& GetUniqueIdentifier()
{
    static const std::string identifier = GetHostDevice().uniqueIdentifier;
    return identifier;
}

const std::string& GetSystemVersion()
{
    static const std::string version = GetHostDevice().systemVersion;
    return version;
}

const std::string& GetDeviceModel()
{
    static const std::string model = GetHostDevice().model;
    return model;
}

void SetScreenCanDarken(bool allowed)
{
    // The host's flag has the opposite sense, hence the negation here and in the getter. Neither
    // keeps a copy, so a change made directly on the host device is seen.
    GetHostDevice().idleTimerDisabled = !allowed;
}

bool GetScreenCanDarken()
{
    return !GetHostDevice().idleTimerDisabled;
}

int32_t GetProcessorCount()
{
    return 1;
}

int32_t GetSystemMemorySize()
{
    return 90;
}

int32_t GetSystemLanguage()
{
    return 40;
}

// The device reports its identifier as its operating system.
std::string GetOperatingSystem()
{
    return GetUniqueIdentifier();
}

std::string GetProcessorType()
{
    return "ARMv6";
}

int32_t GetDefaultLayer()
{
    return 0;
}
