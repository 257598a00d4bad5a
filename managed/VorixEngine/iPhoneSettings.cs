// The device's screen orientation and dimming, its names and generation, the location
// service and the internet's reachability for scripts.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public sealed class iPhoneSettings
    {
        public iPhoneSettings()
        {
        }

        // 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right.
        public static extern int screenOrientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // True is portrait; false turns the screen to landscape left.
        public static extern bool verticalOrientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool screenCanDarken
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string uniqueIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string name { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string model { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string systemName { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string systemVersion { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int generation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // 0 stopped, 1 initialising, 2 running, 3 failed.
        public static extern int locationServiceStatus { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern bool locationServiceEnabledByUser { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Metres.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartLocationServiceUpdates(float desiredAccuracyInMeters, float updateDistanceInMeters);

        public static void StartLocationServiceUpdates(float desiredAccuracyInMeters)
        {
            StartLocationServiceUpdates(desiredAccuracyInMeters, 10.0f);
        }

        public static void StartLocationServiceUpdates()
        {
            StartLocationServiceUpdates(10.0f, 10.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopLocationServiceUpdates();

        // 0 not reachable, 1 through the carrier's data network, 2 through a local network.
        public static extern int internetReachability { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
