// The host's user defaults: integers, floats and strings by key, kept in memory and written to
// one file of the user's configuration folder when synchronised, and by themselves about a
// second after a change, as the platform's defaults do. Values may be read and changed from
// any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/UserDefaultsWriter.h"

class UserDefaults
{
public:
    // A store backed by the file; an empty path keeps the values in memory only. The file is
    // read at once; a file without the header is ignored with a warning, and damaged lines of
    // one with it are left out with a warning.
    explicit UserDefaults(std::string filePath, double autoSynchronizeSeconds = kAutoSynchronizeSeconds);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // How long after a change the file is written without being asked.
    static constexpr double kAutoSynchronizeSeconds = 1.0;

    void SetInteger(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    // The string form of the value, numbers included; nothing for a missing key.
    std::optional<std::string> StringForKey(const std::string& key) const;
    void RemoveObjectForKey(const std::string& key);
    std::vector<std::string> AllKeys() const;

    // Writes every value to the file now (a temporary file renamed over it); false on failure.
    bool Synchronize();
    // The writes that reached the file, asked for or by themselves.
    int GetWriteCount() const { return m_Writer != nullptr ? m_Writer->GetWriteCount() : 0; }

    const std::string& GetFilePath() const { return m_FilePath; }

    // "$XDG_CONFIG_HOME/Fennoway/defaults", else "$HOME/.config/Fennoway/defaults"; empty
    // when neither variable is set.
    static std::string StandardFilePath();

private:
    enum class Kind : char
    {
        Integer = 'i',
        Float = 'f',
        String = 's',
    };
    struct Value
    {
        Kind kind;
        std::string text;
    };

    void Load();
    // Reads the entry lines from the position on; the number of damaged lines, left out.
    int ParseLines(const std::string& contents, size_t position);
    bool ParseLine(const std::string& line);
    std::string Serialize() const;
    UserDefaultsSnapshot TakeSnapshot() const;
    // Sets the key's value; a key that already holds it is left as it is, unchanged for the
    // writer (scripts set the same values every frame).
    void Store(const std::string& key, Kind kind, std::string text);
    // Under the lock: one more change for the writer.
    void NoteChange();

    std::string m_FilePath;
    mutable std::mutex m_Mutex;
    std::map<std::string, Value> m_Values;
    uint64_t m_Generation = 0;
    // Null for a store kept in memory only; destroyed first, while the values are still there.
    std::unique_ptr<UserDefaultsWriter> m_Writer;
};

// The process's user defaults on the standard file, made on first use.
UserDefaults& GetStandardUserDefaults();

// Percent-escapes every byte that is not printable ASCII, and '%', '=' and the blank, so an
// entry always stays on one line and splits unambiguously.
std::string EscapeUserDefaultsText(const std::string& text);
// The reverse; nothing for a malformed escape.
std::optional<std::string> UnescapeUserDefaultsText(const std::string& text);
