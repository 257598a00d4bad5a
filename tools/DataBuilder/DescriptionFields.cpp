// Optional description keys read with their defaults and one-line errors.
#include "tools/DataBuilder/DescriptionFields.h"

namespace
{
using Json = nlohmann::json;

// Joins the names for the error text: commas between them, but " or " before the last, so {"a",
// "b", "c"} gives "a, b or c". The first name is tested first, so a single name comes out without
// a separator.
std::string NamesText(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}
} // namespace

bool DescriptionFields::ReadString(const Json& description, const char* key, std::string& value, std::string& error)
{
    const auto found = description.find(key);
    if (found == description.end())
        return true;
    // A key that is present but holds null also lands here: only an absent key keeps the default.
    if (!found->is_string())
    {
        error = std::string("field ") + key + ": a text is expected";
        return false;
    }
    value = found->get<std::string>();
    return true;
}

bool DescriptionFields::ReadBool(const Json& description, const char* key, bool& value, std::string& error)
{
    const auto found = description.find(key);
    if (found == description.end())
        return true;
    if (!found->is_boolean())
    {
        error = std::string("field ") + key + ": true or false is expected";
        return false;
    }
    value = found->get<bool>();
    return true;
}

bool DescriptionFields::ReadInt(const Json& description, const char* key, int minimum, int maximum, int& value,
                                std::string& error)
{
    const auto found = description.find(key);
    if (found == description.end())
        return true;
    // The type test comes first because get would throw on a text. The range is compared as long
    // long, before the narrowing to int below: with a maximum of 128, 4294967300 is refused here
    // instead of wrapping to 4. A number written as 3.0 is not an integer to the parser and is
    // refused too.
    if (!found->is_number_integer() || found->get<long long>() < minimum || found->get<long long>() > maximum)
    {
        error = std::string("field ") + key + ": a whole number from " + std::to_string(minimum) + " to " +
                std::to_string(maximum) + " is expected";
        return false;
    }
    value = found->get<int>();
    return true;
}

bool DescriptionFields::ReadFloat(const Json& description, const char* key, float& value, std::string& error)
{
    const auto found = description.find(key);
    if (found == description.end())
        return true;
    // Whole numbers pass as well, so 2 is read as 2.0f.
    if (!found->is_number())
    {
        error = std::string("field ") + key + ": a number is expected";
        return false;
    }
    value = found->get<float>();
    return true;
}

bool DescriptionFields::ReadChoice(const Json& description, const char* key, const std::vector<std::string>& names,
                                   int& value, std::string& error)
{
    const auto found = description.find(key);
    if (found == description.end())
        return true;
    // The is_string test sits in the loop condition so that a value of another type skips the
    // comparisons, where get would throw, and falls through to the error below.
    for (size_t i = 0; found->is_string() && i < names.size(); ++i)
    {
        if (found->get<std::string>() == names[i])
        {
            value = static_cast<int>(i);
            return true;
        }
    }
    // A wrong text is quoted as it stands; a value of another type is shown as its JSON text, so a
    // 3 reads "3 is not a or b".
    error = std::string("field ") + key + ": " + (found->is_string() ? found->get<std::string>() : found->dump()) +
            " is not " + NamesText(names);
    return false;
}
