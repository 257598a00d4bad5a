// The player's run loop on this host, with its headless and windowed event sources.
#include "PlatformDependent/iPhonePlayer/PlayerApplication.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

#include "Platform/AudioKit/System.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/ScreenTurn.h"
#include "Platform/Host/SystemKeyboard.h"
#include "Platform/Host/WindowSurface.h"
#include "PlatformDependent/iPhonePlayer/AppController.h"
#include "PlatformDependent/iPhonePlayer/DeviceLifeCycle.h"
#include "PlatformDependent/iPhonePlayer/HostEventScript.h"
#include "PlatformDependent/iPhonePlayer/PlayerFront.h"
#include "PlatformDependent/iPhonePlayer/PlayerStateDump.h"
#include "PlatformDependent/iPhonePlayer/WindowInputMapper.h"
#include "Runtime/BaseClasses/XorshiftRandom.h"
#include "Runtime/Input/FixedStepClock.h"
#include "Runtime/Input/MonotonicClock.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/ManagedRuntime.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// How long the run loop waits for a frame request before it looks at the host's events again.
constexpr double kEventPollSeconds = 0.005;
// The seed of the scripts' random numbers in a headless run.
constexpr uint32_t kHeadlessRandomSeed = 20090611;
constexpr int32_t kMaximumSurfaceSide = 8192;
// Where the C library and the managed runtime both look a $TZ zone name up.
constexpr const char* kTimeZoneDatabase = "/usr/share/zoneinfo";

bool ParseCount(const std::string& text, int32_t& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || parsed < 0 || parsed > 1000000000L)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// "YYYY-MM-DDTHH:MM:SSZ", a moment in UTC, as seconds since 1970-01-01 UTC.
bool ParseWallClock(const std::string& text, int64_t& seconds)
{
    std::tm moment{};
    char zone = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%c", &moment.tm_year, &moment.tm_mon, &moment.tm_mday,
                    &moment.tm_hour, &moment.tm_min, &moment.tm_sec, &zone, &rest) != 7 ||
        zone != 'Z')
        return false;
    const int year = moment.tm_year;
    const int month = moment.tm_mon;
    const int day = moment.tm_mday;
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || moment.tm_hour > 23 || moment.tm_min > 59 ||
        moment.tm_sec > 59 || moment.tm_hour < 0 || moment.tm_min < 0 || moment.tm_sec < 0)
        return false;
    moment.tm_year -= 1900;
    moment.tm_mon -= 1;
    seconds = static_cast<int64_t>(timegm(&moment));
    // A day the month does not have (30 February) comes back as another date.
    return moment.tm_mday == day && moment.tm_mon == month - 1;
}

// The local time of the whole process, the scripts' included, follows $TZ.
bool ApplyTimeZone(const std::string& zone)
{
    if (zone.empty())
        return true;
    std::error_code failed;
    if (zone.find("..") != std::string::npos || zone[0] == '/' ||
        !std::filesystem::is_regular_file(std::filesystem::path(kTimeZoneDatabase) / zone, failed))
    {
        PrintConsole("unknown time zone: %s\n", zone.c_str());
        return false;
    }
    setenv("TZ", zone.c_str(), 1);
    tzset();
    return true;
}

bool ParseSize(const std::string& text, int32_t& width, int32_t& height)
{
    const size_t cross = text.find('x');
    if (cross == std::string::npos)
        return false;
    return ParseCount(text.substr(0, cross), width) && ParseCount(text.substr(cross + 1), height) && width > 0 &&
           height > 0 && width <= kMaximumSurfaceSide && height <= kMaximumSurfaceSide;
}

// The touches of one finger, with its last position as the previous one of the next report.
class TouchTracker
{
public:
    HostTouch Make(uint64_t finger, int32_t phase, float x, float y, double timestamp)
    {
        HostTouch touch;
        touch.identity = finger;
        touch.x = x;
        touch.y = y;
        const auto last = m_Last.find(finger);
        touch.previousX = last != m_Last.end() && phase != HostTouch::kBegan ? last->second.x : x;
        touch.previousY = last != m_Last.end() && phase != HostTouch::kBegan ? last->second.y : y;
        touch.phase = phase;
        touch.tapCount = 1;
        touch.timestamp = timestamp;
        if (phase == HostTouch::kEnded || phase == HostTouch::kCancelled)
            m_Last.erase(finger);
        else
            m_Last[finger] = touch;
        return touch;
    }

    // Every live touch plus the one just reported, as the event's set of all touches.
    std::vector<HostTouch> AllTouches(const HostTouch& current) const
    {
        std::vector<HostTouch> all;
        for (const auto& [finger, touch] : m_Last)
        {
            if (finger != current.identity)
                all.push_back(touch);
        }
        all.push_back(current);
        return all;
    }

private:
    std::map<uint64_t, HostTouch> m_Last;
};

// What the host keeps between its events: the fingers, the device's life cycle and the
// window's input.
struct HostInput
{
    TouchTracker touches;
    DeviceLifeCycle lifeCycle;
    WindowInputMapper window;
    std::vector<HostEvent> mapped;
    std::vector<HostEvent> ordered;
    // The typed text the window's title shows, while it shows one.
    std::string typedText;
    bool titleShowsText = false;
};

// Touches come as points of the screen as it is shown; the device reports them in its own
// upright view.
void DeliverTouch(TouchTracker& tracker, uint64_t finger, int32_t phase, float x, float y)
{
    const ScreenManager& screen = GetScreenManager();
    const ScreenTurn turn(screen.GetOrientation(), screen.GetShortSide(), screen.GetLongSide());
    float viewX = 0.0f;
    float viewY = 0.0f;
    turn.ViewPoint(x, y, viewX, viewY);
    const HostTouch touch = tracker.Make(finger, phase, viewX, viewY, GetTimeSinceStartup());
    const std::vector<HostTouch> all = tracker.AllTouches(touch);
    const std::span<const HostTouch> touches(&touch, 1);
    switch (phase)
    {
    case HostTouch::kBegan:
        ForwardTouchesBegan(touches, all);
        break;
    case HostTouch::kEnded:
        ForwardTouchesEnded(touches, all);
        break;
    case HostTouch::kCancelled:
        ForwardTouchesCancelled(touches, all);
        break;
    default:
        ForwardTouchesMoved(touches, all);
        break;
    }
}

// Typing reaches the system keyboard only while it is up; otherwise it is nobody's.
void DeliverTyping(const HostEvent& event)
{
    SystemKeyboard& keyboard = GetSystemKeyboard();
    if (event.kind == HostEvent::kText)
        keyboard.Type(event.text);
    else if (event.key == HostEvent::kBackspaceKey)
        keyboard.Backspace();
    else if (event.key == HostEvent::kEscapeKey)
        keyboard.Dismiss();
    else
        keyboard.PressReturn();
}

void DeliverDeviceEvent(AppController& controller, TouchTracker& tracker, const HostEvent& event)
{
    switch (event.kind)
    {
    case HostEvent::kResignActive:
        controller.ApplicationWillResignActive();
        break;
    case HostEvent::kBecomeActive:
        controller.ApplicationDidBecomeActive();
        break;
    case HostEvent::kEnterBackground:
        controller.ApplicationDidEnterBackground();
        break;
    case HostEvent::kEnterForeground:
        controller.ApplicationWillEnterForeground();
        break;
    case HostEvent::kMemoryWarning:
        controller.ApplicationDidReceiveMemoryWarning();
        break;
    case HostEvent::kTerminate:
        controller.ApplicationWillTerminate();
        break;
    case HostEvent::kAcceleration:
        // The device's orientation follows the same sensor the samples come from.
        GetHostDevice().FollowGravity(event.values[0], event.values[1], event.values[2]);
        controller.AccelerometerDidAccelerate(event.values[0], event.values[1], event.values[2], GetTimeSinceStartup());
        break;
    case HostEvent::kTouch:
        DeliverTouch(tracker, event.finger, event.phase, event.values[0], event.values[1]);
        break;
    case HostEvent::kText:
    case HostEvent::kKey:
        DeliverTyping(event);
        break;
    }
}

// The host's events in the device's order of life-cycle events.
void DeliverScriptedEvent(AppController& controller, HostInput& input, const HostEvent& event)
{
    input.ordered.clear();
    input.lifeCycle.Request(event, input.ordered);
    for (const HostEvent& ordered : input.ordered)
    {
        if (!controller.IsTerminated())
            DeliverDeviceEvent(controller, input.touches, ordered);
    }
}

void DeliverAll(AppController& controller, HostInput& input)
{
    for (const HostEvent& mapped : input.mapped)
    {
        if (!controller.IsTerminated())
            DeliverScriptedEvent(controller, input, mapped);
    }
}

// A secure field shows one mark per character.
std::string ShownText(const HostTextInput& input)
{
    if (!input.secureTextEntry)
        return input.text;
    std::string marks;
    for (const char c : input.text)
    {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            marks.push_back('*');
    }
    return marks;
}

// The system keyboard's frame: the device's, along the bottom of the upright window.
SystemKeyboard::Notification KeyboardFrame()
{
    constexpr float kKeyboardHeight = 216.0f;
    const ScreenManager& screen = GetScreenManager();
    const float width = static_cast<float>(screen.GetShortSide());
    const float height = static_cast<float>(screen.GetLongSide());
    return SystemKeyboard::Notification{width / 2.0f, height - kKeyboardHeight / 2.0f, width, kKeyboardHeight};
}

// When a text input takes the keyboard, the keyboard announces that it is up; while it is,
// the window takes text and its title shows what is typed.
void FollowTyping(HostInput& input, bool windowed)
{
    SystemKeyboard& keyboard = GetSystemKeyboard();
    const HostTextInput* responder = keyboard.GetFirstResponder();
    const bool typing = responder != nullptr;
    if (typing != input.window.IsTyping())
    {
        input.window.SetTyping(typing);
        if (typing)
            keyboard.AnnounceDidShow(KeyboardFrame());
        if (windowed && typing)
            SDL_StartTextInput();
        else if (windowed)
            SDL_StopTextInput();
    }
    WindowSurface* window = GetPlayerWindowSurface();
    if (window == nullptr)
        return;
    if (!typing)
    {
        if (input.titleShowsText)
            window->SetTitleNote(std::string());
        input.titleShowsText = false;
        return;
    }
    if (!input.titleShowsText || responder->text != input.typedText)
    {
        input.titleShowsText = true;
        input.typedText = responder->text;
        window->SetTitleNote("typing: " + ShownText(*responder) + "_ (Return finishes, Escape cancels)");
    }
}

// The window's events, as the mapper turns them into the device's events.
void PollWindowEvents(AppController& controller, HostInput& input, double now)
{
    SDL_Event event;
    while (!controller.IsTerminated() && SDL_PollEvent(&event) != 0)
    {
        input.mapped.clear();
        input.window.Map(event, now, input.mapped);
        DeliverAll(controller, input);
        FollowTyping(input, true);
    }
}

void DeliverAfterFrame(AppController& controller, HostInput& input, double now)
{
    input.mapped.clear();
    input.window.AfterFrame(now, input.mapped);
    DeliverAll(controller, input);
}

// "Class.field": a class and a field name, both not empty.
bool IsClassAndField(const std::string& text)
{
    const size_t dot = text.find('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < text.size() && text.find('.', dot + 1) == std::string::npos;
}

bool FrameLimitReached(const PlayerOptions& options, const AppController& controller)
{
    return options.frames > 0 && controller.GetRepaintCount() >= options.frames;
}

std::string ExecutableFolder()
{
    return GetApplicationBundlePath();
}
} // namespace

bool ParsePlayerOptions(const std::vector<std::string>& arguments, PlayerOptions& options, std::string& error)
{
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& name = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (name == "--headless")
            options.headless = true;
        else if (name == "--unpaced")
            options.unpaced = true;
        else if (name == "--frames" && hasValue && ParseCount(arguments[i + 1], options.frames))
            ++i;
        else if (name == "--screenshot" && hasValue)
            options.screenshotPath = AbsoluteFromWorkingDirectory(arguments[++i]);
        else if (name == "--events" && hasValue)
            options.eventScriptPath = AbsoluteFromWorkingDirectory(arguments[++i]);
        else if (name == "--bundle" && hasValue)
            options.bundlePath = AbsoluteFromWorkingDirectory(arguments[++i]);
        else if (name == "--dump-state" && hasValue)
            options.dumpStatePath = AbsoluteFromWorkingDirectory(arguments[++i]);
        else if (name == "--sound" && hasValue)
            options.soundPath = AbsoluteFromWorkingDirectory(arguments[++i]);
        else if (name == "--dump-field" && hasValue && IsClassAndField(arguments[i + 1]))
            options.dumpFields.push_back(arguments[++i]);
        else if (name == "--size" && hasValue && ParseSize(arguments[i + 1], options.width, options.height))
            ++i;
        else if (name == "--wall-clock" && hasValue && ParseWallClock(arguments[i + 1], options.wallClockSeconds))
        {
            options.fixedWallClock = true;
            ++i;
        }
        else if (name == "--time-zone" && hasValue && !arguments[i + 1].empty())
            options.timeZone = arguments[++i];
        else
        {
            error = "unknown or incomplete option: " + name;
            return false;
        }
    }
    return true;
}

std::string AbsoluteFromWorkingDirectory(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    return failed ? path : absolute.lexically_normal().string();
}

bool IsDisplayAvailable()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

int RunPlayerApplication(const PlayerOptions& options)
{
    const bool windowed = !options.headless && IsDisplayAvailable();
    HostEventScript script;
    if (!options.eventScriptPath.empty())
    {
        std::string error;
        if (!script.Load(options.eventScriptPath, error))
        {
            PrintConsole("%s\n", error.c_str());
            return 1;
        }
    }
    if (!ApplyTimeZone(options.timeZone))
        return 1;
    if (options.fixedWallClock)
        SetFixedWallClock(options.wallClockSeconds);
    SetPlayerWindowSettings(PlayerWindowSettings{windowed, options.width, options.height});
    InstallPlayerHooks();
    // A window plays sound; a headless run mixes into nothing as its frames go.
    AudioKit::SetDefaultOutput(windowed ? AudioKit::kOutputSDL : AudioKit::kOutputNoSoundManual);

    // Headless frames are reproducible: the clock moves by one frame interval per frame, and
    // the host's delayed work runs on it too, so an unpaced run gives the results of a paced one.
    FixedStepClock fixedClock(kPlayerFrameInterval);
    MonotonicClock monotonicClock;
    RealTimeClock& hostClock = windowed ? static_cast<RealTimeClock&>(monotonicClock) : fixedClock;
    AppController controller;
    if (!windowed)
    {
        // The scripts' random numbers too: seeded from the calendar time they would differ
        // from run to run.
        GetScriptingRandom().SetSeed(kHeadlessRandomSeed);
        SetRealTimeClock(&fixedClock);
        controller.SetFrameClock(&fixedClock);
        controller.SetPaced(!options.unpaced);
        if (!options.soundPath.empty())
            RecordHeadlessSound(options.soundPath);
    }
    const PlayerStateDump dump(options.dumpFields);
    bool dumpFailed = false;
    if (!options.dumpStatePath.empty())
    {
        controller.SetWillTerminateHook(
            [&] { dumpFailed = !dump.Write(options.dumpStatePath, controller.GetRepaintCount()); });
    }
    // A window or screen asked for wider than tall is a device held on its side.
    GetHostDevice().orientation = options.width > options.height ? HostDevice::kLandscapeLeft : HostDevice::kPortrait;
    HostInput input;
    for (const HostEvent& event : script.TakeEventsUpTo(0))
        DeliverScriptedEvent(controller, input, event);
    controller.ApplicationDidFinishLaunching(options.bundlePath.empty() ? ExecutableFolder() : options.bundlePath);

    while (!controller.IsTerminated() && !FrameLimitReached(options, controller))
    {
        FollowTyping(input, windowed);
        if (windowed)
            PollWindowEvents(controller, input, hostClock.GetTimeSinceStartup());
        for (const HostEvent& event : script.TakeEventsUpTo(controller.GetRepaintCount() + 1))
        {
            if (!controller.IsTerminated())
                DeliverScriptedEvent(controller, input, event);
        }
        // The host's delayed work and media notifications run on the host clock (the frame clock
        // when headless), also while the player is paused.
        GetHostRunLoop().RunDue(hostClock.GetTimeSinceStartup());
        if (!controller.IsTerminated() && controller.ServeFrameRequest(kEventPollSeconds) && windowed)
            DeliverAfterFrame(controller, input, hostClock.GetTimeSinceStartup());
    }

    controller.StopRendering();
    int status = 0;
    if (!options.screenshotPath.empty() && !WritePlayerScreenshot(options.screenshotPath))
        status = 1;
    if (!controller.IsTerminated())
        controller.ApplicationWillTerminate();
    if (!FinishHeadlessSound())
        status = 1;
    SetRealTimeClock(nullptr);
    return dumpFailed ? 1 : status;
}
