// The process-wide table of the animation script hooks, and the event signature error.
#include "Runtime/Animation/AnimationScriptHooks.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

// Gives animation code and the script bridge one shared hook table, so entries installed through
// the returned reference are what later callers see.
AnimationScriptHooks& GetAnimationScriptHooks()
{
    // Constructed on the first call, so static initializers in other files can use it whatever
    // their order.
    static AnimationScriptHooks hooks;
    return hooks;
}

void ReportAnimationEventSignatureError(const std::string& methodName, const std::string& className,
                                        int32_t scriptComponentInstanceID)
{
    // The instance ID goes to the log call separately and is not part of the message text.
    ErrorString(FormatToString("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 "
                               "parameters and the parameter can only be: string, float, int, enum, Object and "
                               "AnimationEvent.",
                               methodName.c_str(), className.c_str()),
                scriptComponentInstanceID);
}
