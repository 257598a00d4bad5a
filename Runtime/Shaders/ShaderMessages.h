// The ordered list of problems that the shader scanner, parser and build report:
// errors and warnings with the line they were found at.
#pragma once

#include <set>
#include <string>

class ShaderMessages
{
public:
    struct Entry
    {
        std::string text;
        // 0 or -1 where the reporter has no line.
        int line = 0;
        bool isWarning = false;
        // Entries with keep false are transient and go away with ClearTransient.
        bool keep = false;
    };

    struct EntryOrder
    {
        bool operator()(const Entry& a, const Entry& b) const;
    };

    // Entries stay ordered by line, then by text; one with the line and text of an existing
    // entry is dropped and the existing entry keeps its flags.
    using Container = std::set<Entry, EntryOrder>;

    void Add(const std::string& text, int line, bool isWarning, bool keep);
    bool HasErrors() const;
    void ClearTransient();

    const Container& GetEntries() const { return m_Entries; }
    bool IsEmpty() const { return m_Entries.empty(); }

private:
    Container m_Entries;
};
