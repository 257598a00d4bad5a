// Reverb zones: the GENERIC start, clamping setters, presets against user properties, the kit
// reverb's activity and sphere through the zone's life, the serialized order, and re-creation
// after a rebuild of the audio system.
#include "Platform/AudioKit/Reverb.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/Tests/AudioTestFixture.h"
#include "Runtime/Graphics/Transform.h"

#include <functional>

namespace
{
// Reads what the kit holds, which can lag behind the zone's own getters until the zone next
// updates its reverb. The zone must have a kit reverb when this is called.
AudioKit::ReverbProperties KitProperties(const AudioReverbZone& zone)
{
    AudioKit::ReverbProperties properties;
    EXPECT_EQ(zone.GetKitReverb()->getProperties(&properties), AudioKit::kOK);
    return properties;
}

bool KitActive(const AudioReverbZone& zone)
{
    bool active = false;
    zone.GetKitReverb()->getActive(&active);
    return active;
}
} // namespace

class AudioReverbZoneTest : public AudioTest
{
protected:
    // The game object goes to the front of m_Objects, so TearDown destroys it before the clips.
    // The position is set after the component exists, so a zone is created at the origin and moved
    // afterwards.
    AudioReverbZone* MakeZone(const Vector3f& position = Vector3f::zero)
    {
        GameObject* gameObject = CreateGameObject("zone", {"Transform", "AudioReverbZone"});
        m_Objects.insert(m_Objects.begin(), gameObject);
        gameObject->QueryComponent<Transform>()->SetPosition(position);
        return gameObject->QueryComponent<AudioReverbZone>();
    }
};

TEST_F(AudioReverbZoneTest, NewZoneHoldsTheGenericPresetAndHandsItToItsKitReverb)
{
    AudioReverbZone* zone = MakeZone(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(zone->GetMinDistance(), 10.0f);
    EXPECT_EQ(zone->GetMaxDistance(), 15.0f);
    EXPECT_EQ(zone->GetReverbPreset(), 1);
    EXPECT_EQ(zone->GetRoom(), -1000);
    EXPECT_EQ(zone->GetRoomHF(), -100);
    EXPECT_FLOAT_EQ(zone->GetDecayTime(), 1.49f);
    EXPECT_EQ(zone->GetReflections(), -2602);
    EXPECT_EQ(zone->GetReverb(), 200);
    EXPECT_EQ(zone->GetDiffusion(), 100.0f);
    EXPECT_EQ(zone->GetRoomRolloffFactor(), 0.0f);

    // The checks below go through this pointer, so the test stops here if there is none.
    ASSERT_NE(zone->GetKitReverb(), nullptr);
    EXPECT_TRUE(KitActive(*zone));
    EXPECT_EQ(KitProperties(*zone).Room, -1000);
    // The setter also hands the zone's sphere to the kit, so the position and both distances can
    // be read back from there without a manager update.
    zone->SetMinDistance(2.0f);
    AudioKit::Vector position;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    zone->GetKitReverb()->get3DAttributes(&position, &minDistance, &maxDistance);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(minDistance, 2.0f);
    EXPECT_EQ(maxDistance, 15.0f);
}

TEST_F(AudioReverbZoneTest, SettersClampAtOnce)
{
    AudioReverbZone* zone = MakeZone();
    struct Case
    {
        // Printed when a row fails, since the functions themselves can't be shown.
        const char* what;
        // Wrapping each setter and getter in a function lets int and float properties share one
        // table. The int getters are cast to float for the comparison.
        std::function<void()> set;
        std::function<float()> get;
        float expected;
    };
    // The rows run in order on one zone, and the first depends on that: the minimum is still 10,
    // so a maximum of 5 is raised to 10. After the second row the minimum is 0 and a maximum of 5
    // would stand.
    const Case cases[] = {
        {"max below min", [&] { zone->SetMaxDistance(5.0f); }, [&] { return zone->GetMaxDistance(); }, 10.0f},
        {"min -1", [&] { zone->SetMinDistance(-1.0f); }, [&] { return zone->GetMinDistance(); }, 0.0f},
        {"HF reference 500", [&] { zone->SetHFReference(500.0f); }, [&] { return zone->GetHFReference(); }, 1000.0f},
        {"LF reference 5000", [&] { zone->SetLFReference(5000.0f); }, [&] { return zone->GetLFReference(); }, 1000.0f},
        {"diffusion 150", [&] { zone->SetDiffusion(150.0f); }, [&] { return zone->GetDiffusion(); }, 100.0f},
        {"reflections delay 0.2", [&] { zone->SetReflectionsDelay(0.2f); }, [&] { return zone->GetReflectionsDelay(); },
         0.2f},
        {"reverb delay 0.5", [&] { zone->SetReverbDelay(0.5f); }, [&] { return zone->GetReverbDelay(); }, 0.1f},
        {"room 500", [&] { zone->SetRoom(500); }, [&] { return float(zone->GetRoom()); }, 0.0f},
        {"reflections 5000", [&] { zone->SetReflections(5000); }, [&] { return float(zone->GetReflections()); },
         1000.0f},
        {"decay 0", [&] { zone->SetDecayTime(0.0f); }, [&] { return zone->GetDecayTime(); }, 0.1f},
    };
    for (const Case& c : cases)
    {
        c.set();
        EXPECT_FLOAT_EQ(c.get(), c.expected) << c.what;
    }
}

TEST_F(AudioReverbZoneTest, PresetOverridesUserPropertiesUntilUserIsChosen)
{
    AudioReverbZone* zone = MakeZone();
    // With a preset chosen, the setter changes only the zone's own value: the getter says -500
    // while the kit keeps the preset's -1000.
    zone->SetRoom(-500);
    EXPECT_EQ(zone->GetRoom(), -500);
    EXPECT_EQ(KitProperties(*zone).Room, -1000);

    zone->ClearDirty();
    // Preset 1 is already chosen, so setting it again changes nothing and must not mark the zone
    // dirty.
    zone->SetReverbPreset(1);
    EXPECT_FALSE(zone->IsDirty());

    zone->SetReverbPreset(AudioReverbZone::kUserPreset);
    EXPECT_TRUE(zone->IsDirty());
    EXPECT_EQ(zone->GetRoom(), -500);
    // The kit hears the change at the next update.
    EXPECT_EQ(KitProperties(*zone).Room, -1000);
    // Any change that updates the kit reverb will do here. This one carries the user properties
    // along with the new distance.
    zone->SetMaxDistance(20.0f);
    const AudioKit::ReverbProperties user = KitProperties(*zone);
    EXPECT_EQ(user.Room, -500);
    EXPECT_EQ(user.Environment, -1);
    EXPECT_EQ(user.Flags, 0x33fu);

    zone->SetReverbPreset(9);
    // The getter shows the new preset's decay time at once, but the kit holds the old 1.49 until
    // UpdateReverb runs.
    EXPECT_FLOAT_EQ(zone->GetDecayTime(), 2.91f);
    EXPECT_FLOAT_EQ(KitProperties(*zone).DecayTime, 1.49f);
    zone->UpdateReverb();
    EXPECT_FLOAT_EQ(KitProperties(*zone).DecayTime, 2.91f);
}

TEST_F(AudioReverbZoneTest, DisablingDeactivatesTheKitReverbAndRebuildsMakeItAgain)
{
    AudioReverbZone* zone = MakeZone();
    AudioKit::Reverb* first = zone->GetKitReverb();
    zone->SetEnabled(false);
    // Disabling keeps the same kit reverb and only makes it inactive, and the zone leaves the
    // manager's list. Enabling reverses both.
    EXPECT_EQ(zone->GetKitReverb(), first);
    EXPECT_FALSE(KitActive(*zone));
    EXPECT_FALSE(zone->GetZoneNode().IsInList());
    zone->SetRoom(-300);
    zone->SetEnabled(true);
    EXPECT_TRUE(KitActive(*zone));
    EXPECT_TRUE(zone->GetZoneNode().IsInList());

    // The switch to user properties has not reached the kit yet. The reverb made by the rebuild
    // must therefore take its room value of -300 from the zone, not from the old kit reverb.
    zone->SetReverbPreset(AudioReverbZone::kUserPreset);
    audio->ReloadAudioSystem();
    ASSERT_NE(zone->GetKitReverb(), nullptr);
    EXPECT_TRUE(KitActive(*zone));
    EXPECT_EQ(KitProperties(*zone).Room, -300);

    // A disabled zone is out of the list: the rebuild releases its reverb and leaves it so.
    zone->SetEnabled(false);
    audio->ReloadAudioSystem();
    EXPECT_EQ(zone->GetKitReverb(), nullptr);
    // With no kit reverb left, enabling has to create one instead of reactivating it.
    zone->SetEnabled(true);
    EXPECT_NE(zone->GetKitReverb(), nullptr);
}

TEST_F(AudioReverbZoneTest, SerializedPropertiesRoundTripAndLoadingAppliesThePreset)
{
    AudioReverbZone* zone = MakeZone();
    zone->SetReverbPreset(AudioReverbZone::kUserPreset);
    zone->SetRoomLF(-123);
    zone->SetLFReference(321.0f);
    zone->SetDensity(42.0f);
    std::vector<uint8_t> bytes;
    WriteObjectToBuffer(*zone, bytes, 0);
    // The last three fields: density, LF reference, room LF.
    ASSERT_GE(bytes.size(), 12u);
    float density = 0.0f;
    float lfReference = 0.0f;
    int32_t roomLF = 0;
    // Copied out byte by byte because a field in the buffer need not be aligned for its type.
    std::memcpy(&density, bytes.data() + bytes.size() - 12, 4);
    std::memcpy(&lfReference, bytes.data() + bytes.size() - 8, 4);
    std::memcpy(&roomLF, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(density, 42.0f);
    EXPECT_EQ(lfReference, 321.0f);
    EXPECT_EQ(roomLF, -123);

    AudioReverbZone* loaded = MakeZone();
    ReadObjectFromBuffer(*loaded, bytes, 0);
    // Reading fills in the fields, and waking then passes them to the kit reverb.
    loaded->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_EQ(loaded->GetRoomLF(), -123);
    EXPECT_EQ(KitProperties(*loaded).RoomLF, -123);

    // A loaded preset replaces the stored properties.
    PatchAt<int32_t>(bytes, bytes.size() - 4 * 15, 9);
    ReadObjectFromBuffer(*loaded, bytes, 0);
    EXPECT_EQ(loaded->GetReverbPreset(), 9);
    loaded->PostLoadAwake(kAwakeLoadedFromDisk);
    // The buffer still carries the user zone's decay time of 1.49. Waking with preset 9 replaces
    // it with 2.91, in the zone as well as in the kit.
    EXPECT_FLOAT_EQ(loaded->GetDecayTime(), 2.91f);
    EXPECT_FLOAT_EQ(KitProperties(*loaded).DecayTime, 2.91f);
}
