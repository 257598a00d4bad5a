// Path-name string functions; the separator is always '/'.
#include "Runtime/Serialize/PathNameUtility.h"

#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Works on strings alone: the splitting functions search for the last slash or the next separator
// and return copies, while ConvertSeparatorsToSlash edits its argument in place. Backslashes count
// as ordinary characters elsewhere, so convert a path before splitting it.
constexpr char kPathSeparator = '/';
}

std::string AppendPathName(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aEnds = a.back() == kPathSeparator;
    const bool bBegins = b.front() == kPathSeparator;
    // Both sides bring a slash, so one is dropped: "a/" and "/b" give "a/b".
    if (aEnds && bBegins)
        return a + b.substr(1);
    if (aEnds || bBegins)
        return a + b;
    return a + kPathSeparator + b;
}

std::string DeletePathNameExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return path;
    const size_t slash = path.rfind(kPathSeparator);
    // In "a.b/c" the last dot is at 1 and the slash at 3, so the dot belongs to the folder and the
    // path stays whole.
    if (slash != std::string::npos && dot < slash)
        return path;
    return path.substr(0, dot);
}

std::string GetLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind(kPathSeparator);
    if (slash == std::string::npos)
        return path;
    return path.substr(slash + 1);
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind(kPathSeparator);
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash);
}

void ConvertSeparatorsToSlash(std::string& path)
{
    for (char& c : path)
    {
        if (c == '\\')
            c = kPathSeparator;
    }
}

std::vector<std::string> FindSeparatedPathComponents(const std::string& path, char separator)
{
    std::vector<std::string> components;
    size_t begin = 0;
    while (begin < path.size())
    {
        size_t end = path.find(separator, begin);
        if (end == std::string::npos)
            end = path.size();
        // Adjacent separators give an empty piece, which is skipped: "a//b" yields "a" and "b".
        if (end > begin)
            components.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return components;
}

bool StartsWithPath(const std::string& path, const std::string& folder)
{
    if (path.size() < folder.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i)
    {
        if (ToLower(path[i]) != ToLower(folder[i]))
            return false;
    }
    if (folder.empty() || path.size() == folder.size())
        return true;
    // The match must end at a component: "data/x" lies in "data", "database" does not.
    return path[folder.size()] == kPathSeparator;
}
