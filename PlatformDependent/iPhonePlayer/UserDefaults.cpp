// The host's user defaults on a small text file: a header line, then one entry per line
// "<kind> <escaped key>=<escaped value>" with the kind i (integer), f (float) or s (string).
#include "PlatformDependent/iPhonePlayer/UserDefaults.h"

#include <charconv>
#include <cstdlib>

#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Keeps each value as text with its kind in a sorted map behind one mutex, and turns that map into
// the file's lines and back. The constructor loads the file before it makes the writer. From then
// on a real change raises the generation and wakes the writer, which calls back for a snapshot of
// the text and its generation. Synchronize hands the writer such a snapshot directly, and the
// generation keeps an older snapshot from replacing a newer one on disk.
constexpr const char* kHeader = "VorixUserDefaults 1";
constexpr const char* kFolderName = "Fennoway";
constexpr const char* kFileName = "defaults";

bool NeedsEscape(unsigned char c)
{
    return c <= ' ' || c >= 0x7F || c == '%' || c == '=';
}

// Gives -1 for anything that is not a hex digit. Lower case is read too, although escaping writes
// upper case only.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The shortest text that reads back as the same float.
std::string FloatText(float value)
{
    char buffer[32];
    // Does not depend on the locale and writes no terminating zero, so the string is cut at
    // result.ptr. The shortest form of a float fits easily in 32 characters; 0.1f becomes "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}
} // namespace

std::string EscapeUserDefaultsText(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        // Without the unsigned type a byte from 0x80 up could be negative, and the shift below
        // would index outside the digit table.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (!NeedsEscape(byte))
        {
            escaped.push_back(c);
            continue;
        }
        // For example '=' is 0x3D and becomes "%3D".
        escaped.push_back('%');
        escaped.push_back(kHex[byte >> 4]);
        escaped.push_back(kHex[byte & 0xF]);
    }
    return escaped;
}

std::optional<std::string> UnescapeUserDefaultsText(const std::string& text)
{
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            plain.push_back(text[i]);
            continue;
        }
        // Both digits must still be there: in "ab%4" the sign is at 2 and the size is 4, so 2 + 2
        // >= 4 refuses it.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = HexDigitValue(text[i + 1]);
        const int low = HexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%3D" gives 3 * 16 + 13 = 61, which is '='. The two digits are skipped here and the
        // loop's own step passes the sign.
        plain.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return plain;
}

UserDefaults::UserDefaults(std::string filePath, double autoSynchronizeSeconds) : m_FilePath(std::move(filePath))
{
    // Loading fills the map without NoteChange, so merely opening a store does not cause a write.
    Load();
    if (!m_FilePath.empty())
        m_Writer =
            std::make_unique<UserDefaultsWriter>(m_FilePath, autoSynchronizeSeconds, [this] { return TakeSnapshot(); });
}

UserDefaults::~UserDefaults()
{
    // The writer's destructor joins its thread and may write a last pending change through
    // TakeSnapshot. That takes m_Mutex, so the lock must not be held here.
    m_Writer.reset();
}

// Runs with m_Mutex held and then takes the writer's own mutex. The writer asks for its snapshot
// only after releasing that mutex; holding both in the opposite order could deadlock.
void UserDefaults::NoteChange()
{
    ++m_Generation;
    if (m_Writer != nullptr)
        m_Writer->NoteChange();
}

void UserDefaults::Store(const std::string& key, Kind kind, std::string text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // One search serves both cases: it finds the key itself or the place where it has to be
    // inserted.
    const auto place = m_Values.lower_bound(key);
    if (place == m_Values.end() || place->first != key)
        m_Values.emplace_hint(place, key, Value{kind, std::move(text)});
    else if (place->second.kind != kind || place->second.text != text)
        place->second = Value{kind, std::move(text)};
    else
        return;
    NoteChange();
}

void UserDefaults::SetInteger(const std::string& key, int32_t value)
{
    Store(key, Kind::Integer, std::to_string(value));
}

void UserDefaults::SetFloat(const std::string& key, float value)
{
    // Comparing text in Store also settles NaN: setting it again gives the same text and so no
    // change, though NaN never equals itself as a float.
    Store(key, Kind::Float, FloatText(value));
}

void UserDefaults::SetString(const std::string& key, const std::string& value)
{
    Store(key, Kind::String, value);
}

std::optional<std::string> UserDefaults::StringForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Values.find(key);
    if (found == m_Values.end())
        return std::nullopt;
    return found->second.text;
}

void UserDefaults::RemoveObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Removing a key that is not there leaves the generation alone and causes no write.
    if (m_Values.erase(key) > 0)
        NoteChange();
}

std::vector<std::string> UserDefaults::AllKeys() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> keys;
    keys.reserve(m_Values.size());
    for (const auto& entry : m_Values)
        keys.push_back(entry.first);
    return keys;
}

bool UserDefaults::Synchronize()
{
    // The snapshot is complete and m_Mutex free again before the file is touched, so a slow disk
    // does not hold up readers. Without a file there is nothing to write and the call succeeds.
    return m_Writer == nullptr || m_Writer->Write(TakeSnapshot());
}

// Text and generation are taken under one lock, so the number belongs to exactly these values. The
// mutex is not recursive, so callers must not hold it.
UserDefaultsSnapshot UserDefaults::TakeSnapshot() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return UserDefaultsSnapshot{Serialize(), m_Generation};
}

std::string UserDefaults::StandardFilePath()
{
    std::string folder;
    // A relative path here is passed over in favour of HOME. The empty result when neither serves
    // makes a store that lives in memory only.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        folder = config;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        folder = std::string(home) + "/.config";
    else
        return std::string();
    return folder + "/" + kFolderName + "/" + kFileName;
}

void UserDefaults::Load()
{
    // A file that does not exist yet is normal and gives no warning. No lock is taken, since the
    // writer and its thread do not exist during loading.
    if (m_FilePath.empty() || !IsRegularFile(m_FilePath))
        return;
    std::string contents;
    // The line end is part of the comparison; without it a header ending in "10" would pass for
    // one ending in "1".
    const std::string header = std::string(kHeader) + "\n";
    if (!ReadStringFromFile(contents, m_FilePath) || contents.compare(0, header.size(), header) != 0)
    {
        WarningString("The user defaults file " + m_FilePath + " is damaged and was ignored");
        return;
    }
    // A damaged line costs its own entry only; the next synchronisation writes the rest back.
    const int damaged = ParseLines(contents, header.size());
    if (damaged > 0)
        WarningString("The user defaults file " + m_FilePath + " has " + std::to_string(damaged) +
                      " damaged line(s); they were left out");
}

int UserDefaults::ParseLines(const std::string& contents, size_t position)
{
    int damaged = 0;
    while (position < contents.size())
    {
        const size_t end = contents.find('\n', position);
        // A last line without its end is the rest of a write that did not finish.
        if (end == std::string::npos)
            return damaged + 1;
        if (!ParseLine(contents.substr(position, end - position)))
            ++damaged;
        position = end + 1;
    }
    return damaged;
}

bool UserDefaults::ParseLine(const std::string& line)
{
    const size_t equals = line.find('=');
    // An empty line fails the size test and counts as damaged. In "i lives=3" the '=' is at 7, so
    // the key is the 5 characters from 2 on and the value is "3".
    if (line.size() < 2 || line[1] != ' ' || equals == std::string::npos)
        return false;
    const Kind kind = static_cast<Kind>(line[0]);
    if (kind != Kind::Integer && kind != Kind::Float && kind != Kind::String)
        return false;
    // The checks above put the first '=' at 2 or later: position 1 is a blank and position 0 a
    // known kind. So equals - 2 cannot wrap around.
    const std::optional<std::string> key = UnescapeUserDefaultsText(line.substr(2, equals - 2));
    const std::optional<std::string> value = UnescapeUserDefaultsText(line.substr(equals + 1));
    if (!key || !value)
        return false;
    // If a key appears on several lines, the last one wins.
    m_Values[*key] = Value{kind, *value};
    return true;
}

// Reads the map without locking, so the caller must hold m_Mutex. The map's order makes equal
// values give identical text.
std::string UserDefaults::Serialize() const
{
    std::string contents = std::string(kHeader) + "\n";
    for (const auto& [key, value] : m_Values)
    {
        contents.push_back(static_cast<char>(value.kind));
        contents.push_back(' ');
        contents += EscapeUserDefaultsText(key);
        contents.push_back('=');
        contents += EscapeUserDefaultsText(value.text);
        contents.push_back('\n');
    }
    return contents;
}

UserDefaults& GetStandardUserDefaults()
{
    // Initialisation of a local static is thread-safe, so threads may race for the first call. Its
    // destruction at normal exit writes a change still waiting for the delay.
    static UserDefaults defaults(UserDefaults::StandardFilePath());
    return defaults;
}
