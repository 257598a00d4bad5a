// The one way a library calls up into a library above it: a table of named function entries,
// declared once by the lower library and filled by the higher one (where it registers its
// classes, or when its runtime starts). At the end of start-up the player checks every table
// and names each required entry that is still empty.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

// Whether the player must fill an entry. An optional entry may stay empty in the player too;
// its declaration says why and its call site what stands in.
enum class HookNeed
{
    kRequired,
    kOptional,
};

class HookTable;

// What an entry is apart from its signature: its name, its need and whether it is filled.
class HookEntry
{
public:
    HookEntry(const HookEntry&) = delete;
    // Takes the other entry's function; the name and need stay.
    HookEntry& operator=(const HookEntry& other)
    {
        m_Function = other.m_Function;
        return *this;
    }

    const char* GetName() const { return m_Name; }
    HookNeed GetNeed() const { return m_Need; }
    bool IsFilled() const { return m_Function != nullptr; }
    void Clear() { m_Function = nullptr; }

protected:
    // Any function pointer converts to this one and back unchanged.
    using ErasedFunction = void (*)();

    HookEntry(HookTable& table, const char* name, HookNeed need);

    ErasedFunction m_Function = nullptr;

private:
    const char* m_Name;
    HookNeed m_Need;
};

template <class Signature> class Hook;

// An entry of signature R(Args...). Below the player a library also runs without the ones above
// it (its own tests, the tools): calling an empty entry does nothing and returns R's default,
// and a call site that needs another stand-in tests the entry first.
template <class R, class... Args> class Hook<R(Args...)> : public HookEntry
{
public:
    using Function = R (*)(Args...);

    Hook(HookTable& table, const char* name, HookNeed need = HookNeed::kRequired) : HookEntry(table, name, need) {}

    Hook& operator=(Function function)
    {
        m_Function = reinterpret_cast<ErasedFunction>(function);
        return *this;
    }
    Function Get() const { return reinterpret_cast<Function>(m_Function); }
    explicit operator bool() const { return IsFilled(); }
    bool operator==(std::nullptr_t) const { return !IsFilled(); }

    R operator()(Args... arguments) const
    {
        if (const Function function = Get())
            return function(std::forward<Args>(arguments)...);
        return R();
    }
};

// A lower library's entries into the libraries above it. A table is a struct deriving from this
// class whose members are Hook entries made with the table and their names; each table lives for
// the whole process (see the accessor beside each table). A table whose entries all forward to
// one object (a manager, the script bridge, a test's stand-in) is filled by the installer beside
// it, which records that object as the table's source.
class HookTable
{
public:
    explicit HookTable(const char* name);
    ~HookTable();
    HookTable(const HookTable&) = delete;
    // Assigning a table of the same kind takes its functions and its source (a test keeps
    // what was installed and puts it back).
    HookTable& operator=(const HookTable& other)
    {
        m_Source = other.m_Source;
        return *this;
    }

    const char* GetName() const { return m_Name; }
    std::span<const HookEntry* const> GetEntries() const { return m_Entries; }

    // The object the entries forward to; null when they do not forward to one (or are empty).
    const void* GetSource() const { return m_Source; }
    void SetSource(const void* source) { m_Source = source; }

    // Empties every entry and forgets the source (a runtime that stops, a test that ends).
    void Clear();
    // Logs one error naming each required entry that is empty; true when there is none.
    bool ReportMissingEntries() const;
    // The same over every table of the process, in the order they were made.
    static bool ReportMissingEntriesOfAllTables();

private:
    friend class HookEntry;

    const char* m_Name;
    std::vector<HookEntry*> m_Entries;
    const void* m_Source = nullptr;
};

// The table while an object fills it, else null (the manager or runtime behind it is gone).
template <class Table> Table* IfInstalled(Table& table)
{
    return table.GetSource() != nullptr ? &table : nullptr;
}
