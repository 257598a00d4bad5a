// Build settings: level names and files, and the packed engine version.
#include "Runtime/Misc/BuildSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/PathNameUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The codes rise from d through a and b to f and r, so for equal major, minor and fix digits a
// later type packs into a larger number. An unknown letter gives 0 and sorts below them all.
uint32_t VersionTypeCode(char type)
{
    switch (type)
    {
    case 'd':
    case 'D':
        return 2;
    case 'a':
    case 'A':
        return 4;
    case 'b':
    case 'B':
        return 6;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
        return 8;
    default:
        return 0;
    }
}

// The digit at the position, 0 past the end or for a non-digit.
uint32_t DigitAt(const std::string& text, size_t position)
{
    return position < text.size() && IsDigit(text[position]) ? static_cast<uint32_t>(text[position] - '0') : 0;
}
} // namespace

// The default version is parsed here, which works because m_Version is declared before
// m_NumericVersion and so is already constructed. "1.6.0" gives 0x01608000.
BuildSettings::BuildSettings(BaseAllocator* allocator, ObjectCreationMode mode)
    : GlobalGameManager(allocator, mode), m_NumericVersion(ParseVersionNumber(m_Version))
{
}

void BuildSettings::PostLoadAwake(AwakeFromLoadMode mode)
{
    GlobalGameManager::PostLoadAwake(mode);
    // An empty list gets one level with an empty path, so that writing element 0 below is valid.
    if (m_Levels.empty())
        m_Levels.emplace_back();
    m_LevelFileNames.resize(m_Levels.size());
    m_LevelFileNames[0] = "mainData";
    // The file number is one less than the level index, since level 0 uses "mainData": three
    // levels give "mainData", "level0" and "level1".
    for (size_t i = 1; i < m_LevelFileNames.size(); ++i)
        m_LevelFileNames[i] = FormatToString("level%d", static_cast<int>(i - 1));
    // Loading may have replaced m_Version since the constructor parsed the default, so the number
    // is derived again.
    m_NumericVersion = ParseVersionNumber(m_Version);
}

std::string BuildSettings::GetLevelFileName(int index) const
{
    // The bound is the derived list, not m_Levels, so before PostLoadAwake has filled it each
    // index gives an empty string.
    if (index < 0 || static_cast<size_t>(index) >= m_LevelFileNames.size())
        return std::string();
    return m_LevelFileNames[static_cast<size_t>(index)];
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= GetLevelCount())
        return std::string();
    return DeletePathNameExtension(GetLastPathNameComponent(m_Levels[static_cast<size_t>(index)]));
}

int BuildSettings::GetLevelIndexByName(const std::string& name) const
{
    for (int index = 0; index < GetLevelCount(); ++index)
    {
        if (StrICmp(GetLevelName(index).c_str(), name.c_str()) == 0)
            return index;
    }
    return -1;
}

BuildSettings& GetBuildSettings()
{
    return *static_cast<BuildSettings*>(GetManagerFromContext(ManagerContext::kBuildSettings));
}

BuildSettings* GetBuildSettingsIfExists()
{
    return static_cast<BuildSettings*>(LookupManagerFromContext(ManagerContext::kBuildSettings));
}

// Reads left to right, one hexadecimal digit per decimal digit: "3.1.0f2" becomes 0x03108002.
// Empty text gives 0.
int32_t ParseVersionNumber(const std::string& text)
{
    if (text.empty())
        return 0;
    size_t position = 0;
    uint32_t majorTens = 0;
    uint32_t majorUnits = DigitAt(text, position++);
    // A second digit moves the first into the tens: "12" ends as tens 1 and units 2, while "3"
    // stays as units 3.
    if (position < text.size() && IsDigit(text[position]))
    {
        majorTens = majorUnits;
        majorUnits = DigitAt(text, position++);
    }
    uint32_t parts[2] = {0, 0};
    for (uint32_t& part : parts)
    {
        // Minor and fix take one digit each, and a missing dot leaves the remaining parts at 0.
        if (position >= text.size() || text[position] != '.')
            break;
        ++position;
        if (position < text.size() && IsDigit(text[position]))
            part = DigitAt(text, position++);
    }

    // Text that ends before a type letter counts as type 8, the same as "f" or "r".
    uint32_t typeCode = 8;
    uint32_t build[3] = {0, 0, 0};
    if (position < text.size())
    {
        typeCode = VersionTypeCode(text[position++]);
        // Up to three digits; fewer when the text ends earlier.
        size_t count = 0;
        while (count < 3 && position < text.size() && IsDigit(text[position]))
            build[count++] = DigitAt(text, position++);
        // A shorter number is right-aligned: "f2" is build 2.
        for (size_t shift = count; shift < 3; ++shift)
        {
            // For "f2" the digits start as 2,0,0 and two shifts turn them into 0,2,0 and then
            // 0,0,2; three digits need no shift.
            build[2] = build[1];
            build[1] = build[0];
            build[0] = 0;
        }
    }
    // Each field fills its own four bits. The packing is unsigned, so a large tens digit can reach
    // the top bit without signed overflow.
    const uint32_t packed = majorTens << 28 | majorUnits << 24 | parts[0] << 20 | parts[1] << 16 | typeCode << 12 |
                            build[0] << 8 | build[1] << 4 | build[2];
    return static_cast<int32_t>(packed);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)
