// Internal calls of VorixEngine.Joint and of the hinge, spring, character and configurable
// joints: each getter reads the joint's stored setting (the hinge's angle and speed read its kit
// joint), each setter hands the value to the joint, which re-applies it to a kit joint it has;
// and the hingeJoint getters of VorixEngine.GameObject and VorixEngine.Component.
#include "Runtime/Export/JointBindings.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"

#include <cstddef>

// The value records cross by address: their native layout is the scripts' layout.
static_assert(sizeof(JointSpring) == 12 && sizeof(JointLimits) == 24 && sizeof(SoftJointLimit) == 16 &&
                  sizeof(JointDrive) == 16,
              "joint records match VorixEngine's value types");
// Equal sizes would not show two fields that traded places, so these offsets pin one field in each
// record: 12 bytes come before max and 4 before positionSpring.
static_assert(offsetof(JointLimits, max) == 12 && offsetof(JointDrive, positionSpring) == 4,
              "joint record fields match VorixEngine's value types");

MonoObject* GameObject_get_hingeJoint(MonoObject* self)
{
    // The converted pointer is used without a null test, here and in the joint bindings below, so
    // they all depend on ScriptObjectTo not returning null for a missing object.
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::HingeJoint);
}

// Any component can be self: the search starts from the game object it belongs to, so the hinge
// found is one beside the component, and the component itself need not be a joint.
MonoObject* Component_get_hingeJoint(MonoObject* self)
{
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::HingeJoint);
}

// A body that is not loaded yet is loaded; null stands for the world.
MonoObject* Joint_get_connectedBody(MonoObject* self)
{
    return GetOrCreateManagedWrapper(ScriptObjectTo<Joint>(self)->GetConnectedBody());
}

void Joint_set_connectedBody(MonoObject* self, MonoObject* value)
{
    // The joint is given the body's instance ID and not a pointer, which is what lets the getter
    // deal with a body that is not loaded. A null value takes the same path, without a branch
    // here.
    ScriptObjectTo<Joint>(self)->SetConnectedBody(ScriptObjectToInstanceID(value));
}

// Vectors and records are written through an address the caller supplies, while single numbers and
// flags are returned directly. If the conversion of self raises, the exception leaves before the
// assignment, so the caller's value stays as it was.
void Joint_INTERNAL_get_axis(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<Joint>(self)->GetAxis();
}

// The axis is only read through the pointer. If the joint alters what it is given, the script sees
// that only by reading the property again.
void Joint_INTERNAL_set_axis(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<Joint>(self)->SetAxis(*value);
}

// Like the axis, the anchor is reached through the base class Joint, so one pair of bindings
// serves the hinge, spring, character and configurable joints alike.
void Joint_INTERNAL_get_anchor(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<Joint>(self)->GetAnchor();
}

void Joint_INTERNAL_set_anchor(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<Joint>(self)->SetAnchor(*value);
}

float Joint_get_breakForce(MonoObject* self)
{
    return ScriptObjectTo<Joint>(self)->GetBreakForce();
}

// No range is checked here: a negative or infinite force reaches the joint as the script gave it.
void Joint_set_breakForce(MonoObject* self, float value)
{
    ScriptObjectTo<Joint>(self)->SetBreakForce(value);
}

float Joint_get_breakTorque(MonoObject* self)
{
    return ScriptObjectTo<Joint>(self)->GetBreakTorque();
}

// The torque threshold is handed over separately from the force, so a script that wants to change
// both makes two calls, and the joint takes in each one on its own.
void Joint_set_breakTorque(MonoObject* self, float value)
{
    ScriptObjectTo<Joint>(self)->SetBreakTorque(value);
}

// The free-spin flag crosses as the 16-bit value at offset 8; the last two bytes stay as
// the script left them.
void HingeJoint_INTERNAL_get_motor(MonoObject* self, ManagedJointMotor* value)
{
    // The motor is copied field by field because the script's record is a type of its own,
    // ManagedJointMotor. The asserts at the top do not cover it, so a field added to JointMotor
    // has to be added here and in the setter by hand.
    const JointMotor& motor = ScriptObjectTo<HingeJoint>(self)->GetMotor();
    value->targetVelocity = motor.targetVelocity;
    value->force = motor.force;
    value->freeSpin = static_cast<int16_t>(motor.freeSpin);
}

void HingeJoint_INTERNAL_set_motor(MonoObject* self, const ManagedJointMotor* value)
{
    // All three fields are filled before the joint sees the motor, so it receives one complete
    // record. A script that wants to change only the force reads the motor, alters it and sends
    // the other two fields back with it.
    JointMotor motor;
    motor.targetVelocity = value->targetVelocity;
    motor.force = value->force;
    motor.freeSpin = value->freeSpin;
    ScriptObjectTo<HingeJoint>(self)->SetMotor(motor);
}

// One assignment copies the whole 24-byte record; this depends on the native and managed layouts
// being the same, which the asserts at the top hold to.
void HingeJoint_INTERNAL_get_limits(MonoObject* self, JointLimits* value)
{
    *value = ScriptObjectTo<HingeJoint>(self)->GetLimits();
}

void HingeJoint_INTERNAL_set_limits(MonoObject* self, const JointLimits* value)
{
    // Only the limits are handed over here; the flag that says whether to use them has its own
    // setter, HingeJoint_set_useLimits.
    ScriptObjectTo<HingeJoint>(self)->SetLimits(*value);
}

// This spring is a 12-byte JointSpring record, whereas the property of the same name on
// SpringJoint is a single float. The two are not interchangeable.
void HingeJoint_INTERNAL_get_spring(MonoObject* self, JointSpring* value)
{
    *value = ScriptObjectTo<HingeJoint>(self)->GetSpring();
}

void HingeJoint_INTERNAL_set_spring(MonoObject* self, const JointSpring* value)
{
    ScriptObjectTo<HingeJoint>(self)->SetSpring(*value);
}

MonoBoolean HingeJoint_get_useMotor(MonoObject* self)
{
    // The flag leaves as exactly 1 or 0 in the one-byte MonoBoolean.
    return ScriptObjectTo<HingeJoint>(self)->GetUseMotor() ? 1 : 0;
}

void HingeJoint_set_useMotor(MonoObject* self, MonoBoolean value)
{
    // Any nonzero byte counts as true, so a 2 arrives at the joint as true.
    ScriptObjectTo<HingeJoint>(self)->SetUseMotor(value != 0);
}

MonoBoolean HingeJoint_get_useLimits(MonoObject* self)
{
    return ScriptObjectTo<HingeJoint>(self)->GetUseLimits() ? 1 : 0;
}

// Turning the limits on or off sends no limit values, so the record set through
// HingeJoint_INTERNAL_set_limits is not passed again.
void HingeJoint_set_useLimits(MonoObject* self, MonoBoolean value)
{
    ScriptObjectTo<HingeJoint>(self)->SetUseLimits(value != 0);
}

MonoBoolean HingeJoint_get_useSpring(MonoObject* self)
{
    return ScriptObjectTo<HingeJoint>(self)->GetUseSpring() ? 1 : 0;
}

// The flag and the JointSpring record are set by separate calls, in whichever order the script
// makes them.
void HingeJoint_set_useSpring(MonoObject* self, MonoBoolean value)
{
    ScriptObjectTo<HingeJoint>(self)->SetUseSpring(value != 0);
}

// The value comes from the kit joint and not from a stored setting, so two reads can differ with
// no setter called between them. There is no setter for it here.
float HingeJoint_get_velocity(MonoObject* self)
{
    return ScriptObjectTo<HingeJoint>(self)->GetVelocity();
}

// The angle is passed on in the unit GetAngle uses; a change of unit there would reach scripts
// directly.
float HingeJoint_get_angle(MonoObject* self)
{
    return ScriptObjectTo<HingeJoint>(self)->GetAngle();
}

float SpringJoint_get_spring(MonoObject* self)
{
    return ScriptObjectTo<SpringJoint>(self)->GetSpring();
}

void SpringJoint_set_spring(MonoObject* self, float value)
{
    // Spring and damper are two plain floats with a call each, so setting both hands the joint two
    // separate changes.
    ScriptObjectTo<SpringJoint>(self)->SetSpring(value);
}

float SpringJoint_get_damper(MonoObject* self)
{
    return ScriptObjectTo<SpringJoint>(self)->GetDamper();
}

void SpringJoint_set_damper(MonoObject* self, float value)
{
    ScriptObjectTo<SpringJoint>(self)->SetDamper(value);
}

float SpringJoint_get_minDistance(MonoObject* self)
{
    return ScriptObjectTo<SpringJoint>(self)->GetMinDistance();
}

// The minimum is not compared with the maximum here: with a maximum of 2, a minimum of 5 is still
// handed to the joint. Scripts may therefore set the two in either order.
void SpringJoint_set_minDistance(MonoObject* self, float value)
{
    ScriptObjectTo<SpringJoint>(self)->SetMinDistance(value);
}

float SpringJoint_get_maxDistance(MonoObject* self)
{
    return ScriptObjectTo<SpringJoint>(self)->GetMaxDistance();
}

// As with the minimum, the other bound is neither read nor adjusted by this call.
void SpringJoint_set_maxDistance(MonoObject* self, float value)
{
    ScriptObjectTo<SpringJoint>(self)->SetMaxDistance(value);
}

// From here self has to convert to CharacterJoint, because the swing axis is read from that class;
// the joint's main axis goes through the Joint bindings above.
void CharacterJoint_INTERNAL_get_swingAxis(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<CharacterJoint>(self)->GetSwingAxis();
}

void CharacterJoint_INTERNAL_set_swingAxis(MonoObject* self, const Vector3f* value)
{
    // The axis is not normalized here, so (0, 2, 0) is handed over with its length of 2.
    ScriptObjectTo<CharacterJoint>(self)->SetSwingAxis(*value);
}

// The twist range is made of two separate SoftJointLimit records, low and high, each read and
// written whole.
void CharacterJoint_INTERNAL_get_lowTwistLimit(MonoObject* self, SoftJointLimit* value)
{
    *value = ScriptObjectTo<CharacterJoint>(self)->GetLowTwistLimit();
}

void CharacterJoint_INTERNAL_set_lowTwistLimit(MonoObject* self, const SoftJointLimit* value)
{
    // The low limit is not checked against the high one, so moving both past their old range can
    // be done in either order as far as these calls go.
    ScriptObjectTo<CharacterJoint>(self)->SetLowTwistLimit(*value);
}

void CharacterJoint_INTERNAL_get_highTwistLimit(MonoObject* self, SoftJointLimit* value)
{
    *value = ScriptObjectTo<CharacterJoint>(self)->GetHighTwistLimit();
}

void CharacterJoint_INTERNAL_set_highTwistLimit(MonoObject* self, const SoftJointLimit* value)
{
    ScriptObjectTo<CharacterJoint>(self)->SetHighTwistLimit(*value);
}

// Each swing direction has a single limit record, unlike the twist with its low and high pair.
void CharacterJoint_INTERNAL_get_swing1Limit(MonoObject* self, SoftJointLimit* value)
{
    *value = ScriptObjectTo<CharacterJoint>(self)->GetSwing1Limit();
}

void CharacterJoint_INTERNAL_set_swing1Limit(MonoObject* self, const SoftJointLimit* value)
{
    ScriptObjectTo<CharacterJoint>(self)->SetSwing1Limit(*value);
}

void CharacterJoint_INTERNAL_get_swing2Limit(MonoObject* self, SoftJointLimit* value)
{
    *value = ScriptObjectTo<CharacterJoint>(self)->GetSwing2Limit();
}

void CharacterJoint_INTERNAL_set_swing2Limit(MonoObject* self, const SoftJointLimit* value)
{
    // The 16-byte record is sent whole, so a script that changes one field of the limit has to
    // read the others first or it overwrites them.
    ScriptObjectTo<CharacterJoint>(self)->SetSwing2Limit(*value);
}

void CharacterJoint_INTERNAL_get_targetRotation(MonoObject* self, Quaternionf* value)
{
    *value = ScriptObjectTo<CharacterJoint>(self)->GetTargetRotation();
}

void CharacterJoint_INTERNAL_set_targetRotation(MonoObject* self, const Quaternionf* value)
{
    // The quaternion is not normalized here; a script that builds one by hand passes its length on
    // to the joint as well.
    ScriptObjectTo<CharacterJoint>(self)->SetTargetRotation(*value);
}

void CharacterJoint_INTERNAL_get_targetAngularVelocity(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<CharacterJoint>(self)->GetTargetAngularVelocity();
}

// The target velocity is set apart from the target rotation and the drive; this call sends neither
// of those again.
void CharacterJoint_INTERNAL_set_targetAngularVelocity(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<CharacterJoint>(self)->SetTargetAngularVelocity(*value);
}

// The copy includes the four bytes in front of positionSpring, so a script that reads the drive,
// edits it and writes it back keeps them.
void CharacterJoint_INTERNAL_get_rotationDrive(MonoObject* self, JointDrive* value)
{
    *value = ScriptObjectTo<CharacterJoint>(self)->GetRotationDrive();
}

void CharacterJoint_INTERNAL_set_rotationDrive(MonoObject* self, const JointDrive* value)
{
    ScriptObjectTo<CharacterJoint>(self)->SetRotationDrive(*value);
}

// Only the second axis belongs to ConfigurableJoint; the first is the axis of the base class, read
// through Joint_INTERNAL_get_axis.
void ConfigurableJoint_INTERNAL_get_secondaryAxis(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetSecondaryAxis();
}

void ConfigurableJoint_INTERNAL_set_secondaryAxis(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetSecondaryAxis(*value);
}

// The motion setting crosses as a plain 32-bit integer, so the managed enumeration and the native
// values have to agree in number.
int32_t ConfigurableJoint_get_xMotion(MonoObject* self)
{
    return ScriptObjectTo<ConfigurableJoint>(self)->GetXMotion();
}

void ConfigurableJoint_set_xMotion(MonoObject* self, int32_t value)
{
    // The integer is not checked against the known settings; a script that casts 7 to the
    // enumeration sends 7 to the joint.
    ScriptObjectTo<ConfigurableJoint>(self)->SetXMotion(value);
}

int32_t ConfigurableJoint_get_yMotion(MonoObject* self)
{
    return ScriptObjectTo<ConfigurableJoint>(self)->GetYMotion();
}

void ConfigurableJoint_set_yMotion(MonoObject* self, int32_t value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetYMotion(value);
}

int32_t ConfigurableJoint_get_zMotion(MonoObject* self)
{
    return ScriptObjectTo<ConfigurableJoint>(self)->GetZMotion();
}

void ConfigurableJoint_set_zMotion(MonoObject* self, int32_t value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetZMotion(value);
}

// The three angular motions are settings of their own, next to the three linear ones: changing one
// sends none of the other five.
int32_t ConfigurableJoint_get_angularXMotion(MonoObject* self)
{
    return ScriptObjectTo<ConfigurableJoint>(self)->GetAngularXMotion();
}

void ConfigurableJoint_set_angularXMotion(MonoObject* self, int32_t value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetAngularXMotion(value);
}

int32_t ConfigurableJoint_get_angularYMotion(MonoObject* self)
{
    return ScriptObjectTo<ConfigurableJoint>(self)->GetAngularYMotion();
}

void ConfigurableJoint_set_angularYMotion(MonoObject* self, int32_t value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetAngularYMotion(value);
}

int32_t ConfigurableJoint_get_angularZMotion(MonoObject* self)
{
    return ScriptObjectTo<ConfigurableJoint>(self)->GetAngularZMotion();
}

void ConfigurableJoint_set_angularZMotion(MonoObject* self, int32_t value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetAngularZMotion(value);
}

// One record holds the linear limit for the joint as a whole; there is no separate binding for x,
// y or z, although the motion is set per axis.
void ConfigurableJoint_INTERNAL_get_linearLimit(MonoObject* self, SoftJointLimit* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetLinearLimit();
}

void ConfigurableJoint_INTERNAL_set_linearLimit(MonoObject* self, const SoftJointLimit* value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetLinearLimit(*value);
}

// The angular x limit is split into a low and a high record, whereas angular y and z have one
// record each.
void ConfigurableJoint_INTERNAL_get_lowAngularXLimit(MonoObject* self, SoftJointLimit* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetLowAngularXLimit();
}

void ConfigurableJoint_INTERNAL_set_lowAngularXLimit(MonoObject* self, const SoftJointLimit* value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetLowAngularXLimit(*value);
}

void ConfigurableJoint_INTERNAL_get_highAngularXLimit(MonoObject* self, SoftJointLimit* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetHighAngularXLimit();
}

void ConfigurableJoint_INTERNAL_set_highAngularXLimit(MonoObject* self, const SoftJointLimit* value)
{
    // The high limit goes in without a comparison with the low one, so the pair may be out of
    // order between the two calls.
    ScriptObjectTo<ConfigurableJoint>(self)->SetHighAngularXLimit(*value);
}

void ConfigurableJoint_INTERNAL_get_angularYLimit(MonoObject* self, SoftJointLimit* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetAngularYLimit();
}

void ConfigurableJoint_INTERNAL_set_angularYLimit(MonoObject* self, const SoftJointLimit* value)
{
    // Only the limit is passed; whether rotation about y is limited at all is a matter for the
    // angular y motion, which has its own setter.
    ScriptObjectTo<ConfigurableJoint>(self)->SetAngularYLimit(*value);
}

void ConfigurableJoint_INTERNAL_get_angularZLimit(MonoObject* self, SoftJointLimit* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetAngularZLimit();
}

void ConfigurableJoint_INTERNAL_set_angularZLimit(MonoObject* self, const SoftJointLimit* value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetAngularZLimit(*value);
}

void ConfigurableJoint_INTERNAL_get_targetPosition(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetTargetPosition();
}

void ConfigurableJoint_INTERNAL_set_targetPosition(MonoObject* self, const Vector3f* value)
{
    // The position is passed on as it is, with no change of coordinate space here.
    ScriptObjectTo<ConfigurableJoint>(self)->SetTargetPosition(*value);
}

void ConfigurableJoint_INTERNAL_get_targetVelocity(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetTargetVelocity();
}

void ConfigurableJoint_INTERNAL_set_targetVelocity(MonoObject* self, const Vector3f* value)
{
    // Position and velocity targets are separate calls, so the joint can be given a new velocity
    // while its target position is not sent again.
    ScriptObjectTo<ConfigurableJoint>(self)->SetTargetVelocity(*value);
}

// Each linear axis has a JointDrive record of its own, so giving all three the same drive takes
// three calls.
void ConfigurableJoint_INTERNAL_get_xDrive(MonoObject* self, JointDrive* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetXDrive();
}

void ConfigurableJoint_INTERNAL_set_xDrive(MonoObject* self, const JointDrive* value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetXDrive(*value);
}

void ConfigurableJoint_INTERNAL_get_yDrive(MonoObject* self, JointDrive* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetYDrive();
}

void ConfigurableJoint_INTERNAL_set_yDrive(MonoObject* self, const JointDrive* value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetYDrive(*value);
}

void ConfigurableJoint_INTERNAL_get_zDrive(MonoObject* self, JointDrive* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetZDrive();
}

void ConfigurableJoint_INTERNAL_set_zDrive(MonoObject* self, const JointDrive* value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetZDrive(*value);
}

// CharacterJoint has a method of the same name. They do not collide, since an internal call is
// bound by its full name, class included.
void ConfigurableJoint_INTERNAL_get_targetRotation(MonoObject* self, Quaternionf* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetTargetRotation();
}

void ConfigurableJoint_INTERNAL_set_targetRotation(MonoObject* self, const Quaternionf* value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetTargetRotation(*value);
}

void ConfigurableJoint_INTERNAL_get_targetAngularVelocity(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetTargetAngularVelocity();
}

void ConfigurableJoint_INTERNAL_set_targetAngularVelocity(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetTargetAngularVelocity(*value);
}

// The mode crosses as an integer like the motions, and it is read on its own, without the angular
// drives.
int32_t ConfigurableJoint_get_rotationDriveMode(MonoObject* self)
{
    return ScriptObjectTo<ConfigurableJoint>(self)->GetRotationDriveMode();
}

void ConfigurableJoint_set_rotationDriveMode(MonoObject* self, int32_t value)
{
    // The number is not checked here, and none of the three rotation drive records is sent along
    // with it.
    ScriptObjectTo<ConfigurableJoint>(self)->SetRotationDriveMode(value);
}

void ConfigurableJoint_INTERNAL_get_angularXDrive(MonoObject* self, JointDrive* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetAngularXDrive();
}

void ConfigurableJoint_INTERNAL_set_angularXDrive(MonoObject* self, const JointDrive* value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetAngularXDrive(*value);
}

// Angular y and z share one drive record, so a script cannot give them different drives through
// this property.
void ConfigurableJoint_INTERNAL_get_angularYZDrive(MonoObject* self, JointDrive* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetAngularYZDrive();
}

void ConfigurableJoint_INTERNAL_set_angularYZDrive(MonoObject* self, const JointDrive* value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetAngularYZDrive(*value);
}

void ConfigurableJoint_INTERNAL_get_slerpDrive(MonoObject* self, JointDrive* value)
{
    *value = ScriptObjectTo<ConfigurableJoint>(self)->GetSlerpDrive();
}

// The slerp drive can be set whatever the rotation drive mode is, as this call does not look at
// the mode.
void ConfigurableJoint_INTERNAL_set_slerpDrive(MonoObject* self, const JointDrive* value)
{
    ScriptObjectTo<ConfigurableJoint>(self)->SetSlerpDrive(*value);
}

int32_t ConfigurableJoint_get_projectionMode(MonoObject* self)
{
    return ScriptObjectTo<ConfigurableJoint>(self)->GetProjectionMode();
}

void ConfigurableJoint_set_projectionMode(MonoObject* self, int32_t value)
{
    // Mode, distance and angle of the projection are three independent calls, and the mode is
    // passed on without a range check.
    ScriptObjectTo<ConfigurableJoint>(self)->SetProjectionMode(value);
}

float ConfigurableJoint_get_projectionDistance(MonoObject* self)
{
    return ScriptObjectTo<ConfigurableJoint>(self)->GetProjectionDistance();
}

void ConfigurableJoint_set_projectionDistance(MonoObject* self, float value)
{
    // A negative distance is not rejected or clamped here.
    ScriptObjectTo<ConfigurableJoint>(self)->SetProjectionDistance(value);
}

float ConfigurableJoint_get_projectionAngle(MonoObject* self)
{
    return ScriptObjectTo<ConfigurableJoint>(self)->GetProjectionAngle();
}

void ConfigurableJoint_set_projectionAngle(MonoObject* self, float value)
{
    // Like the hinge angle, this one crosses without a unit conversion, so scripts have to use the
    // unit the joint stores.
    ScriptObjectTo<ConfigurableJoint>(self)->SetProjectionAngle(value);
}

MonoBoolean ConfigurableJoint_get_configuredInWorldSpace(MonoObject* self)
{
    return ScriptObjectTo<ConfigurableJoint>(self)->GetConfiguredInWorldSpace() ? 1 : 0;
}

void ConfigurableJoint_set_configuredInWorldSpace(MonoObject* self, MonoBoolean value)
{
    // Only the flag is passed: the axes and the anchor set earlier are not converted or sent again
    // by this call.
    ScriptObjectTo<ConfigurableJoint>(self)->SetConfiguredInWorldSpace(value != 0);
}
