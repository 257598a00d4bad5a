// The device's order of life-cycle events around the background, for whatever the host's
// sources ask for.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PlatformDependent/iPhonePlayer/DeviceLifeCycle.h"

namespace
{
// One letter per event: r resign, a activate, b background, f foreground, m memory warning.
constexpr std::pair<char, HostEvent::Kind> kLetters[] = {
    {'r', HostEvent::kResignActive},    {'a', HostEvent::kBecomeActive},  {'b', HostEvent::kEnterBackground},
    {'f', HostEvent::kEnterForeground}, {'m', HostEvent::kMemoryWarning},
};

std::string Letters(const std::vector<HostEvent>& events)
{
    std::string letters;
    for (const HostEvent& event : events)
    {
        for (const auto& [letter, kind] : kLetters)
            letters += kind == event.kind ? std::string(1, letter) : std::string();
    }
    return letters;
}

HostEvent::Kind KindOf(char letter)
{
    for (const auto& [named, kind] : kLetters)
    {
        if (named == letter)
            return kind;
    }
    return HostEvent::kTerminate;
}

TEST(DeviceLifeCycleTest, TheBackgroundComesAfterResigningAndActivationAfterTheForeground)
{
    struct Case
    {
        const char* requested;
        const char* delivered;
    };
    const Case cases[] = {
        {"bf", "rbfa"},    // the event script's background and foreground, the window's B key twice
        {"rbfa", "rbfa"},  // already in the device's order: nothing doubled
        {"rra", "ra"},     // a second resign while inactive is no event
        {"aa", "a"},       // the first activation after the launch reaches the application, once
        {"rbfaa", "rbfa"}, // focus regained after coming back is no second activation
        {"bb", "rb"},      // minimised twice
        {"ba", "rbfa"},    // focus back while in the background comes to the foreground first
        {"rmb", "rmb"},    // other events pass through
        {"f", ""},         // a foreground that was never left is no event
    };
    for (const Case& c : cases)
    {
        DeviceLifeCycle lifeCycle;
        std::vector<HostEvent> delivered;
        for (const char* letter = c.requested; *letter != '\0'; ++letter)
        {
            HostEvent event;
            event.kind = KindOf(*letter);
            event.frame = 7;
            lifeCycle.Request(event, delivered);
        }
        EXPECT_EQ(Letters(delivered), c.delivered) << c.requested;
        for (const HostEvent& event : delivered)
            EXPECT_EQ(event.frame, 7);
    }
}
} // namespace
