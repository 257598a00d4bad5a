// Input calls for the input binding tests: each returns what the script sees, with raised
// exceptions as their messages, formatted with the invariant culture.
using System;
using System.Globalization;
using VorixEngine;

namespace VorixTests
{
    public static class InputProbes
    {
        static string F(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }

        static string Try(Func<bool> query)
        {
            try
            {
                return query().ToString();
            }
            catch (VorixException exception)
            {
                return exception.Message;
            }
        }

        // The key queries by code, by name and for the mouse buttons.
        public static string Keys()
        {
            return Try(() => Input.GetKey((KeyCode)0)) + "|" + Try(() => Input.GetKey((KeyCode)530)) + "|" +
                   Try(() => Input.GetKeyDown((KeyCode)(-1))) + "|" + Try(() => Input.GetKey(KeyCode.Space)) + "|" +
                   Try(() => Input.GetKeyDown("space")) + "|" + Try(() => Input.GetKeyUp(KeyCode.Space)) + "|" +
                   Try(() => Input.GetKey("Space")) + "|" + Try(() => Input.GetMouseButton(0)) + "|" +
                   Try(() => Input.GetKey(KeyCode.Mouse0)) + "|" + Try(() => Input.GetKey(KeyCode.Joystick9Button19)) + "|" +
                   Input.anyKey + " " + Input.anyKeyDown + " [" + Input.inputString + "] " + Input.GetJoystickNames().Length;
        }

        public static string Axes()
        {
            return F(Input.GetAxis("Horizontal")) + " " + F(Input.GetAxisRaw("Horizontal")) + " " +
                   F(Input.GetAxis("No such axis")) + " " + Input.GetButton("Fire1") + " " + Input.GetButtonDown("Fire1");
        }

        public static string Touches()
        {
            string text = Input.touchCount + ":";
            foreach (Touch touch in Input.touches)
                text += " " + touch.fingerId + "," + F(touch.position.x) + "," + F(touch.position.y) + "," +
                        F(touch.deltaPosition.x) + "," + F(touch.deltaPosition.y) + "," + touch.tapCount + "," + touch.phase;
            Vector3 mouse = Input.mousePosition;
            text += " mouse " + F(mouse.x) + "," + F(mouse.y) + "," + F(mouse.z);
            try
            {
                Input.GetTouch(Input.touchCount);
            }
            catch (VorixException exception)
            {
                text += " | " + exception.Message;
            }
            return text;
        }

        public static string Acceleration()
        {
            string text = Input.accelerationEventCount + ":";
            foreach (AccelerationEvent sample in Input.accelerationEvents)
                text += " " + F(sample.acceleration.x) + "," + F(sample.acceleration.y) + "," + F(sample.acceleration.z) +
                        "," + F(sample.deltaTime);
            Vector3 current = Input.acceleration;
            text += " now " + F(current.x) + "," + F(current.y) + "," + F(current.z);
            try
            {
                Input.GetAccelerationEvent(-1);
            }
            catch (VorixException exception)
            {
                text += " | " + exception.Message;
            }
            return text;
        }

        public static string Device()
        {
            Input.multiTouchEnabled = true;
            return Input.multiTouchEnabled + " " + Input.deviceOrientation;
        }
    }
}
