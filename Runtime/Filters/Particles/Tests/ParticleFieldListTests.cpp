// The particle classes' field lists: the stored layout, a write-read round trip of every class,
// the animator's autodestruct state through a read, and the mesh emitter's reference remapping.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/Tests/ParticleTestFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Deletes through DestroyObjectNow instead of plain delete, because the objects come from
// Object::Produce. It takes the base Object pointer, so one deleter serves handles of every class
// used below.
struct ObjectDestroyer
{
    void operator()(Object* object) const { DestroyObjectNow(object); }
};
template <class T> using ObjectHandle = std::unique_ptr<T, ObjectDestroyer>;

// Makes an object from its class ID alone and attaches it to no game object, which is enough for
// reading and writing fields. The static_cast is unchecked, so T has to be the very class its
// GetClassIDStatic names.
template <class T> ObjectHandle<T> NewDetached()
{
    return ObjectHandle<T>(static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault)));
}

// The 19 fields both emitter kinds share, one string per field: name, type, number. They are
// compared as a vector, so the order counts as much as the text, and a name such as "Simulate in
// Worldspace?" has to match character for character.
const std::vector<std::string> kEmitterFields = {
    "m_GameObject:PPtr<GameObject>:65633",
    "m_Enabled:bool:1",
    "m_Emit:bool:2048",
    "minSize:float:2048",
    "maxSize:float:2048",
    "minEnergy:float:2048",
    "maxEnergy:float:2048",
    "minEmission:float:2048",
    "maxEmission:float:2048",
    "worldVelocity:Vector3f:2048",
    "localVelocity:Vector3f:2048",
    "rndVelocity:Vector3f:2048",
    "emitterVelocityScale:float:0",
    "tangentVelocity:Vector3f:0",
    "angularVelocity:float:2048",
    "rndAngularVelocity:float:2048",
    "rndRotation:bool:2048",
    "Simulate in Worldspace?:bool:0",
    "m_OneShot:bool:0",
};

// Takes the first list by value, so the shared constant stays unchanged when a class's own fields
// are appended to the copy.
std::vector<std::string> Concat(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(ParticleFieldLists, ClassesStoreTheirFieldsInFileOrder)
{
    auto ellipsoid = NewDetached<EllipsoidParticleEmitter>();
    const TypeTree ellipsoidTree = FieldTree(*ellipsoid);
    // The class's own fields follow the shared ones, 19 + 2 = 21 entries here. A field inserted
    // among the shared ones would fail this check and the mesh emitter's below.
    EXPECT_EQ(ChildrenOf(ellipsoidTree),
              Concat(kEmitterFields, {"m_Ellipsoid:Vector3f:2048", "m_MinEmitterRange:float:0"}));
    EXPECT_EQ(ellipsoidTree.m_Version, 2);

    auto mesh = NewDetached<MeshParticleEmitter>();
    EXPECT_EQ(
        ChildrenOf(FieldTree(*mesh)),
        Concat(kEmitterFields, {"m_InterpolateTriangles:bool:0", "m_Systematic:bool:0", "m_MinNormalVelocity:float:0",
                                "m_MaxNormalVelocity:float:0", "m_Mesh:PPtr<Mesh>:0"}));

    auto animator = NewDetached<ParticleAnimator>();
    const TypeTree animatorTree = FieldTree(*animator);
    EXPECT_EQ(ChildrenOf(animatorTree),
              (std::vector<std::string>{"m_GameObject:PPtr<GameObject>:65633", "Does Animate Color?:bool:0",
                                        "colorAnimation[0]:ColorRGBA:2048", "colorAnimation[1]:ColorRGBA:2048",
                                        "colorAnimation[2]:ColorRGBA:2048", "colorAnimation[3]:ColorRGBA:2048",
                                        "colorAnimation[4]:ColorRGBA:2048", "worldRotationAxis:Vector3f:0",
                                        "localRotationAxis:Vector3f:0", "sizeGrow:float:2048", "rndForce:Vector3f:2048",
                                        "force:Vector3f:2048", "damping:float:2048", "stopSimulation:bool:1",
                                        "autodestruct:bool:0"}));
    const TypeTree& color = NodeAt(animatorTree, "colorAnimation[0]");
    EXPECT_EQ(color.m_Version, 2);
    // The entry for this key above ends in 2048, which is 0x800 and lacks the 0x2000 bit, so that
    // bit is tested on the node itself. The other bits are ignored here.
    EXPECT_NE(color.m_MetaFlag & 0x2000u, 0u);
    EXPECT_EQ(ChildrenOf(color), (std::vector<std::string>{"rgba:UInt32:2048"}));
}

// Each min and max pair gets two different values and each vector distinct components, so a
// swapped pair or axis changes the result.
TEST(ParticleFieldLists, EmitterSettingsSurviveAWriteAndRead)
{
    // Declared before the emitters that refer to it, so it is destroyed after them.
    auto mesh = NewDetached<Mesh>();
    auto source = NewDetached<MeshParticleEmitter>();
    source->SetEnabled(false);
    source->SetEmit(false);
    source->SetMinSize(0.5f);
    source->SetMaxSize(0.75f);
    source->SetMinEnergy(1.5f);
    source->SetMaxEnergy(2.5f);
    source->SetMinEmission(7.0f);
    source->SetMaxEmission(9.0f);
    source->SetWorldVelocity(Vector3f(1, 2, 3));
    source->SetLocalVelocity(Vector3f(4, 5, 6));
    source->SetRndVelocity(Vector3f(7, 8, 9));
    source->SetEmitterVelocityScale(0.25f);
    source->SetTangentVelocity(Vector3f(-1, -2, -3));
    source->SetAngularVelocity(30.0f);
    source->SetRndAngularVelocity(15.0f);
    source->SetRndRotation(true);
    source->SetUseWorldSpace(false);
    source->SetOneShot(true);
    source->SetInterpolateTriangles(true);
    source->SetSystematic(true);
    source->SetMinNormalVelocity(0.125f);
    source->SetMaxNormalVelocity(0.375f);
    source->SetMesh(PPtr<Mesh>(mesh.get()));
    const std::vector<uint8_t> bytes = WriteFields(*source);

    auto copy = NewDetached<MeshParticleEmitter>();
    ASSERT_TRUE(ReadFields(*copy, bytes));
    // Writing the copy again compares every stored field at once. The getters below add what equal
    // bytes cannot show: that the values landed in the members the rest of the code reads.
    EXPECT_EQ(WriteFields(*copy), bytes);
    EXPECT_FALSE(copy->GetEnabled());
    EXPECT_FALSE(copy->IsEmitting());
    EXPECT_EQ(copy->GetMaxEnergy(), 2.5f);
    EXPECT_EQ(copy->GetTangentVelocity(), Vector3f(-1, -2, -3));
    EXPECT_FALSE(copy->GetUseWorldSpace());
    EXPECT_TRUE(copy->GetOneShot());
    EXPECT_EQ(copy->GetMaxNormalVelocity(), 0.375f);
    EXPECT_EQ(copy->GetMesh().GetInstanceID(), mesh->GetInstanceID());

    // Only the two fields of its own are set, as the shared ones went through the round trip
    // above. The zero y radius checks that a flat ellipsoid is kept as it is.
    auto ellipsoid = NewDetached<EllipsoidParticleEmitter>();
    ellipsoid->SetEllipsoid(Vector3f(2, 0, 2));
    ellipsoid->SetMinEmitterRange(0.5f);
    const std::vector<uint8_t> ellipsoidBytes = WriteFields(*ellipsoid);
    auto ellipsoidCopy = NewDetached<EllipsoidParticleEmitter>();
    ASSERT_TRUE(ReadFields(*ellipsoidCopy, ellipsoidBytes));
    EXPECT_EQ(ellipsoidCopy->GetEllipsoid(), Vector3f(2, 0, 2));
    EXPECT_EQ(ellipsoidCopy->GetMinEmitterRange(), 0.5f);

    RecordingIDFunctor functor;
    RemapFields(*copy, functor, false);
    // The game object reference is visited even though the copy belongs to none. It comes first in
    // the field list, so the mesh is at index 1.
    ASSERT_EQ(functor.visited.size(), 2u) << "the game object and the mesh";
    EXPECT_EQ(functor.visited[1].first, mesh->GetInstanceID());
}

TEST(ParticleFieldLists, AnimatorSettingsSurviveAWriteAndRead)
{
    auto source = NewDetached<ParticleAnimator>();
    source->SetDoesAnimateColor(false);
    // The red channel carries the key's index, so keys stored in the wrong order would show: key 4
    // has to come back as (4, 20, 30, 40).
    for (int i = 0; i < ParticleAnimator::kColorKeyCount; ++i)
        source->SetColorAnimation(i, ColorRGBA32(static_cast<uint8_t>(i), 20, 30, 40));
    source->SetWorldRotationAxis(Vector3f(1, 0, 0));
    source->SetLocalRotationAxis(Vector3f(0, 1, 0));
    source->SetSizeGrow(-0.5f);
    source->SetRndForce(Vector3f(1, 1, 1));
    source->SetForce(Vector3f(0, -9, 0));
    source->SetDamping(0.25f);
    source->SetStopSimulation(true);
    source->SetAutodestruct(true);
    const std::vector<uint8_t> bytes = WriteFields(*source);

    auto copy = NewDetached<ParticleAnimator>();
    ASSERT_TRUE(ReadFields(*copy, bytes));
    EXPECT_EQ(WriteFields(*copy), bytes);
    EXPECT_FALSE(copy->GetDoesAnimateColor());
    EXPECT_EQ(copy->GetColorAnimation(4), ColorRGBA32(4, 20, 30, 40));
    EXPECT_EQ(copy->GetForce(), Vector3f(0, -9, 0));
    EXPECT_EQ(copy->GetDamping(), 0.25f);
    EXPECT_TRUE(copy->GetStopSimulation());
    EXPECT_TRUE(copy->GetAutodestruct());
}

// Unlike the detached objects above, this test needs an emitter and an animator working together,
// which the particle fixture builds.
class ParticleAnimatorAutodestructRead : public ParticleTestFixture
{
};

// A system that already had particles stays armed when "autodestruct" is read as true again,
// so it is destroyed as soon as it is empty; reading false disarms it.
TEST_F(ParticleAnimatorAutodestructRead, ReadingTrueKeepsAnArmedSystemArmed)
{
    ParticleEmitter& emitter = NewEllipsoidSystem(true);
    ParticleAnimator& animator = *AnimatorOf(emitter);
    animator.SetAutodestruct(true);
    // Emission was never on and there were no particles yet: not finished.
    ParticleSystemInfo info;
    ASSERT_FALSE(animator.WouldAutodestruct(info));
    ParticleArray particles(1, MakeParticle(Vector3f::zero, 1.0f, 1.0f));
    // An update that sees a particle is what arms the animator; the zero time step keeps ageing
    // out of it.
    animator.UpdateAnimator(particles, info, 0.0f);
    ASSERT_TRUE(animator.WouldAutodestruct(info));

    // The field list holds only the autodestruct setting, not whether the animator is armed. That
    // state lives in the object, so a read has to leave it alone when the setting stays true.
    const std::vector<uint8_t> armed = WriteFields(animator);
    ASSERT_TRUE(ReadFields(animator, armed));
    EXPECT_TRUE(animator.WouldAutodestruct(info));

    animator.SetAutodestruct(false);
    const std::vector<uint8_t> off = WriteFields(animator);
    // Puts the setting back to true first, so that the change to false comes from the next read
    // and not from the setter above.
    ASSERT_TRUE(ReadFields(animator, armed));
    ASSERT_TRUE(ReadFields(animator, off));
    EXPECT_FALSE(animator.WouldAutodestruct(info));
    // Switched on again it waits for particles once more.
    ASSERT_TRUE(ReadFields(animator, armed));
    // The same bytes gave true earlier and give false now: the difference is the armed state,
    // which reading false cleared.
    EXPECT_FALSE(animator.WouldAutodestruct(info));
}
} // namespace
