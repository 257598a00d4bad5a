// Animation clips: curve assignment from scripts, the clip's time range, cropping to frames,
// compression of rotation curves and the notification of the states that play the clip.
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <limits>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Keeps a clip's curves in four record lists, for rotations, positions, scales and single floats,
// and edits them by path and property name. SetCurve, ClearCurves and AddEvent end in
// NotifyChanged, which drops the cached time range and hands the clip and its m_Users to one
// callback shared by all clips. GetRange then computes the range again when next asked. Cropping
// and compression work on whole record lists.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The reversed range is both the mark for a missing cache and the neutral start for Widen: the
// minimum of infinity and 0.5 is 0.5, and the maximum of minus infinity and 2 is 2.
constexpr std::pair<float, float> kRangeNotComputed{kInfinity, -kInfinity};

// The final number bounds the component index: 4 admits x, y, z and w, while 3 rejects w.
constexpr AnimationClip::TransformCurveProperty kRotationProperty{
    "m_LocalRotation", "localRotation", "Can't remove individual animation rotation curve ", 4};
constexpr AnimationClip::TransformCurveProperty kPositionProperty{
    "m_LocalPosition", "localPosition", "Can't remove individual position animation curve ", 3};
constexpr AnimationClip::TransformCurveProperty kScaleProperty{"m_LocalScale", "localScale",
                                                               "Can't remove individual scale animation curve ", 3};

void Widen(std::pair<float, float>& range, std::pair<float, float> curveRange)
{
    range.first = std::min(range.first, curveRange.first);
    range.second = std::max(range.second, curveRange.second);
}

template <class TRecord> TRecord* FindByPath(std::vector<TRecord>& records, const std::string& path)
{
    // The returned pointer goes into the vector, so it holds only until a record is added or
    // removed.
    for (TRecord& record : records)
    {
        if (record.path == path)
            return &record;
    }
    return nullptr;
}

// Crops every curve of the list; records left without keys are removed.
template <class TRecord, class TAfterCrop>
void ClipRecords(std::vector<TRecord>& records, int lo, int hi, float rate, TAfterCrop afterCrop)
{
    for (size_t i = 0; i < records.size();)
    {
        auto& curve = records[i].curve;
        if (!curve.ClipToFrames(lo, hi, rate))
        {
            // Erasing moves the next record to position i, so i advances only when a record is
            // kept.
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        curve.SetPostInfinity(kWrapModeOnce);
        curve.SetPreInfinity(kWrapModeOnce);
        // Runs after the crop, so a loop key is added to the keys that remain.
        afterCrop(curve);
        ++i;
    }
}
} // namespace

AnimationClip::AnimationClip(BaseAllocator* allocator, ObjectCreationMode mode)
    : NamedObject(allocator, mode), m_CachedRange(kRangeNotComputed)
{
}

AnimationClip::~AnimationClip()
{
    // A null clip tells the users that this one is going away. It must run before m_Users is
    // cleared, or nobody would be left to tell.
    RunChangedCallback(nullptr);
    m_Users.Clear();
}

AnimationClip::ClipChangedCallback& AnimationClip::ChangedCallback()
{
    // One slot for all clips, null until SetClipChangedCallback runs; until then changes are
    // reported to nobody.
    static ClipChangedCallback callback = nullptr;
    return callback;
}

void AnimationClip::SetClipChangedCallback(ClipChangedCallback callback)
{
    ChangedCallback() = callback;
}

void AnimationClip::RunChangedCallback(AnimationClip* clip)
{
    if (ChangedCallback() != nullptr)
        ChangedCallback()(clip, m_Users);
}

void AnimationClip::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // Loading may have replaced the curves, so a range cached earlier no longer counts.
    NotifyChanged();
}

void AnimationClip::NotifyChanged()
{
    // Reset before the callback, so that a user asking for the range from within it gets a fresh
    // one.
    m_CachedRange = kRangeNotComputed;
    RunChangedCallback(this);
}

void AnimationClip::SetCurve(const std::string& relativePath, int32_t classID, ScriptReference script,
                             const std::string& propertyName, const AnimationCurve* curve)
{
    // -1 stands for a type that is no component; nothing is changed.
    if (classID == -1)
    {
        ErrorString("Can't assign curve because the type does not inherit from Component.");
        return;
    }
    bool changed;
    // A transform property goes to one of the vector lists only if its name matches. Other names,
    // even on a transform, are stored as plain float curves.
    const bool transform = classID == ClassID::Transform;
    if (transform && kRotationProperty.Matches(propertyName))
        changed = SetTransformComponentCurve(m_RotationCurves, kRotationProperty, relativePath, propertyName, curve);
    else if (transform && kPositionProperty.Matches(propertyName))
        changed = SetTransformComponentCurve(m_PositionCurves, kPositionProperty, relativePath, propertyName, curve);
    else if (transform && kScaleProperty.Matches(propertyName))
        changed = SetTransformComponentCurve(m_ScaleCurves, kScaleProperty, relativePath, propertyName, curve);
    else
        changed = SetFloatCurve(relativePath, classID, script, propertyName, curve);
    // Nothing was removed or assigned, so the users are not disturbed and the clip is not marked
    // dirty.
    if (!changed)
        return;
    NotifyChanged();
    SetDirty();
}

template <class TCurveRecord>
bool AnimationClip::SetTransformComponentCurve(std::vector<TCurveRecord>& records,
                                               const TransformCurveProperty& property, const std::string& relativePath,
                                               const std::string& propertyName, const AnimationCurve* curve)
{
    // A null curve asks for removal. The components of a path share one record, so
    // "m_LocalPosition" removes it while "m_LocalPosition.x" is refused.
    if (curve == nullptr)
    {
        // Only the whole curve can be removed.
        if (propertyName != property.fieldName && propertyName != property.scriptName)
        {
            ErrorString(std::string(property.removalText) + propertyName +
                        " you must remove the entire animation curve with " + property.fieldName + ".");
            return false;
        }
        const auto found = std::find_if(records.begin(), records.end(),
                                        [&](const TCurveRecord& record) { return record.path == relativePath; });
        if (found == records.end())
            return false;
        records.erase(found);
        return true;
    }
    // A name ending in 'y' gives 1 and one ending in 'w' gives 3. A whole name such as
    // "m_LocalRotation" ends in 'n', which gives -10 and is turned down by the range check below.
    const char last = propertyName.back();
    // 'x', 'y', 'z' and, for rotations, 'w' select the component.
    const int component = last == 'w' ? 3 : last - 'x';
    TCurveRecord* record = FindByPath(records, relativePath);
    if (record == nullptr)
    {
        records.emplace_back();
        record = &records.back();
        record->path = relativePath;
    }
    if (component < 0 || component >= property.componentCount)
    {
        // The clip is still told: the record may have been added.
        ErrorString("Can't assign curve because " + propertyName + " is not a valid Transform property.");
        return true;
    }
    // Replaces one component of the shared curve from the given float curve.
    record->curve.SetComponentCurve(*curve, component);
    return true;
}

bool AnimationClip::SetFloatCurve(const std::string& relativePath, int32_t classID, ScriptReference script,
                                  const std::string& propertyName, const AnimationCurve* curve)
{
    // Class, path, attribute and script together identify a float curve, so the same field name on
    // two scripts gives two records.
    const auto found = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(), [&](const FloatCurve& record) {
        return record.classID == classID && record.path == relativePath && record.attribute == propertyName &&
               record.script.GetInstanceID() == script.GetInstanceID();
    });
    if (curve == nullptr)
    {
        if (found == m_FloatCurves.end())
            return false;
        m_FloatCurves.erase(found);
        return true;
    }
    // An existing record keeps its identity and only has its curve replaced, so assigning twice
    // leaves no duplicate.
    FloatCurve* record = found != m_FloatCurves.end() ? &*found : nullptr;
    if (record == nullptr)
    {
        m_FloatCurves.emplace_back();
        record = &m_FloatCurves.back();
        record->classID = classID;
        record->path = relativePath;
        record->attribute = propertyName;
        record->script = script;
    }
    record->curve = *curve;
    // The copied curve may carry cached evaluation data along, which is dropped here.
    record->curve.InvalidateCache();
    return true;
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    NotifyChanged();
    SetDirty();
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& record : m_RotationCurves)
        record.curve.EnsureQuaternionContinuity();
    // The time range cannot change: only signs and slopes do.
    RunChangedCallback(this);
    SetDirty();
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // Keeps the events sorted by time, which GetRange relies on. An event at time 1 added to
    // events at 0, 1 and 2 lands at index 1, ahead of the one with the same time.
    const auto position = std::lower_bound(m_Events.begin(), m_Events.end(), event.time,
                                           [](const AnimationEvent& e, float time) { return e.time < time; });
    m_Events.insert(position, event);
    NotifyChanged();
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange != kRangeNotComputed)
        return m_CachedRange;
    std::pair<float, float> range = kRangeNotComputed;
    for (const QuaternionCurve& record : m_RotationCurves)
        Widen(range, record.curve.GetRange());
    for (const Vector3Curve& record : m_PositionCurves)
        Widen(range, record.curve.GetRange());
    for (const Vector3Curve& record : m_ScaleCurves)
        Widen(range, record.curve.GetRange());
    for (const FloatCurve& record : m_FloatCurves)
        Widen(range, record.curve.GetRange());
    // The events are sorted, so the first and last bound them all. A curve from 0.5 to 2 with an
    // event at 3 gives the range 0.5 to 3.
    if (!m_Events.empty())
        Widen(range, {m_Events.front().time, m_Events.back().time});
    // Still the neutral start, so nothing widened it; such a clip counts as one second long.
    if (range == kRangeNotComputed)
        range = {0.0f, 1.0f};
    m_CachedRange = range;
    return range;
}

void AnimationClip::ClipAnimation(int firstFrame, int lastFrame, bool addLoopFrame)
{
    const float rate = m_SampleRate;
    // The two frames may come in either order.
    const int lo = std::min(firstFrame, lastFrame);
    const int hi = std::max(firstFrame, lastFrame);
    // Both ends count: frames 10 to 20 make 11 loop frames.
    const int loopFrames = hi - lo + 1;
    ClipRecords(m_RotationCurves, lo, hi, rate, [&](AnimationCurveQuat& curve) {
        if (!addLoopFrame)
            return;
        curve.AddLoopKey(loopFrames, rate);
        // Must follow AddLoopKey, because it works on the last key, which is the one just added.
        curve.AlignLastQuaternionKey();
    });
    // Generic, so that it serves the vector and the float curves alike; these need no alignment of
    // the added key.
    const auto addLoopKey = [&](auto& curve) {
        if (addLoopFrame)
            curve.AddLoopKey(loopFrames, rate);
    };
    ClipRecords(m_PositionCurves, lo, hi, rate, addLoopKey);
    ClipRecords(m_ScaleCurves, lo, hi, rate, addLoopKey);
    ClipRecords(m_FloatCurves, lo, hi, rate, addLoopKey);
}

std::vector<CompressedAnimationCurve> AnimationClip::CompressRotationCurves() const
{
    std::vector<CompressedAnimationCurve> compressed(m_RotationCurves.size());
    bool reported = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const AnimationCurveQuat& curve = m_RotationCurves[i].curve;
        // Only the first key is looked at, and tiny negative times from rounding pass. The message
        // appears at most once per call, and the curve is compressed all the same.
        if (!reported && curve.GetKeyCount() > 0 && curve.GetKey(0).time < -0.00001f)
        {
            reported = true;
            LogString(FormatToString("Animation Clip %s contains negative time keys. This may cause your animation to "
                                     "look wrong, as negative time keys are not supported in compressed animation "
                                     "clips!",
                                     m_Name.c_str()),
                      GetInstanceID());
        }
        // Results keep the order of m_RotationCurves, one for each curve.
        CompressQuaternionCurve(compressed[i], m_RotationCurves[i]);
    }
    return compressed;
}

void AnimationClip::DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& compressed)
{
    // Clearing before the resize makes every record start out default-constructed, so nothing of
    // the old curves survives in them.
    m_RotationCurves.clear();
    m_RotationCurves.resize(compressed.size());
    for (size_t i = 0; i < compressed.size(); ++i)
        DecompressQuaternionCurve(compressed[i], m_RotationCurves[i]);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)
