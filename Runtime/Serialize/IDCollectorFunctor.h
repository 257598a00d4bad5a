// The reference functor that gathers an object graph: every object reached through an owned
// reference (metaflag 0x40), or through any reference when asked, enters the caller's set once
// and has its own references followed.
#pragma once

#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"

#include <cstdint>
#include <set>

class IDCollectorFunctor final : public GenerateIDFunctor
{
public:
    enum class Follow
    {
        kOwnedReferences,
        kAllReferences,
    };

    // The set is the caller's and must outlive the functor.
    explicit IDCollectorFunctor(std::set<int32_t>& collected, Follow follow = Follow::kOwnedReferences)
        : m_Collected(&collected), m_Follow(follow)
    {
    }

    // Answers the ID unchanged; the walk never rewrites references.
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override;

private:
    std::set<int32_t>* m_Collected;
    Follow m_Follow;
};
