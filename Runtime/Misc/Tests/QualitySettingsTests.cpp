// Quality settings: the level stored in the preferences at load, level changes with their
// preference writes, texture limits and resolution requests, range checks and the stored form.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/QualitySettingsBackend.h"
#include "Runtime/Misc/ScreenState.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Has no base class: InstallQualitySettingsBackend takes the object as it is, so the names and
// signatures of the four methods have to stay as they are.
class RecordingBackend
{
public:
    int32_t GetPreferenceInt(const std::string& key, int32_t defaultValue)
    {
        // Looks up with find rather than the index operator, so that reading a missing key does
        // not create an entry and make it look stored.
        auto found = preferences.find(key);
        return found != preferences.end() ? found->second : defaultValue;
    }
    void SetPreferenceInt(const std::string& key, int32_t value)
    {
        preferences[key] = value;
        // Counts only writes made through the backend. Tests that fill the map directly leave it
        // at 0, so it shows what the settings wrote themselves.
        ++preferenceWrites;
    }
    void SetAnisoLimit(int32_t mode) { anisoLimit = mode; }
    void SetMasterTextureLimit(int32_t limit) { masterTextureLimit = limit; }

    std::map<std::string, int32_t> preferences;
    int preferenceWrites = 0;
    // -1 stands for "nothing applied yet" in both limits; the levels tested here apply 0 or more.
    int32_t anisoLimit = -1;
    int32_t masterTextureLimit = -1;
};

// The fields follow the argument order of RequestResolution, because each request is stored by
// plain brace initialisation.
struct ResolutionRequest
{
    int32_t width;
    int32_t height;
    bool fullScreen;
    int32_t refreshRate;
};

// Reports a fixed 480 x 320 screen at 60 Hz. Requests are only noted down and do not change these
// values, so each one can be checked against the same numbers.
class RecordingScreen final : public ScreenState
{
public:
    int32_t GetOrientation() const override { return kLandscapeLeft; }
    int32_t GetWidth() const override { return 480; }
    int32_t GetHeight() const override { return 320; }
    float GetContentScale() const override { return 1.0f; }
    int32_t GetRefreshRate() const override { return 60; }
    void RequestResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate) override
    {
        requests.push_back({width, height, fullScreen, refreshRate});
    }

    std::vector<ResolutionRequest> requests;
};

class QualitySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The backend and the screen are in place before the settings object exists, so whatever
        // it calls reaches the recorders.
        InstallQualitySettingsBackend(backend);
        SetScreenState(&screen);
        settings =
            static_cast<QualitySettings*>(Object::Produce(ClassID::QualitySettings, 0, nullptr, kCreateObjectDefault));
    }
    void TearDown() override
    {
        // The settings object goes first, then the two global hooks are cleared. They refer to
        // members of this fixture and would dangle once it is gone.
        DestroyObjectNow(settings);
        SetScreenState(nullptr);
        GetQualitySettingsBackend().Clear();
    }

    RecordingBackend backend;
    RecordingScreen screen;
    QualitySettings* settings = nullptr;
};

TEST_F(QualitySettingsTest, DefaultLevels)
{
    // The tests below build on these defaults: the object starts at level 3, and level 5 is the
    // last one.
    EXPECT_EQ(settings->GetCurrentLevel(), 3);
    const QualitySetting& fastest = settings->GetLevel(0);
    EXPECT_EQ(fastest.textureQuality, 1);
    EXPECT_EQ(fastest.shadowDistance, 30.0f);
    EXPECT_EQ(fastest.blendWeights, 1);
    const QualitySetting& good = settings->GetLevel(3);
    EXPECT_EQ(good.pixelLightCount, 2);
    EXPECT_EQ(good.shadowCascades, 2);
    EXPECT_EQ(good.shadowDistance, 100.0f);
    EXPECT_TRUE(good.softVegetation);
    EXPECT_FALSE(good.softParticles);
    const QualitySetting& fantastic = settings->GetLevel(5);
    EXPECT_EQ(fantastic.pixelLightCount, 4);
    EXPECT_EQ(fantastic.shadowCascades, 4);
    EXPECT_EQ(fantastic.shadowDistance, 300.0f);
    EXPECT_EQ(fantastic.antiAliasing, 2);
    EXPECT_EQ(fantastic.anisotropicTextures, 2);
    EXPECT_FALSE(fantastic.syncToVBL);
}

TEST_F(QualitySettingsTest, LoadTakesTheStoredLevelClampedAndAppliesItsTextureLimits)
{
    // There are six levels, 0 to 5, so the stored 9 is cut to 5.
    backend.preferences[QualitySettings::kPreferenceKey] = 9;
    settings->PostLoadAwake(kAwakeDefault);
    EXPECT_EQ(settings->GetCurrentLevel(), 5);
    EXPECT_EQ(backend.anisoLimit, 2);
    EXPECT_EQ(backend.masterTextureLimit, 0);
    // The load applies the level but does not write the cut value back, so the stored preference
    // remains 9.
    EXPECT_EQ(backend.preferenceWrites, 0);
    EXPECT_TRUE(screen.requests.empty());

    // Without a stored preference the loaded level stays.
    backend.preferences.clear();
    QualitySettings* other =
        static_cast<QualitySettings*>(Object::Produce(ClassID::QualitySettings, 0, nullptr, kCreateObjectDefault));
    other->SetCurrentLevel(0, false);
    // Cleared a second time because SetCurrentLevel has just stored its 0. Otherwise the load
    // would read that back, and the test would not cover the missing preference.
    backend.preferences.clear();
    other->PostLoadAwake(kAwakeDefault);
    EXPECT_EQ(other->GetCurrentLevel(), 0);
    // Level 0 has texture quality 1, and that value becomes the master texture limit.
    EXPECT_EQ(backend.masterTextureLimit, 1);
    DestroyObjectNow(other);
}

TEST_F(QualitySettingsTest, ChangingTheLevelClampsStoresAndApplies)
{
    // Below the range, so the level becomes 0. The preference receives the clamped 0, not the -3
    // that was asked for.
    settings->SetCurrentLevel(-3, false);
    EXPECT_EQ(settings->GetCurrentLevel(), 0);
    EXPECT_EQ(backend.preferences[QualitySettings::kPreferenceKey], 0);
    EXPECT_EQ(backend.preferenceWrites, 1);
    EXPECT_EQ(backend.anisoLimit, 0);
    EXPECT_EQ(backend.masterTextureLimit, 1);

    // The same level again: no write, nothing applied.
    backend.anisoLimit = -1;
    settings->SetCurrentLevel(0, true);
    EXPECT_EQ(backend.preferenceWrites, 1);
    EXPECT_EQ(backend.anisoLimit, -1);
    EXPECT_TRUE(screen.requests.empty());
}

TEST_F(QualitySettingsTest, OnlyAChangeOfAntiAliasingOrVerticalSyncAsksForAResolution)
{
    // From level 3 to 4 the anti-aliasing does change, but with false as the second argument no
    // resolution is requested.
    settings->SetCurrentLevel(4, false);
    EXPECT_TRUE(screen.requests.empty()) << "not expensive";
    settings->SetCurrentLevel(3, true);
    // An assert, because the lines below read the first request and must not run on an empty list.
    ASSERT_EQ(screen.requests.size(), 1u) << "anti-aliasing 2 to 0";
    EXPECT_EQ(screen.requests[0].width, 480);
    EXPECT_EQ(screen.requests[0].height, 320);
    EXPECT_TRUE(screen.requests[0].fullScreen);
    EXPECT_EQ(screen.requests[0].refreshRate, 60);
    settings->SetCurrentLevel(2, true);
    EXPECT_EQ(screen.requests.size(), 1u) << "both without anti-aliasing or vertical sync";
    // From level 2 to 5 the anti-aliasing goes from 0 to 2, which adds the second request.
    settings->SetCurrentLevel(5, true);
    EXPECT_EQ(screen.requests.size(), 2u);
    // A previous level outside the list counts as different rather than being read.
    settings->ApplySettings(-1, true);
    EXPECT_EQ(screen.requests.size(), 3u);
}

TEST_F(QualitySettingsTest, LoadedValuesAreBroughtIntoRange)
{
    struct Case
    {
        int32_t stored;
        int32_t cascades;
        int32_t blendWeights;
    };
    // Cascades and blend weights allow only 1, 2 and 4. Values between are rounded down, 3 to 2
    // for example; those below 1 become 1 and those above 4 become 4.
    const Case kCases[] = {{-2, 1, 1}, {0, 1, 1}, {1, 1, 1}, {2, 2, 2}, {3, 2, 2}, {4, 4, 4}, {5, 4, 4}, {9, 4, 4}};
    for (const Case& value : kCases)
    {
        QualitySetting setting;
        setting.shadowCascades = value.stored;
        setting.blendWeights = value.stored;
        // Some fields take the negated value, so that across the rows both ends of their ranges
        // are tried: the row -2 gives 2 here, and the row 9 gives -9.
        setting.pixelLightCount = -value.stored;
        setting.shadows = value.stored;
        setting.shadowResolution = -value.stored;
        setting.shadowDistance = -1.0f;
        setting.textureQuality = value.stored;
        setting.anisotropicTextures = -value.stored;
        setting.CheckConsistency();
        EXPECT_EQ(setting.shadowCascades, value.cascades) << value.stored;
        EXPECT_EQ(setting.blendWeights, value.blendWeights) << value.stored;
        EXPECT_GE(setting.pixelLightCount, 0);
        EXPECT_TRUE(setting.shadows >= 0 && setting.shadows <= 2);
        EXPECT_TRUE(setting.shadowResolution >= 0 && setting.shadowResolution <= 2);
        EXPECT_EQ(setting.shadowDistance, 0.0f);
        EXPECT_TRUE(setting.textureQuality >= 0 && setting.textureQuality <= 3);
        EXPECT_TRUE(setting.anisotropicTextures >= 0 && setting.anisotropicTextures <= 3);

        // The setter has to round in the same way as the check on loaded values.
        settings->SetShadowCascades(value.stored);
        EXPECT_EQ(settings->GetCurrent().shadowCascades, value.cascades) << value.stored;
    }
    settings->SetShadowDistance(-5.0f);
    EXPECT_EQ(settings->GetCurrent().shadowDistance, 0.0f);
    // Unlike the two setters above, this one keeps a negative count; only CheckConsistency brings
    // it up to 0 or more.
    settings->SetPixelLightCount(-7);
    EXPECT_EQ(settings->GetCurrent().pixelLightCount, -7) << "stored unchanged";
}

TEST_F(QualitySettingsTest, StoredFormKeepsTheLevelNamesAndTheRecordOrder)
{
    const TypeTree tree = FieldTree(*settings);
    const std::vector<std::string> top = ChildrenOf(tree);
    // Guards the step back by nine from the end, which would leave the vector if there were fewer
    // entries.
    ASSERT_GE(top.size(), 9u);
    // Only the last nine fields are pinned down, the three defaults and the six level records.
    // Fields stored ahead of them may change without failing this test.
    const std::vector<std::string> tail(top.end() - 9, top.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"m_DefaultStandaloneQuality:int:2048",
                                              "m_DefaultWebPlayerQuality:int:2048", "m_EditorQuality:int:2048",
                                              "Fastest:QualitySetting:2048", "Fast:QualitySetting:2048",
                                              "Simple:QualitySetting:2048", "Good:QualitySetting:2048",
                                              "Beautiful:QualitySetting:2048", "Fantastic:QualitySetting:2048"}));
    std::vector<std::string> record = ChildrenOf(NodeAt(tree, "Good"));
    EXPECT_EQ(record.back(), "syncToVBL:bool:2048");
    EXPECT_EQ(record[record.size() - 2], "softVegetation:bool:2049");

    // The current level survives a write and a read.
    settings->SetCurrentLevel(1, false);
    std::vector<uint8_t> bytes = WriteFields(*settings);
    QualitySettings* loaded =
        static_cast<QualitySettings*>(Object::Produce(ClassID::QualitySettings, 0, nullptr, kCreateObjectDefault));
    ASSERT_TRUE(ReadFields(*loaded, bytes));
    EXPECT_EQ(loaded->GetCurrentLevel(), 1);
    DestroyObjectNow(loaded);
}
} // namespace
