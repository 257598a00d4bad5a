// The component requirement table: which classes each component class needs beside it on
// its game object, and which classes a game object may hold several of.
#pragma once

#include <cstdint>
#include <map>
#include <set>

class ComponentRequirementTable
{
public:
    // Enters the fixed rules for the classes registered now; each rule covers the class and
    // every registered class derived from it, abstract ones included.
    ComponentRequirementTable();

    // The classes the class requires, in ascending class-ID order; empty for none.
    const std::set<int32_t>& GetRequiredClasses(int32_t classID) const;
    // False for every class not entered as allowing several components.
    bool AllowsMultipleComponents(int32_t classID) const;

private:
    void AddRequirement(int32_t classID, int32_t requiredClassID);
    void AllowMultiple(int32_t classID);

    std::map<int32_t, std::set<int32_t>> m_Required;
    std::map<int32_t, bool> m_AllowsMultiple;
};

// The table of the process, built on first use (after the class registry is complete).
const ComponentRequirementTable& GetComponentRequirementTable();
