// DSP units: parameter checks, bypass and chain membership.
#include "Platform/AudioKit/DSP.h"

#include "Platform/AudioKit/ChannelGroup.h"
#include "Platform/AudioKit/DSPProcessor.h"
#include "Platform/AudioKit/System.h"

#include <cmath>
#include <mutex>

namespace AudioKit
{

// Wraps one processor as a unit that callers can tune, bypass and place in a group's chain. The
// constructor loads the defaults into both the processor and m_Parameters, and setParameter later
// writes both together, so getParameter answers from the copy. Parameters, bypass and chain
// membership change under the system's DSP mutex, which must also be held around Process so that
// no setting changes in the middle of a block.
DSP::DSP(System* system, DSPType type, std::unique_ptr<DSPProcessor> processor)
    : m_System(system), m_Type(type), m_Processor(std::move(processor))
{
    m_Parameters.resize(static_cast<size_t>(m_Processor->GetParameterCount()));
    for (int i = 0; i < m_Processor->GetParameterCount(); ++i)
    {
        m_Parameters[static_cast<size_t>(i)] = m_Processor->GetParameterInfo(i).defaultValue;
        m_Processor->SetParameter(i, m_Parameters[static_cast<size_t>(i)]);
    }
}

// Defined here because the unique_ptr needs the complete DSPProcessor to delete it, and the header
// only forward-declares that type.
DSP::~DSP() = default;

Result DSP::release()
{
    // The unit may be gone when this returns, so no member may be used afterwards.
    return m_System->ReleaseDSP(this);
}

Result DSP::remove()
{
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    if (m_Group != nullptr)
        m_Group->RemoveDSP(this);
    return kOK;
}

Result DSP::setParameter(int index, float value)
{
    if (index < 0 || index >= static_cast<int>(m_Parameters.size()))
        return kErrInvalidParam;
    const DSPProcessor::ParameterInfo& info = m_Processor->GetParameterInfo(index);
    // NaN would pass both range comparisons, so the finite check has to stay.
    if (!std::isfinite(value) || value < info.minimum || value > info.maximum)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    m_Parameters[static_cast<size_t>(index)] = value;
    m_Processor->SetParameter(index, value);
    return kOK;
}

Result DSP::getParameter(int index, float* value) const
{
    if (value == nullptr || index < 0 || index >= static_cast<int>(m_Parameters.size()))
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    *value = m_Parameters[static_cast<size_t>(index)];
    return kOK;
}

Result DSP::getNumParameters(int* count) const
{
    if (count == nullptr)
        return kErrInvalidParam;
    *count = static_cast<int>(m_Parameters.size());
    return kOK;
}

Result DSP::setBypass(bool bypass)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    m_Bypass = bypass;
    return kOK;
}

Result DSP::getBypass(bool* bypass) const
{
    if (bypass == nullptr)
        return kErrInvalidParam;
    *bypass = m_Bypass;
    return kOK;
}

Result DSP::getType(DSPType* type) const
{
    if (type == nullptr)
        return kErrInvalidParam;
    *type = m_Type;
    return kOK;
}

void DSP::Process(float* buffer, unsigned int frames)
{
    // A bypassed processor does not run at all, so its delay lines stand still and resume with
    // their old content.
    if (!m_Bypass)
        m_Processor->Process(buffer, frames);
}

} // namespace AudioKit
