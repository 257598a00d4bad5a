// The entries' bookkeeping and the check that the required ones are filled.
#include "Runtime/Utilities/HookTable.h"

#include <algorithm>
#include <string>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Every table of the process. Tables register when they are made and leave when they go; this
// list is made before the first of them and so outlives them all.
std::vector<HookTable*>& AllTables()
{
    static std::vector<HookTable*> tables;
    return tables;
}
} // namespace

HookEntry::HookEntry(HookTable& table, const char* name, HookNeed need) : m_Name(name), m_Need(need)
{
    table.m_Entries.push_back(this);
}

HookTable::HookTable(const char* name) : m_Name(name)
{
    AllTables().push_back(this);
}

HookTable::~HookTable()
{
    std::vector<HookTable*>& tables = AllTables();
    tables.erase(std::remove(tables.begin(), tables.end(), this), tables.end());
}

void HookTable::Clear()
{
    for (HookEntry* entry : m_Entries)
        entry->Clear();
    m_Source = nullptr;
}

bool HookTable::ReportMissingEntries() const
{
    bool complete = true;
    for (const HookEntry* entry : m_Entries)
    {
        if (entry->IsFilled() || entry->GetNeed() == HookNeed::kOptional)
            continue;
        ErrorString(std::string("The hook ") + m_Name + "." + entry->GetName() + " is not installed");
        complete = false;
    }
    return complete;
}

bool HookTable::ReportMissingEntriesOfAllTables()
{
    bool complete = true;
    for (const HookTable* table : AllTables())
        complete = table->ReportMissingEntries() && complete;
    return complete;
}
