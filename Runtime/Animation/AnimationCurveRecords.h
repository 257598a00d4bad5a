// The curve records of animation clips: a rotation, position or scale curve of the transform
// at a relative path, and a float curve of any other animated property.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/ScriptReference.h"

struct QuaternionCurve
{
    AnimationCurveQuat curve;
    std::string path;
    // The curve binding's key hash; 0 until the binding computes it. Not serialized.
    uint32_t hash = 0;

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct Vector3Curve
{
    AnimationCurveVec3 curve;
    std::string path;
    // The curve binding's key hash; 0 until the binding computes it. Not serialized.
    uint32_t hash = 0;

    static const char* GetTypeString() { return "Vector3Curve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct FloatCurve
{
    AnimationCurve curve;
    // The property name, as given to AnimationClip::SetCurve.
    std::string attribute;
    std::string path;
    // Persistent class ID of the animated component.
    int32_t classID = 0;
    // The script when the component is a script component; otherwise null.
    ScriptReference script;
    // The curve binding's key hash; 0 until the binding computes it. Not serialized.
    uint32_t hash = 0;

    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};
