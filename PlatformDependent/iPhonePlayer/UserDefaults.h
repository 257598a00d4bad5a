// The host's user defaults: integers, floats and strings by key, kept in memory and written to
// one file of the user's configuration folder when synchronised.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class UserDefaults
{
public:
    // A store backed by the file; an empty path keeps the values in memory only. The file is
    // read at once; a file without the header is ignored with a warning, and damaged lines of
    // one with it are left out with a warning.
    explicit UserDefaults(std::string filePath);

    void SetInteger(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    // The string form of the value, numbers included; nothing for a missing key.
    std::optional<std::string> StringForKey(const std::string& key) const;
    void RemoveObjectForKey(const std::string& key);
    std::vector<std::string> AllKeys() const;

    // Writes every value to the file (a temporary file renamed over it); false on failure.
    bool Synchronize();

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

    std::string m_FilePath;
    std::map<std::string, Value> m_Values;
};

// The process's user defaults on the standard file, made on first use.
UserDefaults& GetStandardUserDefaults();

// Percent-escapes every byte that is not printable ASCII, and '%', '=' and the blank, so an
// entry always stays on one line and splits unambiguously.
std::string EscapeUserDefaultsText(const std::string& text);
// The reverse; nothing for a malformed escape.
std::optional<std::string> UnescapeUserDefaultsText(const std::string& text);
