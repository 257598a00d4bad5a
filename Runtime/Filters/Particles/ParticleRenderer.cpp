// The particle renderer: visibility and bounds from the emitter, the sprite-sheet frame table,
// and the per-draw quads built in camera space for each render mode.
#include "Runtime/Filters/Particles/ParticleRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleSystemHooks.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Both a squared speed and a squared view-plane length are tested against this, so it stands for
// about 0.0032 units or units per second. Below it a direction or a division by the length is no
// longer usable.
constexpr float kMinSqrSpeed = 0.00001f;
// More frames than this (a 256 x 256 grid) would each cover less than a texel of the largest
// texture; the frame table is sized by the tile counts, which come from files and scripts.
constexpr int64_t kMaxUVFrames = 65536;
// These channels must name exactly the fields of ParticleVertex, because Render writes whole
// structs into the chunk requested with them.
constexpr uint32_t kParticleChannels =
    kShaderChannelsVertex | kShaderChannelsNormal | kShaderChannelsColor | kShaderChannelsTexCoord0;

// Written straight into the vertex buffer, so field order and sizes are part of the format: 12
// bytes of position, 12 of normal, 4 of colour and 8 of texture coordinates make the 36 asserted
// below.
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(ParticleVertex) == 36, "a particle vertex is 36 bytes");

// One buffer for the sort keys of every system, grown to the largest count seen.
std::vector<float>& SortKeys()
{
    // Shared by every renderer in the process, so two sorts must not run at the same time. Entries
    // past the current particle count are leftovers of earlier sorts.
    static std::vector<float> keys;
    return keys;
}

// What the render loop has loaded for the camera being drawn.
struct CameraSetup
{
    // World (or simulation space) to camera.
    Matrix4x4f view;
    // The camera's forward direction in world space.
    Vector3f forward;
    Vector3f velocity;
    bool orthographic = false;
    // World width of the viewport at the near plane divided by the near distance for a
    // perspective camera (the world width itself for an orthographic one).
    float widthFactor = 1.0f;
};

// Takes the matrices from the device, so it has to run before Render replaces the view with
// identity. For a system simulated in local space, view and velocity are converted so that they
// apply directly to the stored particle positions and velocities.
CameraSetup ReadCameraSetup(Transform& transform, bool worldSpace)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f& view = device.GetViewMatrix();
    const Matrix4x4f& projection = device.GetProjectionMatrix();
    CameraSetup setup;
    setup.view = view;
    // The matrix without scale is used, so the transform's scale does not change the particles;
    // the bounds functions likewise apply only rotation and translation.
    if (!worldSpace)
        setup.view *= transform.GetLocalToWorldMatrixNoScale();
    // View space looks down -z: the camera's forward axis is the view's third row, negated.
    setup.forward = Vector3f(-view.Get(2, 0), -view.Get(2, 1), -view.Get(2, 2));
    const ParticleSystemHooks& hooks = GetParticleSystemHooks();
    setup.velocity = hooks.cameraVelocity != nullptr ? hooks.cameraVelocity() : Vector3f::zero;
    // Render subtracts this from particle velocities, which are in simulation space, so both must
    // be in the same space.
    if (!worldSpace)
        setup.velocity = transform.InverseTransformDirection(setup.velocity);
    // The last element of a projection matrix is 1 for an orthographic projection and 0 for a
    // perspective one.
    setup.orthographic = projection.Get(3, 3) == 1.0f;
    // The projection's x scale is 2 near / width (perspective) or 2 / width (orthographic).
    setup.widthFactor = 2.0f / projection.Get(0, 0);
    return setup;
}

// Turns the maximum size, a fraction of the viewport width, into world units at the given depth.
// Depth is negative in front of the camera, hence the minus: with factor 2, limit 0.25 and depth
// -10 a particle may be 5 units wide. An orthographic view has the same width at every depth.
float SizeLimit(const CameraSetup& camera, float maxParticleSize, float depth)
{
    if (camera.orthographic)
        return camera.widthFactor * maxParticleSize;
    return -depth * camera.widthFactor * maxParticleSize;
}

// Halved because corners are offset to both sides of the centre: size 8 under a limit of 5 gives
// 2.5.
float HalfSize(const CameraSetup& camera, float maxParticleSize, float size, float depth)
{
    return std::min(size, SizeLimit(camera, maxParticleSize, depth)) * 0.5f;
}

// Back to front by view depth; swaps also reorder the emitter's array, so a nearly sorted
// array from the last frame sorts in about linear time.
void SortParticles(ParticleArray& particles, const Matrix4x4f& view)
{
    std::vector<float>& keys = SortKeys();
    // The buffer only grows, so systems of different sizes can take turns without reallocating.
    if (keys.size() < particles.size())
        keys.resize(particles.size());
    for (size_t i = 0; i < particles.size(); ++i)
    {
        const Vector3f& p = particles[i].position;
        // The view's translation is left out because it adds the same amount to every key. More
        // negative means farther away, so ascending keys draw the farthest particle first.
        keys[i] = view.Get(2, 0) * p.x + view.Get(2, 1) * p.y + view.Get(2, 2) * p.z;
    }
    size_t i = 0;
    // Writing the test as i + 1 < size keeps an empty array from wrapping the unsigned size. Keys
    // -1, -3, -2 become -3, -1, -2 after the first swap and -3, -2, -1 after the second, then the
    // index walks to the end.
    while (i + 1 < particles.size())
    {
        // Strictly greater, so equal depths keep their order and two equal neighbours are not
        // swapped back and forth for ever.
        if (keys[i] > keys[i + 1])
        {
            std::swap(keys[i], keys[i + 1]);
            std::swap(particles[i], particles[i + 1]);
            // The smaller key may belong still further forward, so step back and compare it with
            // its new predecessor.
            if (i > 0)
                --i;
        }
        else
        {
            ++i;
        }
    }
}

// The frame counter of a particle's age; ages outside 0..1 (a particle without a start
// energy) count as birth.
uint32_t FrameIndex(const Particle& particle, uint32_t frameCount, uint32_t total, float scale)
{
    // Energy counts down, so this value is the scaled life left: largest at birth and 0 at death.
    // The subtraction from total below turns it into a frame number that counts up.
    float age = particle.startEnergy > 0.0f ? scale * particle.energy / particle.startEnergy : scale;
    // Written as a negated comparison so that NaN is caught along with negative values.
    if (!(age >= 0.0f))
        age = 0.0f;
    age = std::min(age, static_cast<float>(total));
    // The unsigned subtraction wraps when age equals total or total is 0; the modulo still yields
    // an index inside the table. The modulo also repeats the sheet for each cycle. frameCount must
    // not be 0, which Render checks before calling.
    return (total - static_cast<uint32_t>(age) - 1u) % frameCount;
}

// Positive angles turn clockwise with y up: (1, 0) turned by a quarter turn becomes (0, -1).
Vector2f Rotate(float x, float y, float cosine, float sine)
{
    return Vector2f(x * cosine + y * sine, -x * sine + y * cosine);
}

// The order is top left, top right, bottom right, bottom left for an unrotated quad. Render pairs
// the texture coordinates with the corners by index, so every builder must keep to it.
struct Corners
{
    Vector3f p[4];
};

// The centre is already in camera space and only x and y are offset, so the quad lies parallel to
// the view plane at one depth.
Corners BillboardCorners(const Vector3f& center, float half, float rotation)
{
    Corners c;
    const Vector2f offsets[4] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
    const float cosine = std::cos(rotation);
    const float sine = std::sin(rotation);
    for (int i = 0; i < 4; ++i)
    {
        const Vector2f o = rotation != 0.0f ? Rotate(offsets[i].x, offsets[i].y, cosine, sine) : offsets[i];
        c.p[i] = Vector3f(center.x + o.x, center.y + o.y, center.z);
    }
    return c;
}

// Unlike BillboardCorners this takes the untransformed position: corners are laid out along b
// (width) and a (height) first and then transformed one by one, so the quad keeps its orientation
// in space when the camera turns.
Corners AxisCorners(const Vector3f& position, const Vector3f& a, const Vector3f& b, float half, float rotation,
                    const Matrix4x4f& view)
{
    Corners c;
    const Vector2f offsets[4] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
    const float cosine = std::cos(rotation);
    const float sine = std::sin(rotation);
    for (int i = 0; i < 4; ++i)
    {
        const Vector2f o = rotation != 0.0f ? Rotate(offsets[i].x, offsets[i].y, cosine, sine) : offsets[i];
        c.p[i] = view.MultiplyPoint3(position + b * o.x + a * o.y);
    }
    return c;
}

// The first two corners lie on one long side and the last two on the other, so the texture's u
// runs from head to tail and v across the width.
Corners StretchedCorners(const Vector3f& head, const Vector3f& tail, const Vector2f& n)
{
    Corners c;
    c.p[0] = Vector3f(head.x + n.x, head.y + n.y, head.z);
    c.p[1] = Vector3f(tail.x + n.x, tail.y + n.y, tail.z);
    c.p[2] = Vector3f(tail.x - n.x, tail.y - n.y, tail.z);
    c.p[3] = Vector3f(head.x - n.x, head.y - n.y, head.z);
    return c;
}

// The result multiplies the velocity, so the streak is speed x velocityScale + lengthScale x size
// long. Speed 4, size 1, velocityScale 0.5 and lengthScale 2 give 0.5 + 2 / 4 = 1, a streak of 4
// units. An almost still particle gets 0, which puts its tail on its head.
float StretchScale(const Vector3f& velocity, float size, float velocityScale, float lengthScale)
{
    const float sqrSpeed = SqrMagnitude(velocity);
    if (sqrSpeed <= kMinSqrSpeed)
        return 0.0f;
    return velocityScale + lengthScale * size / std::sqrt(sqrSpeed);
}

// The offset is the head-to-tail line turned by a quarter turn in the view plane and scaled to
// half: a line of (3, 4) with half 1 gives (-0.8, 0.6).
Vector2f ViewPlaneOffset(const Vector3f& head, const Vector3f& tail, float half)
{
    Vector2f d(tail.x - head.x, tail.y - head.y);
    float sqrLength = d.x * d.x + d.y * d.y;
    if (sqrLength < kMinSqrSpeed)
    {
        // The line is too short on screen to have a direction, so a fixed one is used; the squared
        // length must change with it to keep the scale right.
        d = Vector2f(1.0f, 0.0f);
        sqrLength = 1.0f;
    }
    const float scale = half / std::sqrt(sqrLength);
    return Vector2f(-d.y * scale, d.x * scale);
}
} // namespace

// Uses x and y of the cross product of eye and direction, which is at right angles to both, so the
// streak turns its flat side to the eye at the camera-space origin. With eye (0, 0, -10),
// direction (2, 0, 0) and half width 0.5 the product is (0, -20) and the offset (0, -0.5).
Vector2f CalculateStretchedOffset(const Vector3f& eye, const Vector3f& direction, float halfWidth)
{
    const Vector2f n(eye.y * direction.z - eye.z * direction.y, eye.z * direction.x - eye.x * direction.z);
    const float sqrLength = n.x * n.x + n.y * n.y;
    // Happens when head and tail coincide or the streak points straight along the eye ray;
    // dividing would then produce NaN corners.
    if (sqrLength == 0.0f)
        return Vector2f(0.0f, 0.0f);
    const float scale = halfWidth / std::sqrt(sqrLength);
    return Vector2f(n.x * scale, n.y * scale);
}

ParticleRenderer::ParticleRenderer(BaseAllocator* allocator, ObjectCreationMode mode)
    : Renderer(allocator, mode, kRendererParticle)
{
    // Hidden until UpdateSceneNode finds particles in the emitter.
    SetVisible(false);
}

void ParticleRenderer::PostLoadAwake(AwakeFromLoadMode mode)
{
    Renderer::PostLoadAwake(mode);
    // The frame table is not serialized, so it is rebuilt from the loaded tile counts. This
    // replaces a table given through SetUVFrames.
    GenerateUVFrames();
}

void ParticleRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // The negated comparison also turns NaN into 0; the cycles below are treated the same way.
    if (!(m_MaxParticleSize > 0.0f))
        m_MaxParticleSize = 0.0f;
    // Only the lower bound is enforced here; the limit on the product of both counts is applied in
    // GenerateUVFrames.
    if (m_UVAnimation.xTile < 2)
        m_UVAnimation.xTile = 1;
    if (m_UVAnimation.yTile < 2)
        m_UVAnimation.yTile = 1;
    if (!(m_UVAnimation.cycles > 0.0f))
        m_UVAnimation.cycles = 0.0f;
}

void ParticleRenderer::Reset()
{
    Renderer::Reset();
    m_CameraVelocityScale = 0.0f;
    m_StretchParticles = kBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    // Restores the settings only; m_UVFrames keeps its contents until GenerateUVFrames runs.
    m_UVAnimation = UVAnimation();
}

void ParticleRenderer::GenerateUVFrames()
{
    // The setters store tile counts unchecked, so they are clamped again here; a count of 0 would
    // divide by zero below.
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    const int64_t xTile = m_UVAnimation.xTile;
    const int64_t yTile = m_UVAnimation.yTile;
    // Computed in 64 bits, because the product of two large 32-bit counts would overflow before it
    // could be compared with the limit.
    const int64_t count = xTile * yTile;
    // Cleared before the early returns, since an empty table is what makes Render use the whole
    // texture.
    m_UVFrames.clear();
    if (count > kMaxUVFrames)
    {
        ErrorString(FormatToString("The particle renderer's UV animation of %d x %d tiles has more than %d frames; "
                                   "it shows the whole texture instead.",
                                   m_UVAnimation.xTile, m_UVAnimation.yTile, int(kMaxUVFrames)),
                    GetInstanceID());
        // The counts are set back so that they agree with the empty table and the next call does
        // not report the error again.
        m_UVAnimation.xTile = 1;
        m_UVAnimation.yTile = 1;
        return;
    }
    if (count == 1)
        return;
    m_UVFrames.resize(static_cast<size_t>(count));
    const float width = 1.0f / static_cast<float>(xTile);
    const float height = 1.0f / static_cast<float>(yTile);
    for (int64_t i = 0; i < count; ++i)
    {
        // Frames run left to right and from the top row down, while v grows upwards. In a 4 x 2
        // sheet frame 5 is row 1, column 1: x = 0.25, y = 1 - 0.5 - 0.5 = 0.
        const int64_t row = i / xTile;
        Rectf& frame = m_UVFrames[static_cast<size_t>(i)];
        frame.x = static_cast<float>(i - row * xTile) / static_cast<float>(xTile);
        frame.y = 1.0f - height - static_cast<float>(row) / static_cast<float>(yTile);
        frame.width = width;
        frame.height = height;
    }
}

void ParticleRenderer::SetUVFrames(const Rectf* rects, size_t count)
{
    // The old table goes first, so rects must not point into it, and a null pointer simply leaves
    // the table empty.
    m_UVFrames.clear();
    if (rects == nullptr || count > std::numeric_limits<size_t>::max() / sizeof(Rectf))
        return;
    m_UVFrames.assign(rects, rects + count);
}

void ParticleRenderer::SetRenderMode(int mode)
{
    // Not range checked: Render draws a value it does not know as a plain billboard.
    m_StretchParticles = mode;
    SetDirty();
}

void ParticleRenderer::SetLengthScale(float value)
{
    m_LengthScale = value;
    SetDirty();
}

void ParticleRenderer::SetVelocityScale(float value)
{
    m_VelocityScale = value;
    SetDirty();
}

void ParticleRenderer::SetCameraVelocityScale(float value)
{
    m_CameraVelocityScale = value;
    SetDirty();
}

void ParticleRenderer::SetMaxParticleSize(float value)
{
    m_MaxParticleSize = value;
    SetDirty();
}

void ParticleRenderer::SetUVAnimationXTile(int value)
{
    // The frame table follows only when GenerateUVFrames runs; until then drawing uses the old
    // frames.
    m_UVAnimation.xTile = value;
    SetDirty();
}

void ParticleRenderer::SetUVAnimationYTile(int value)
{
    m_UVAnimation.yTile = value;
    SetDirty();
}

void ParticleRenderer::SetUVAnimationCycles(float value)
{
    m_UVAnimation.cycles = value;
    SetDirty();
}

ParticleEmitter* ParticleRenderer::GetEmitter() const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    // Looked up on each call instead of being cached, so no pointer can outlast a removed emitter.
    return static_cast<ParticleEmitter*>(gameObject->FindComponentByClassID(ClassID::ParticleEmitter));
}

void ParticleRenderer::UpdateSceneNode()
{
    // Visibility and bounds are brought up to date before the base class places the renderer, so
    // that it works with this frame's values. An emitter without particles hides the renderer and
    // leaves its bounds alone.
    if (ParticleEmitter* emitter = GetEmitter())
    {
        const bool hasParticles = emitter->GetParticleCount() > 0;
        SetVisible(hasParticles);
        if (hasParticles)
            BoundsChanged();
    }
    else
    {
        SetPendingSceneUpdate(false);
    }
    Renderer::UpdateSceneNode();
    // Without a scene nothing places the renderer: left queued by its visibility, it would be
    // taken up again for ever by the update of dirty renderers.
    if (GetScenePtr() == nullptr)
        SetPendingSceneUpdate(false);
}

// Returns false and leaves box untouched when there is no emitter; the callers then report a zero
// box.
bool ParticleRenderer::GetSimulationBounds(MinMaxBox& box) const
{
    const ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr)
        return false;
    const ParticleSystemInfo& info = emitter->GetInfo();
    box = info.bounds;
    if (m_StretchParticles == kStretched)
    {
        // The emitter's bounds cover positions only, so this mode needs a pass over all particles
        // to include the tails.
        for (const Particle& particle : emitter->GetParticleArray())
        {
            const float sqrSpeed = SqrMagnitude(particle.velocity);
            if (sqrSpeed <= kMinSqrSpeed)
                continue;
            // The same formula as StretchScale, applied to the particle's own velocity.
            const float scale = m_VelocityScale + m_LengthScale * particle.size / std::sqrt(sqrSpeed);
            box.Encapsulate(particle.position - particle.velocity * scale);
        }
    }
    const Vector3f margin(info.maxParticleSize * 0.5f, info.maxParticleSize * 0.5f, info.maxParticleSize * 0.5f);
    box.m_Min = box.m_Min - margin;
    box.m_Max = box.m_Max + margin;
    return true;
}

void ParticleRenderer::GetWorldAABB(AABB& box)
{
    MinMaxBox simulation;
    if (!GetSimulationBounds(simulation))
    {
        box = AABB::zero;
        return;
    }
    const AABB bounds(simulation);
    // The emitter cannot be null here, because GetSimulationBounds has just succeeded with it.
    if (GetEmitter()->GetUseWorldSpace())
    {
        box = bounds;
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    GetGameObject().QueryComponent<Transform>()->GetPositionAndRotation(position, rotation);
    TransformAABBByRotationTranslation(bounds, rotation, position, box);
}

void ParticleRenderer::GetLocalAABB(AABB& box)
{
    MinMaxBox simulation;
    if (!GetSimulationBounds(simulation))
    {
        box = AABB::zero;
        return;
    }
    const AABB bounds(simulation);
    // The reverse of GetWorldAABB: here it is the world-space simulation that needs converting.
    if (!GetEmitter()->GetUseWorldSpace())
    {
        box = bounds;
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    GetGameObject().QueryComponent<Transform>()->GetPositionAndRotation(position, rotation);
    InverseTransformAABBByRotationTranslation(bounds, rotation, position, box);
}

// Builds four camera-space vertices per particle in one dynamic chunk and draws them with an
// identity view. Settings shared by all particles are worked out before the loop, because the
// chunk must be filled in one go.
void ParticleRenderer::Render(int /*subsetIndex*/, const VertexChannelBindings* channels)
{
    ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr || emitter->GetParticleCount() == 0 || channels == nullptr)
        return;
    ParticleArray& particles = emitter->GetParticleArray();
    const bool worldSpace = emitter->GetUseWorldSpace();
    Transform& transform = *GetGameObject().QueryComponent<Transform>();
    const CameraSetup camera = ReadCameraSetup(transform, worldSpace);
    const Matrix4x4f& view = camera.view;

    if (m_StretchParticles == kSortedBillboard)
        SortParticles(particles, view);

    // These axes lay the quad flat in the xz plane, as horizontal billboards need.
    Vector3f axisA(0.0f, 0.0f, 1.0f);
    Vector3f axisB(1.0f, 0.0f, 0.0f);
    if (m_StretchParticles == kVerticalBillboard)
    {
        axisA = Vector3f(0.0f, 1.0f, 0.0f);
        // The camera's forward direction turned by a quarter turn about y, so the quad stands
        // upright and turns only sideways: forward (0, 0, 1) gives (1, 0, 0).
        axisB = NormalizeSafe(Vector3f(camera.forward.z, 0.0f, -camera.forward.x));
    }

    const uint32_t frameCount = static_cast<uint32_t>(m_UVFrames.size());
    const float cycles = static_cast<float>(frameCount) * m_UVAnimation.cycles;
    const uint32_t total = cycles > 0.0f ? static_cast<uint32_t>(cycles) : 0u;
    // Slightly less than total, so that a newborn particle truncates to total - 1 and gets frame
    // 0; without the divisor it would reach total and wrap. With 4 frames and 2 cycles total is 8
    // and the scale 7.992: birth gives 8 - 7 - 1 = 0, half life 8 - 3 - 1 = 4, which is frame 0
    // again.
    const float ageScale = cycles / 1.001f;

    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* memory = nullptr;
    const int vertexCount = static_cast<int>(particles.size()) * 4;
    // Without memory for the vertices this draw is skipped before any device state has changed.
    if (!vbo.GetChunk(kParticleChannels, vertexCount, 0, kDrawQuads, &memory, nullptr))
        return;
    ParticleVertex* out = static_cast<ParticleVertex*>(memory);
    const bool swapRedBlue = GetGraphicsCaps().vertexColorsBGRA;
    const Vector3f normal(0.0f, 0.0f, 1.0f);
    const Vector3f velocityOffset = camera.velocity * m_CameraVelocityScale;

    for (const Particle& particle : particles)
    {
        const Vector3f head = view.MultiplyPoint3(particle.position);
        Corners corners;
        switch (m_StretchParticles)
        {
        case kStretchedInViewPlane:
        case kStretched: {
            const Vector3f velocity = particle.velocity - velocityOffset;
            const float scale = StretchScale(velocity, particle.size, m_VelocityScale, m_LengthScale);
            // kStretched puts the tail behind the particle, the view-plane mode puts it ahead
            // along the velocity.
            const float direction = m_StretchParticles == kStretched ? -scale : scale;
            const Vector3f tail = view.MultiplyPoint3(particle.position + velocity * direction);
            const float half = HalfSize(camera, m_MaxParticleSize, particle.size, tail.z);
            const Vector2f n = m_StretchParticles == kStretched ? CalculateStretchedOffset(head, head - tail, half)
                                                                : ViewPlaneOffset(head, tail, half);
            corners = StretchedCorners(head, tail, n);
            break;
        }
        case kHorizontalBillboard:
        case kVerticalBillboard: {
            const float half = HalfSize(camera, m_MaxParticleSize, particle.size, head.z);
            corners = AxisCorners(particle.position, axisA, axisB, half, particle.rotation, view);
            break;
        }
        // Plain and sorted billboards share this case; they differ only in the sort done before
        // the loop.
        default: {
            const float half = HalfSize(camera, m_MaxParticleSize, particle.size, head.z);
            corners = BillboardCorners(head, half, particle.rotation);
            break;
        }
        }

        Rectf uv(0.0f, 0.0f, 1.0f, 1.0f);
        if (frameCount > 0)
            uv = m_UVFrames[FrameIndex(particle, frameCount, total, ageScale)];
        ColorRGBA32 color = particle.color;
        // Swaps the lowest and third bytes and keeps the other two: 0x11223344 becomes 0x11443322.
        if (swapRedBlue)
            color.rgba = (color.rgba & 0xFF00FF00u) | ((color.rgba & 0xFFu) << 16) | ((color.rgba >> 16) & 0xFFu);
        const Vector2f uvs[4] = {
            {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}, {uv.x, uv.y}};
        for (int i = 0; i < 4; ++i)
        {
            out->position = corners.p[i];
            out->normal = normal;
            out->color = color;
            out->uv = uvs[i];
            ++out;
        }
    }
    // Must equal the number of vertices written, which is four for each particle in the array.
    vbo.ReleaseChunk(vertexCount, 0);

    GfxDevice& device = GetGfxDevice();
    // A copy, not a reference, since the next call overwrites the device's matrix.
    const Matrix4x4f savedView = device.GetViewMatrix();
    // The vertices are already in camera space; with the camera's view still set they would be
    // transformed twice.
    device.SetViewMatrix(Matrix4x4f::identity);
    vbo.DrawChunk(*channels);
    device.SetViewMatrix(savedView);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)
