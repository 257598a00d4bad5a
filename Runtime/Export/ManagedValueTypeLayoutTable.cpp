// The table of the managed value types that the internal calls pass as payload bytes, with the
// host layouts of their native mirrors.
#include "Runtime/Export/ManagedValueTypeLayoutTable.h"

#include "PlatformDependent/iPhonePlayer/LocationService.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/Export/GraphicsBindings.h"
#include "Runtime/Export/MeshBindings.h"
#include "Runtime/Export/PhysicsBindings.h"
#include "Runtime/Export/iPhoneKeyboardBindings.h"
#include "Runtime/Filters/Mesh/MeshTypes.h"
#include "Runtime/Filters/Particles/ManagedParticle.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/ManagedCacheIndex.h"
#include "Runtime/Mono/ManagedReferenceData.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// The touch and acceleration records, each mirrored by two managed value types.
ManagedValueTypeLayout TouchLayout(const char* className)
{
    // The class name is the sole input; the size and the offsets come from the native Touch, so
    // the two touch entries in the table cannot drift apart. In each pair the left side is the
    // managed field's name and the right side the native member's offset, and the spellings
    // differ: m_PositionDelta goes with deltaPosition and m_TimeDelta with deltaTime. The compiler
    // recomputes offsetof when Touch changes its member order, but a renamed managed field has to
    // be edited here by hand. The order of the pairs carries no meaning for the offsets; each pair
    // states its own.
    return {"VorixEngine",
            className,
            sizeof(Touch),
            {{"m_FingerId", offsetof(Touch, fingerId)},
             {"m_Position", offsetof(Touch, position)},
             {"m_PositionDelta", offsetof(Touch, deltaPosition)},
             {"m_TimeDelta", offsetof(Touch, deltaTime)},
             {"m_TapCount", offsetof(Touch, tapCount)},
             {"m_Phase", offsetof(Touch, phase)}}};
}

// Serves both AccelerationEvent and iPhoneAccelerationEvent, as TouchLayout serves both touch
// classes. A change to the native AccelerationEvent thus reaches both entries at once, and both
// managed structs have to follow it together, since the same size and offsets describe each of
// them. If one of the managed types ever needs a different payload, it needs an entry of its own
// rather than a change here. The name passed in has to be spelled exactly as the managed class is,
// because nothing else in the entry tells the two apart.
ManagedValueTypeLayout AccelerationEventLayout(const char* className)
{
    // The braces fill namespace, class name, payload size and field list, in that order. Offsets
    // count from the first payload byte, as offsetof counts from the start of the native struct.
    // Mono's mono_field_get_offset includes the object header even for value types, so its result
    // is larger by sizeof(MonoObject), 16 bytes on a 64-bit host: a field at payload offset 4 is
    // reported there as 20. The size taken with sizeof covers trailing padding as well, so it is
    // the stride of a native array of these records, not just the sum of the fields.
    return {"VorixEngine",
            className,
            sizeof(AccelerationEvent),
            {{"m_Acceleration", offsetof(AccelerationEvent, acceleration)},
             {"m_TimeDelta", offsetof(AccelerationEvent, deltaTime)}}};
}
} // namespace

// Sizes and offsets follow the build's pointer width, so entries that hold references are larger
// on a 64-bit host than on the device. ReferenceData is a 4-byte ID and a pointer: 4 + 4 = 8 bytes
// with 32-bit pointers, but 4 + 4 of padding + 8 = 16 with 64-bit ones. CombineInstance grows from
// 4 + 4 + 64 = 72 to 8 + 4 + 64 = 76, which pads to 80 for the pointer's alignment. Entries made
// of plain floats, such as Vector3, keep one size. Sizes are therefore taken with sizeof, not
// written as device constants.
const std::vector<ManagedValueTypeLayout>& GetManagedValueTypeLayouts()
{
    // A field list need not be complete. Matrix4x4 gives four of its 16 floats: the element in row
    // R and column C sits at (R + 4 * C) * 4 bytes, so m10 is at 4, m01 at 16 and m33 at 60, which
    // fixes column-major order. BoneWeight gives the first and last of each group of four, 3 * 4 =
    // 12 bytes apart. Color32 and LayerMask use literal offsets, which do not follow a change on
    // the native side. In LocationInfo five floats take 20 bytes and the double starts at 20,
    // where 8-byte alignment would put it at 24.
    static const std::vector<ManagedValueTypeLayout> layouts = {
        // 8 bytes on the device; the pointer makes it 16 here.
        {"VorixEngine",
         "ReferenceData",
         sizeof(ManagedReferenceData),
         {{"instanceID", offsetof(ManagedReferenceData, instanceID)},
          {"nativeObject", offsetof(ManagedReferenceData, nativeObject)}}},
        {"VorixEngine", "Vector2", sizeof(Vector2f), {{"x", offsetof(Vector2f, x)}, {"y", offsetof(Vector2f, y)}}},
        {"VorixEngine",
         "Vector3",
         sizeof(Vector3f),
         {{"x", offsetof(Vector3f, x)}, {"y", offsetof(Vector3f, y)}, {"z", offsetof(Vector3f, z)}}},
        {"VorixEngine",
         "Vector4",
         sizeof(Vector4f),
         {{"x", offsetof(Vector4f, x)},
          {"y", offsetof(Vector4f, y)},
          {"z", offsetof(Vector4f, z)},
          {"w", offsetof(Vector4f, w)}}},
        {"VorixEngine",
         "Quaternion",
         sizeof(Quaternionf),
         {{"x", offsetof(Quaternionf, x)},
          {"y", offsetof(Quaternionf, y)},
          {"z", offsetof(Quaternionf, z)},
          {"w", offsetof(Quaternionf, w)}}},
        {"VorixEngine",
         "Matrix4x4",
         sizeof(Matrix4x4f),
         {{"m00", 0}, {"m10", sizeof(float)}, {"m01", 4 * sizeof(float)}, {"m33", 15 * sizeof(float)}}},
        {"VorixEngine",
         "Bounds",
         sizeof(AABB),
         {{"m_Center", offsetof(AABB, m_Center)}, {"m_Extents", offsetof(AABB, m_Extent)}}},
        {"VorixEngine",
         "Color",
         sizeof(ColorRGBAf),
         {{"r", offsetof(ColorRGBAf, r)},
          {"g", offsetof(ColorRGBAf, g)},
          {"b", offsetof(ColorRGBAf, b)},
          {"a", offsetof(ColorRGBAf, a)}}},
        {"VorixEngine",
         "Rect",
         sizeof(Rectf),
         {{"m_XMin", offsetof(Rectf, x)},
          {"m_YMin", offsetof(Rectf, y)},
          {"m_Width", offsetof(Rectf, width)},
          {"m_Height", offsetof(Rectf, height)}}},
        // Four bytes r, g, b, a on both sides, as the packed colour stores them.
        {"VorixEngine", "Color32", sizeof(ColorRGBA32), {{"r", 0}, {"g", 1}, {"b", 2}, {"a", 3}}},
        {"VorixEngine",
         "Plane",
         sizeof(Plane),
         {{"m_Normal", offsetof(Plane, normal)}, {"m_Distance", offsetof(Plane, d)}}},
        // A 32-bit mask on both sides.
        {"VorixEngine", "LayerMask", sizeof(int32_t), {{"m_Mask", 0}}},
        {"VorixEngine",
         "Ray",
         sizeof(Ray),
         {{"m_Origin", offsetof(Ray, origin)}, {"m_Direction", offsetof(Ray, direction)}}},
        // 12 bytes on the device; the string reference makes it 16 here.
        {"VorixEngine",
         "CacheIndex",
         sizeof(ManagedCacheIndex),
         {{"name", offsetof(ManagedCacheIndex, name)},
          {"size", offsetof(ManagedCacheIndex, size)},
          {"expiryTime", offsetof(ManagedCacheIndex, expiryTime)}}},
        // 44 bytes on the device; the collider reference makes it 48 here.
        {"VorixEngine",
         "RaycastHit",
         sizeof(ManagedRaycastHit),
         {{"m_Point", offsetof(ManagedRaycastHit, point)},
          {"m_Normal", offsetof(ManagedRaycastHit, normal)},
          {"m_FaceID", offsetof(ManagedRaycastHit, faceID)},
          {"m_Distance", offsetof(ManagedRaycastHit, distance)},
          {"m_UV", offsetof(ManagedRaycastHit, uv)},
          {"m_Collider", offsetof(ManagedRaycastHit, collider)}}},
        // 32 bytes on the device; the two collider references make it 40 here.
        {"VorixEngine",
         "ContactPoint",
         sizeof(ManagedContactPoint),
         {{"m_Point", offsetof(ManagedContactPoint, point)},
          {"m_Normal", offsetof(ManagedContactPoint, normal)},
          {"m_ThisCollider", offsetof(ManagedContactPoint, thisCollider)},
          {"m_OtherCollider", offsetof(ManagedContactPoint, otherCollider)}}},
        {"VorixEngine",
         "Resolution",
         sizeof(ScreenResolution),
         {{"m_Width", offsetof(ScreenResolution, width)},
          {"m_Height", offsetof(ScreenResolution, height)},
          {"m_RefreshRate", offsetof(ScreenResolution, refreshRate)}}},
        {"VorixEngine",
         "Particle",
         sizeof(ManagedParticle),
         {{"m_Position", offsetof(ManagedParticle, position)},
          {"m_Size", offsetof(ManagedParticle, size)},
          {"m_StartEnergy", offsetof(ManagedParticle, startEnergy)},
          {"m_Color", offsetof(ManagedParticle, color)}}},
        {"VorixEngine",
         "InternalEmitParticleArguments",
         sizeof(ManagedEmitArguments),
         {{"position", offsetof(ManagedEmitArguments, position)},
          {"energy", offsetof(ManagedEmitArguments, energy)},
          {"color", offsetof(ManagedEmitArguments, color)},
          {"angularVelocity", offsetof(ManagedEmitArguments, angularVelocity)}}},
        // 52, 88 and 60 bytes on the device; their references make them 72, 104 and 72 here.
        {"VorixEngine",
         "Internal_DrawMeshTRArguments",
         sizeof(ManagedDrawMeshTRArguments),
         {{"properties", offsetof(ManagedDrawMeshTRArguments, properties)},
          {"camera", offsetof(ManagedDrawMeshTRArguments, camera)},
          {"layer", offsetof(ManagedDrawMeshTRArguments, layer)},
          {"rotation", offsetof(ManagedDrawMeshTRArguments, rotation)},
          {"position", offsetof(ManagedDrawMeshTRArguments, position)}}},
        {"VorixEngine",
         "Internal_DrawMeshMatrixArguments",
         sizeof(ManagedDrawMeshMatrixArguments),
         {{"properties", offsetof(ManagedDrawMeshMatrixArguments, properties)},
          {"submeshIndex", offsetof(ManagedDrawMeshMatrixArguments, submeshIndex)},
          {"matrix", offsetof(ManagedDrawMeshMatrixArguments, matrix)}}},
        {"VorixEngine",
         "Internal_DrawTextureArguments",
         sizeof(ManagedDrawTextureArguments),
         {{"texture", offsetof(ManagedDrawTextureArguments, texture)},
          {"sourceRect", offsetof(ManagedDrawTextureArguments, sourceRect)},
          {"bottomBorder", offsetof(ManagedDrawTextureArguments, bottomBorder)},
          {"color", offsetof(ManagedDrawTextureArguments, color)},
          {"mat", offsetof(ManagedDrawTextureArguments, material)}}},
        // 72 bytes on the device; the mesh reference makes it 80 here.
        {"VorixEngine",
         "CombineInstance",
         sizeof(ManagedCombineInstance),
         {{"m_Mesh", offsetof(ManagedCombineInstance, mesh)},
          {"m_SubMeshIndex", offsetof(ManagedCombineInstance, subMeshIndex)},
          {"m_Transform", offsetof(ManagedCombineInstance, transform)}}},
        {"VorixEngine",
         "BoneWeight",
         sizeof(BoneInfluence),
         {{"m_Weight0", offsetof(BoneInfluence, weight)},
          {"m_Weight3", offsetof(BoneInfluence, weight) + 3 * sizeof(float)},
          {"m_BoneIndex0", offsetof(BoneInfluence, boneIndex)},
          {"m_BoneIndex3", offsetof(BoneInfluence, boneIndex) + 3 * sizeof(int32_t)}}},
        // Five 32-bit values on both sides.
        {"VorixEngine",
         "iPhoneKeyboard_InternalConstructorHelperArguments",
         sizeof(iPhoneKeyboard_InternalConstructorHelperArguments),
         {{"keyboardType", offsetof(iPhoneKeyboard_InternalConstructorHelperArguments, keyboardType)},
          {"autocorrection", offsetof(iPhoneKeyboard_InternalConstructorHelperArguments, autocorrection)},
          {"multiline", offsetof(iPhoneKeyboard_InternalConstructorHelperArguments, multiline)},
          {"secure", offsetof(iPhoneKeyboard_InternalConstructorHelperArguments, secure)},
          {"alert", offsetof(iPhoneKeyboard_InternalConstructorHelperArguments, alert)}}},
        TouchLayout("Touch"),
        AccelerationEventLayout("AccelerationEvent"),
        // The iPhone input class's records have the same payloads.
        TouchLayout("iPhoneTouch"),
        AccelerationEventLayout("iPhoneAccelerationEvent"),
        // The networking records: three 32-bit values, and a double, a player and a view ID.
        {"VorixEngine",
         "NetworkViewID",
         sizeof(NetworkViewID),
         {{"m_LevelPrefix", offsetof(NetworkViewID, m_LevelPrefix)},
          {"m_ID", offsetof(NetworkViewID, m_ID)},
          {"m_Type", offsetof(NetworkViewID, m_Type)}}},
        {"VorixEngine",
         "NetworkMessageInfo",
         sizeof(NetworkMessageInfo),
         {{"m_TimeStamp", offsetof(NetworkMessageInfo, timestamp)},
          {"m_Sender", offsetof(NetworkMessageInfo, sender)},
          {"m_ViewID", offsetof(NetworkMessageInfo, viewID)}}},
        // Five floats, then the double on a 4-byte boundary, on both sides.
        {"VorixEngine",
         "LocationInfo",
         sizeof(LocationInfo),
         {{"m_Latitude", offsetof(LocationInfo, latitude)},
          {"m_Longitude", offsetof(LocationInfo, longitude)},
          {"m_Altitude", offsetof(LocationInfo, altitude)},
          {"m_HorizontalAccuracy", offsetof(LocationInfo, horizontalAccuracy)},
          {"m_VerticalAccuracy", offsetof(LocationInfo, verticalAccuracy)},
          {"m_Timestamp", offsetof(LocationInfo, timestamp)}}},
    };
    // The static vector is built on the first call, and C++ makes concurrent first calls wait for
    // that one construction. Later calls hand back the same object, so references to it and to its
    // entries stay valid until static destruction at exit, and callers need no copy. Being const,
    // it gains no entries at run time: a new value type needs its entry in the initializer above.
    return layouts;
}
