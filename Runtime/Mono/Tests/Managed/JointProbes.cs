// Scripts for the joint and wheel tests: joint settings read back through every joint class,
// the connected body and break limits, and the wheel collider's settings, kit-only values and
// ground contact; each returns the checks that failed.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class JointProbes
    {
        static string failures;
        static GameObject ground;
        static GameObject car;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        static bool Near(float a, float b)
        {
            return Math.Abs(a - b) < 1e-3f;
        }

        static GameObject WithBody(string name, Vector3 position)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.position = position;
            gameObject.AddComponent(typeof(Rigidbody));
            return gameObject;
        }

        public static string Hinge()
        {
            failures = "";
            GameObject door = WithBody("door", new Vector3(0f, 2f, 0f));
            GameObject frame = WithBody("frame", new Vector3(0f, 2f, 1f));
            try
            {
                Check(door.hingeJoint == null, "no hinge yet");
                HingeJoint hinge = (HingeJoint)door.AddComponent(typeof(HingeJoint));
                Check(door.hingeJoint == hinge && door.transform.hingeJoint == hinge, "hinge getters");

                JointSpring spring = new JointSpring();
                spring.spring = 10f;
                spring.damper = 2f;
                spring.targetPosition = 45f;
                hinge.spring = spring;
                Check(hinge.spring.spring == 10f && hinge.spring.damper == 2f && hinge.spring.targetPosition == 45f,
                      "spring");

                JointMotor motor = new JointMotor();
                motor.targetVelocity = 90f;
                motor.force = 5f;
                motor.freeSpin = true;
                hinge.motor = motor;
                Check(hinge.motor.targetVelocity == 90f && hinge.motor.force == 5f && hinge.motor.freeSpin, "motor");
                motor.freeSpin = false;
                hinge.motor = motor;
                Check(!hinge.motor.freeSpin, "motor free spin off");

                // Limits keep the order given; the kit gets them sorted.
                JointLimits limits = new JointLimits();
                limits.min = 30f;
                limits.max = -30f;
                limits.minBounce = 0.5f;
                limits.maxBounce = 0.25f;
                hinge.limits = limits;
                JointLimits read = hinge.limits;
                Check(read.min == 30f && read.max == -30f && read.minBounce == 0.5f && read.maxBounce == 0.25f, "limits");

                hinge.useSpring = true;
                hinge.useMotor = true;
                hinge.useLimits = true;
                Check(hinge.useSpring && hinge.useMotor && hinge.useLimits, "switches on");
                hinge.useMotor = false;
                Check(hinge.useSpring && !hinge.useMotor && hinge.useLimits, "motor switch off");

                hinge.axis = new Vector3(0f, 1f, 0f);
                hinge.anchor = new Vector3(0f, 0f, 0.5f);
                Check(hinge.axis == new Vector3(0f, 1f, 0f) && hinge.anchor == new Vector3(0f, 0f, 0.5f), "axis and anchor");

                Rigidbody frameBody = frame.rigidbody;
                Check(hinge.connectedBody == null, "attached to the world");
                hinge.connectedBody = frameBody;
                Check(hinge.connectedBody == frameBody, "connected body");
                hinge.connectedBody = null;
                Check(hinge.connectedBody == null, "back to the world");

                Check(float.IsPositiveInfinity(hinge.breakForce) && float.IsPositiveInfinity(hinge.breakTorque),
                      "unbreakable by default");
                hinge.breakForce = 500f;
                hinge.breakTorque = 200f;
                Check(hinge.breakForce == 500f && hinge.breakTorque == 200f, "break limits");
                hinge.breakForce = float.PositiveInfinity;
                Check(float.IsPositiveInfinity(hinge.breakForce), "infinite break force");

                Check(Near(hinge.angle, 0f) && Near(hinge.velocity, 0f), "a hinge at rest");
                door.active = false;
                Check(hinge.angle == 0f && hinge.velocity == 0f, "an inactive hinge reads 0");
                door.active = true;

                bool raised = false;
                try
                {
                    HingeJoint none = null;
                    float unused = none.angle;
                    Check(unused == 0f, "unreachable");
                }
                catch (NullReferenceException)
                {
                    raised = true;
                }
                Check(raised, "a null hinge raises");
            }
            finally
            {
                VorixEngine.Object.DestroyImmediate(door);
                VorixEngine.Object.DestroyImmediate(frame);
            }
            return failures;
        }

        public static string OtherJoints()
        {
            failures = "";
            GameObject body = WithBody("body", Vector3.zero);
            try
            {
                SpringJoint springJoint = (SpringJoint)body.AddComponent(typeof(SpringJoint));
                springJoint.spring = 20f;
                springJoint.damper = 0.5f;
                springJoint.minDistance = 2f;
                springJoint.maxDistance = 1f;
                Check(springJoint.spring == 20f && springJoint.damper == 0.5f && springJoint.minDistance == 2f &&
                      springJoint.maxDistance == 1f, "spring joint keeps its distances as given");

                Check(body.AddComponent(typeof(FixedJoint)) is FixedJoint, "fixed joint");

                CharacterJoint character = (CharacterJoint)body.AddComponent(typeof(CharacterJoint));
                SoftJointLimit twist = new SoftJointLimit();
                twist.limit = -20f;
                twist.bounciness = 0.1f;
                twist.spring = 3f;
                twist.damper = 4f;
                character.lowTwistLimit = twist;
                character.swing2Limit = twist;
                Check(character.lowTwistLimit.limit == -20f && character.lowTwistLimit.damper == 4f &&
                      character.swing2Limit.bounciness == 0.1f, "character joint limits");
                character.swingAxis = new Vector3(0f, 0f, 1f);
                Check(character.swingAxis == new Vector3(0f, 0f, 1f), "swing axis");
                JointDrive drive = new JointDrive();
                drive.mode = DriveFlags.Position;
                drive.positionSpring = 7f;
                drive.positionDamper = 1f;
                drive.maximumForce = 100f;
                character.rotationDrive = drive;
                Check(character.rotationDrive.positionSpring == 7f && character.rotationDrive.maximumForce == 100f,
                      "character rotation drive");
                character.targetRotation = new Quaternion(0f, 0.70710677f, 0f, 0.70710677f);
                Check(Near(character.targetRotation.y, 0.70710677f), "character target rotation");

                ConfigurableJoint configurable = (ConfigurableJoint)body.AddComponent(typeof(ConfigurableJoint));
                configurable.xMotion = JointMotionMode.Locked;
                configurable.angularYMotion = JointMotionMode.Limited;
                configurable.angularZMotion = JointMotionMode.Free;
                Check(configurable.xMotion == JointMotionMode.Locked && configurable.angularYMotion == JointMotionMode.Limited &&
                      configurable.angularZMotion == JointMotionMode.Free, "motions");
                configurable.highAngularXLimit = twist;
                Check(configurable.highAngularXLimit.spring == 3f, "angular limit");
                drive.mode = DriveFlags.PositionAndVelocity;
                configurable.slerpDrive = drive;
                Check(configurable.slerpDrive.mode == DriveFlags.PositionAndVelocity, "slerp drive");
                configurable.rotationDriveMode = RotationDriveKind.Slerp;
                configurable.projectionMode = ProjectionKind.PositionAndRotation;
                configurable.projectionAngle = 15f;
                configurable.configuredInWorldSpace = true;
                configurable.targetVelocity = new Vector3(1f, 2f, 3f);
                configurable.secondaryAxis = new Vector3(0f, 0f, 1f);
                Check(configurable.rotationDriveMode == RotationDriveKind.Slerp &&
                      configurable.projectionMode == ProjectionKind.PositionAndRotation &&
                      configurable.projectionAngle == 15f && configurable.configuredInWorldSpace &&
                      configurable.targetVelocity == new Vector3(1f, 2f, 3f) &&
                      configurable.secondaryAxis == new Vector3(0f, 0f, 1f), "configurable settings");
            }
            finally
            {
                VorixEngine.Object.DestroyImmediate(body);
            }
            return failures;
        }

        // A wheel on a body in the air: settings round trip, kit-only values, no ground.
        public static string WheelSettings()
        {
            failures = "";
            GameObject cart = WithBody("cart", new Vector3(0f, 50f, 0f));
            try
            {
                WheelCollider wheel = (WheelCollider)cart.AddComponent(typeof(WheelCollider));
                wheel.center = new Vector3(0f, -0.5f, 1f);
                wheel.radius = 0.4f;
                wheel.suspensionDistance = 0.3f;
                Check(wheel.center == new Vector3(0f, -0.5f, 1f) && wheel.radius == 0.4f &&
                      wheel.suspensionDistance == 0.3f, "wheel shape settings");
                JointSpring suspension = new JointSpring();
                suspension.spring = 35000f;
                suspension.damper = 4500f;
                suspension.targetPosition = 0.5f;
                wheel.suspensionSpring = suspension;
                Check(wheel.suspensionSpring.spring == 35000f && wheel.suspensionSpring.damper == 4500f &&
                      wheel.suspensionSpring.targetPosition == 0.5f, "suspension spring");
                wheel.mass = 0f;
                Check(wheel.mass == 0.00001f, "mass floor");
                wheel.mass = 20f;
                Check(wheel.mass == 20f, "mass");

                WheelFrictionCurve forward = wheel.forwardFriction;
                Check(forward.extremumSlip == 1f && forward.extremumValue == 20000f && forward.asymptoteSlip == 2f &&
                      forward.asymptoteValue == 10000f && forward.stiffnessFactor == 1f, "default friction");
                forward.stiffnessFactor = 0.5f;
                wheel.forwardFriction = forward;
                WheelFrictionCurve sideways = wheel.sidewaysFriction;
                sideways.extremumValue = 15000f;
                wheel.sidewaysFriction = sideways;
                Check(wheel.forwardFriction.stiffnessFactor == 0.5f && wheel.sidewaysFriction.extremumValue == 15000f &&
                      wheel.sidewaysFriction.stiffnessFactor == 1f, "friction curves");

                wheel.motorTorque = 120f;
                wheel.brakeTorque = 40f;
                wheel.steerAngle = 30f;
                Check(wheel.motorTorque == 120f && wheel.brakeTorque == 40f && Near(wheel.steerAngle, 30f),
                      "kit values");
                Check(wheel.rpm == 0f && !wheel.isGrounded, "a new wheel neither spins nor touches");
                WheelGroundHit hit = new WheelGroundHit();
                hit.force = 7f;
                Check(!wheel.GetGroundHit(out hit) && hit.force == 7f && hit.collider == null,
                      "no ground leaves the hit as it was");

                cart.active = false;
                Check(wheel.steerAngle == 0f && wheel.motorTorque == 0f && wheel.radius == 0.4f,
                      "an inactive wheel has only its settings");
            }
            finally
            {
                VorixEngine.Object.DestroyImmediate(cart);
            }
            return failures;
        }

        // A car body on one wheel above a ground box; the test steps the world between the two calls.
        public static string WheelOnGroundSetUp()
        {
            failures = "";
            ground = new GameObject("ground");
            ground.transform.position = new Vector3(0f, -0.5f, 0f);
            ((BoxCollider)ground.AddComponent(typeof(BoxCollider))).size = new Vector3(20f, 1f, 20f);
            car = WithBody("car", new Vector3(0f, 0.8f, 0f));
            car.rigidbody.freezeRotation = true;
            ((BoxCollider)car.AddComponent(typeof(BoxCollider))).size = new Vector3(0.5f, 0.2f, 0.5f);
            WheelCollider wheel = (WheelCollider)car.AddComponent(typeof(WheelCollider));
            wheel.radius = 0.3f;
            wheel.suspensionDistance = 0.5f;
            JointSpring suspension = new JointSpring();
            suspension.spring = 100f;
            suspension.damper = 10f;
            wheel.suspensionSpring = suspension;
            return failures;
        }

        public static string WheelOnGroundCheck()
        {
            failures = "";
            try
            {
                WheelCollider wheel = (WheelCollider)car.GetComponent(typeof(WheelCollider));
                WheelGroundHit hit;
                Check(wheel.isGrounded, "grounded");
                Check(wheel.GetGroundHit(out hit), "ground hit");
                Check(hit.collider == ground.collider, "hit collider");
                Check(Math.Abs(hit.point.y) < 0.01f && Near(hit.normal.y, 1f), "hit point and normal");
                Check(Near(Math.Abs(hit.forwardDir.z), 1f) && Near(Math.Abs(hit.sidewaysDir.x), 1f), "hit directions");
                Check(Math.Abs(hit.force - car.rigidbody.mass * 9.81f) < 1f, "hit force carries the body: " + hit.force);
            }
            finally
            {
                VorixEngine.Object.DestroyImmediate(car);
                VorixEngine.Object.DestroyImmediate(ground);
            }
            return failures;
        }
    }
}
