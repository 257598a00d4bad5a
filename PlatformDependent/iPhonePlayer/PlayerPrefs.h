// Player preferences: the player's persistent integers, floats and strings by key, kept in the
// user defaults. Every read goes through the value's string form, so kinds convert into each other.
#pragma once

#include <cstdint>
#include <string>

class PlayerPrefs
{
public:
    static bool SetInt(const std::string& key, int32_t value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);
    // The leading integer of the string form (0 when there is none); the default when missing.
    static int32_t GetInt(const std::string& key, int32_t defaultValue);
    // The leading number of the string form (0 when there is none); the default when missing.
    static float GetFloat(const std::string& key, float defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the preferences to disk.
    static void Sync();
};

// The leading integer of a text as the user defaults read it: blanks skipped, an optional sign,
// digits; 0 without digits, clamped to the 32-bit range.
int32_t LeadingIntegerValue(const std::string& text);
// The leading decimal number of a text (with fraction and exponent); 0 without one.
float LeadingFloatValue(const std::string& text);
