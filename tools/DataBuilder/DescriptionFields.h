// Reading the optional keys of an asset description with their defaults: each reader leaves
// the value at its default when the key is missing and fails with a one-line error naming the
// key and what it must hold when the key holds something else.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class DescriptionFields
{
public:
    static bool ReadString(const nlohmann::json& description, const char* key, std::string& value, std::string& error);
    static bool ReadBool(const nlohmann::json& description, const char* key, bool& value, std::string& error);
    // A whole number from minimum to maximum.
    static bool ReadInt(const nlohmann::json& description, const char* key, int minimum, int maximum, int& value,
                        std::string& error);
    static bool ReadFloat(const nlohmann::json& description, const char* key, float& value, std::string& error);
    // One of the names; value becomes its position in the list.
    static bool ReadChoice(const nlohmann::json& description, const char* key, const std::vector<std::string>& names,
                           int& value, std::string& error);
};
