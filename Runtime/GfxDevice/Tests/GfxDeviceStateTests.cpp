// Render state: the calls the caches let through (seen through the GL call recorder), the GL
// state they leave behind, and pictures drawn with blending, depth, culling, alpha test and fog.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/Tests/GLCallRecorder.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <GLES/glext.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <thread>

namespace
{
// Looks for a recorded call whose leading arguments match. A call with more arguments than given
// still counts and one with fewer does not, so an empty list matches any call of that name. The
// small tolerance absorbs differences from float arguments stored as doubles.
bool HasCall(const char* name, const std::vector<double>& args)
{
    for (const GLCall& call : GLCallRecorder::Calls())
    {
        if (call.name != name || call.args.size() < args.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < args.size(); ++i)
            same &= std::fabs(call.args[i] - args[i]) < 1e-6;
        if (same)
            return true;
    }
    return false;
}

// The usual transparency, with the same factors for colour and alpha. Tests start from it when
// they need blending to be on, so that a later switch-off is a real change.
BlendStateDesc AlphaBlend(CompareFunction alphaTest = kFuncDisabled)
{
    BlendStateDesc desc;
    desc.srcBlend = desc.srcBlendAlpha = kBlendSrcAlpha;
    desc.dstBlend = desc.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    desc.alphaTest = alphaTest;
    return desc;
}

DepthStateDesc Depth(CompareFunction function, bool write)
{
    DepthStateDesc desc;
    desc.depthFunc = function;
    desc.depthWrite = write;
    return desc;
}

RasterStateDesc Raster(CullMode cull, int bias = 0, float slopeBias = 0.0f)
{
    RasterStateDesc desc;
    desc.cullMode = cull;
    desc.depthBias = bias;
    desc.slopeScaledDepthBias = slopeBias;
    return desc;
}

// Starts from 0, so a query GL refuses gives 0 instead of an undefined value.
GLint GetInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Adds small drawing helpers to the base fixture. Nothing in these tests uses the recorder's
// fakes, so stopping the recording is all the teardown has to add.
class StateTest : public GfxDeviceTest
{
protected:
    void TearDown() override
    {
        GLCallRecorder::Stop();
        GfxDeviceTest::TearDown();
    }

    // A flat rectangle at depth z through immediate mode.
    void DrawRect(float x0, float y0, float x1, float y1, float z, const ColorRGBAf& color)
    {
        // The corners go up the left side and down the right one, which is clockwise on the
        // screen, so the rectangle is front-facing by default. The colour is set once and holds
        // for all four vertices.
        device->ImmediateBegin(kPrimitiveQuads);
        device->ImmediateColor(color.r, color.g, color.b, color.a);
        device->ImmediateVertex(x0, y0, z);
        device->ImmediateVertex(x0, y1, z);
        device->ImmediateVertex(x1, y1, z);
        device->ImmediateVertex(x1, y0, z);
        device->ImmediateEnd();
    }

    // Counter-clockwise on the screen, so back-facing with the default clockwise front faces.
    void DrawCounterClockwiseTriangle(const ColorRGBAf& color)
    {
        // Covers only the half of the screen where x + y is below 64, so a probe has to stay in
        // the lower left, as the one at (10, 10) does.
        device->ImmediateBegin(kPrimitiveTriangles);
        device->ImmediateColor(color.r, color.g, color.b, color.a);
        device->ImmediateVertex(0, 0, 0);
        device->ImmediateVertex(64, 0, 0);
        device->ImmediateVertex(0, 64, 0);
        device->ImmediateEnd();
    }
};
} // namespace

TEST_F(StateTest, BlendStateIsSkippedWhenUnchangedAndTheReferenceTouchesOnlyTheAlphaTest)
{
    const BlendState* blend = device->CreateBlendState(AlphaBlend(kFuncGreater));
    // Equal descriptions give the same object, so callers can create a state on every use, and
    // comparing pointers is enough to see that it has not changed.
    EXPECT_EQ(blend, device->CreateBlendState(AlphaBlend(kFuncGreater)));
    device->SetBlendState(blend, 0.5f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(GetInteger(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));

    ScopedGLRecording recording;
    device->SetBlendState(blend, 0.5f);
    EXPECT_TRUE(GLCallRecorder::Calls().empty()) << GLCallRecorder::Describe();
    device->SetBlendState(blend, 0.6f);
    // 516 is GL_GREATER. The exact text shows that a new reference sends neither the blend
    // function nor any enable again.
    EXPECT_EQ(GLCallRecorder::Describe(), "glAlphaFunc(516, 0.6)");
}

TEST_F(StateTest, AlphaTestGreaterThanAlmostZeroIsSwitchedOff)
{
    const BlendState* blend = device->CreateBlendState(AlphaBlend(kFuncGreater));
    ScopedGLRecording recording;
    // 0.01 is the limit itself and still counts as almost zero, so the test is disabled and no
    // function is sent. The next value, 0.0101, is just above it and brings both the function and
    // the enable.
    device->SetBlendState(blend, 0.01f);
    EXPECT_TRUE(HasCall("glDisable", {GL_ALPHA_TEST})) << GLCallRecorder::Describe();
    EXPECT_EQ(GLCallRecorder::Count("glAlphaFunc"), 0);
    GLCallRecorder::Clear();
    device->SetBlendState(blend, 0.0101f);
    EXPECT_TRUE(HasCall("glAlphaFunc", {GL_GREATER, 0.0101f})) << GLCallRecorder::Describe();
    EXPECT_TRUE(HasCall("glEnable", {GL_ALPHA_TEST}));
}

TEST_F(StateTest, OneZeroSwitchesBlendingOffInsteadOfSettingTheFunction)
{
    // Blending is on first, so switching it off is a change the device cannot skip.
    device->SetBlendState(device->CreateBlendState(AlphaBlend()), 0.0f);
    ScopedGLRecording recording;
    // A default description means source one and destination zero, which simply replaces the
    // screen. Disabling blending gives the same picture without a glBlendFunc.
    device->SetBlendState(device->CreateBlendState(BlendStateDesc()), 0.0f);
    EXPECT_TRUE(HasCall("glDisable", {GL_BLEND})) << GLCallRecorder::Describe();
    EXPECT_EQ(GLCallRecorder::Count("glBlendFunc"), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(StateTest, UnsupportedBlendFactorsAreReportedAndLeaveBlendingOff)
{
    struct Case
    {
        BlendFactor source;
        BlendFactor destination;
        const char* message;
    };
    // OpenGL ES 1.x takes source alpha saturate only as a source factor and source colour only as
    // a destination factor, and has no constant blend colour. Each case breaks one of these rules.
    const Case cases[] = {
        {kBlendOne, kBlendSrcAlphaSaturate, "Blend mode not supported by OpenGLES! Check destination factor"},
        {kBlendSrcColor, kBlendOne, "Blend mode not supported by OpenGLES! Check source factor"},
        {kBlendConstantColor, kBlendOne, "Blend mode with constant color/alpha are not supported by OpenGLES!"},
    };
    for (const Case& c : cases)
    {
        // Every round starts with blending on. Without this the second and third cases would find
        // it already off from the one before and prove nothing.
        device->SetBlendState(device->CreateBlendState(AlphaBlend()), 0.0f);
        ASSERT_TRUE(glIsEnabled(GL_BLEND));
        errors.Clear();
        BlendStateDesc desc = AlphaBlend();
        desc.srcBlend = c.source;
        desc.dstBlend = c.destination;
        device->SetBlendState(device->CreateBlendState(desc), 0.0f);
        // Exactly one message: a bad factor must not be reported for both sides or followed by a
        // second error.
        ASSERT_EQ(errors.Errors().size(), 1u) << c.message;
        EXPECT_EQ(errors.Errors()[0], c.message);
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << c.message;
    }
}

// The three flags each turn the winding round once, so two of them cancel out. With mirror and
// revert set the front face is clockwise again, and with all three it is counter-clockwise.
TEST_F(StateTest, FrontFaceIsClockwiseForAnEvenNumberOfWindingFlags)
{
    struct Case
    {
        bool mirror, revert, flip;
        GLenum frontFace;
    };
    const Case cases[] = {{false, false, false, GL_CW},
                          {true, false, false, GL_CCW},
                          {true, true, false, GL_CW},
                          {false, false, true, GL_CCW},
                          {true, true, true, GL_CCW}};
    for (const Case& c : cases)
    {
        // All three flags are set in every round, so no case depends on what the previous one
        // left. The front face is read from GL after the last setter, so any of them may be the
        // one that updates it.
        device->SetNormalizationMirror(kNormalizationDisabled, c.mirror);
        device->SetRevertBackfacing(c.revert);
        device->SetRenderingToTexture(c.flip);
        EXPECT_EQ(GetInteger(GL_FRONT_FACE), static_cast<GLint>(c.frontFace)) << c.mirror << c.revert << c.flip;
    }
    EXPECT_TRUE(device->IsRenderingToTexture());
}

TEST_F(StateTest, ScreenOrientationTurnsOnlyTheProjectionGLSees)
{
    Matrix4x4f projection;
    projection.SetPerspectiveMatrix(60.0f, 1.5f, 0.3f, 100.0f);
    struct Case
    {
        int orientation;
        float angle;
    };
    for (const Case& c : {Case{1, 0.0f}, Case{2, 180.0f}, Case{3, -90.0f}, Case{4, 90.0f}})
    {
        // The orientation is set before recording starts, so only the calls made for the
        // projection are counted.
        device->SetScreenOrientation(c.orientation);
        ScopedGLRecording recording;
        device->SetProjectionMatrix(projection);
        // Without a turn the matrix is loaded directly. Otherwise GL builds the product itself:
        // identity, then the rotation, then the projection multiplied on, which puts the rotation
        // outermost.
        if (c.angle == 0.0f)
        {
            EXPECT_EQ(GLCallRecorder::Count("glLoadMatrixf"), 1);
            EXPECT_EQ(GLCallRecorder::Count("glRotatef"), 0);
        }
        else
        {
            EXPECT_TRUE(HasCall("glRotatef", {c.angle, 0, 0, 1})) << GLCallRecorder::Describe();
            EXPECT_EQ(GLCallRecorder::Count("glLoadIdentity"), 1);
            EXPECT_EQ(GLCallRecorder::Count("glMultMatrixf"), 1);
        }
        // The device keeps returning the projection as it was given. Code that reads it back must
        // not see the screen's turn.
        EXPECT_TRUE(CompareApproximately(device->GetProjectionMatrix(), projection));

        // GL holds rotation(angle about z) x projection.
        const float radians = c.angle * 3.14159265f / 180.0f;
        Matrix4x4f rotation;
        rotation.SetIdentity();
        rotation.Get(0, 0) = std::cos(radians);
        rotation.Get(0, 1) = -std::sin(radians);
        rotation.Get(1, 0) = std::sin(radians);
        rotation.Get(1, 1) = std::cos(radians);
        Matrix4x4f gl;
        // GL returns the matrix column by column, the layout Matrix4x4f stores, so it can be read
        // straight into one and compared with the product. The tolerance covers the sine and
        // cosine of 90 and 180 degrees, which are not exact in float.
        glGetFloatv(GL_PROJECTION_MATRIX, gl.GetPtr());
        EXPECT_TRUE(CompareApproximately(gl, rotation * projection, 1e-5f)) << c.orientation;
    }

    // While rendering into a flipped texture GL keeps the projection it had.
    device->SetRenderingToTexture(true);
    ScopedGLRecording recording;
    device->SetProjectionMatrix(Matrix4x4f::identity);
    // Orientation 4 is still set from the loop, so neither the direct path nor the rotating one
    // may load anything. Both calls are counted for that reason.
    EXPECT_EQ(GLCallRecorder::Count("glLoadMatrixf") + GLCallRecorder::Count("glLoadIdentity"), 0);
}

TEST_F(StateTest, DepthAndRasterStatesReachGLOnceAndLeaveItSet)
{
    const DepthState* depth = device->CreateDepthState(Depth(kFuncLess, false));
    // The depth bias becomes the polygon offset units (2) and the slope-scaled bias its factor
    // (1.5), as the values read back below confirm.
    const RasterState* raster = device->CreateRasterState(Raster(kCullFront, 2, 1.5f));
    device->SetDepthState(depth);
    device->SetRasterState(raster);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GetInteger(GL_DEPTH_FUNC), GL_LESS);
    GLboolean writeMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writeMask);
    EXPECT_EQ(writeMask, GL_FALSE);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GetInteger(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLfloat offset[2] = {};
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &offset[0]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &offset[1]);
    EXPECT_EQ(offset[0], 1.5f);
    EXPECT_EQ(offset[1], 2.0f);

    ScopedGLRecording recording;
    // The same two objects again: nothing may reach GL, not even an enable.
    device->SetDepthState(depth);
    device->SetRasterState(raster);
    EXPECT_TRUE(GLCallRecorder::Calls().empty()) << GLCallRecorder::Describe();

    // From one test function and culled side to another: no enable that is already in force.
    device->SetDepthState(device->CreateDepthState(Depth(kFuncLEqual, false)));
    device->SetRasterState(device->CreateRasterState(Raster(kCullBack, 2, 1.5f)));
    // 515 is GL_LEQUAL and 1029 is GL_BACK. The depth mask and the polygon offset are equal in
    // both states, so they are not sent either.
    EXPECT_EQ(GLCallRecorder::Describe(), "glDepthFunc(515) glCullFace(1029)");
    GLCallRecorder::Clear();
    device->SetDepthState(device->CreateDepthState(Depth(kFuncDisabled, true)));
    device->SetRasterState(device->CreateRasterState(Raster(kCullOff)));
    // In order: depth test off (2929), depth writes on, culling off (2884), offset back to zero
    // and its enable off (32823). No depth function and no cull face is sent for a test that is
    // being disabled.
    EXPECT_EQ(GLCallRecorder::Describe(),
              "glDisable(2929) glDepthMask(1) glDisable(2884) glPolygonOffset(0, 0) glDisable(32823)");
}

TEST_F(StateTest, EverySetterSkipsARepeatAndReachesGLAgainAfterInvalidation)
{
    const unsigned texture = static_cast<unsigned>(device->CreateTextureID());
    GfxFogParams fog;
    fog.mode = kFogExp2;
    fog.color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    fog.density = 0.1f;
    const BlendState* blend = device->CreateBlendState(AlphaBlend(kFuncGreater));
    const DepthState* depth = device->CreateDepthState(Depth(kFuncLEqual, true));
    const RasterState* raster = device->CreateRasterState(Raster(kCullBack, 1, 1.0f));
    // The setters share one device and run in this order three times, so none may undo another.
    // DisableLights starts at 3 and leaves light 2 on, and both texture setters use unit 1.
    const std::pair<const char*, std::function<void()>> setters[] = {
        {"SetBlendState", [&] { device->SetBlendState(blend, 0.5f); }},
        {"SetDepthState", [&] { device->SetDepthState(depth); }},
        {"SetRasterState", [&] { device->SetRasterState(raster); }},
        {"EnableScissor", [&] { device->EnableScissor(true); }},
        {"SetNormalizationMirror", [&] { device->SetNormalizationMirror(kNormalizationScale, false); }},
        {"SetLighting", [&] { device->SetLighting(true, false, kColorMatAmbientAndDiffuse); }},
        {"SetColor", [&] { device->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f)); }},
        {"SetAmbient", [&] { device->SetAmbient(ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f)); }},
        {"EnableFog", [&] { device->EnableFog(fog); }},
        {"EnableLight", [&] { device->EnableLight(2); }},
        {"DisableLights", [&] { device->DisableLights(3); }},
        {"SetTexture", [&] { device->SetTexture(1, texture, kTexDim2D); }},
        {"SetTextureLodBias", [&] { device->SetTextureLodBias(1, 0.5f); }},
    };
    // The first pass brings the device and GL to the wanted state without recording, whatever was
    // in force before.
    for (const auto& [name, set] : setters)
        set();
    ScopedGLRecording recording;
    // On the second pass every value is already held, so each setter must be silent. Clearing
    // before each one makes a failure name the setter responsible.
    for (const auto& [name, set] : setters)
    {
        GLCallRecorder::Clear();
        set();
        EXPECT_TRUE(GLCallRecorder::Calls().empty()) << name << ": " << GLCallRecorder::Describe();
    }
    GLCallRecorder::Stop();
    device->InvalidateState();
    GLCallRecorder::Start();
    // After the invalidation the device can no longer assume anything about GL, so the same values
    // have to be sent again. A setter whose cached value survived would stay silent here.
    for (const auto& [name, set] : setters)
    {
        GLCallRecorder::Clear();
        set();
        EXPECT_FALSE(GLCallRecorder::Calls().empty()) << name << " was skipped after InvalidateState";
    }
}

// A world or texture matrix that GL already holds is not loaded again; another one is, and so
// is every matrix after the state is invalidated.
TEST_F(StateTest, MatricesGLAlreadyHoldsAreNotLoadedAgain)
{
    const unsigned texture = static_cast<unsigned>(device->CreateTextureID());
    Matrix4x4f moved, scaled;
    moved.SetTranslateMatrix(Vector3f(1.0f, 2.0f, 3.0f));
    scaled.SetScaleMatrix(Vector3f(2.0f, 2.0f, 1.0f));
    // Sets one world matrix and one texture matrix. The texture is set as well, so that unit 0 is
    // in use when the matrices are applied.
    const auto setUp = [&](const Matrix4x4f& world, const Matrix4x4f& textureMatrix) {
        device->SetWorldMatrix(world);
        device->SetTexture(0, texture, kTexDim2D);
        device->SetTextureMatrix(0, kTexDim2D, kTexGenDisabled, false, textureMatrix);
        device->ApplyTextureMatrices();
    };
    // With an identity view the modelview matrix equals the world matrix, which lets the values
    // read back at the end be checked directly.
    device->SetViewMatrix(Matrix4x4f::identity);
    setUp(moved, scaled);

    ScopedGLRecording recording;
    setUp(moved, scaled);
    EXPECT_EQ(GLCallRecorder::Count("glLoadMatrixf"), 0) << GLCallRecorder::Describe();
    setUp(scaled, moved);
    // One load for the modelview and one for the texture matrix. Swapping the two matrices makes
    // both differ from what GL held.
    EXPECT_EQ(GLCallRecorder::Count("glLoadMatrixf"), 2) << GLCallRecorder::Describe();
    GLCallRecorder::Stop();
    device->InvalidateState();
    GLCallRecorder::Clear();
    GLCallRecorder::Start();
    setUp(scaled, moved);
    EXPECT_EQ(GLCallRecorder::Count("glLoadMatrixf"), 2) << GLCallRecorder::Describe();
    GLfloat held[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, held);
    // The world matrix is now the scale by 2. Element 12 is the x translation in GL's column
    // order, so 0 there shows that the earlier move is gone.
    EXPECT_FLOAT_EQ(held[0], 2.0f);
    EXPECT_FLOAT_EQ(held[12], 0.0f);
}

// The matrix mode GL already has is not set again: loading the projection goes to its mode and
// back, and modelview loads then find theirs in force. After invalidation the mode is set again
// before the next load, whatever another program left current.
TEST_F(StateTest, MatrixModeIsSetOnlyWhenItChanges)
{
    Matrix4x4f moved, projection;
    moved.SetTranslateMatrix(Vector3f(1.0f, 2.0f, 3.0f));
    projection.SetOrthoMatrix(0.0f, 32.0f, 0.0f, 32.0f, -1.0f, 1.0f);
    ScopedGLRecording recording;
    device->SetViewMatrix(moved);
    device->SetWorldMatrix(moved);
    // Modelview is the mode a device is left in, so neither call needs to switch, though each
    // loads a matrix.
    EXPECT_EQ(GLCallRecorder::Count("glMatrixMode"), 0) << GLCallRecorder::Describe();
    EXPECT_EQ(GLCallRecorder::Count("glLoadMatrixf"), 2);
    GLCallRecorder::Clear();
    device->SetProjectionMatrix(projection);
    // One switch to the projection and one back. The return has to be the last call made, because
    // later modelview loads rely on that mode without setting it.
    ASSERT_EQ(GLCallRecorder::Count("glMatrixMode"), 2) << GLCallRecorder::Describe();
    EXPECT_TRUE(HasCall("glMatrixMode", {GL_PROJECTION}));
    EXPECT_EQ(GLCallRecorder::Calls().back().args[0], GL_MODELVIEW);
    EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_MODELVIEW);

    GLCallRecorder::Stop();
    // Plays other code that changes the mode behind the device's back. The invalidation is what
    // tells the device that its remembered mode may be wrong.
    glMatrixMode(GL_PROJECTION);
    device->InvalidateState();
    GLCallRecorder::Clear();
    GLCallRecorder::Start();
    device->SetWorldMatrix(moved);
    EXPECT_EQ(GLCallRecorder::Count("glMatrixMode"), 1) << GLCallRecorder::Describe();
    EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    GLfloat held[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, held);
    // This is the world's x translation by itself; with the earlier view still applied it would be
    // 1 + 1 = 2.
    EXPECT_FLOAT_EQ(held[12], 1.0f);
    glGetFloatv(GL_PROJECTION_MATRIX, held);
    // An orthographic width of 32 gives 2 / 32 = 0.0625. Had the world matrix been loaded while
    // projection was still the current mode, this would be 1.
    EXPECT_FLOAT_EQ(held[0], projection[0]);
}

TEST_F(StateTest, MaterialCacheForgetsWhatColourMaterialOverwrites)
{
    const ColorRGBAf ambient(0.1f, 0.1f, 0.1f, 1), diffuse(0.8f, 0.2f, 0.2f, 1), specular(1, 1, 1, 1),
        emissive(0, 0, 0.2f, 1);
    struct Case
    {
        ColorMaterialMode mode;
        int resentColors;
    };
    // With colour material on, ambient and diffuse are sent again in every mode (OpenGL ES's
    // colour material tracks those whatever mode was asked for) and the emission mode sends
    // emission again too; with it off, GL holds what was sent and nothing is sent again.
    for (const Case& c : {Case{kColorMatEmission, 3}, Case{kColorMatAmbientAndDiffuse, 2}, Case{kColorMatDisabled, 0}})
    {
        // The errors are cleared for each mode, so the message is expected exactly where emission
        // was asked for and nowhere else.
        errors.Clear();
        device->SetLighting(true, false, c.mode);
        EXPECT_EQ(errors.HasErrorContaining(
                      "Unsupported color material mode (only AmbientAndDiffuse is supported by OpenGLES)!"),
                  c.mode == kColorMatEmission);
        // The first call fills the cache and is not recorded. The identical second call then sends
        // only what the cache may not trust under this mode.
        device->SetMaterial(ambient, diffuse, specular, emissive, 0.5f);
        ScopedGLRecording recording;
        device->SetMaterial(ambient, diffuse, specular, emissive, 0.5f);
        EXPECT_EQ(GLCallRecorder::Count("glMaterialfv"), c.resentColors) << GLCallRecorder::Describe();
        // Shininess is not tracked by colour material, so it is never repeated.
        EXPECT_EQ(GLCallRecorder::Count("glMaterialf"), 0);
    }
    GLfloat shininess = 0.0f;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    // The device takes shininess from 0 to 1 and GL from 0 to 128, so 0.5 becomes 64.
    EXPECT_FLOAT_EQ(shininess, 64.0f);

    // Colour material switched on copies the current colour over ambient and diffuse; once it
    // is off again the same material reaches GL in full.
    device->SetColor(ColorRGBAf(0, 1, 0, 1));
    device->SetLighting(true, false, kColorMatAmbientAndDiffuse);
    device->SetLighting(true, false, kColorMatDisabled);
    // The very material sent last in the loop. A cache that still believed GL held it would skip
    // the call, and the reads below would find green.
    device->SetMaterial(ambient, diffuse, specular, emissive, 0.5f);
    GLfloat held[4] = {};
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, held);
    EXPECT_FLOAT_EQ(held[0], diffuse.r);
    EXPECT_FLOAT_EQ(held[1], diffuse.g);
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, held);
    EXPECT_FLOAT_EQ(held[0], ambient.r);
}

TEST_F(StateTest, FogSendsOnlyWhatChangedAndModeZeroSwitchesItOff)
{
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.color = ColorRGBAf(1, 1, 1, 1);
    fog.start = 2.0f;
    fog.end = 20.0f;
    fog.density = 0.5f;
    // The first call has to send everything, as the device knows nothing yet about GL's fog.
    device->EnableFog(fog);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_EQ(GetInteger(GL_FOG_MODE), GL_LINEAR);
    GLfloat end = 0.0f;
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_EQ(end, 20.0f);

    ScopedGLRecording recording;
    device->EnableFog(fog);
    EXPECT_TRUE(GLCallRecorder::Calls().empty()) << GLCallRecorder::Describe();
    // Linear fog does not use the density, but a changed value is sent all the same, so it is
    // already in place when the mode later becomes exponential.
    fog.density = 0.25f;
    device->EnableFog(fog);
    // 2914 is GL_FOG_DENSITY. Colour, start, end and mode are unchanged and stay unsent.
    EXPECT_EQ(GLCallRecorder::Describe(), "glFogf(2914, 0.25)");
    GLCallRecorder::Clear();
    fog.mode = kFogExp;
    device->EnableFog(fog);
    // 2917 is GL_FOG_MODE and 2048 is GL_EXP. Fog is already enabled, so no enable is repeated.
    EXPECT_EQ(GLCallRecorder::Describe(), "glFogx(2917, 2048)");

    GLCallRecorder::Clear();
    device->DisableFog();
    // The density is set to 0 as well as fog being switched off (2912). A second DisableFog finds
    // both done and sends nothing.
    EXPECT_EQ(GLCallRecorder::Describe(), "glFogf(2914, 0) glDisable(2912)");
    GLCallRecorder::Clear();
    device->DisableFog();
    EXPECT_TRUE(GLCallRecorder::Calls().empty());

    device->EnableFog(fog);
    // The parameters can carry the off mode themselves, so EnableFog with it has to end in the
    // same state as DisableFog.
    fog.mode = kFogDisabled;
    device->EnableFog(fog);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(StateTest, DeletedTextureNameReachesGLAgainOnEveryUnitThatHeldIt)
{
    const unsigned texture = static_cast<unsigned>(device->CreateTextureID());
    device->SetTexture(0, texture, kTexDim2D);
    device->SetTexture(2, texture, kTexDim2D);
    device->SetTexture(2, texture, kTexDim2D);
    // Units 0 and 2 each bind once, which makes two changes. The repeat on unit 2 is counted as
    // redundant.
    EXPECT_EQ(device->GetFrameStats().GetChanges().counts[GfxDeviceStats::kStateTexture], 2);
    EXPECT_EQ(device->GetFrameStats().GetRedundantChanges().counts[GfxDeviceStats::kStateTexture], 1);

    // Deleting a bound texture makes GL fall back to texture 0 on the units that held it. The
    // device must forget the name on both, or the binds below would be skipped and the units left
    // without a texture.
    device->DeleteTexture(texture);
    ScopedGLRecording recording;
    device->SetTexture(0, texture, kTexDim2D);
    device->SetTexture(2, texture, kTexDim2D);
    EXPECT_EQ(GLCallRecorder::Count("glBindTexture"), 2) << GLCallRecorder::Describe();
}

// The batching asks before every draw whether any unit generates coordinates; the answer must
// follow each way a unit's texgen mode or its enabled flag changes.
TEST_F(StateTest, AnyUnitHasTexGenFollowsEveryChangeOfAUnit)
{
    const unsigned texture = static_cast<unsigned>(device->CreateTextureID());
    const unsigned other = static_cast<unsigned>(device->CreateTextureID());
    // The device handles as many units as both the driver and its own arrays allow. The steps need
    // unit 0 and unit 1, hence the check below.
    const int lastUnit = std::min<int>(GetGraphicsCaps().maxTexUnits, kMaxSupportedTextureUnits) - 1;
    ASSERT_GE(lastUnit, 1);
    const Matrix4x4f& identity = Matrix4x4f::identity;
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool expected;
    };
    // The steps build on one another and cannot be reordered. Texgen set in the first step, for
    // instance, counts only once the second enables the unit, and it survives the unit being
    // disabled and enabled again.
    const Step steps[] = {
        {"texgen on a disabled unit", [&] { device->SetTextureMatrix(1, kTexDim2D, kTexGenObject, true, identity); },
         false},
        {"the unit enabled", [&] { device->SetTexture(1, texture, kTexDim2D); }, true},
        {"another unit without texgen", [&] { device->SetTexture(0, other, kTexDim2D); }, true},
        {"the unit disabled", [&] { device->DisableTextureUnit(1); }, false},
        {"enabled again", [&] { device->SetTexture(1, texture, kTexDim2D); }, true},
        {"a sphere map instead", [&] { device->SetTextureMatrix(1, kTexDim2D, kTexGenSphereMap, true, identity); },
         false},
        {"eye-linear texgen", [&] { device->SetTextureMatrix(1, kTexDim2D, kTexGenEyeLinear, false, identity); }, true},
        {"another unit's texture deleted", [&] { device->DeleteTexture(other); }, true},
        {"the unit's texture deleted", [&] { device->DeleteTexture(texture); }, false},
        {"texgen on the last unit",
         [&] {
             // Texgen is set before the texture here, so the answer turns true on the change of
             // the enabled flag, at the highest index a scan could miss.
             device->SetTextureMatrix(lastUnit, kTexDim2D, kTexGenObject, true, identity);
             device->SetTexture(lastUnit, texture, kTexDim2D);
         },
         true},
        {"state invalidated", [&] { device->InvalidateState(); }, false},
        {"a unit past the device's ignored",
         [&] {
             // The first index past the arrays. Both calls must be ignored, neither written out of
             // bounds nor counted as a unit with texgen.
             device->SetTextureMatrix(kMaxSupportedTextureUnits, kTexDim2D, kTexGenObject, true, identity);
             device->SetTexture(kMaxSupportedTextureUnits, texture, kTexDim2D);
         },
         false},
    };
    for (const Step& step : steps)
    {
        step.change();
        EXPECT_EQ(device->AnyUnitHasTexGen(), step.expected) << step.what;
        bool any = false;
        // The single answer is checked against asking each unit in turn, so a summary kept by the
        // device cannot drift away from the units it sums up.
        for (int unit = 0; unit <= lastUnit; ++unit)
            any |= device->UnitHasTexGen(unit);
        EXPECT_EQ(any, step.expected) << step.what;
    }
}

TEST_F(StateTest, TextureUnitsActivateOnlyWhenTheyChange)
{
    const unsigned texture = static_cast<unsigned>(device->CreateTextureID());
    // Leaves unit 1 active, so the disables that follow need no glActiveTexture.
    device->SetTexture(1, texture, kTexDim2D);
    ScopedGLRecording recording;
    device->DisableTextureUnit(1);
    device->DisableTextureUnit(1);
    // 3553 is GL_TEXTURE_2D. Only the first of the two disables reaches GL.
    EXPECT_EQ(GLCallRecorder::Describe(), "glDisable(3553)");
    GLCallRecorder::Clear();
    // Disabling a unit also drops the remembered texture, so the same name is bound again together
    // with the enable. Moving to unit 0 afterwards needs glActiveTexture(33984), which is
    // GL_TEXTURE0. The texture is 1 because it is the first name this device gave out.
    device->SetTexture(1, texture, kTexDim2D);
    device->SetTexture(0, texture, kTexDim2D);
    EXPECT_EQ(GLCallRecorder::Describe(),
              "glEnable(3553) glBindTexture(3553, 1) glActiveTexture(33984) glEnable(3553) glBindTexture(3553, 1)");
}

TEST_F(StateTest, LodBiasGoesToItsOwnUnitAndOnlyWithTheExtension)
{
    ASSERT_TRUE(GetGraphicsCaps().hasMipLevelBias);
    // Another unit is active on purpose. GL applies a bias to the active unit, so the device has
    // to switch to unit 1 first, or the value would land on unit 0, which is checked to be still
    // 0.
    device->ActivateTextureUnit(0);
    device->SetTextureLodBias(1, 0.5f);
    GLfloat bias = 0.0f;
    glActiveTexture(GL_TEXTURE1);
    glGetTexEnvfv(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, &bias);
    EXPECT_EQ(bias, 0.5f);
    glActiveTexture(GL_TEXTURE0);
    glGetTexEnvfv(GL_TEXTURE_FILTER_CONTROL_EXT, GL_TEXTURE_LOD_BIAS_EXT, &bias);
    EXPECT_EQ(bias, 0.0f);

    GetGraphicsCaps().hasMipLevelBias = false;
    // The device is made anew after the capability is taken away, so it starts without the
    // extension. Setting a bias then sends nothing at all.
    CreateDevice();
    ScopedGLRecording recording;
    device->SetTextureLodBias(0, 1.0f);
    EXPECT_TRUE(GLCallRecorder::Calls().empty()) << GLCallRecorder::Describe();
}

TEST_F(StateTest, TextureParamsFollowFilterWrapAndMipmaps)
{
    const unsigned texture = static_cast<unsigned>(device->CreateTextureID());
    struct Case
    {
        TextureFilterMode filter;
        TextureWrapMode wrap;
        bool mipmaps;
        GLint mag, min, wrapGL;
    };
    // Without mipmaps trilinear falls back to plain linear, because there are no levels to blend.
    // With them, nearest and bilinear pick one level and only trilinear mixes two. The wrap value
    // 7 is outside the enum and has to end as clamp with an error.
    const Case cases[] = {
        {kTexFilterNearest, kTexWrapRepeat, false, GL_NEAREST, GL_NEAREST, GL_REPEAT},
        {kTexFilterBilinear, kTexWrapClamp, false, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {kTexFilterTrilinear, kTexWrapClamp, false, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE},
        {kTexFilterNearest, kTexWrapClamp, true, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_CLAMP_TO_EDGE},
        {kTexFilterBilinear, kTexWrapRepeat, true, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT},
        {kTexFilterTrilinear, static_cast<TextureWrapMode>(7), true, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR,
         GL_CLAMP_TO_EDGE},
    };
    for (const Case& c : cases)
    {
        device->SetTextureParams(texture, kTexDim2D, c.filter, c.wrap, 4, c.mipmaps);
        // The values are read from whatever texture is bound. SetTexture was not called in this
        // test, so SetTextureParams must itself bind the texture it changes.
        GLint values[4] = {};
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &values[0]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &values[1]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &values[2]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &values[3]);
        EXPECT_EQ(values[0], c.mag);
        EXPECT_EQ(values[1], c.min);
        EXPECT_EQ(values[2], c.wrapGL);
        EXPECT_EQ(values[3], c.wrapGL);
    }
    EXPECT_TRUE(errors.HasErrorContaining("Wrap mode not supported by OpenGLES!"));
    GLfloat anisotropy = 0.0f;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    // The level 4 passed with every case, which the driver holds as a float.
    EXPECT_EQ(anisotropy, 4.0f);
}

TEST_F(StateTest, LightsGoToGLAndEnableAndDisableAreCounted)
{
    GfxVertexLight directional;
    // A w of 0 marks a directional light. The vector says where the light travels, while GL wants
    // the direction towards it, so (0, 1, 0) is read back as (0, -1, 0). The spot light, with w =
    // 1, keeps its position.
    directional.position = Vector4f(0, 1, 0, 0);
    directional.color = ColorRGBAf(1, 0.5f, 0.25f, 1);
    device->SetLight(0, directional);
    GfxVertexLight spot;
    spot.position = Vector4f(1, 2, 3, 1);
    spot.spotDirection = Vector4f(0, 0, -1, 0);
    spot.spotAngle = 40.0f;
    spot.quadAtten = 0.25f;
    device->SetLight(1, spot);

    GLfloat position[4] = {};
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    EXPECT_EQ(Vector4f(position[0], position[1], position[2], position[3]), Vector4f(0, -1, 0, 0));
    glGetLightfv(GL_LIGHT1, GL_POSITION, position);
    EXPECT_EQ(Vector4f(position[0], position[1], position[2], position[3]), Vector4f(1, 2, 3, 1));
    GLfloat value = 0.0f;
    glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, &value);
    // The device takes the full cone angle and GL the half angle from the axis: 40 / 2 = 20.
    EXPECT_FLOAT_EQ(value, 20.0f);
    glGetLightfv(GL_LIGHT1, GL_SPOT_EXPONENT, &value);
    EXPECT_FLOAT_EQ(value, 14.0f);
    glGetLightfv(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, &value);
    EXPECT_FLOAT_EQ(value, 0.25f);
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &value);
    // 180 is GL's value for a light without a cone.
    EXPECT_FLOAT_EQ(value, 180.0f);

    // A made-up key stands for settings believed to be applied to this light. Enabling the light
    // must clear it, so that the settings are sent again instead of being skipped.
    device->GetAppliedLightKey(1) = AppliedKey{7, 3};
    device->EnableLight(1);
    device->EnableLight(1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_EQ(device->GetAppliedLightKey(1).identity, 0u);
    device->DisableLights(0);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    const GfxDeviceStats& stats = device->GetFrameStats();
    // One enable, then all eight lights disabled once (their state was unknown or on).
    EXPECT_EQ(stats.GetChanges().counts[GfxDeviceStats::kStateLight], 9);
    // This is the second EnableLight(1). Disabling all eight lights once more then finds each one
    // known to be off and adds eight, giving 9.
    EXPECT_EQ(stats.GetRedundantChanges().counts[GfxDeviceStats::kStateLight], 1);
    device->DisableLights(0);
    EXPECT_EQ(stats.GetRedundantChanges().counts[GfxDeviceStats::kStateLight], 9);
}

// Switching off a range of lights or texture units reaches GL only for those not known to be
// off, lowest first, and counts the rest as skipped; after an invalidation every one is unknown.
TEST_F(StateTest, RangesOfLightsAndUnitsSwitchOffOnlyWhatIsOn)
{
    const GfxDeviceStats& stats = device->GetFrameStats();
    // These point at the device's live counters, so they follow every later call. The ints taken
    // from them below are snapshots, and the differences are what gets checked.
    const int* changes = stats.GetChanges().counts;
    const int* skipped = stats.GetRedundantChanges().counts;
    ASSERT_GE(GetGraphicsCaps().maxLights, 8);
    // Puts every light into a known off state. Otherwise lights never touched would count as
    // unknown and be sent to GL.
    device->DisableLights(0);
    for (int light : {1, 3, 5})
        device->EnableLight(light);
    int changed = changes[GfxDeviceStats::kStateLight];
    int redundant = skipped[GfxDeviceStats::kStateLight];
    {
        ScopedGLRecording recording;
        device->DisableLights(2);
        EXPECT_EQ(GLCallRecorder::Count("glDisable"), 2) << GLCallRecorder::Describe();
        EXPECT_TRUE(HasCall("glDisable", {GL_LIGHT3}));
        EXPECT_TRUE(HasCall("glDisable", {GL_LIGHT5}));
    }
    EXPECT_EQ(changes[GfxDeviceStats::kStateLight] - changed, 2);
    // Of lights 2 to 7 only 3 and 5 were on, so 2, 4, 6 and 7 are skipped. Light 1 is below the
    // range and has to stay on.
    EXPECT_EQ(skipped[GfxDeviceStats::kStateLight] - redundant, 4);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    // A start past the last light is an empty range and does nothing. A negative one is taken as
    // 0, so the second call switches off light 1.
    device->DisableLights(kMaxSupportedVertexLights);
    device->DisableLights(-3);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));

    ASSERT_GE(GetGraphicsCaps().maxTexUnits, 4);
    const unsigned texture = static_cast<unsigned>(device->CreateTextureID());
    for (int unit : {0, 2, 3})
        device->SetTexture(unit, texture, kTexDim2D);
    // Fixes the active unit, so the glActiveTexture calls in the expected text do not depend on
    // the loop above.
    device->ActivateTextureUnit(0);
    changed = changes[GfxDeviceStats::kStateTexture];
    redundant = skipped[GfxDeviceStats::kStateTexture];
    {
        ScopedGLRecording recording;
        // The end is exclusive: units 1, 2 and 3 are meant. Unit 1 is already off and is skipped
        // without being activated; 33986 and 33987 are units 2 and 3.
        device->DisableTextureUnits(1, 4);
        EXPECT_EQ(GLCallRecorder::Describe(),
                  "glActiveTexture(33986) glDisable(3553) glActiveTexture(33987) glDisable(3553)");
    }
    EXPECT_EQ(changes[GfxDeviceStats::kStateTexture] - changed, 2);
    EXPECT_EQ(skipped[GfxDeviceStats::kStateTexture] - redundant, 1);
    // A range that ends before it starts is empty and is not counted as skipped work either.
    device->DisableTextureUnits(4, 2);
    EXPECT_EQ(skipped[GfxDeviceStats::kStateTexture] - redundant, 1);

    device->InvalidateState();
    changed = changes[GfxDeviceStats::kStateLight];
    {
        ScopedGLRecording recording;
        device->DisableLights(6);
        // Lights 6 and 7 were already off, but the invalidation made them unknown, so both are
        // sent again.
        EXPECT_EQ(GLCallRecorder::Count("glDisable"), 2) << GLCallRecorder::Describe();
    }
    EXPECT_EQ(changes[GfxDeviceStats::kStateLight] - changed, 2);
}

TEST_F(StateTest, TextureNamesAreUniqueAcrossThreads)
{
    std::vector<int> names[4];
    std::vector<std::thread> threads;
    // Each thread appends only to its own list, so the name counter is the one thing they share.
    // The lists are read only after every thread has been joined.
    for (auto& list : names)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                list.push_back(device->CreateTextureID());
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<int> all;
    for (const auto& list : names)
        all.insert(list.begin(), list.end());
    // A name given out twice would collapse in the set and leave fewer than 4 x 1000. With the
    // smallest at 1 and the largest at 4000 there are no gaps either, and 0, which GL reserves, is
    // never used.
    EXPECT_EQ(all.size(), 4000u);
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 4000);
}

TEST_F(StateTest, FramebufferNameIsMadeOnceAndRenewedAfterInvalidation)
{
    const unsigned name = device->EnsureFramebuffer();
    ASSERT_NE(name, 0u);
    EXPECT_EQ(device->EnsureFramebuffer(), name);
    const GLESExtensions& ext = surface->GetExtensions();
    // A generated name becomes a framebuffer object only when it is first bound, so
    // glIsFramebufferOES could not tell anything before this.
    ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, name);
    EXPECT_TRUE(ext.glIsFramebufferOES(name));
    // The surface's framebuffer goes back in place before the invalidation deletes the other one,
    // so later drawing does not lose its target.
    ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, surface->GetRenderFramebuffer());

    device->InvalidateState();
    EXPECT_FALSE(ext.glIsFramebufferOES(name)) << "the old name would be leaked";
    // Only checked against 0, since the driver is free to give the same number again.
    EXPECT_NE(device->EnsureFramebuffer(), 0u);

    // A device without render-to-texture makes no framebuffer.
    GetGraphicsCaps().hasRenderToTexture = false;
    // A new device is made so that it starts with the changed capability. It then answers 0, the
    // name that stands for no framebuffer of its own.
    CreateDevice();
    EXPECT_EQ(device->EnsureFramebuffer(), 0u);
}

TEST_F(StateTest, BlendingMixesWithTheScreen)
{
    ClearScreen(ColorRGBAf(0, 0, 1, 1));
    device->SetBlendState(device->CreateBlendState(AlphaBlend()), 0.0f);
    // Half of red over blue gives 0.5 x (1, 0, 0) + 0.5 x (0, 0, 1), about 128 in each. The
    // tolerance leaves room for the 16-bit screen.
    DrawRect(0, 0, 64, 64, 0, ColorRGBAf(1, 0, 0, 0.5f));
    EXPECT_TRUE(PixelNear(ReadPixelGL(32, 32), Pixel{128, 0, 128, 255}, 9));
}

TEST_F(StateTest, DepthTestKeepsTheNearerPicture)
{
    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    device->SetDepthState(device->CreateDepthState(Depth(kFuncLess, true)));
    DrawRect(0, 0, 64, 64, 0.5f, ColorRGBAf(0, 1, 0, 1));
    // In this fixture's view a larger z is nearer, so the red rectangle at -0.5 lies behind the
    // green one and fails the less test.
    DrawRect(0, 0, 64, 64, -0.5f, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(ReadPixelGL(32, 32), (Pixel{0, 255, 0, 255}));
    // The same rectangle now passes whatever depth is stored, which shows that it was the depth
    // test, and not its position, that kept it away before.
    device->SetDepthState(device->CreateDepthState(Depth(kFuncAlways, true)));
    DrawRect(0, 0, 64, 64, -0.5f, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(ReadPixelGL(32, 32), (Pixel{255, 0, 0, 255}));
}

TEST_F(StateTest, CullingDropsBackFacesOfTheCurrentWinding)
{
    struct Case
    {
        CullMode cull;
        bool revertBackfacing;
        bool drawn;
    };
    // The triangle is counter-clockwise and the default front faces are clockwise, so it is a back
    // face and culling the back drops it. Reverting makes it a front face, and the two culling
    // results swap.
    const Case cases[] = {{kCullOff, false, true},
                          {kCullBack, false, false},
                          {kCullFront, false, true},
                          {kCullBack, true, true},
                          {kCullFront, true, false}};
    for (const Case& c : cases)
    {
        ClearScreen(ColorRGBAf(0, 0, 0, 1));
        device->SetRevertBackfacing(c.revertBackfacing);
        // The raster states repeat between rounds while the winding changes, so this also shows
        // that a winding change takes effect under an unchanged cull mode.
        device->SetRasterState(device->CreateRasterState(Raster(c.cull)));
        DrawCounterClockwiseTriangle(ColorRGBAf(1, 1, 0, 1));
        EXPECT_EQ(ReadPixelGL(10, 10), c.drawn ? (Pixel{255, 255, 0, 255}) : (Pixel{0, 0, 0, 255}))
            << c.cull << c.revertBackfacing;
    }
}

TEST_F(StateTest, AlphaTestDropsFragmentsAtOrBelowTheReference)
{
    // Blending stays at its default, off, so a fragment that passes replaces the black screen with
    // full white and its alpha plays a part only in the test.
    BlendStateDesc desc;
    desc.alphaTest = kFuncGreater;
    device->SetBlendState(device->CreateBlendState(desc), 0.5f);
    // One alpha on each side of the reference: 0.4 is dropped and leaves black, 0.6 passes.
    for (const auto& [alpha, drawn] : {std::pair{0.4f, false}, std::pair{0.6f, true}})
    {
        ClearScreen(ColorRGBAf(0, 0, 0, 1));
        DrawRect(0, 0, 64, 64, 0, ColorRGBAf(1, 1, 1, alpha));
        EXPECT_EQ(ReadPixelGL(32, 32).r, drawn ? 255 : 0) << alpha;
    }
}

TEST_F(StateTest, LinearFogMixesTowardsTheFogColourWithDistance)
{
    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.color = ColorRGBAf(1, 1, 1, 1);
    fog.start = 0.0f;
    fog.end = 1.0f;
    device->EnableFog(fog);
    // Half way between start and end: half the fog colour.
    DrawRect(0, 0, 64, 64, -0.5f, ColorRGBAf(1, 0, 0, 1));
    // The fog factor is (end - distance) / (end - start) = (1 - 0.5) / 1 = 0.5. Half red plus half
    // white gives (1, 0.5, 0.5), so red stays at 255 and the others come to about 128.
    EXPECT_TRUE(PixelNear(ReadPixelGL(32, 32), Pixel{255, 128, 128, 255}, 10));
    // The same rectangle without fog has to come back as pure red, so nothing of the fog may
    // linger.
    device->DisableFog();
    DrawRect(0, 0, 64, 64, -0.5f, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(ReadPixelGL(32, 32), (Pixel{255, 0, 0, 255}));
}
