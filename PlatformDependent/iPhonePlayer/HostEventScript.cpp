// Reading the headless player's event script.
#include "PlatformDependent/iPhonePlayer/HostEventScript.h"

#include <algorithm>
#include <sstream>

#include "Runtime/Serialize/FileUtilities.h"

namespace
{
// Turns the text of an event script into a list of events ordered by frame and hands them out as
// the frames come. Load reads the file and passes its text to Parse, which sends each line that is
// not skipped through ParseLine and the name tables. One malformed line rejects the whole script.
// Parse leaves the list sorted by frame, and TakeEventsUpTo depends on that order: it moves a
// cursor forward and never looks back.
struct NamedKind
{
    const char* name;
    HostEvent::Kind kind;
};

constexpr NamedKind kPlainEvents[] = {
    {"resign", HostEvent::kResignActive},          {"activate", HostEvent::kBecomeActive},
    {"background", HostEvent::kEnterBackground},   {"foreground", HostEvent::kEnterForeground},
    {"memory-warning", HostEvent::kMemoryWarning}, {"terminate", HostEvent::kTerminate},
};

// Values are held as int32_t so that touch phases and editing keys, two different enums, can share
// FindNamed and be written straight into the event's int32_t fields.
struct NamedValue
{
    const char* name;
    int32_t value;
};

constexpr NamedValue kTouchPhases[] = {
    {"began", HostTouch::kBegan},
    {"moved", HostTouch::kMoved},
    {"ended", HostTouch::kEnded},
    {"cancelled", HostTouch::kCancelled},
};

constexpr NamedValue kKeyboardKeys[] = {
    {"return", HostEvent::kReturnKey},
    {"escape", HostEvent::kEscapeKey},
    {"backspace", HostEvent::kBackspaceKey},
};

// The named value of a table, or false.
template <size_t Count> bool FindNamed(const NamedValue (&table)[Count], const std::string& name, int32_t& value)
{
    // The match is exact and case-sensitive. When nothing matches, the value is left as it was.
    const auto* found =
        std::find_if(std::begin(table), std::end(table), [&](const NamedValue& named) { return name == named.name; });
    if (found == std::end(table))
        return false;
    value = found->value;
    return true;
}

// Nothing may follow the arguments.
bool AtEnd(std::istringstream& in)
{
    // Reading a string skips white space first, so trailing blanks or the carriage return of a
    // Windows line ending still count as the end, while any further word makes the line malformed.
    std::string rest;
    return !(in >> rest);
}

bool ParseTouch(std::istringstream& in, HostEvent& event)
{
    // Reads what follows the word "touch": for "12 touch moved 1 100 50" the phase is moved, the
    // finger 1 and the point (100, 50). The caller checks that nothing follows.
    std::string phase;
    if (!(in >> phase) || !FindNamed(kTouchPhases, phase, event.phase))
        return false;
    event.kind = HostEvent::kTouch;
    return static_cast<bool>(in >> event.finger >> event.values[0] >> event.values[1]);
}

bool ParseLine(const std::string& line, HostEvent& event)
{
    std::istringstream in(line);
    std::string name;
    // The frame must be a number and not negative; 0 is accepted and is due at the first request
    // for frame 0 or later.
    if (!(in >> event.frame >> name) || event.frame < 0)
        return false;
    if (name == "accel")
    {
        event.kind = HostEvent::kAcceleration;
        return (in >> event.values[0] >> event.values[1] >> event.values[2]) && AtEnd(in);
    }
    if (name == "touch")
        return ParseTouch(in, event) && AtEnd(in);
    if (name == "key")
    {
        std::string key;
        event.kind = HostEvent::kKey;
        return (in >> key) && FindNamed(kKeyboardKeys, key, event.key) && AtEnd(in);
    }
    if (name == "text")
    {
        // Everything after the one blank that follows the name, blanks included.
        event.kind = HostEvent::kText;
        // The stream stops right after the name, so this consumes exactly one blank: "5 text  hi"
        // with two blanks types " hi". A tab here, or the end of the line, is refused.
        if (in.get() != ' ')
            return false;
        std::getline(in, event.text);
        // getline splits at the line feed only, so a carriage return before it would otherwise be
        // typed as a character.
        if (!event.text.empty() && event.text.back() == '\r')
            event.text.pop_back();
        return !event.text.empty();
    }
    const auto* found = std::find_if(std::begin(kPlainEvents), std::end(kPlainEvents),
                                     [&](const NamedKind& named) { return name == named.name; });
    if (found == std::end(kPlainEvents))
        return false;
    event.kind = found->kind;
    return AtEnd(in);
}

bool IsSkipped(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}
} // namespace

bool HostEventScript::Parse(const std::string& text, std::string& error)
{
    // Earlier events and the cursor go first, so a failed parse leaves an empty script rather than
    // the previous one.
    m_Events.clear();
    m_Next = 0;
    std::istringstream lines(text);
    std::string line;
    // The number counts skipped lines too, so the error names the line as a text editor shows it.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        if (IsSkipped(line))
            continue;
        HostEvent event;
        if (!ParseLine(line, event))
        {
            error = "event script line " + std::to_string(number) + " is not understood: " + line;
            m_Events.clear();
            return false;
        }
        m_Events.push_back(event);
    }
    // Delivery goes by frame; events of one frame keep their file order.
    std::stable_sort(m_Events.begin(), m_Events.end(),
                     [](const HostEvent& a, const HostEvent& b) { return a.frame < b.frame; });
    return true;
}

bool HostEventScript::Load(const std::string& path, std::string& error)
{
    std::string text;
    // When the file cannot be read, Parse is not reached and the events loaded before stay in
    // place.
    if (!ReadStringFromFile(text, path))
    {
        error = "the event script " + path + " cannot be read";
        return false;
    }
    return Parse(text, error);
}

std::vector<HostEvent> HostEventScript::TakeEventsUpTo(int32_t frame)
{
    std::vector<HostEvent> due;
    // With events at frames 1, 3, 3 and 7, a call for frame 3 returns the first three and a second
    // call for frame 3 returns none. Events of frames that were passed over come out together at
    // the next call.
    while (m_Next < m_Events.size() && m_Events[m_Next].frame <= frame)
        due.push_back(m_Events[m_Next++]);
    return due;
}
