// A DSP unit of the kit: an effect made by System::createDSPByType, with numbered parameters,
// a bypass switch and a place in at most one channel group's chain (ChannelGroup::addDSP).
// Units of a chain process the group's mixed signal in the order they were added.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"

#include <memory>
#include <vector>

namespace AudioKit
{

class ChannelGroup;
class DSPProcessor;

class DSP
{
public:
    DSP(const DSP&) = delete;
    DSP& operator=(const DSP&) = delete;
    ~DSP();

    // Leaves its chain and frees the unit.
    Result release();
    // Leaves its chain; the unit stays and keeps its settings.
    Result remove();
    // kErrInvalidParam for an index the type does not have or a value outside its range; the
    // parameter then keeps its value.
    Result setParameter(int index, float value);
    Result getParameter(int index, float* value) const;
    Result getNumParameters(int* count) const;
    // A bypassed unit passes the signal unchanged.
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass) const;
    Result getType(DSPType* type) const;

    // Kit-internal, under the DSP lock.
    ChannelGroup* GetGroup() const { return m_Group; }
    void SetGroup(ChannelGroup* group) { m_Group = group; }
    void Process(float* buffer, unsigned int frames);

private:
    friend class System;
    DSP(System* system, DSPType type, std::unique_ptr<DSPProcessor> processor);

    System* m_System;
    DSPType m_Type;
    std::unique_ptr<DSPProcessor> m_Processor;
    std::vector<float> m_Parameters;
    bool m_Bypass = false;
    ChannelGroup* m_Group = nullptr;
};

} // namespace AudioKit
