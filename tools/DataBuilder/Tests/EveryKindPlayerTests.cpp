// A content folder holding every asset kind, built by the data builder's own executable and
// started as the player starts: the managed runtime, the engine without and with graphics (on
// a headless surface), the first level and its shared assets, then frames of the player loop
// on a fixed clock. The checks read what the player loaded: the settings, texture pixels and
// settings, a glyph and the drawn pixels of a text mesh, a clip's curve and its event reaching
// a script, sample counts, a prefab instantiated with its hierarchy and script fields, colliders
// hit by rays, and the second scene replacing the first.
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/AudioKit/System.h"
#include "Platform/AudioKit/Tests/AudioKitTestData.h"
#include "PlatformDependent/iPhonePlayer/PlayerFront.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/PNGCodec.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/FixedStepClock.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

namespace
{
namespace fs = std::filesystem;

constexpr int kScreen = 64;

// A 4 x 4 picture: the bottom row red, green, blue, white; the rest half-transparent grey.
Image CornerPicture()
{
    Image image(4, 4, kTexFormatRGBA32);
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* texel = image.GetRowPtr(y) + x * 4;
            const uint8_t grey[4] = {128, 128, 128, 128};
            const uint8_t bottom[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
            std::copy_n(y == 0 ? bottom[x] : grey, 4, texel);
        }
    }
    return image;
}

// What the test makes beside the content folder, as the build's generators do: the picture
// and the two sounds.
bool WriteGeneratedSources(const fs::path& folder)
{
    fs::create_directories(folder);
    std::vector<uint8_t> png;
    if (!EncodePNG(CornerPicture(), png))
        return false;
    std::ofstream(folder / "Corner.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    const std::vector<uint8_t> wav = MakeWAV(MakeSineSamples(2205, 1, 50, 0.5f), 1, 22050);
    std::ofstream(folder / "Tone.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
    std::vector<float> stereo(4410 * 2);
    for (size_t i = 0; i < stereo.size(); ++i)
        stereo[i] = 0.25f * std::sin(float(i / 2) * 0.05f);
    const std::vector<uint8_t> ogg = EncodeOggVorbis(stereo, 2, 44100);
    std::ofstream(folder / "Tone.ogg", std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()), ogg.size());
    return !ogg.empty();
}

struct ProcessRun
{
    int status = -1;
    std::string output;
};

ProcessRun RunCommand(const std::string& command)
{
    ProcessRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> buffer;
    size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), read);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The data folder made by the builder's executable, and the player started on it once for the
// whole run (the managed runtime starts once per process). A failed start is reported by each
// test rather than here, where gtest would only skip the tests.
class PlayerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { s_StartFailure = Start(); }

    void TearDown() override
    {
        if (s_StartFailure.empty())
        {
            PlayerShutdown(true, true);
            DestroyPlayerWindow();
        }
        SetRealTimeClock(nullptr);
        std::error_code ignored;
        if (!s_Root.empty())
            fs::remove_all(s_Root, ignored);
    }

    static inline fs::path s_Root;
    static inline FixedStepClock s_Clock{1.0 / 30.0};
    static inline std::string s_StartFailure;

private:
    // Empty when the data folder was built and the first level loaded; else what failed.
    static std::string Start()
    {
        std::string pattern = (fs::temp_directory_path() / "vorix-everykind-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return "no scratch folder";
        s_Root = pattern;
        // The preferences (the quality level among them) start empty in the scratch folder.
        setenv("XDG_CONFIG_HOME", (s_Root / "Config").c_str(), 1);
        if (!WriteGeneratedSources(s_Root / "Generated"))
            return "the picture and sounds could not be made";
        const fs::path managed = s_Root / "Bundle" / "Data" / "Managed";
        fs::create_directories(managed);
        for (const char* assembly : {VORIX_ENGINE_ASSEMBLY, VORIX_PROBE_ASSEMBLY})
            fs::copy_file(assembly, managed / fs::path(assembly).filename());

        const ProcessRun build =
            RunCommand(std::string("'") + VORIX_DATA_BUILDER + "' '" + VORIX_EVERY_KIND_CONTENT + "/Game.json' '" +
                       (s_Root / "Bundle" / "Data").string() + "' '" + (s_Root / "Generated").string() + "'");
        // A good build logs no error and no warning (each log line ends with its source).
        if (build.status != 0 || build.output.find("(Filename:") != std::string::npos)
            return "the data build failed or logged: " + build.output;

        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSoundManual);
        RunStaticRegistrations();
        SetPlayerWindowSettings(PlayerWindowSettings{false, kScreen, kScreen});
        InstallPlayerHooks();
        SetRealTimeClock(&s_Clock);
        const std::string failure = PlayerStartEngineSteps((s_Root / "Bundle").string());
        if (!failure.empty())
            return "the player did not start: " + failure;
        PlayerLoadFirstLevel();
        return std::string();
    }
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PlayerEnvironment);

// Frames as the headless player runs them: the clock moves one step before each.
void RunFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        PlayerEnvironment::s_Clock.Advance();
        PlayerLoop(false, true);
    }
}

GameObject* SceneObject(const char* name)
{
    Transform* transform = FindGameObjectByPath(name);
    return transform != nullptr ? &transform->GetGameObject() : nullptr;
}

// The script component of the game object (its first one).
MonoBehaviour* ScriptOf(GameObject& gameObject)
{
    return static_cast<MonoBehaviour*>(gameObject.FindComponentByClassID(ClassID::MonoBehaviour));
}

MonoClassField* FieldOf(MonoBehaviour& script, const char* name)
{
    MonoObject* instance = script.GetInstance();
    return instance != nullptr ? mono_class_get_field_from_name(mono_object_get_class(instance), name) : nullptr;
}

template <class T> T ValueField(MonoBehaviour& script, const char* name)
{
    T value{};
    if (MonoClassField* field = FieldOf(script, name))
        mono_field_get_value(script.GetInstance(), field, &value);
    else
        ADD_FAILURE() << "no field " << name;
    return value;
}

std::string StringField(MonoBehaviour& script, const char* name)
{
    MonoString* text = ValueField<MonoString*>(script, name);
    return text != nullptr ? ManagedStringToString(text) : std::string("(null)");
}

// The engine object a reference field of the script holds; null for none.
template <class T> T* ObjectField(MonoBehaviour& script, const char* name)
{
    MonoObject* managed = ValueField<MonoObject*>(script, name);
    return managed != nullptr ? dynamic_pptr_cast<T*>(InstanceIDToObject(GetManagedInstanceID(managed))) : nullptr;
}

ColorRGBA32 Texel(const Texture2D& texture, int x, int y)
{
    ImageReference level;
    EXPECT_TRUE(texture.GetImageReference(&level, 0, 0));
    uint8_t bytes[4] = {};
    ImageBlit(ImageReference(1, 1, 4, kTexFormatRGBA32, bytes), level.ClipImage(x, y, 1, 1), kImageBlitConvert);
    return ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// The screen pixel (y up) of the frame the player loop drew last, not yet presented.
std::array<int, 3> ScreenPixel(int x, int y)
{
    uint8_t bytes[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return {bytes[0], bytes[1], bytes[2]};
}

class EveryKindPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(PlayerEnvironment::s_StartFailure, "");
        GameObject* bobber = SceneObject("Bobber");
        ASSERT_NE(bobber, nullptr) << "the first scene is not loaded";
        m_Probe = ScriptOf(*bobber);
        ASSERT_NE(m_Probe, nullptr);
        ASSERT_NE(m_Probe->GetInstance(), nullptr);
    }

    MonoBehaviour* m_Probe = nullptr;
};
} // namespace

TEST_F(EveryKindPlayerTest, SettingsTexturesFontsSoundsAndTextsComeBackThroughTheScriptsFields)
{
    EXPECT_EQ(GetPlayerSettings().GetProductName(), "Every Kind");
    EXPECT_EQ(GetPlayerSettings().GetCompanyName(), "Vorix Tests");
    EXPECT_EQ(GetPlayerSettings().GetDefaultScreenOrientation(), 2);
    EXPECT_EQ(GetQualitySettings().GetCurrentLevel(), 1);
    EXPECT_EQ(GetQualitySettings().GetCurrent().pixelLightCount, 3);
    EXPECT_EQ(TagValueOfName("Probe"), kFirstUserTag);
    EXPECT_EQ(NameToLayer("Pickable"), 9);
    ASSERT_NE(GetBuildSettingsIfExists(), nullptr);
    EXPECT_EQ(GetBuildSettings().GetLevelCount(), 2);
    EXPECT_EQ(GetBuildSettings().GetLevelIndexByName("Second"), 1);

    EXPECT_EQ(ValueField<int32_t>(*m_Probe, "count"), 7);
    EXPECT_FLOAT_EQ(ValueField<float>(*m_Probe, "speed"), 2.5f);
    EXPECT_EQ(StringField(*m_Probe, "title"), "every kind");
    const Vector3f offset = ValueField<Vector3f>(*m_Probe, "offset");
    EXPECT_EQ(offset, Vector3f(1, 2, 3));
    MonoArray* words = ValueField<MonoArray*>(*m_Probe, "words");
    ASSERT_NE(words, nullptr);
    ASSERT_EQ(mono_array_length(words), 2u);
    EXPECT_EQ(ManagedStringToString(mono_array_get(words, MonoString*, 1)), "water");
    EXPECT_EQ(ObjectField<GameObject>(*m_Probe, "other"), SceneObject("Label"));

    // The PNG keeps its texels with row 0 at the bottom, and its settings.
    auto* picture = ObjectField<Texture2D>(*m_Probe, "picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_STREQ(picture->GetName(), "Corner");
    EXPECT_EQ(picture->GetDataWidth(), 4);
    EXPECT_EQ(picture->GetTextureFormat(), kTexFormatRGBA32);
    EXPECT_FALSE(picture->HasMipMap());
    EXPECT_EQ(picture->GetFilterMode(), kTexFilterNearest);
    EXPECT_EQ(picture->GetWrapMode(), kTexWrapClamp);
    const ColorRGBA32 expected[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Texel(*picture, x, 0), expected[x]) << x;
    EXPECT_EQ(Texel(*picture, 1, 3), ColorRGBA32(128, 128, 128, 128));
    // The generated checker: two squares across, red first, blue beside it; with its mip chain.
    auto* checker = ObjectField<Texture2D>(*m_Probe, "checker");
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_TRUE(checker->HasMipMap());
    EXPECT_EQ(checker->CountMipmaps(), 4);
    EXPECT_EQ(checker->GetFilterMode(), kTexFilterTrilinear);
    EXPECT_EQ(Texel(*checker, 1, 1), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(Texel(*checker, 6, 1), ColorRGBA32(0, 0, 255, 255));
    // The particles, line and trail draw with a material naming the picture.
    Vorix::Material* tinted = SceneObject("Line")->QueryComponent<LineRenderer>()->GetMaterial(0);
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(tinted->GetTexture(FastPropertyName("_MainTex").index), picture);
    EXPECT_EQ(tinted->GetTextureScale(FastPropertyName("_MainTex").index), Vector2f(2, 2));
    EXPECT_EQ(tinted->GetColor(FastPropertyName("_Color").index), ColorRGBAf(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(SceneObject("Trail")->QueryComponent<TrailRenderer>()->GetMaterial(0).operator Vorix::Material*(),
              tinted);

    auto* target = ObjectField<RenderTexture>(*m_Probe, "target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetWidth(), 32);
    EXPECT_EQ(target->GetHeight(), 16);
    auto* note = ObjectField<TextAsset>(*m_Probe, "note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetScript(), "A note the player reads back.\nSecond line.\n");

    // The sounds decode to the samples and rates they were made with.
    auto* wav = ObjectField<AudioClip>(*m_Probe, "wav");
    auto* ogg = ObjectField<AudioClip>(*m_Probe, "ogg");
    ASSERT_NE(wav, nullptr);
    ASSERT_NE(ogg, nullptr);
    EXPECT_EQ(wav->GetFrequency(), 22050);
    EXPECT_EQ(wav->GetSampleCount(), 2205u);
    EXPECT_EQ(wav->GetChannelCount(), 1);
    EXPECT_FALSE(wav->Is3D());
    EXPECT_EQ(ogg->GetFrequency(), 44100);
    EXPECT_EQ(ogg->GetSampleCount(), 4410u);
    EXPECT_EQ(ogg->GetChannelCount(), 2);
    EXPECT_TRUE(ogg->Is3D());
}

TEST_F(EveryKindPlayerTest, TheLabelDrawsTheGlyphOfItsFontThroughTheSceneCamera)
{
    auto* font = ObjectField<Font>(*m_Probe, "font");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFontSize(), 32);
    Rectf vert, uv;
    bool flipped = true;
    font->GetCharacterRenderInfo('T', 0, 0, vert, uv, flipped);
    // The glyph is the quad less the ring of padding the description gives it. DejaVu Sans
    // capitals are about 0.73 em high, below the line's top edge.
    constexpr int kPadding = 1;
    EXPECT_NEAR(-vert.height - 2 * kPadding, 23.0f, 1.5f);
    EXPECT_LT(vert.y - kPadding, 0.0f);
    EXPECT_GT(vert.width, 10.0f);
    EXPECT_GT(uv.width, 0.0f);
    EXPECT_LE(uv.x + uv.width, 1.0f);

    // The orthographic camera makes a world unit a pixel; the label's pen starts at (8, 60).
    RunFrames(1);
    const float penX = 8.0f, penY = 60.0f;
    const int left = int(penX + vert.x) + kPadding, right = int(penX + vert.x + vert.width) - 1 - kPadding;
    const int top = int(penY + vert.y) - 1 - kPadding, bottom = int(penY + vert.y + vert.height) + kPadding;
    const int middle = (left + right) / 2;
    const auto lit = [](const std::array<int, 3>& p) { return p[0] > 160 && p[1] > 160 && p[2] > 160; };
    const auto dark = [](const std::array<int, 3>& p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; };
    EXPECT_TRUE(lit(ScreenPixel(left + 1, top))) << "the bar's left end";
    EXPECT_TRUE(lit(ScreenPixel(right - 1, top))) << "the bar's right end";
    EXPECT_TRUE(lit(ScreenPixel(middle, bottom + 1))) << "the stem's foot";
    EXPECT_TRUE(dark(ScreenPixel(left + 1, bottom + 1))) << "beside the stem";
    EXPECT_TRUE(dark(ScreenPixel(middle, bottom - 3))) << "below the glyph";
    EXPECT_TRUE(dark(ScreenPixel(40, 20))) << "the cleared background";
}

TEST_F(EveryKindPlayerTest, TheClipMovesTheBobberAndItsEventReachesTheScript)
{
    auto* clip = ObjectField<AnimationClip>(*m_Probe, "clip");
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->GetPositionCurves().size(), 1u);
    AnimationCurveVec3& curve = clip->GetPositionCurves()[0].curve;
    for (float time : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_NEAR(curve.EvaluateClamp(time).y, 2.0f * time, 1e-4f) << time;
    EXPECT_EQ(clip->GetWrapMode(), kWrapModeClampForever);

    // Past its end the clip holds the last key; the event at 0.1 s was sent once on the way.
    RunFrames(40);
    const Vector3f position = SceneObject("Bobber")->QueryComponent<Transform>()->GetLocalPosition();
    EXPECT_NEAR(position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(position.x, -50.0f, 1e-4f);
    EXPECT_EQ(ValueField<int32_t>(*m_Probe, "pulses"), 1);
    EXPECT_EQ(StringField(*m_Probe, "pulseText"), "bob");
    // The emitter made bubbles meanwhile.
    EXPECT_GT(SceneObject("Bubbles")->QueryComponent<ParticleEmitter>()->GetParticleCount(), 0);
}

TEST_F(EveryKindPlayerTest, APrefabInstantiatesWithItsHierarchyAndRaysHitTheColliders)
{
    auto* prefab = ObjectField<GameObject>(*m_Probe, "prefab");
    ASSERT_NE(prefab, nullptr);
    auto* bouncy = ObjectField<PhysicMaterial>(*m_Probe, "bouncy");
    ASSERT_NE(bouncy, nullptr);
    EXPECT_FLOAT_EQ(bouncy->GetBounciness(), 0.75f);
    EXPECT_FLOAT_EQ(bouncy->GetDynamicFriction(), 0.125f);

    auto* copy =
        dynamic_pptr_cast<GameObject*>(InstantiateAndAwake(*prefab, Vector3f(10, 0, 0), Quaternionf::identity()));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Probe(Clone)");
    EXPECT_EQ(copy->GetTag(), uint32_t(kFirstUserTag));
    EXPECT_EQ(copy->GetLayer(), 9u);
    ASSERT_NE(copy->QueryComponent<Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(copy->QueryComponent<Rigidbody>()->GetMass(), 2.0f);
    Transform& root = *copy->QueryComponent<Transform>();
    ASSERT_EQ(root.GetChildrenCount(), 1);
    Transform& arm = root.GetChild(0);
    EXPECT_STREQ(arm.GetGameObject().GetName(), "Arm");
    EXPECT_EQ(arm.GetPosition(), Vector3f(10, 2, 0));
    ASSERT_NE(arm.GetGameObject().QueryComponent<SphereCollider>(), nullptr);
    EXPECT_TRUE(arm.GetGameObject().QueryComponent<SphereCollider>()->GetIsTrigger());
    ASSERT_NE(arm.GetGameObject().QueryComponent<CapsuleCollider>(), nullptr);
    EXPECT_FLOAT_EQ(arm.GetGameObject().QueryComponent<CapsuleCollider>()->GetHeight(), 1.5f);
    // The copy's script has the prefab's fields, its own child in place of the prefab's.
    MonoBehaviour* script = ScriptOf(*copy);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(ValueField<int32_t>(*script, "count"), 3);
    EXPECT_EQ(StringField(*script, "title"), "prefab");
    EXPECT_EQ(ObjectField<Transform>(*script, "arm"), &arm);

    RunFrames(1);
    PhysicsManager& physics = GetPhysicsManager();
    RaycastHit hit;
    // Down onto the ground's mesh collider: a box 20 wide and 2 high whose top is at -19.
    ASSERT_TRUE(physics.Raycast(Ray(Vector3f(-5, 0, 3), Vector3f(0, -1, 0)), 100.0f, hit, 0xffffffff));
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_STREQ(hit.collider->GetGameObject().GetName(), "Ground");
    EXPECT_NE(dynamic_pptr_cast<MeshCollider*>(hit.collider), nullptr);
    EXPECT_NEAR(hit.point.y, -19.0f, 1e-3f);
    EXPECT_EQ(hit.collider->GetMaterial(), bouncy);
    // Across the copy: its box first, then the trigger and the capsule of its arm above it.
    ASSERT_TRUE(physics.Raycast(Ray(Vector3f(10, 0, -10), Vector3f(0, 0, 1)), 20.0f, hit, 0xffffffff));
    EXPECT_EQ(hit.collider, copy->QueryComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 9.5f, 0.01f);
    ASSERT_TRUE(physics.Raycast(Ray(Vector3f(10, 2, -10), Vector3f(0, 0, 1)), 20.0f, hit, 0xffffffff));
    EXPECT_EQ(&hit.collider->GetGameObject(), &arm.GetGameObject());
    DestroyObjectNow(copy);
}

// A script whose assembly the player would not load fails the build with one line naming the
// component and the assembly, and writes no data file.
TEST(EveryKindBuilderRun, AScriptOfAnAssemblyThePlayerDoesNotLoadFailsTheBuild)
{
    ASSERT_FALSE(PlayerEnvironment::s_Root.empty());
    const fs::path folder = PlayerEnvironment::s_Root / "Unloaded";
    fs::create_directories(folder / "Data" / "Managed");
    for (const char* assembly : {VORIX_ENGINE_ASSEMBLY, VORIX_PROBE_ASSEMBLY})
        fs::copy_file(assembly, folder / "Data" / "Managed" / fs::path(assembly).filename(),
                      fs::copy_options::overwrite_existing);
    struct Case
    {
        const char* assemblies;
        const char* reason;
    };
    const Case cases[] = {
        {R"("VorixEngine.dll", "ContentProbes.dll")",
         "the assembly ContentProbes.dll is entry 1 of the manifest's \"assemblies\", which is never loaded"},
        {R"("VorixEngine.dll", "VorixEngine-Editor.dll")",
         "the assembly ContentProbes.dll is not one of the manifest's \"assemblies\""},
    };
    for (const Case& test : cases)
    {
        std::ofstream(folder / "Game.json") << R"({ "assemblies": [)" << test.assemblies << R"(], "scenes": [
            { "path": "A", "gameObjects": [ { "name": "Holder", "components": [
                { "script": "ContentProbe", "assembly": "ContentProbes.dll" } ] } ] } ] })";
        const ProcessRun run = RunCommand("'" + std::string(VORIX_DATA_BUILDER) + "' '" +
                                          (folder / "Game.json").string() + "' '" + (folder / "Data").string() + "'");
        EXPECT_EQ(run.status, 1) << run.output;
        const std::string line = std::string("The data folder could not be built: Game.json: game object Holder: "
                                             "component ContentProbe: ") +
                                 test.reason + "\n";
        EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(folder / "Data" / "mainData"));
    }
}

// Last: it replaces the scene the others read.
TEST_F(EveryKindPlayerTest, TheSecondSceneReplacesTheFirst)
{
    std::string levelFile, sharedFile;
    int32_t index = -1;
    ASSERT_TRUE(GetLevelFilesForLoad("Second", -1, levelFile, sharedFile, index));
    EXPECT_EQ(index, 1);
    AsyncOperation* operation =
        GetPreloadManager().QueueLevelLoad(levelFile, sharedFile, index, PreloadLevelOperation::kLoadLevel, true);
    ASSERT_NE(operation, nullptr);
    GetPreloadManager().WaitForAllOperations();
    operation->Release();
    RunFrames(1);
    EXPECT_EQ(SceneObject("Bobber"), nullptr);
    GameObject* marker = SceneObject("Marker");
    ASSERT_NE(marker, nullptr);
    RaycastHit hit;
    ASSERT_TRUE(GetPhysicsManager().Raycast(Ray(Vector3f(0, 5, -10), Vector3f(0, 0, 1)), 20.0f, hit, 0xffffffff));
    EXPECT_EQ(&hit.collider->GetGameObject(), marker);
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);
}
