// Lights: defaults and clamps, the stored field list, the per-object choice and ranking of
// lights, and the GL lights they are loaded into, read back from GL.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/Tests/LightTestScene.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <GLES/gl.h>

#include <cmath>

namespace
{
::testing::Environment* const kLightEnvironment = AddEngineTestEnvironment(&RegisterLightTestClasses);

// Checks lights from their plain values up to the state they leave in GL. Most tests place lights
// with MakeLight and either compare the manager's choice for a SlotRenderer with an expected
// order, or set up GL lights and read them back with glGet calls. Lights made in a test stay
// registered until TearDown, so later lights in the same test compete with earlier ones unless
// they are disabled, masked or out of reach.
class LightTest : public LightTestScene
{
};

// Asks GL itself, so the result is what GL holds and not what the engine believes it loaded. GL
// numbers its lights consecutively from GL_LIGHT0, which makes the addition valid.
ColorRGBAf GLLightDiffuse(int index)
{
    ColorRGBAf color;
    glGetLightfv(GL_LIGHT0 + index, GL_DIFFUSE, color.GetPtr());
    return color;
}

// Goes past the engine's record of what the GL light holds. A later set-up that skips the load
// leaves this colour in place, and one that loads overwrites it, so the two can be told apart.
void SetGLLightDiffuseBehindTheDevice(int index, const ColorRGBAf& color)
{
    glLightfv(GL_LIGHT0 + index, GL_DIFFUSE, color.GetPtr());
}

TEST_F(LightTest, NewLightHasTheDocumentedDefaults)
{
    const Light& light = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    EXPECT_EQ(light.GetType(), kLightPoint);
    EXPECT_EQ(light.GetColor(), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(light.GetIntensity(), 1.0f);
    EXPECT_EQ(light.GetRange(), 10.0f);
    EXPECT_EQ(light.GetSpotAngle(), 30.0f);
    EXPECT_EQ(light.GetCookieSize(), 10.0f);
    EXPECT_EQ(light.GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(light.GetLightmappingSetting(), 1);
    const ShadowSettings& shadows = light.GetShadowSettings();
    EXPECT_EQ(shadows.m_Type, 0);
    EXPECT_EQ(shadows.m_Resolution, -1);
    EXPECT_EQ(shadows.m_Strength, 1.0f);
    EXPECT_EQ(shadows.m_Projection, 1);
    EXPECT_FLOAT_EQ(shadows.m_Bias, 0.05f);
    // The cotangent is taken of half the spot angle: 30 degrees gives 1 / tan(15°), about 3.732.
    EXPECT_NEAR(light.GetSpotCotangent(), 1.0f / std::tan(15.0f * 3.14159265f / 180.0f), 1e-4f);
}

TEST_F(LightTest, SettersClampTheirValues)
{
    Light& light = MakeLight(kLightSpot, Vector3f(0, 0, 0));
    struct Case
    {
        float given;
        float expected;
    };
    for (const Case& c : {Case{9.0f, 8.0f}, Case{-1.0f, 0.0f}, Case{3.5f, 3.5f}})
    {
        light.SetIntensity(c.given);
        EXPECT_EQ(light.GetIntensity(), c.expected) << c.given;
    }
    for (const Case& c : {Case{200.0f, 179.0f}, Case{0.5f, 1.0f}, Case{45.0f, 45.0f}})
    {
        light.SetSpotAngle(c.given);
        EXPECT_EQ(light.GetSpotAngle(), c.expected) << c.given;
    }
    light.SetRange(-3.0f);
    EXPECT_EQ(light.GetRange(), 0.0f);
}

// A spot light takes a square 2D texture and a point light a cubemap. A refused cookie does not
// leave the previous one in place: the light ends up with none.
TEST_F(LightTest, CookiesMustSuitTheLightType)
{
    auto* square = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D, 0, nullptr, kCreateObjectDefault));
    auto* wide = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D, 0, nullptr, kCreateObjectDefault));
    auto* cube = static_cast<Cubemap*>(Object::Produce(ClassID::Cubemap, 0, nullptr, kCreateObjectDefault));
    square->InitTexture(16, 16, kTexFormatRGBA32, 0, 1);
    wide->InitTexture(32, 16, kTexFormatRGBA32, 0, 1);
    cube->InitTexture(16, 16, kTexFormatRGBA32, 0, 6);

    Light& spot = MakeLight(kLightSpot, Vector3f(0, 0, 0));
    spot.SetCookie(square);
    EXPECT_EQ(spot.GetCookie(), square);
    // Cleared so that the message found below can only come from the wide texture.
    errors.Clear();
    spot.SetCookie(wide);
    EXPECT_EQ(spot.GetCookie(), nullptr);
    EXPECT_TRUE(errors.HasErrorContaining("Spotlight cookies must be square (width and height must be equal)"));
    spot.SetCookie(cube);
    EXPECT_EQ(spot.GetCookie(), nullptr);

    Light& point = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    point.SetCookie(square);
    EXPECT_EQ(point.GetCookie(), nullptr);
    point.SetCookie(cube);
    EXPECT_EQ(point.GetCookie(), cube);

    // The scene destroys only the objects it recorded, so the textures produced here are destroyed
    // by hand.
    DestroyObjectNow(square);
    DestroyObjectNow(wide);
    DestroyObjectNow(cube);
}

// Each expected entry joins a field's name, type and number with colons. The order matters because
// the fields are written and read as one plain sequence of bytes.
TEST_F(LightTest, FieldsAreStoredInOrderAndRoundTrip)
{
    Light& light = MakeLight(kLightSpot, Vector3f(0, 0, 0));
    const TypeTree tree = FieldTree(light);
    EXPECT_EQ(tree.m_Version, 3);
    const std::vector<std::string> fields = ChildrenOf(tree);
    const std::vector<std::string> expected{"m_Type:int:2048",
                                            "m_Color:ColorRGBA:2048",
                                            "m_Intensity:float:0",
                                            "m_Range:float:2048",
                                            "m_SpotAngle:float:2048",
                                            "m_CookieSize:float:0",
                                            "m_Shadows:ShadowSettings:0",
                                            "m_Cookie:PPtr<Texture>:0",
                                            "m_DrawHalo:bool:2048",
                                            "m_ActuallyLightmapped:bool:0",
                                            "m_Flare:PPtr<Flare>:0",
                                            "m_RenderMode:int:0",
                                            "m_CullingMask:BitField:0",
                                            "m_Lightmapping:int:0"};
    ASSERT_GE(fields.size(), expected.size());
    // Only the tail is compared, so the fields that come before the light's own do not matter
    // here.
    EXPECT_EQ(std::vector<std::string>(fields.end() - static_cast<std::ptrdiff_t>(expected.size()), fields.end()),
              expected);

    light.SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    light.SetRange(4.0f);
    light.SetCullingMask(0x5u);
    light.SetShadows(2);
    light.SetRenderMode(1);
    const std::vector<uint8_t> bytes = WriteFields(light);
    // The copy starts as a point light with other values, so a match after reading shows that the
    // bytes replaced them.
    Light& copy = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    ASSERT_TRUE(ReadFields(copy, bytes));
    EXPECT_EQ(copy.GetType(), kLightSpot);
    EXPECT_EQ(copy.GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(copy.GetRange(), 4.0f);
    EXPECT_EQ(copy.GetCullingMask(), 0x5u);
    EXPECT_EQ(copy.GetShadows(), 2);
    EXPECT_EQ(copy.GetRenderMode(), 1);
}

// A directional light is picked by layer alone, while the lamp also needs the object within its
// range of 5.
TEST_F(LightTest, DirectionalLightsReachEveryObjectOnTheirLayersWhateverTheDistance)
{
    Light& sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    Light& lamp = MakeLight(kLightPoint, Vector3f(0, 0, 0), 5.0f);
    SlotRenderer near(Vector3f(1, 0, 0));
    SlotRenderer far(Vector3f(5000, 0, 0));
    EXPECT_EQ(LightsFor(near).size(), 2u);
    EXPECT_EQ(LightsFor(far), std::vector<Light*>{&sun});

    // Leaves only bit 3 set, so the sun now lights layer 3 alone. The near and far objects are on
    // layer 0 and lose it, and the near one keeps just the lamp.
    sun.SetCullingMask(1u << 3);
    SlotRenderer onLayer3(Vector3f(5000, 0, 0), 3);
    EXPECT_EQ(LightsFor(onLayer3), std::vector<Light*>{&sun});
    EXPECT_TRUE(LightsFor(far).empty());
    EXPECT_EQ(LightsFor(near), std::vector<Light*>{&lamp});
    // The selection must hand the shared score buffer back empty, since the next call uses it
    // again.
    EXPECT_TRUE(scratch.empty());
}

// The boxes reach 0.5 to each side of their centres. With range 3, the one at x = 2 is reached,
// while the one at x = 4 begins at 3.5 and is not. Range 6 covers it, and moving the lamp to x =
// 100 loses it again, so the manager must follow both range and transform changes.
TEST_F(LightTest, PointLightsReachOnlyWithinTheirRangeAndFollowRangeChanges)
{
    Light& lamp = MakeLight(kLightPoint, Vector3f(0, 0, 0), 3.0f);
    SlotRenderer inside(Vector3f(2, 0, 0));
    SlotRenderer outside(Vector3f(4, 0, 0));
    EXPECT_EQ(LightsFor(inside), std::vector<Light*>{&lamp});
    EXPECT_TRUE(LightsFor(outside).empty());
    lamp.SetRange(6.0f);
    EXPECT_EQ(LightsFor(outside), std::vector<Light*>{&lamp});
    lamp.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(100, 0, 0));
    EXPECT_TRUE(LightsFor(outside).empty());
}

// Light and object share one position, so the distance is 0 and a plain test of distance against a
// range of 0 would let the light through. The sun shows that the object can still receive light.
TEST_F(LightTest, LightsWithoutRangeReachNothingEvenAtTheObjectsCentre)
{
    SlotRenderer object(Vector3f(0, 0, 0));
    for (int type : {kLightPoint, kLightSpot})
    {
        Light& light = MakeLight(type, Vector3f(0, 0, 0), 0.0f);
        Light& sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
        EXPECT_EQ(LightsFor(object), std::vector<Light*>{&sun}) << type;
        // Both are switched off so that the next type is tested against its own pair only.
        light.SetEnabled(false);
        sun.SetEnabled(false);
    }
}

TEST_F(LightTest, SpotLightsReachOnlyWhatLiesInTheirCone)
{
    Light& spot = MakeLight(kLightSpot, Vector3f(0, 0, 0), 10.0f);
    // The cone points along the light's +z axis.
    SlotRenderer ahead(Vector3f(0, 0, 5));
    SlotRenderer behind(Vector3f(0, 0, -5));
    // About 5.1 units away, so within the range of 10, but about 79 degrees off the axis. The
    // default angle of 30 allows 15 to each side, so the cone alone rules it out.
    SlotRenderer aside(Vector3f(5, 0, 1));
    EXPECT_EQ(LightsFor(ahead), std::vector<Light*>{&spot});
    EXPECT_TRUE(LightsFor(behind).empty());
    EXPECT_TRUE(LightsFor(aside).empty());
}

// A light is held back only if it was actually baked. With setting 2 a baked light is then left
// out for both kinds of object; with setting 1 it still lights objects that are not lightmapped.
TEST_F(LightTest, LightmappedLightsSkipTheObjectsTheyAreBakedInto)
{
    Light& bakedOnly = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    bakedOnly.SetActuallyLightmapped(true);
    bakedOnly.SetLightmappingSetting(2);
    Light& mixed = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    mixed.SetActuallyLightmapped(true);
    mixed.SetLightmappingSetting(1);
    // Not baked: the setting alone does not count.
    Light& dynamic = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    dynamic.SetLightmappingSetting(2);
    // Twice the brightness of the dynamic light fixes the order expected below, which equal scores
    // would leave open.
    mixed.SetIntensity(2.0f);
    SlotRenderer object(Vector3f(0, 0, 0));
    EXPECT_EQ(LightsFor(object, false), (std::vector<Light*>{&mixed, &dynamic}));
    EXPECT_EQ(LightsFor(object, true), std::vector<Light*>{&dynamic});
}

TEST_F(LightTest, RankingFollowsBrightnessDistanceShadowsAndRenderMode)
{
    // Equal lights: the nearer ranks first.
    Light& nearLamp = MakeLight(kLightPoint, Vector3f(1, 0, 0));
    Light& farLamp = MakeLight(kLightPoint, Vector3f(4, 0, 0));
    SlotRenderer object(Vector3f(0, 0, 0));
    EXPECT_EQ(LightsFor(object), (std::vector<Light*>{&nearLamp, &farLamp}));

    // Render mode 1 lifts a light above every mode-0 light, mode 2 drops it below them.
    farLamp.SetRenderMode(1);
    nearLamp.SetRenderMode(2);
    Light& sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    EXPECT_EQ(LightsFor(object), (std::vector<Light*>{&farLamp, &sun, &nearLamp}));

    // A shadow-casting directional light scores 16 times its luminance.
    farLamp.SetRenderMode(0);
    nearLamp.SetRenderMode(0);
    sun.SetIntensity(0.1f);
    EXPECT_EQ(LightsFor(object).back(), &sun);
    sun.SetShadows(1);
    EXPECT_EQ(LightsFor(object).front(), &sun);
}

TEST_F(LightTest, AtMostEightLightsAreChosenAndTheRestOfTheGLLightsAreSwitchedOff)
{
    std::vector<Light*> lamps;
    for (int i = 0; i < 9; ++i)
    {
        // Steps of 0.7 radians end at 5.6, short of a full turn, so the nine lamps have different
        // places on a circle of radius 2. They are equally far away and well in range, so only the
        // limit of eight can drop one.
        const float angle = static_cast<float>(i) * 0.7f;
        lamps.push_back(&MakeLight(kLightPoint, Vector3f(std::cos(angle) * 2, std::sin(angle) * 2, 0)));
    }
    SlotRenderer object(Vector3f(0, 0, 0));
    const std::vector<Light*> chosen = LightsFor(object);
    ASSERT_EQ(chosen.size(), 8u);

    SetupLights(static_cast<int>(chosen.size()), chosen.data());
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + i)) << i;
    // Setting up fewer lights than before must switch off GL lights 3 to 7, or objects drawn next
    // would still be lit by them.
    SetupLights(3, chosen.data());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(glIsEnabled(GL_LIGHT0 + i) == GL_TRUE, i < 3) << i;
    DisableAllLights();
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
}

TEST_F(LightTest, AGLLightIsReloadedOnlyWhenTheLightChangedOrAnotherLightUsedIt)
{
    Light& red = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    red.SetColor(ColorRGBAf(1, 0, 0, 1));
    Light& blue = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    blue.SetColor(ColorRGBAf(0, 0, 1, 1));
    // Matches neither light's colour, so reading it back proves that nothing was loaded.
    const ColorRGBAf marker(0.5f, 0.5f, 0.5f, 0.5f);

    red.SetupGLLight(0);
    EXPECT_EQ(GLLightDiffuse(0), ColorRGBAf(1, 0, 0, 1));
    // The same light again: only enabled, so a value written behind the device survives.
    SetGLLightDiffuseBehindTheDevice(0, marker);
    red.SetupGLLight(0);
    EXPECT_EQ(GLLightDiffuse(0), marker);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));

    // A change of the light reloads it.
    red.SetIntensity(0.5f);
    red.SetupGLLight(0);
    // Intensity scales the alpha too: (1, 0, 0, 1) at 0.5 becomes (0.5, 0, 0, 0.5).
    EXPECT_EQ(GLLightDiffuse(0), ColorRGBAf(0.5f, 0, 0, 0.5f));

    // Another light in between displaces it.
    blue.SetupGLLight(0);
    EXPECT_EQ(GLLightDiffuse(0), ColorRGBAf(0, 0, 1, 1));
    red.SetupGLLight(0);
    EXPECT_EQ(GLLightDiffuse(0), ColorRGBAf(0.5f, 0, 0, 0.5f));

    // Switching the GL light off forgets what it held.
    SetGLLightDiffuseBehindTheDevice(0, marker);
    DisableAllLights();
    red.SetupGLLight(0);
    EXPECT_EQ(GLLightDiffuse(0), ColorRGBAf(0.5f, 0, 0, 0.5f));
}

// GL keeps a light's position and direction in eye space, as the modelview matrix placed them.
TEST_F(LightTest, AGLLightIsPlacedUnderTheViewAloneAndAgainWhenTheViewChanges)
{
    Light& sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    Matrix4x4f turned;
    turned.SetTRSMatrix(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 2), Vector3f(1, 1, 1));
    Matrix4x4f world;
    // Turned, moved and scaled, so a light placed under view times world would show a clearly
    // different direction.
    world.SetTRSMatrix(Vector3f(5, 6, 7), AxisAngleToQuaternion(Vector3f(1, 0, 0), kPI / 2), Vector3f(2, 2, 2));

    // An object is loaded when the light is set up: the light ignores it and the object stays.
    const Matrix4x4f views[] = {Matrix4x4f::identity, turned, turned, Matrix4x4f::identity};
    for (const Matrix4x4f& view : views)
    {
        GetGfxDevice().SetViewMatrix(view);
        GetGfxDevice().SetWorldMatrix(world);
        sun.SetupGLLight(0);

        Vector4f placed;
        glGetLightfv(GL_LIGHT0, GL_POSITION, placed.GetPtr());
        // GL wants the direction towards the light, the opposite of the +z axis it shines along.
        // Only the view's rotation counts: the turned view takes (0, 0, -1) to (-1, 0, 0), and its
        // translation has no effect on a direction.
        const Vector3f towards = view.MultiplyVector3(Vector3f(0, 0, -1));
        EXPECT_NEAR(placed.x, towards.x, 1e-5f);
        EXPECT_NEAR(placed.y, towards.y, 1e-5f);
        EXPECT_NEAR(placed.z, towards.z, 1e-5f);
        // A w of 0 tells GL that the light is directional.
        EXPECT_EQ(placed.w, 0.0f);

        Matrix4x4f loaded;
        glGetFloatv(GL_MODELVIEW_MATRIX, loaded.GetPtr());
        // Placing the light needs the view alone in the modelview matrix, so the object's matrix
        // must be back afterwards or the next draw would use the wrong one.
        const Matrix4x4f expected = view * world;
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(loaded[i], expected[i], 1e-4f) << i;
    }
}

// One record is filled for several types in turn, so ComputeGLLight must overwrite the values the
// previous type left. The record is in world space, before any view is applied.
TEST_F(LightTest, GLRecordsFollowTheLightType)
{
    Light& light = MakeLight(kLightSpot, Vector3f(1, 2, 3), 5.0f);
    light.SetSpotAngle(40.0f);
    Light::GLLight record;
    light.ComputeGLLight(record);
    EXPECT_EQ(record.position, Vector4f(1, 2, 3, 1));
    EXPECT_EQ(record.spotDirection, Vector4f(0, 0, 1, 0));
    EXPECT_EQ(record.spotAngle, 40.0f);
    // The factor is 25 / range², here 25 / 25, so the falloff depends on the distance relative to
    // the range.
    EXPECT_FLOAT_EQ(record.quadAtten, 1.0f);
    EXPECT_EQ(record.range, 5.0f);

    light.SetType(kLightDirectional);
    light.ComputeGLLight(record);
    // For a directional light this holds the axis it shines along, with w = 0; GL is later given
    // the opposite direction. An angle of -1 stands for no cone, and a factor of 0 for no falloff.
    EXPECT_EQ(record.position, Vector4f(0, 0, 1, 0));
    EXPECT_EQ(record.spotAngle, -1.0f);
    EXPECT_EQ(record.quadAtten, 0.0f);

    light.SetType(7);
    errors.Clear();
    // Values no light here would produce, so finding them again shows that an unsupported type
    // reports an error and leaves the position as it was.
    record.position = Vector4f(9, 9, 9, 9);
    light.ComputeGLLight(record);
    EXPECT_EQ(record.position, Vector4f(9, 9, 9, 9));
    EXPECT_TRUE(errors.HasErrorContaining("Unsupported light type"));
}

// The argument is the squared distance divided by the squared range. At 0.5 the result is 1 / (1 +
// 25 * 0.5) = 1 / 13.5, still without any fade. With 0.82 halfway, the fade runs from 0.64 to 1,
// and from 1 on the result stays 0.
TEST_F(LightTest, AttenuationFadesLinearlyToZeroNearTheRange)
{
    EXPECT_EQ(LightAttenuation(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(LightAttenuation(0.5f), 1.0f / 13.5f);
    // Halfway through the fade: half of 1 / (1 + 25 d²).
    EXPECT_NEAR(LightAttenuation(0.82f), 0.5f / 21.5f, 1e-5f);
    EXPECT_EQ(LightAttenuation(1.0f), 0.0f);
    EXPECT_EQ(LightAttenuation(2.0f), 0.0f);
}

TEST_F(LightTest, VertexLightSetUpSkipsNullsAndHalvesTheAmbientColourButNotItsAlpha)
{
    settings->SetAmbientLight(ColorRGBAf(0.4f, 0.6f, 0.8f, 1.0f));
    Light& a = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    Light& b = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    b.SetColor(ColorRGBAf(0, 1, 0, 1));
    // The null takes up no GL light: b goes to GL light 1, not 2, and GL light 2 stays off.
    Light* list[] = {&a, nullptr, &b};
    SetupVertexLights(3, list);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    EXPECT_EQ(GLLightDiffuse(1), ColorRGBAf(0, 1, 0, 1));
    ColorRGBAf ambient;
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient.GetPtr());
    // Half of 0.4 and half of 0.8, while the alpha of 1 is kept.
    EXPECT_NEAR(ambient.r, 0.2f, 1e-5f);
    EXPECT_NEAR(ambient.b, 0.4f, 1e-5f);
    EXPECT_EQ(ambient.a, 1.0f);
}

// Range does not matter to the directional light, so the sun takes GL light 0 although its range
// is 0. The point and spot lights are passed over without leaving a gap, and the green lamp takes
// GL light 1.
TEST_F(LightTest, VertexLightSetUpLeavesOutPointAndSpotLightsOfNoRange)
{
    Light& point = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    Light& spot = MakeLight(kLightSpot, Vector3f(0, 0, 0));
    Light& sun = MakeLight(kLightDirectional, Vector3f(0, 0, 0));
    Light& lamp = MakeLight(kLightPoint, Vector3f(0, 0, 0));
    lamp.SetColor(ColorRGBAf(0, 1, 0, 1));
    point.SetRange(0.0f);
    // Clamped to 0 by the setter, so the spot light has no range either.
    spot.SetRange(-3.0f);
    sun.SetRange(0.0f);
    Light* list[] = {&point, &spot, &sun, &lamp};
    SetupVertexLights(4, list);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    EXPECT_EQ(GLLightDiffuse(1), ColorRGBAf(0, 1, 0, 1));
    for (int i = 0; i < 2; ++i)
    {
        GLfloat quadratic = 0.0f;
        glGetLightfv(GL_LIGHT0 + i, GL_QUADRATIC_ATTENUATION, &quadratic);
        // A factor of 25 / range² has no finite value at range 0, so loading such a light would
        // show up here.
        EXPECT_TRUE(std::isfinite(quadratic)) << i;
    }
}
} // namespace
