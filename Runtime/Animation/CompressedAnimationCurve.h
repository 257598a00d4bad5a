// The compressed form of a rotation curve in clip files: key times in hundredths of a second,
// rotations in 32 bits each and slopes quantised to 6 bits, and its packing and expansion.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Animation/AnimationCurveRecords.h"
#include "Runtime/Utilities/PackedBitVector.h"

struct CompressedAnimationCurve
{
    std::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = kInternalClamp;
    int32_t m_PostInfinity = kInternalClamp;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};

// Bits per quantised slope.
constexpr int kCompressedSlopeBits = 6;

void CompressQuaternionCurve(CompressedAnimationCurve& compressed, const QuaternionCurve& source);
// Vectors whose data is shorter than their item counts need expand to a curve without keys
// (the unpacking reports them); missing slopes are 0.
void DecompressQuaternionCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& out);
