// The managed classes and methods the bridge uses by name, looked up once after the
// assemblies are loaded; all null before that and when the engine assembly is missing.
#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// Holds bare handles into the Mono runtime's metadata, with classes first and then callable
// methods. The struct owns none of them and has no clean-up, so copying it copies only pointers. A
// handle stays usable only as long as the runtime keeps the assembly it came from loaded, so after
// a reload each one must be looked up again. Null is the sole sign that a look-up has not happened
// or found nothing.
struct CommonScriptingClasses
{
    // Engine classes of namespace "VorixEngine".
    MonoClass* monoBehaviour = nullptr;
    MonoClass* component = nullptr;
    MonoClass* scriptableObject = nullptr;
    MonoClass* vector2 = nullptr;
    MonoClass* vector3 = nullptr;
    MonoClass* vector4 = nullptr;
    MonoClass* rect = nullptr;
    MonoClass* quaternion = nullptr;
    MonoClass* matrix4x4 = nullptr;
    MonoClass* resolution = nullptr;
    MonoClass* particle = nullptr;
    MonoClass* color = nullptr;
    MonoClass* raycastHit = nullptr;
    MonoClass* animationState = nullptr;
    MonoClass* collider = nullptr;
    MonoClass* camera = nullptr;
    MonoClass* renderTexture = nullptr;
    MonoClass* layerMask = nullptr;
    MonoClass* serializeField = nullptr;
    MonoClass* waitForSeconds = nullptr;
    MonoClass* waitForFixedUpdate = nullptr;
    MonoClass* waitForEndOfFrame = nullptr;
    MonoClass* www = nullptr;
    MonoClass* iPhoneKeyboard = nullptr;
    MonoClass* mesh = nullptr;
    MonoClass* coroutine = nullptr;
    MonoClass* collision = nullptr;
    MonoClass* contactPoint = nullptr;
    MonoClass* controllerColliderHit = nullptr;
    MonoClass* event = nullptr;
    MonoClass* engineObject = nullptr;
    MonoClass* hideInInspector = nullptr;
    MonoClass* serializePrivateVariables = nullptr;
    MonoClass* rpc = nullptr;
    MonoClass* hostData = nullptr;
    MonoClass* bitStream = nullptr;
    MonoClass* networkPlayer = nullptr;
    MonoClass* networkViewID = nullptr;
    MonoClass* networkMessageInfo = nullptr;
    MonoClass* guiStyle = nullptr;
    MonoClass* animationCurve = nullptr;
    MonoClass* boneWeight = nullptr;
    MonoClass* animationEvent = nullptr;
    MonoClass* assetBundleRequest = nullptr;
    MonoClass* asyncOperation = nullptr;
    MonoClass* cacheIndex = nullptr;
    MonoClass* keyframe = nullptr;
    MonoClass* idList = nullptr;
    MonoClass* eventForObjects = nullptr;

    // Core library classes.
    MonoClass* enumClass = nullptr;
    // An interface, so a subclass test finds its implementers only when told to check interfaces
    // too.
    MonoClass* iEnumerator = nullptr;
    // Mono keeps one class object per core type, so a field's type can be matched against these by
    // comparing pointers.
    MonoClass* systemUInt16 = nullptr;
    MonoClass* systemUInt32 = nullptr;
    MonoClass* systemInt16 = nullptr;
    MonoClass* systemInt32 = nullptr;
    MonoClass* systemByte = nullptr;
    MonoClass* systemString = nullptr;
    // System.Single is the 32-bit C# float, and System.Double below is the 64-bit double.
    MonoClass* systemSingle = nullptr;
    MonoClass* systemDouble = nullptr;

    // Engine entry points of the managed API.
    MonoMethod* invokeMember = nullptr;
    // Method handles are metadata, not native function addresses: call them through the runtime,
    // for example with mono_runtime_invoke, passing arguments that match the managed signature.
    MonoMethod* invokeStatic = nullptr;
    MonoMethod* getRequiredComponents = nullptr;
    MonoMethod* checkIsEditorScript = nullptr;
    MonoMethod* extractStackTrace = nullptr;
    MonoMethod* extractStringFromException = nullptr;
    MonoMethod* postprocessStacktrace = nullptr;
    MonoMethod* getKeyboardControl = nullptr;
    MonoMethod* setKeyboardControl = nullptr;
    MonoMethod* callLogCallback = nullptr;
    MonoMethod* beginGUI = nullptr;
    MonoMethod* endGUI = nullptr;
    MonoMethod* beginWindows = nullptr;
    MonoMethod* endWindows = nullptr;
    MonoMethod* beginTabControlSearch = nullptr;
    MonoMethod* endTabControlSearch = nullptr;
    MonoMethod* cullAllTerrains = nullptr;
    MonoMethod* cullAllTerrainsShadowCaster = nullptr;
};
