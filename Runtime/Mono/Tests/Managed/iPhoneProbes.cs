// iPhone API calls for the device binding tests: each returns what the script sees, with
// raised exceptions as their messages, formatted with the invariant culture.
using System.Globalization;
using VorixEngine;

namespace VorixTests
{
    public static class iPhoneProbes
    {
        static string F(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }

        public static string Device()
        {
            return iPhoneSettings.generation + " " + iPhoneSettings.systemName + " " + iPhoneSettings.systemVersion +
                   " " + iPhoneSettings.model + " " + (iPhoneSettings.name.Length > 0) + " " +
                   iPhoneSettings.uniqueIdentifier.Length + " " + iPhoneSettings.internetReachability;
        }

        // Writes the orientation and dimming settings and reads them back.
        public static string Screen(int orientation, bool vertical)
        {
            iPhoneSettings.screenOrientation = orientation;
            string text = iPhoneSettings.screenOrientation + " " + iPhoneSettings.verticalOrientation;
            iPhoneSettings.verticalOrientation = vertical;
            iPhoneSettings.screenCanDarken = false;
            return text + " " + iPhoneSettings.screenOrientation + " " + iPhoneSettings.screenCanDarken;
        }

        public static string StartLocation(int arguments)
        {
            if (arguments == 0)
                iPhoneSettings.StartLocationServiceUpdates();
            else if (arguments == 1)
                iPhoneSettings.StartLocationServiceUpdates(25.0f);
            else
                iPhoneSettings.StartLocationServiceUpdates(5.0f, 50.0f);
            return iPhoneSettings.locationServiceStatus + " " + iPhoneSettings.locationServiceEnabledByUser;
        }

        public static string StopLocation()
        {
            iPhoneSettings.StopLocationServiceUpdates();
            return iPhoneSettings.locationServiceStatus.ToString();
        }

        public static string Location()
        {
            LocationInfo location = iPhoneInput.lastLocation;
            return F(location.latitude) + " " + F(location.longitude) + " " + F(location.altitude) + " " +
                   F(location.horizontalAccuracy) + " " + F(location.verticalAccuracy) + " " +
                   location.timestamp.ToString("R", CultureInfo.InvariantCulture);
        }

        public static string Touches()
        {
            string text = iPhoneInput.touches.Length + " " + iPhoneInput.accelerationEvents.Length + " " +
                          iPhoneInput.orientation;
            try
            {
                iPhoneInput.GetTouch(-1);
            }
            catch (VorixException exception)
            {
                text += " | " + exception.Message;
            }
            return text;
        }

        public static string PlayMovie(string path, int controlMode)
        {
            iPhoneUtils.PlayMovie(path, new Color(1.0f, 0.5f, 0.0f, 1.0f), controlMode);
            return "";
        }

        public static string PlayMovieURL(string url)
        {
            iPhoneUtils.PlayMovieURL(url, Color.black);
            return "";
        }

        public static string Vibrate()
        {
            iPhoneUtils.Vibrate();
            return "";
        }
    }
}
