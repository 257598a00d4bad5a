// The component requirement rules and their expansion over the registered class tree.
#include "Runtime/Misc/ComponentRequirementTable.h"

#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"

namespace
{
// One rule before its expansion. Only classID is widened over the class tree; requiredClassID is
// stored as it stands, so the entry for AudioLowPassFilter holds AudioBehaviour itself, not the
// classes derived from it.
struct Requirement
{
    int32_t classID;
    int32_t requiredClassID;
};

// In the order they are entered.
constexpr Requirement kRequirements[] = {
    {ClassID::Renderer, ClassID::Transform},
    {ClassID::MeshFilter, ClassID::Transform},
    {ClassID::ParticleAnimator, ClassID::Transform},
    {ClassID::EllipsoidParticleEmitter, ClassID::Transform},
    {ClassID::WorldParticleCollider, ClassID::Transform},
    {ClassID::Camera, ClassID::Transform},
    {ClassID::Light, ClassID::Transform},
    {ClassID::Rigidbody, ClassID::Transform},
    {ClassID::GUIElement, ClassID::Transform},
    {ClassID::AudioSource, ClassID::Transform},
    {ClassID::AudioListener, ClassID::Transform},
    {ClassID::AudioReverbZone, ClassID::Transform},
    {ClassID::AudioLowPassFilter, ClassID::AudioBehaviour},
    {ClassID::AudioEchoFilter, ClassID::AudioBehaviour},
    {ClassID::AudioDistortionFilter, ClassID::AudioBehaviour},
    {ClassID::AudioReverbFilter, ClassID::AudioBehaviour},
    {ClassID::AudioHighPassFilter, ClassID::AudioBehaviour},
    {ClassID::AudioChorusFilter, ClassID::AudioBehaviour},
    {ClassID::TextMesh, ClassID::Transform},
    {ClassID::Collider, ClassID::Transform},
    {ClassID::Joint, ClassID::Rigidbody},
    {ClassID::RenderLayer, ClassID::Camera},
    {ClassID::ConstantForce, ClassID::Rigidbody},
    {ClassID::Halo, ClassID::Transform},
};

// Independent of the rules above: AudioSource is in both tables, so it needs a Transform and may
// also occur several times.
constexpr int32_t kMultipleInstanceClasses[] = {
    ClassID::HingeJoint,  ClassID::FixedJoint, ClassID::CharacterJoint, ClassID::ConfigurableJoint,
    ClassID::AudioSource, ClassID::Skybox,     ClassID::MonoBehaviour,  ClassID::NetworkView,
};

std::vector<int32_t> RegisteredClassesDerivedFrom(int32_t classID)
{
    std::vector<int32_t> derived;
    Object::FindAllDerivedClasses(classID, derived, false);
    return derived;
}
} // namespace

// The two passes fill separate maps and only ever add entries, so the order of the rules does not
// change the result. Rules are not chained: the one for Joint adds Rigidbody, and the Transform
// that Rigidbody needs is found only by asking for Rigidbody.
ComponentRequirementTable::ComponentRequirementTable()
{
    for (const Requirement& rule : kRequirements)
    {
        for (int32_t classID : RegisteredClassesDerivedFrom(rule.classID))
            AddRequirement(classID, rule.requiredClassID);
    }
    for (int32_t multiple : kMultipleInstanceClasses)
    {
        for (int32_t classID : RegisteredClassesDerivedFrom(multiple))
            AllowMultiple(classID);
    }
}

void ComponentRequirementTable::AddRequirement(int32_t classID, int32_t requiredClassID)
{
    // The first rule for a class creates its set; further rules, its own or those of a base class,
    // add to it, and a repeated requirement is dropped.
    m_Required[classID].insert(requiredClassID);
}

void ComponentRequirementTable::AllowMultiple(int32_t classID)
{
    m_AllowsMultiple[classID] = true;
}

const std::set<int32_t>& ComponentRequirementTable::GetRequiredClasses(int32_t classID) const
{
    // Shared empty set, static so that the returned reference stays valid after the call.
    static const std::set<int32_t> none;
    auto found = m_Required.find(classID);
    return found != m_Required.end() ? found->second : none;
}

bool ComponentRequirementTable::AllowsMultipleComponents(int32_t classID) const
{
    // A lookup with find leaves the map unchanged, where operator[] would insert an entry and
    // could not be used in a const method.
    auto found = m_AllowsMultiple.find(classID);
    return found != m_AllowsMultiple.end() && found->second;
}

const ComponentRequirementTable& GetComponentRequirementTable()
{
    // Built once, by the first call, even when threads race for it. A class registered after that
    // call gets no entries.
    static const ComponentRequirementTable table;
    return table;
}
