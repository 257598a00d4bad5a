// Animation clips from their description: keys with slopes, transform curves gathered per child
// path, property curves checked against the binding the player runs, and events.
#include "tools/DataBuilder/AnimationClipAssetBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
using Json = nlohmann::json;
using Resolver = std::function<int32_t(const std::string&)>;

// Turns a JSON description into the curves, events, sample rate and wrap mode of an animation
// clip. Property curves go into the clip as they are read, while transform curves wait in a map
// until all components of a path and part are known to be there. One key reader serves both kinds
// and fills in the slopes that keys leave out. The first failure ends the build with a message
// naming the field, and the clip may by then hold part of the result. An infinite slope, the
// constant here, marks a key that holds its value until the next.
constexpr float kStepped = std::numeric_limits<float>::infinity();
// Euler-angle curves become rotation keys at every given time and this many points between.
constexpr int kEulerSamplesBetweenKeys = 2;
// The time step of the slopes measured on sampled rotations.
constexpr float kSlopeStep = 1.0f / 1024.0f;

// Decides the slopes of keys that bring none of their own. A key object can name its own tangent
// in place of its curve's.
enum class Tangent
{
    kSmooth,
    kLinear,
    kConstant,
};

// Also the second half of the key of the transform group map, so the order of these values is the
// order in which the parts of one path reach the clip.
enum class TransformPart
{
    kPosition,
    kScale,
    kRotation,
    kEuler,
};

struct TransformProperty
{
    TransformPart part;
    // The component a suffix selects, or -1 for keys of whole vectors.
    int component;
    // Four for a rotation and three for the other parts, even when a suffix selects a single
    // component.
    int componentCount;
};

// The component curves given for one transform part at one path, and the first curve that
// gave one (for messages).
struct TransformGroup
{
    // One slot per component, empty until a curve fills it. A filled slot makes a second curve for
    // the same component an error, and an empty one at the end is an error too.
    std::vector<std::optional<AnimationCurve>> components;
    std::string field;
};

// Names must match exactly, including case. The callers turn nullopt into a message with the
// field's name.
std::optional<Tangent> TangentByName(const std::string& name)
{
    if (name == "smooth")
        return Tangent::kSmooth;
    if (name == "linear")
        return Tangent::kLinear;
    if (name == "constant")
        return Tangent::kConstant;
    return std::nullopt;
}

// Leaves wrapMode as the caller set it when the field is absent. A whole number is stored as it
// stands, while a text has to be one of the listed names.
bool ReadWrapMode(const Json& description, int32_t& wrapMode, std::string& error)
{
    const auto found = description.find("wrapMode");
    if (found == description.end())
        return true;
    if (found->is_number_integer())
    {
        wrapMode = found->get<int32_t>();
        return true;
    }
    static const std::pair<const char*, int32_t> kNames[] = {{"default", kWrapModeDefault},
                                                             {"once", kWrapModeOnce},
                                                             {"loop", kWrapModeLoop},
                                                             {"pingpong", kWrapModePingPong},
                                                             {"clampforever", kWrapModeClampForever}};
    for (const auto& [name, value] : kNames)
    {
        // The type is tested first because reading a text out of another kind of JSON value
        // throws.
        if (found->is_string() && found->get<std::string>() == name)
        {
            wrapMode = value;
            return true;
        }
    }
    error = "field wrapMode: " + found->dump() + " is not default, once, loop, pingpong or clampforever";
    return false;
}

// "localPosition.y", "m_LocalScale", "localEulerAngles.z", ...; nullopt for any other name.
std::optional<TransformProperty> ParseTransformProperty(const std::string& property)
{
    static const std::pair<const char*, TransformPart> kNames[] = {
        {"localPosition", TransformPart::kPosition}, {"m_LocalPosition", TransformPart::kPosition},
        {"localScale", TransformPart::kScale},       {"m_LocalScale", TransformPart::kScale},
        {"localRotation", TransformPart::kRotation}, {"m_LocalRotation", TransformPart::kRotation},
        {"localEulerAngles", TransformPart::kEuler}};
    // Without a dot this is npos, and substr then returns the whole name, so both forms go through
    // the same lookup.
    const size_t dot = property.find('.');
    const std::string base = property.substr(0, dot);
    for (const auto& [name, part] : kNames)
    {
        if (base != name)
            continue;
        const int count = part == TransformPart::kRotation ? 4 : 3;
        if (dot == std::string::npos)
            return TransformProperty{part, -1, count};
        const std::string suffix = property.substr(dot + 1);
        // The letters x, y and z are consecutive, so "y" gives 1, but w comes before x and is
        // handled apart. An empty or longer suffix gives -2. The range check below refuses that,
        // letters outside x to z, and also ".w" on a part with three components.
        const int component = suffix == "w" ? 3 : (suffix.size() == 1 ? suffix[0] - 'x' : -2);
        if (component < 0 || component >= count)
            return std::nullopt;
        return TransformProperty{part, component, count};
    }
    return std::nullopt;
}

// The engine's attribute name of one component of a position, scale or quaternion curve.
std::string EngineAttribute(TransformPart part, int component)
{
    static const char* const kComponents[] = {".x", ".y", ".z", ".w"};
    // Euler curves do not come here, as they are converted to a rotation curve first, so the last
    // branch stands for the quaternion alone.
    const char* base = part == TransformPart::kPosition ? kLocalPositionAttribute
                       : part == TransformPart::kScale  ? kLocalScaleAttribute
                                                        : kLocalRotationAttribute;
    return std::string(base) + kComponents[component];
}

// Needs two different times. The key reader has checked that times rise strictly before any slope
// is computed.
float Slope(const Keyframe& from, const Keyframe& to)
{
    return (to.value - from.value) / (to.time - from.time);
}

// The slopes of the keys that gave none: smooth keys average their two segments (a looping
// curve that ends where it starts averages across the seam), linear keys follow each segment,
// constant keys hold their value up to the next key.
void FillSlopes(std::vector<Keyframe>& keys, const std::vector<Tangent>& tangents, const std::vector<bool>& given,
                bool loops)
{
    const size_t count = keys.size();
    // Evaluated for each component on its own, so x may join smoothly across the loop while y does
    // not. The end values must be exactly equal. Two equal keys need no seam, since the curve is
    // flat and the ordinary rule gives 0 as well.
    const bool seam = loops && count > 2 && keys.front().value == keys.back().value;
    for (size_t i = 0; i < count; ++i)
    {
        if (given[i])
            continue;
        Keyframe& key = keys[i];
        if (tangents[i] == Tangent::kConstant)
        {
            // Both sides are made infinite; the out slope is the one that AllStepped looks at
            // later.
            key.inSlope = key.outSlope = kStepped;
            continue;
        }
        // An end key has one segment only and uses it for both sides, and a lone key gets 0. For
        // smooth keys (0, 0), (1, 2), (3, 2) the segments have slopes 2 and 0, so the keys get 2,
        // 1 and 0.
        const float before = i > 0 ? Slope(keys[i - 1], key) : (count > 1 ? Slope(key, keys[1]) : 0.0f);
        const float after = i + 1 < count ? Slope(key, keys[i + 1]) : before;
        if (tangents[i] == Tangent::kLinear)
        {
            key.inSlope = before;
            key.outSlope = after;
        }
        else if (seam && (i == 0 || i + 1 == count))
        {
            // Across the seam the neighbours are the second key and the last but one, and the span
            // is the first segment plus the last. Looping keys (0, 0), (1, 1), (3, -1), (4, 0)
            // have a span of 2 and get (1 - -1) / 2 = 1 at both ends, so the loop passes without a
            // kink.
            const float span = (keys[1].time - keys[0].time) + (keys[count - 1].time - keys[count - 2].time);
            key.inSlope = key.outSlope = (keys[1].value - keys[count - 2].value) / span;
        }
        else
        {
            key.inSlope = key.outSlope = i == 0 || i + 1 == count ? (i == 0 ? after : before) : (before + after) * 0.5f;
        }
    }
}

// Reads the keys of one curve into one float curve per component.
class KeyReader
{
public:
    KeyReader(std::string field, int componentCount, Tangent tangent, bool loops)
        : m_Field(std::move(field)), m_ComponentCount(componentCount), m_Tangent(tangent), m_Loops(loops)
    {
    }

    // Replaces curves with one curve per component, all with the same key times. The list is
    // cleared only after every key has been read, so a failure leaves it untouched.
    bool Read(const Json& keys, std::vector<AnimationCurve>& curves, std::string& error)
    {
        if (!keys.is_array() || keys.empty())
        {
            error = "field " + m_Field + ": is not a list of keys";
            return false;
        }
        // Indexed by component first and by key second. ReadKey adds one key to every component
        // and one entry to tangents and given, so the same index means the same key in all of
        // them.
        std::vector<std::vector<Keyframe>> components(static_cast<size_t>(m_ComponentCount));
        std::vector<Tangent> tangents;
        std::vector<bool> given;
        for (size_t i = 0; i < keys.size(); ++i)
        {
            const std::string field = m_Field + "[" + std::to_string(i) + "]";
            if (!ReadKey(keys[i], field, components, tangents, given, error))
                return false;
            // Equal times are refused as well, since slopes divide by the gap between keys.
            // Looking at the first component is enough because a key gives its one time to all.
            // Times 0, 1, 1 fail at the key with index 2.
            if (i > 0 && !(components[0][i].time > components[0][i - 1].time))
            {
                error = "field " + field + ".time: keys must follow each other in time";
                return false;
            }
        }
        curves.clear();
        for (std::vector<Keyframe>& component : components)
        {
            // Slopes come before the hand-over, because the keys are moved out of the list on the
            // way into the curve.
            FillSlopes(component, tangents, given, m_Loops);
            curves.emplace_back();
            curves.back().AssignKeys(std::move(component));
        }
        return true;
    }

private:
    // A number, or a list of one number per component.
    bool ReadValues(const Json& value, const char* part, const std::string& field, std::vector<float>& values,
                    std::string& error) const
    {
        values.clear();
        // A bare number serves only curves of one component; those also accept a list holding one
        // number.
        if (value.is_number() && m_ComponentCount == 1)
            values.push_back(value.get<float>());
        if (value.is_array() && value.size() == static_cast<size_t>(m_ComponentCount))
        {
            for (const Json& component : value)
            {
                // Entries that are not numbers are passed over, which leaves the count short for
                // the size check below: [1, "a", 3] yields two values where three are needed and
                // is refused.
                if (component.is_number())
                    values.push_back(component.get<float>());
            }
        }
        if (values.size() == static_cast<size_t>(m_ComponentCount))
            return true;
        error = "field " + field + "." + part + ": is not " +
                (m_ComponentCount == 1 ? std::string("a number") : std::to_string(m_ComponentCount) + " numbers");
        return false;
    }

    // Brings the list form and the object form to the same four parts, time, value, in and out,
    // where null means not given. The output lists are touched only after all checks have passed,
    // so a refused key adds nothing.
    bool ReadKey(const Json& key, const std::string& field, std::vector<std::vector<Keyframe>>& components,
                 std::vector<Tangent>& tangents, std::vector<bool>& given, std::string& error) const
    {
        const Json* parts[4] = {};
        Tangent tangent = m_Tangent;
        // A list of three is refused, as it would give an in slope without an out slope. A key in
        // list form cannot name a tangent and uses the curve's.
        if (key.is_array() && (key.size() == 2 || key.size() == 4))
        {
            for (size_t i = 0; i < key.size(); ++i)
                parts[i] = &key[i];
        }
        else if (key.is_object())
        {
            static const char* const kNames[] = {"time", "value", "in", "out"};
            // Asking contains first matters: indexing a const JSON object with a key it lacks is
            // undefined.
            for (int i = 0; i < 4; ++i)
                parts[i] = key.contains(kNames[i]) ? &key[kNames[i]] : nullptr;
            if (key.contains("tangent"))
            {
                const std::optional<Tangent> named =
                    key["tangent"].is_string() ? TangentByName(key["tangent"].get<std::string>()) : std::nullopt;
                if (!named)
                {
                    error = "field " + field + ".tangent: is not smooth, linear or constant";
                    return false;
                }
                tangent = *named;
            }
        }
        else
        {
            error = "field " + field + ": is not [time, value], [time, value, in, out] or a key object";
            return false;
        }
        // The finite test catches numbers beyond the range of a float, such as 1e39, which would
        // otherwise become an infinite time and spoil the differences between keys.
        if (parts[0] == nullptr || !parts[0]->is_number() || !std::isfinite(parts[0]->get<float>()))
        {
            error = "field " + field + ".time: is not a number";
            return false;
        }
        if (parts[1] == nullptr)
        {
            error = "field " + field + ".value: is missing";
            return false;
        }
        // Both or neither, because given has a single flag per key and FillSlopes then sets or
        // skips both sides together.
        if ((parts[2] == nullptr) != (parts[3] == nullptr))
        {
            error = "field " + field + ": gives only one of in and out";
            return false;
        }
        std::vector<float> values, in, out;
        if (!ReadValues(*parts[1], "value", field, values, error))
            return false;
        const bool slopes = parts[2] != nullptr;
        // Slopes follow the same rule as the value: a key of a three-component curve needs three
        // in slopes and three out slopes.
        if (slopes &&
            (!ReadValues(*parts[2], "in", field, in, error) || !ReadValues(*parts[3], "out", field, out, error)))
            return false;
        for (size_t c = 0; c < components.size(); ++c)
        {
            Keyframe frame(parts[0]->get<float>(), values[c]);
            if (slopes)
            {
                frame.inSlope = in[c];
                frame.outSlope = out[c];
            }
            components[c].push_back(frame);
        }
        // Added once per key and not per component, since all components of a key share its
        // tangent and its flag.
        tangents.push_back(tangent);
        given.push_back(slopes);
        return true;
    }

    // Where the key list stands in the description, such as "curves[0].keys"; the index of a key
    // is appended for messages.
    std::string m_Field;
    int m_ComponentCount;
    // The curve's own choice, used by keys that name no tangent.
    Tangent m_Tangent;
    bool m_Loops;
};

// A single key with another out slope makes the answer false, and the rotation is then sampled
// between keys. Each slot must hold a curve, which AddTransformCurves checks before the
// conversion.
bool AllStepped(const std::vector<std::optional<AnimationCurve>>& curves)
{
    for (const std::optional<AnimationCurve>& curve : curves)
    {
        for (const Keyframe& key : curve->GetKeys())
        {
            if (key.outSlope != kStepped)
                return false;
        }
    }
    return true;
}

// The curves hold degrees, so the vector is scaled to radians for the conversion. The times asked
// for are gathered from all three curves, so one of them may be evaluated outside its own keys.
Quaternionf EulerRotationAt(std::vector<std::optional<AnimationCurve>>& euler, float time)
{
    const Vector3f degrees(euler[0]->EvaluateClamp(time), euler[1]->EvaluateClamp(time), euler[2]->EvaluateClamp(time));
    return EulerToQuaternion(degrees * (kPI / 180.0f));
}

// q, or -q when that lies in the hemisphere of the reference.
Quaternionf NearTo(const Quaternionf& q, const Quaternionf& reference)
{
    return Dot(q, reference) < 0.0f ? q * -1.0f : q;
}

// Euler-angle curves as one rotation curve: keyed at every given time and between them, with
// the slopes measured on each side of a key, so that the rotation follows the angles closely.
AnimationCurveQuat EulerToRotationCurve(std::vector<std::optional<AnimationCurve>>& euler)
{
    std::vector<float> times;
    for (const std::optional<AnimationCurve>& curve : euler)
    {
        for (const Keyframe& key : curve->GetKeys())
            times.push_back(key.time);
    }
    // Sorting must come first, as unique drops only neighbouring duplicates. Without this step, a
    // time shared by x, y and z would give three keys at the same moment.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    const bool stepped = AllStepped(euler);
    std::vector<float> samples;
    for (size_t i = 0; i < times.size(); ++i)
    {
        samples.push_back(times[i]);
        // Given times 0 and 3 this yields samples at 0, 1, 2 and 3; the last time has no successor
        // and adds only itself. Fully stepped angles do not change between keys and get no extra
        // points.
        for (int k = 1; !stepped && i + 1 < times.size() && k <= kEulerSamplesBetweenKeys; ++k)
            samples.push_back(times[i] + (times[i + 1] - times[i]) * static_cast<float>(k) /
                                             static_cast<float>(kEulerSamplesBetweenKeys + 1));
    }
    std::vector<KeyframeTpl<Quaternionf>> keys;
    Quaternionf previous(0.0f, 0.0f, 0.0f, 1.0f);
    for (float time : samples)
    {
        // Both q and -q are the same rotation, but interpolating between keys of opposite sign
        // would take the long way round. Each key is therefore matched to the one before it, and
        // the first to the identity.
        KeyframeTpl<Quaternionf> key(time, NearTo(EulerRotationAt(euler, time), previous));
        if (stepped)
        {
            key.inSlope = key.outSlope = Quaternionf(kStepped, kStepped, kStepped, kStepped);
        }
        else
        {
            // The measuring points lie 1/1024 to each side and are held within the sampled range,
            // so the first sample has no room before it and the last none after it.
            const float before = std::max(time - kSlopeStep, samples.front());
            const float after = std::min(time + kSlopeStep, samples.back());
            // Matched to the key's sign before subtracting; otherwise a mere change of sign would
            // count as a large movement and give a huge slope.
            const Quaternionf earlier = NearTo(EulerRotationAt(euler, before), key.value);
            const Quaternionf later = NearTo(EulerRotationAt(euler, after), key.value);
            // The first of several samples has no earlier point and takes its in slope from the
            // later side. The last one likewise reuses its in slope as its out slope.
            key.inSlope =
                time > before ? (key.value - earlier) / (time - before) : (later - key.value) / (after - time);
            key.outSlope = after > time ? (later - key.value) / (after - time) : key.inSlope;
        }
        previous = key.value;
        keys.push_back(key);
    }
    AnimationCurveQuat curve;
    curve.AssignKeys(std::move(keys));
    return curve;
}

// Builds one clip; the fields of the current curve name themselves in messages.
class ClipBuilder
{
public:
    ClipBuilder(AnimationClip& clip, const Resolver& resolve) : m_Clip(clip), m_Resolve(resolve) {}

    // The order matters. The wrap mode is read first because it affects the slopes of every curve,
    // transform groups are closed only after the last curve entry, and the wrap modes of the
    // curves are set when all of them are in the clip.
    bool Build(const Json& description, std::string& error)
    {
        int32_t wrapMode = kWrapModeDefault;
        if (!ReadWrapMode(description, wrapMode, error) || !ReadSampleRate(description, error))
            return false;
        // Only looping joins the last key to the first. A pingpong curve turns round at its ends,
        // so its end keys use their one segment.
        m_Loops = wrapMode == kWrapModeLoop;
        // An absent list counts as an empty one, so a clip without curves is valid.
        const Json curves = description.value("curves", Json::array());
        if (!curves.is_array())
        {
            error = "field curves: is not a list";
            return false;
        }
        for (size_t i = 0; i < curves.size(); ++i)
        {
            if (!AddCurve(curves[i], "curves[" + std::to_string(i) + "]", error))
                return false;
        }
        if (!AddTransformCurves(error) || !AddEvents(description, error))
            return false;
        m_Clip.SetWrapMode(wrapMode);
        SetCurveWrapModes(wrapMode);
        return true;
    }

private:
    // An absent rate means 60. Zero and negative rates are refused.
    bool ReadSampleRate(const Json& description, std::string& error)
    {
        const Json rate = description.value("sampleRate", Json(60.0f));
        if (!rate.is_number() || !(rate.get<float>() > 0.0f))
        {
            error = "field sampleRate: is not a number above 0";
            return false;
        }
        m_Clip.SetSampleRate(rate.get<float>());
        return true;
    }

    // Checks the fields common to all curves and then chooses by what is present: a script or a
    // component makes it a property curve, and anything else must name a transform property.
    bool AddCurve(const Json& curve, const std::string& field, std::string& error)
    {
        if (!curve.is_object())
        {
            error = "field " + field + ": is not an object";
            return false;
        }
        const Json path = curve.value("path", Json(""));
        // An absent property becomes null, which fails the text check below with the same message
        // as a value of the wrong type.
        const Json property = curve.value("property", Json());
        const Json tangents = curve.value("tangents", Json("smooth"));
        if (!path.is_string())
        {
            error = "field " + field + ".path: is not a text";
            return false;
        }
        if (!property.is_string() || property.get<std::string>().empty())
        {
            error = "field " + field + ".property: is not a text";
            return false;
        }
        const std::optional<Tangent> tangent =
            tangents.is_string() ? TangentByName(tangents.get<std::string>()) : std::nullopt;
        if (!tangent)
        {
            error = "field " + field + ".tangents: is not smooth, linear or constant";
            return false;
        }
        // Applies to this entry only, as each call sets it again before any key is read.
        m_Tangent = *tangent;
        if (curve.contains("script") || curve.contains("component"))
            return AddPropertyCurve(curve, field, path.get<std::string>(), property.get<std::string>(), error);
        return AddTransformCurve(curve, field, path.get<std::string>(), property.get<std::string>(), error);
    }

    // Reads the keys and spreads them over the slots of one group. "localPosition" fills three
    // slots from keys of three numbers, while "localPosition.y" fills slot 1 from keys of one
    // number. Nothing reaches the clip yet.
    bool AddTransformCurve(const Json& curve, const std::string& field, const std::string& path,
                           const std::string& property, std::string& error)
    {
        const std::optional<TransformProperty> parsed = ParseTransformProperty(property);
        if (!parsed)
        {
            error = "field " + field + ".property: " + property +
                    " is not localPosition, localScale, localEulerAngles or localRotation with an optional "
                    "component; other targets need a component or a script";
            return false;
        }
        std::vector<AnimationCurve> read;
        const int count = parsed->component < 0 ? parsed->componentCount : 1;
        // Without keys the reader is given null and reports that it is not a list of keys.
        if (!KeyReader(field + ".keys", count, m_Tangent, m_Loops).Read(curve.value("keys", Json()), read, error))
            return false;
        // Created empty on first use. Both spellings, such as localScale and m_LocalScale, parse
        // to the same part and so share a group.
        TransformGroup& group = m_TransformGroups[{path, parsed->part}];
        if (group.components.empty())
        {
            group.components.resize(static_cast<size_t>(parsed->componentCount));
            group.field = field;
        }
        for (int i = 0; i < count; ++i)
        {
            std::optional<AnimationCurve>& slot =
                group.components[static_cast<size_t>(parsed->component < 0 ? i : parsed->component)];
            // Catches a repeated component as well as a whole vector combined with one of its
            // components, for example "localPosition" and then "localPosition.x" at the same path.
            if (slot)
            {
                error = "field " + field + ".property: " + property + " of \"" + path + "\" is given twice";
                return false;
            }
            slot = std::move(read[static_cast<size_t>(i)]);
        }
        return true;
    }

    // The class and script a property curve names; false with the message.
    bool ResolveTarget(const Json& curve, const std::string& field, int32_t& classID, ScriptReference& script,
                       std::string& error)
    {
        // The script is looked at first, so it decides when an entry has both fields.
        if (curve.contains("script"))
        {
            const Json& name = curve["script"];
            // A value that is not a text gets ID 0, just like a failed lookup, so both end in the
            // same message below.
            const int32_t id = name.is_string() ? m_Resolve(name.get<std::string>()) : 0;
            Object* asset = id != 0 ? InstanceIDToObject(id) : nullptr;
            if (asset == nullptr || !asset->IsDerivedFrom(ClassID::MonoScript))
            {
                error = "field " + field + ".script: " + name.dump() + " is not a script asset of the description";
                return false;
            }
            // All scripts share this class ID, so the script reference is what tells them apart.
            classID = ClassID::MonoBehaviour;
            script = ScriptReference::FromInstanceID(id);
            return true;
        }
        const Json& component = curve["component"];
        const std::string name = component.is_string() ? component.get<std::string>() : std::string();
        // Material is not a component class, so it is recognised by name here and exempted from
        // the component test below.
        classID = name == "Material" ? ClassID::Material : StringToClassID(name);
        if (classID != ClassID::Material &&
            (classID <= 0 || !Object::IsDerivedFromClassID(classID, ClassID::Component) ||
             classID == ClassID::MonoBehaviour))
        {
            error = "field " + field + ".component: " + component.dump() +
                    " is not Material or an engine component class (script fields take \"script\")";
            return false;
        }
        return true;
    }

    // Whether the player's binding finds the property: material attributes by their form,
    // engine component fields in the field description of a new component of the class.
    // Script fields are found only on the running script and are not checked here.
    static bool Bindable(int32_t classID, const std::string& property)
    {
        if (classID == ClassID::MonoBehaviour)
            return true;
        // Material attributes are read without the component; any component serves.
        const int32_t madeClass = classID == ClassID::Material ? ClassID::Transform : classID;
        // A temporary object for the binding to look at, destroyed before the function returns. A
        // class of which none can be made counts as not bindable.
        Object* made = Object::Produce(madeClass, 0, nullptr, kCreateObjectDefault);
        if (made == nullptr)
            return false;
        uintptr_t target = 0;
        uint32_t type = 0;
        // The cast holds because ResolveTarget lets through only component classes and Material,
        // for which a Transform was made. The original class ID is still passed, so a material
        // attribute is judged as one.
        const bool bound = BindCurve(classID, static_cast<Component&>(*made), property.c_str(), target, type);
        DestroyObjectNow(made);
        return bound;
    }

    // Target and property are checked before the keys are read, so a wrong name is reported ahead
    // of a wrong key. Unlike a transform curve, the result goes straight into the clip.
    bool AddPropertyCurve(const Json& curve, const std::string& field, const std::string& path,
                          const std::string& property, std::string& error)
    {
        int32_t classID = 0;
        ScriptReference script;
        if (!ResolveTarget(curve, field, classID, script, error))
            return false;
        if (!Bindable(classID, property))
        {
            // A script does not get this far, since Bindable accepts all its properties, so an
            // entry that is not a material has a component field to quote.
            error = "field " + field + ".property: " + property +
                    (classID == ClassID::Material
                         ? " is not a material property (name, [index].name, or name with .x .y .z .w .r .g .b .a, "
                           ".offset.x/y, .scale.x/y or .rotation)"
                         : " is not a float or bool field of " + curve["component"].get<std::string>());
            return false;
        }
        std::vector<AnimationCurve> read;
        // A property curve always has one component, hence the single curve taken from the list
        // afterwards.
        if (!KeyReader(field + ".keys", 1, m_Tangent, m_Loops).Read(curve.value("keys", Json()), read, error))
            return false;
        m_Clip.SetCurve(path, classID, script, property, &read[0]);
        return true;
    }

    // Runs after all entries are read, because the components of one vector may be spread over
    // several entries in whatever order. Groups are visited sorted by path and part, not in the
    // order of the description.
    bool AddTransformCurves(std::string& error)
    {
        for (auto& [target, group] : m_TransformGroups)
        {
            const auto& [path, part] = target;
            for (size_t c = 0; c < group.components.size(); ++c)
            {
                // There is no default for a component left out: x and z of a position without y
                // end here with a message asking for y.
                if (!group.components[c])
                {
                    error = "field " + group.field + ".property: the curve of \"" + path + "\" needs its " + "xyzw"[c] +
                            " component as well";
                    return false;
                }
            }
            if (part == TransformPart::kEuler)
            {
                // Both would drive the same rotation. Testing from the Euler side is enough, since
                // that group is always visited when both exist; the rotation group sorts ahead of
                // it and has been added by then.
                if (m_TransformGroups.count({path, TransformPart::kRotation}) != 0)
                {
                    error = "field " + group.field + ".property: \"" + path + "\" has both a rotation and Euler angles";
                    return false;
                }
                // The converted curve is already made of quaternions, so it is put directly into
                // the rotation records instead of going through SetCurve one component at a time.
                m_Clip.GetRotationCurves().emplace_back();
                m_Clip.GetRotationCurves().back().curve = EulerToRotationCurve(group.components);
                m_Clip.GetRotationCurves().back().path = path;
                continue;
            }
            // The slots are dereferenced here without asking again, which relies on the
            // completeness check above.
            for (size_t c = 0; c < group.components.size(); ++c)
                m_Clip.SetCurve(path, ClassID::Transform, ScriptReference(), EngineAttribute(part, static_cast<int>(c)),
                                &*group.components[c]);
        }
        return true;
    }

    // Events are added in the order of the description, and an absent list means none. Those ahead
    // of a faulty event are already in the clip when this fails.
    bool AddEvents(const Json& description, std::string& error)
    {
        const Json events = description.value("events", Json::array());
        if (!events.is_array())
        {
            error = "field events: is not a list";
            return false;
        }
        for (size_t i = 0; i < events.size(); ++i)
        {
            AnimationEvent event;
            if (!ReadEvent(events[i], "events[" + std::to_string(i) + "]", event, error))
                return false;
            m_Clip.AddEvent(event);
        }
        return true;
    }

    // Checks the kind of every part against a table first and reads the values afterwards, so that
    // the reads below do not meet a wrong type.
    bool ReadEvent(const Json& description, const std::string& field, AnimationEvent& event, std::string& error)
    {
        if (!description.is_object())
        {
            error = "field " + field + ": is not an object";
            return false;
        }
        struct Part
        {
            const char* name;
            // One of the JSON value's own type tests, kept as a member pointer so that a single
            // loop can serve all the parts.
            bool (Json::*check)() const noexcept;
            const char* kind;
        };
        static const Part kParts[] = {{"time", &Json::is_number, "a number"},
                                      {"function", &Json::is_string, "a text"},
                                      {"string", &Json::is_string, "a text"},
                                      {"float", &Json::is_number, "a number"},
                                      {"int", &Json::is_number_integer, "a whole number"},
                                      {"object", &Json::is_string, "an asset name"}};
        for (const Part& part : kParts)
        {
            // One side is a std::string so that the characters are compared and not the addresses
            // of the literals.
            const bool required = part.name == std::string("time") || part.name == std::string("function");
            // An absent part fails only if it is required, with the same message as a part of the
            // wrong kind. A part that is present must pass its type test either way.
            if (!description.contains(part.name) ? required : !(description[part.name].*part.check)())
            {
                error = "field " + field + "." + part.name + ": is not " + part.kind;
                return false;
            }
        }
        event.time = description["time"].get<float>();
        event.functionName = description["function"].get<std::string>();
        // The optional parts fall back to an empty text and zeros.
        event.data = description.value("string", std::string());
        event.floatParameter = description.value("float", 0.0f);
        event.intParameter = description.value("int", 0);
        // An empty text passes the type check in the table, so it needs a test of its own.
        if (event.functionName.empty())
        {
            error = "field " + field + ".function: is empty";
            return false;
        }
        if (description.contains("object"))
        {
            const std::string name = description["object"].get<std::string>();
            const int32_t id = m_Resolve(name);
            // Zero means that the resolver does not know the name. An event without an object
            // skips this block and keeps the reference it was constructed with.
            if (id == 0)
            {
                error = "field " + field + ".object: " + name + " is not an asset of the description";
                return false;
            }
            event.objectReferenceParameter = PPtr<Object>::FromInstanceID(id);
        }
        return true;
    }

    // Curves sampled outside a state (a one-shot sample of the clip) wrap as the clip does.
    void SetCurveWrapModes(int32_t wrapMode)
    {
        // Generic because the record lists hold curves of different value types, such as
        // quaternions and floats.
        const auto set = [wrapMode](auto& records) {
            for (auto& record : records)
            {
                // The same mode applies before the first key and after the last.
                record.curve.SetPreInfinity(wrapMode);
                record.curve.SetPostInfinity(wrapMode);
            }
        };
        set(m_Clip.GetRotationCurves());
        set(m_Clip.GetPositionCurves());
        set(m_Clip.GetScaleCurves());
        set(m_Clip.GetFloatCurves());
    }

    // The clip and the resolver are both held by reference and must outlive the builder, which
    // exists for a single build.
    AnimationClip& m_Clip;
    const Resolver& m_Resolve;
    // Set from the wrap mode before the first curve is read.
    bool m_Loops = false;
    Tangent m_Tangent = Tangent::kSmooth;
    // Transform curves collected by path and part until AddTransformCurves. Being a sorted map, it
    // hands groups to the clip in the same order however the description arranges them.
    std::map<std::pair<std::string, TransformPart>, TransformGroup> m_TransformGroups;
};
} // namespace

// A new builder for each call, so that no transform groups carry over from one clip to the next.
// The asset sources are not used for clips.
bool AnimationClipAssetBuilder::Build(AnimationClip& clip, const nlohmann::json& description, const AssetSources&,
                                      const std::function<int32_t(const std::string&)>& resolve, std::string& error)
{
    return ClipBuilder(clip, resolve).Build(description, error);
}
