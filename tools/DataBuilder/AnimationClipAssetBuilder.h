// Animation clips from the content description: keyed curves bound to child transforms,
// material properties, component fields and script fields, with the clip's wrap mode and its
// timed events.
//
// Description keys (besides "name" and "class": "AnimationClip"):
//   "wrapMode"    "default", "once", "loop", "pingpong", "clampforever" or the number; default
//                 "default" (the Animation component's own wrap mode applies)
//   "sampleRate"  frames per second the clip was keyed at; default 60
//   "curves"      list of curves:
//     "path"      '/'-separated child path below the animated object; "" (default) is the
//                 object itself
//     "property"  what the curve drives:
//                 - on the transform (the default target): "localPosition", "localScale",
//                   "localEulerAngles" (degrees) or "localRotation" (a quaternion), each with a
//                   component suffix (".x", ".y", ".z", ".w") for a one-number curve or without
//                   one for keys of 3 (4 for "localRotation") numbers; "m_LocalPosition" and the
//                   like name the same. Position, scale and rotation need all their components
//                   at each path; Euler angles are turned into a rotation curve keyed at every
//                   given time and at two points between each pair of them.
//                 - with "component": "Material": a property of the renderer's material,
//                   "_Color.a", "_MainTex.offset.x", "[1]._Color.r" (material 1), "_Shininess"
//                 - with "component": "<engine class>": a float or bool field of that component
//                 - with "script": "<asset name of a MonoScript>": a float field of the script
//                   component running that script (or a script derived from it); the script
//                   asset is described before the clip, e.g. {"name": "MainMenuScript",
//                   "class": "MonoScript", "fields": {"m_ClassName": "MainMenu",
//                   "m_AssemblyName": "Assembly-CSharp.dll"}}
//     "keys"      list of keys, each [time, value], [time, value, in, out] or an object
//                 {"time", "value", "in", "out", "tangent"}; times strictly increase
//     "tangents"  "smooth" (default), "linear" or "constant" (stepped): the slopes of keys that
//                 give no "in"/"out"; a key's own "tangent" overrides it. In a looping clip a
//                 curve that ends where it starts is smoothed across the seam.
//   "events"      list of {"time", "function", "string", "float", "int", "object"}: the method
//                 called by name on the animated object's scripts at that time, with the one
//                 argument its parameter takes; "object" names an asset described before the clip.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>

class AnimationClip;
class AssetSources;

class AnimationClipAssetBuilder
{
public:
    // Fills the clip from its description; false with one line naming the field on bad input.
    // resolve gives the instance ID of a named asset of the description, 0 when there is none.
    static bool Build(AnimationClip& clip, const nlohmann::json& description, const AssetSources& sources,
                      const std::function<int32_t(const std::string&)>& resolve, std::string& error);
};
