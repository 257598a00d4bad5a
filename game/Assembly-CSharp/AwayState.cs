// How long the tank has been left alone, as the progress store judges it.
public enum AwayState
{
    Normal = 0,
    LongAbsence = 1,
    VeryLongAbsence = 2
}
