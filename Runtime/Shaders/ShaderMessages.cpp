// The ordered shader message list.
#include "Runtime/Shaders/ShaderMessages.h"

// Keeps messages sorted by line, then text. The set treats entries equal in both as duplicates,
// whatever their flags.
bool ShaderMessages::EntryOrder::operator()(const Entry& a, const Entry& b) const
{
    if (a.line != b.line)
    {
        return a.line < b.line;
    }
    return a.text < b.text;
}

void ShaderMessages::Add(const std::string& text, int line, bool isWarning, bool keep)
{
    m_Entries.insert(Entry{text, line, isWarning, keep});
}

bool ShaderMessages::HasErrors() const
{
    for (const Entry& entry : m_Entries)
    {
        // Warnings alone do not count as errors.
        if (!entry.isWarning)
        {
            return true;
        }
    }
    return false;
}

void ShaderMessages::ClearTransient()
{
    // Kept entries stay in their order.
    std::erase_if(m_Entries, [](const Entry& entry) { return !entry.keep; });
}
